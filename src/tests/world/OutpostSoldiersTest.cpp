// The outpost as the content tool makes it from the repository's sources,
// loaded into a World on the null driver and stepped at a fixed 33 ms: its
// soldiers' automata, senses and routes as the game plays them.

#include "world/MadeOutpost.h"

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"

#include <cmath>

namespace {

using zanith::core::vector3df;

constexpr float kPi = 3.14159265f;

class OutpostSoldiers : public gametest::MadeOutpost
{
protected:
    void SetUp() override
    {
        MadeOutpost::SetUp();
        if (HasFatalFailure())
            return;
        guard = Soldier("store_guard");
        patrol = Soldier("gallery_guard");
        ASSERT_NE(guard, nullptr);
        ASSERT_NE(patrol, nullptr);
    }

    Character* Soldier(const char* name) const
    {
        GameObject* found = Find(name);
        return found ? found->AsCharacter() : nullptr;
    }
    // One frame: the update, then what drawing the soldiers prepares (their
    // bodies follow their facing there), as for soldiers in view.
    void Frame()
    {
        world->Update(kStepMs);
        guard->PrepareRender();
        patrol->PrepareRender();
    }
    void Step(std::int32_t ms)
    {
        for (std::int32_t t = 0; t < ms; t += kStepMs)
            Frame();
    }
    // The floor of the navigation mesh under a character, -1 off the mesh.
    float FloorUnder(Character* c) const
    {
        const NavMeshPathFindingNode* node =
            world->m_pathFinding ? world->m_pathFinding->FindNodeBelow(c->GetPosition() + vector3df(0, 50, 0)) : nullptr;
        return node ? node->GetPosition().Y : -1.0f;
    }
    // How far the character's facing is from the point, in radians (0 along
    // +z, as the level's sources count it).
    static float AwayFrom(Character* c, const vector3df& point)
    {
        const vector3df to = point - c->GetPosition();
        const vector3df forward = c->GetForwardVector();
        const float cosine = (to.X * forward.X + to.Z * forward.Z) /
                             (std::sqrt(to.X * to.X + to.Z * to.Z) * std::sqrt(forward.X * forward.X + forward.Z * forward.Z));
        return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine)));
    }
    static float Horizontal(const vector3df& a, const vector3df& b)
    {
        return std::hypot(a.X - b.X, a.Z - b.Z);
    }

    Character* guard = nullptr;
    Character* patrol = nullptr;
};

// From the hall the player is out of both soldiers' sight: the store's guard
// keeps its post and its fire, the player keeps its health, and the
// gallery's patrol walks from its post to the next point of its route over
// the upper storey's floor.
TEST_F(OutpostSoldiers, OutOfSightTheGuardKeepsItsPostAndThePatrolWalksItsRoute)
{
    const vector3df post = guard->GetPosition();
    const float health = player->health;
    const vector3df next(2000, 400, 800);
    float nearest = Horizontal(patrol->GetPosition(), next);
    bool offTheUpperFloor = false;
    for (std::int32_t t = 0; t < 8000; t += kStepMs) {
        Frame();
        nearest = std::fmin(nearest, Horizontal(patrol->GetPosition(), next));
        offTheUpperFloor |= std::fabs(FloorUnder(patrol) - 400.0f) > 1.0f;
    }
    EXPECT_LT(nearest, 60.0f);
    EXPECT_FALSE(offTheUpperFloor);
    EXPECT_LT(Horizontal(guard->GetPosition(), post), 5.0f);
    EXPECT_EQ(21, guard->m_automaton->GetCurrentStateType()) << "its post";
    EXPECT_EQ(health, player->health);
}

// In the corridor the player stands in the store's guard's view through the
// doorway: within a few seconds the guard turns to it, walks towards it over
// the floor and fires, and the player's health falls.
TEST_F(OutpostSoldiers, AGuardThatSeesThePlayerTurnsToItWalksTowardsItAndFires)
{
    Step(kStepMs * 3);
    player->SetPosition(vector3df(1250, 0, 500));
    const float health = player->health;
    const float before = Horizontal(guard->GetPosition(), player->GetPosition());
    float lowest = health;
    for (std::int32_t t = 0; t < 5000; t += kStepMs) {
        Frame();
        lowest = std::fmin(lowest, player->health);
    }
    EXPECT_LT(AwayFrom(guard, player->GetPosition()), 15.0f * kPi / 180.0f);
    EXPECT_LT(Horizontal(guard->GetPosition(), player->GetPosition()), before - 100.0f);
    EXPECT_NEAR(0.0f, FloorUnder(guard), 1.0f);
    EXPECT_LT(lowest, health);
}

} // namespace
