// The player's frag grenade, thrown on the outpost by the grenade key: the
// program started headless from the command line, the player placed in the
// store looking east past its guard, "g" pressed once. The grenade is taken
// in hand, leaves it with the arms' throw, flies on its body, goes off once
// its fuse has run, shows its blast where it went off and takes health from
// the guard beside it (the guard is kept beside the grenade while it lies
// live, so that the blast reaches it wherever the grenade came to rest).

#include "HeadlessRun.h"

#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsObject.h"
#include "weapons/Grenade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kPlayerFrag = 1309;
constexpr std::int32_t kFragBlast = 991;
constexpr float kPi = 3.14159265f;
// In the store, 300 units west of its guard, looking east (the view looks
// along (-sin, cos) of the yaw on the ground, +x): the throw goes across
// the store.
const vector3df kInTheStore(1700.0f, 0.0f, 700.0f);
constexpr float kLookingEast = -kPi / 2.0f;
constexpr std::int32_t kPlacedFrame = 20;
constexpr std::int32_t kKeyFrame = 40;
// Where the guard is kept while the grenade lies live: this far from it,
// on the thrower's side.
constexpr float kGuardOffset = 100.0f;
// Frames of play at most: the throw, the fuse and the blast take some 200.
constexpr std::int32_t kLastFrame = 600;

struct Seen
{
    std::int32_t countBefore = -1;
    std::int32_t countAfter = -1;
    std::int32_t heldFrame = -1;
    std::int32_t thrownFrame = -1;
    std::int32_t goneFrame = -1;
    vector3df thrownAt;
    float farthest = 0.0f;
    bool bodyInWorld = false;
    std::int32_t fuse = 0;
    std::int32_t fuseAtBlast = 0;
    vector3df blastAt;
    bool blastShown = false;
    float blastDistance = -1.0f;
    float guardBefore = -1.0f;
    float guardAfter = -1.0f;
};

Seen sSeen;

GameObject* ActiveOfMetatype(World* world, std::int32_t metatype)
{
    for (GameObject* object = world && world->m_objectManager ? world->m_objectManager->GetHead() : nullptr; object;
         object = object->m_next)
        if (object->m_metatype == metatype && !object->IsInactive())
            return object;
    return nullptr;
}

struct ThrowingGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character& player, std::int32_t frame) override
    {
        World* world = player.GetWorld();
        GameObject* guardObject =
            world && world->m_objectManager ? world->m_objectManager->FindObjectByName("store_guard") : nullptr;
        Character* guard = guardObject ? guardObject->AsCharacter() : nullptr;
        if (frame == kPlacedFrame) {
            player.SetPosition(kInTheStore);
            player.SetRotation(vector3df(0.0f, kLookingEast, 0.0f));
        } else if (frame > kPlacedFrame && frame < kKeyFrame) {
            if (CustomSceneManager* scene = CustomSceneManager::s_instance)
                scene->SetCurrentRoom(scene->GetRoomAt(kInTheStore + vector3df(0.0f, 100.0f, 0.0f)));
        } else if (frame == kKeyFrame) {
            sSeen.countBefore = player.GetGrenadeCount(0);
            sSeen.guardBefore = guard ? guard->health : -1.0f;
            wholeprogram::PushKey(SDLK_g, true);
        } else if (frame == kKeyFrame + 2) {
            wholeprogram::PushKey(SDLK_g, false);
        }
        if (frame < kKeyFrame)
            return;

        if (sSeen.heldFrame < 0 && player.heldObject && player.heldObject->m_metatype == kPlayerFrag)
            sSeen.heldFrame = frame;
        auto* grenade = dynamic_cast<Grenade*>(ActiveOfMetatype(world, kPlayerFrag));
        if (sSeen.heldFrame >= 0 && sSeen.thrownFrame < 0 && grenade && !player.heldObject &&
            grenade->GetThrower() == &player) {
            sSeen.thrownFrame = frame;
            sSeen.thrownAt = grenade->m_position;
            sSeen.countAfter = player.GetGrenadeCount(0);
            sSeen.fuse = grenade->GetFuseTime();
        }
        if (sSeen.thrownFrame >= 0 && sSeen.goneFrame < 0) {
            if (grenade) {
                sSeen.farthest = std::max(sSeen.farthest, grenade->m_position.getDistanceFrom(sSeen.thrownAt));
                sSeen.bodyInWorld |= grenade->m_physicsObject && grenade->m_physicsObject->IsInWorld();
                sSeen.fuseAtBlast = grenade->GetFuseElapsed();
                sSeen.blastAt = grenade->m_position;
                // The guard stands beside the live grenade, towards the
                // thrower, on the floor the grenade lies on.
                if (guard && grenade->IsSettled()) {
                    vector3df towards = sSeen.thrownAt - grenade->m_position;
                    towards.Y = 0.0f;
                    if (towards.getLengthSQ() > 0.0f)
                        towards.setLength(kGuardOffset);
                    guard->SetPosition(vector3df(grenade->m_position.X, 0.0f, grenade->m_position.Z) + towards);
                }
            } else {
                sSeen.goneFrame = frame;
            }
        }
        if (sSeen.goneFrame >= 0 && !sSeen.blastShown) {
            if (GameObject* blast = ActiveOfMetatype(world, kFragBlast)) {
                sSeen.blastShown = true;
                sSeen.blastDistance = blast->m_position.getDistanceFrom(sSeen.blastAt);
            }
        }
        if (sSeen.goneFrame >= 0 && frame == sSeen.goneFrame + 5) {
            sSeen.guardAfter = guard ? guard->health : -1.0f;
            Shutdown(true);
        }
        if (frame == kLastFrame)
            Shutdown(true);
    }
};

} // namespace

TEST(GrenadeThrow, TheGrenadeKeyThrowsAFragThatFliesGoesOffAfterItsFuseAndHurtsTheGuardBesideIt)
{
    sSeen = Seen();
    setenv("ARKWARDEN_AUDIO", "null", 1);
    std::string out;
    const wholeprogram::UnreadFrames unread;
    const int status = wholeprogram::RunHeadless<ThrowingGame>({"arkwarden", "outpost.lvl"}, out);
    ASSERT_EQ(0, status) << out;
    const std::string trace = "play ran " + std::to_string(ThrowingGame::s_playFrames) + " frames\n" + out;

    // Two to start with; the throw takes one.
    EXPECT_EQ(2, sSeen.countBefore);
    ASSERT_GE(sSeen.heldFrame, kKeyFrame) << "never taken in hand; " << trace;
    ASSERT_GT(sSeen.thrownFrame, sSeen.heldFrame) << "never left the hand; " << trace;
    EXPECT_EQ(1, sSeen.countAfter);
    // It flew across the store on its body, in the physics world.
    EXPECT_TRUE(sSeen.bodyInWorld);
    EXPECT_GT(sSeen.farthest, 300.0f) << trace;
    // It went off once its fuse (from the moment it was taken in hand) had
    // run, not before, and its blast showed where it went off.
    ASSERT_GT(sSeen.goneFrame, sSeen.thrownFrame) << "never went off; " << trace;
    EXPECT_EQ(2500, sSeen.fuse);
    EXPECT_GE(sSeen.fuseAtBlast, sSeen.fuse - 100);
    EXPECT_TRUE(sSeen.blastShown) << trace;
    EXPECT_LT(sSeen.blastDistance, 1.0f);
    // The guard beside it lost health to the blast.
    EXPECT_FLOAT_EQ(100.0f, sSeen.guardBefore);
    EXPECT_LT(sSeen.guardAfter, sSeen.guardBefore) << trace;
    // Nothing on the way said it went wrong.
    EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
}
