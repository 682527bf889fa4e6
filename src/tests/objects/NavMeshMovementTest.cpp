#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/CoverZone.h"
#include "support/CallLog.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/Gameplay.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitPlacement.h"

namespace {

using gametest::ExpectNear;
using gametest::NavBand;
using V = zanith::core::vector3df;

constexpr float kHalfPi = 1.5707964f;

// A corridor 200 wide from z 0 to 1000 in bands of 100 (walls along x 0 and
// x 200 and at both ends), the last band's flags and height set by tests.
std::vector<NavBand> Corridor(std::uint8_t lastFlags = 0, float lastHeight = 0.0f)
{
    std::vector<NavBand> bands;
    for (int i = 0; i < 9; ++i)
        bands.push_back({i * 100.0f, (i + 1) * 100.0f, 0.0f});
    bands.push_back({900.0f, 1000.0f, lastHeight, lastFlags});
    return bands;
}

class NavMovement : public ::testing::Test
{
protected:
    NavMovement() { CallLog::Clear(); }

    // The trace of the segment from the walker's position by (dx, dz).
    bool Trace(Character* walker, float dx, float dz, float& best, V& slide)
    {
        const float segment[4] = {walker->m_position.X, walker->m_position.Z, walker->m_position.X + dx,
                                  walker->m_position.Z + dz};
        NavMeshPathFindingNode* visited[GameObject::kMaxVisitedNodes];
        best = -1.0f;
        slide = {};
        return walker->TraceOnNavMesh(walker->m_navNode, visited, 0, segment, best, slide);
    }

    gametest::NavLevel level;
};

// The axes are the local axes turned by the rotation; the forward axis
// agrees with the yaw's forward vector, and pitching tilts it upwards.
TEST_F(NavMovement, AxesFollowTheRotation)
{
    auto object = gametest::MakePooledObject("Object", 0);
    for (float yaw : {0.0f, kHalfPi, -0.7f, 2.5f}) {
        object->m_rotation = {0.0f, yaw, 0.0f};
        ExpectNear(object->GetForwardAxis(), object->GetForwardVector());
        ExpectNear(object->GetUpAxis(), {0, 1, 0});
        ExpectNear(object->GetOppositeSideAxis(), object->GetSideAxis() * -1.0f);
        EXPECT_NEAR(object->GetSideAxis().dotProduct(object->GetForwardAxis()), 0.0f, 1e-5f);
    }
    object->m_rotation = {kHalfPi, 0.0f, 0.0f};
    ExpectNear(object->GetForwardAxis(), {0, 1, 0});
    object->m_rotation = {0.0f, 0.0f, kHalfPi};
    ExpectNear(object->GetSideAxis(), {0, -1, 0});
    // The pitch turns first, the yaw last.
    object->m_rotation = {kHalfPi, kHalfPi, 0.0f};
    ExpectNear(object->GetForwardAxis(), {0, 1, 0});
    ExpectNear(object->GetSideAxis(), {0, 0, 1});
}

// The moves that never look at the mesh, and the refusals.
TEST_F(NavMovement, MoveByFreeCasesAndRefusals)
{
    level.mesh.AddStrip(Corridor(), 200.0f);
    auto zone = gametest::MakePlainKind<TriggerZone>("Zone", 0, nullptr, &level.world, GameObject::kTypeTriggerZone);
    // The zone's cube spans x and z 0 to 100, y -10 to 10.
    zone->m_position = {50, 0, 50};
    zone->m_scale = {1, 0.2f, 1};
    zone->BuildCorners();
    auto seat = gametest::MakePooledObject("Seat", 0, nullptr, &level.world, GameObject::kTypeTurret);
    SceneObject zoneModel;
    zone->m_sceneObject = &zoneModel;

    struct Case
    {
        const char* name;
        std::function<GameObject*()> make;
        V delta;
        bool result;
        V moved;
    };
    auto plain = gametest::MakePooledObject("Plain", 0, nullptr, &level.world);
    const std::vector<Case> cases = {
        {"zero delta", [&] { return level.AddWalker(100, 50); }, {0, 0, 0}, true, {}},
        // Through the end wall: plain objects know no mesh.
        {"plain object", [&] { return plain.get(); }, {0, 0, 5000}, true, {0, 0, 5000}},
        {"first-person view", [&] { auto* w = level.AddWalker(100, 950); w->m_firstPersonView = true; return w; },
         {0, 0, 500}, true, {0, 0, 500}},
        {"not humanoid", [&] { auto* w = level.AddWalker(100, 950); w->headBone = nullptr; return w; },
         {0, 0, 500}, true, {0, 0, 500}},
        // The tall metatype walks the mesh: 0.9 of the way to its stop 25
        // before the end wall.
        {"not humanoid, tall metatype",
         [&] { auto* w = level.AddWalker(100, 950); w->headBone = nullptr; w->m_metatype = 1375; return w; },
         {0, 0, 500}, false, {0, 0, 22.5f}},
        {"mounted on a turret", [&] { auto* w = level.AddWalker(100, 950); w->m_mount = seat.get(); return w; },
         {0, 0, 500}, true, {0, 0, 500}},
        {"inside its trigger zone",
         [&] { auto* w = level.AddWalker(50, 50); w->m_mount = zone.get(); return w; }, {0, 0, 20}, true, {0, 0, 20}},
        {"leaving its zone while it animates",
         [&] {
             auto* w = level.AddWalker(50, 50);
             w->m_mount = zone.get();
             gametest::PlayOwnClipAtEnd(zoneModel, false);
             return w;
         },
         {0, 0, 200}, false, {}},
        {"leaving its zone once it stopped animating",
         [&] { auto* w = level.AddWalker(50, 50); w->m_mount = zone.get(); return w; }, {0, 0, 200}, true,
         {0, 0, 200}},
        {"no navigation node", [&] { auto* w = level.AddWalker(100, 50); w->m_navNode = nullptr; return w; },
         {0, 0, 20}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::PlayOwnClipAtEnd(zoneModel, true);
        GameObject* object = c.make();
        const V before = object->m_position;
        EXPECT_EQ(object->MoveBy(c.delta), c.result);
        ExpectNear(object->m_position, before + c.moved);
    }
    zone->m_sceneObject = nullptr;
}

// A move into a wall is retried along 0.9 of the slide to its stop point;
// from depth 5 on only the height changes.
TEST_F(NavMovement, BlockedMovesSlideThenOnlyChangeHeight)
{
    level.mesh.AddStrip(Corridor(), 200.0f);
    Character* walker = level.AddWalker(100, 900);
    EXPECT_FALSE(walker->MoveBy({0, 5, 100}));
    // The stop lies 25 before the end wall: 75 ahead, 0.9 of it taken.
    ExpectNear(walker->m_position, {100, 5, 967.5f});

    struct Case
    {
        std::int32_t depth;
        V expected;
        std::int32_t depthAfter;
    };
    for (const Case& c : {Case{0, {100, 5, 967.5f}, 2}, Case{3, {100, 5, 967.5f}, 5}, Case{4, {100, 5, 900}, 5}}) {
        SCOPED_TRACE(c.depth);
        walker->m_position = {100, 0, 900};
        std::int32_t depth = c.depth;
        EXPECT_TRUE(walker->MoveOnNavMesh({0, 5, 100}, depth));
        EXPECT_EQ(depth, c.depthAfter);
        ExpectNear(walker->m_position, c.expected);
    }

    // A wall that a jumping character passes head-on leads off the mesh:
    // from a position on the mesh only the height changes.
    walker->m_position = {100, 0, 950};
    walker->m_stance = 0x01;
    EXPECT_FALSE(walker->MoveBy({0, 7, 200}));
    ExpectNear(walker->m_position, {100, 7, 950});
}

// The human player walks by its move request once per object update, its
// pace's distance each frame, over the mesh and up onto the corridor's
// raised last band until its end wall stops it; a player that may not walk
// stays where it is.
TEST_F(NavMovement, HumanPlayerWalksByItsMoveRequestUntilAWall)
{
    level.mesh.AddStrip(Corridor(0, 20.0f), 200.0f);
    // A campaign's player, which carries no match's network flag.
    Character* player = level.AddWalker(100, 50, true);
    player->SetMoveInput({0, 0, 1});
    const float step = player->GetMoveDistance(16);
    ASSERT_GT(step, 0.0f);
    player->m_previousPosition = player->m_position;
    player->GameObject::Update(16);
    ExpectNear(player->m_position, {100, 0, 50 + step});
    ExpectNear(player->m_lastMove, {0, 0, step});
    EXPECT_EQ(player->m_moveBlocked, 0u);
    // The character's own update finds its node after each move.
    for (int frame = 0; frame < 2000 && player->m_moveBlocked == 0; ++frame) {
        player->ApplyInputMove(16);
        player->RefreshNavNode(true);
    }
    EXPECT_EQ(player->m_moveBlocked, 1u);
    EXPECT_NEAR(player->m_position.Z, 975.0f, step);
    EXPECT_LE(player->m_position.Z, 975.0f);
    EXPECT_FLOAT_EQ(player->m_position.X, 100.0f);
    EXPECT_FLOAT_EQ(player->m_position.Y, 20.0f) << "the raised band's floor";

    struct Case
    {
        const char* name;
        std::function<void(Character*)> set;
    };
    const std::vector<Case> still = {
        {"no request", [](Character* c) { c->SetMoveInput({0, 0, 0}); }},
        {"neither the player nor a match's human player",
         [](Character* c) {
             c->characterFlags &= ~Character::kCharacterPlayer;
             c->m_flags &= ~GameObject::kFlagHumanControlled;
         }},
        {"dead", [](Character* c) { c->health = 0.0f; }},
        {"in a stance", [](Character* c) { c->m_stance = 8; }},
        {"root motion held", [](Character* c) { c->m_rootMotionHold = true; }},
    };
    for (const Case& c : still) {
        SCOPED_TRACE(c.name);
        Character* walker = level.AddWalker(100, 50, true);
        walker->m_flags |= GameObject::kFlagHumanControlled;
        walker->SetMoveInput({0, 0, 1});
        c.set(walker);
        walker->ApplyInputMove(16);
        ExpectNear(walker->m_position, {100, 0, 50});
    }
    // A match's human player that is not this device's walks by its request too.
    Character* peer = level.AddWalker(100, 50, false);
    peer->m_flags |= GameObject::kFlagHumanControlled;
    peer->SetMoveInput({0, 0, 1});
    peer->ApplyInputMove(16);
    ExpectNear(peer->m_position, {100, 0, 50 + step});
}

// The nearest stop of a trace: 25 before a wall met at right angles (0.2 in
// close mode near cover), the nearer of two walls, none for a move along a
// wall, and the head-on pass of stances 0x01 and 0x80.
TEST_F(NavMovement, TraceKeepsTheNearestStop)
{
    level.mesh.AddStrip(Corridor(), 200.0f);
    Character* walker = level.AddWalker(100, 950);
    float best;
    V slide;
    ASSERT_TRUE(Trace(walker, 0, 100, best, slide));
    EXPECT_NEAR(best, 25.0f * 25.0f, 1e-2f);
    ExpectNear(slide, {0, 0, 25});

    // Close mode: a non-player at the end of its path in a kind-3 cover zone.
    gametest::CoverLevel cover;
    CoverZone* zone = cover.AddZone({3}, {100, 0, 990}, 200.0f);
    walker->m_currentCoverZone = zone;
    walker->m_hasPathController = true;
    ASSERT_TRUE(Trace(walker, 0, 100, best, slide));
    EXPECT_NEAR(std::sqrt(best), 49.8f, 1e-3f);
    walker->m_currentCoverZone = nullptr;

    // Into the corner: the end wall's stop is nearer than the side wall's.
    walker->m_position = {190, 0, 950};
    walker->m_navNode = level.mesh.At(190, 950);
    ASSERT_TRUE(Trace(walker, 20, 80, best, slide));
    const float along = 25.0f * 20.0f / 80.0f;
    EXPECT_NEAR(best, along * along + 25.0f * 25.0f, 0.5f);

    // Along the side wall (parallel to it) nothing stops, nothing is NaN.
    walker->m_position = {180, 0, 850};
    walker->m_navNode = level.mesh.At(180, 850);
    EXPECT_FALSE(Trace(walker, 0, 40, best, slide));
    EXPECT_EQ(best, -1.0f);

    struct Case
    {
        std::uint32_t stance;
        float degreesOff;
        bool stopped;
    };
    for (const Case& c : {Case{0x01, 0, false}, Case{0x01, 9, false}, Case{0x01, 15, true}, Case{0x80, 5, false},
                          Case{0x80, 20, true}, Case{0x02, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.stance) + " at " + std::to_string(c.degreesOff));
        walker->m_position = {100, 0, 960};
        walker->m_navNode = level.mesh.At(100, 960);
        walker->m_stance = c.stance;
        const float r = c.degreesOff * 0.017453292f;
        EXPECT_EQ(Trace(walker, 100 * std::sin(r), 100 * std::cos(r), best, slide), c.stopped);
    }
}

// Which flag bytes of the next node let a character through, by stance,
// sprint and height.
TEST_F(NavMovement, PassOrBlockByFlags)
{
    struct Case
    {
        std::uint8_t flags;
        float height;
        std::uint32_t stance;
        bool player;
        bool sprinting;
        bool blocked;
    };
    const std::vector<Case> cases = {
        {0x00, 0, 0, true, false, false},   {0x01, -30, 0, true, false, false}, {0x01, 30, 0, true, false, true},
        {0x10, -30, 0, true, false, false}, {0x10, 30, 0, false, false, true},  {0x02, -30, 8, true, true, false},
        {0x02, -30, 0, true, true, true},   {0x02, -30, 8, true, false, true},  {0x40, 30, 8, false, false, true},
        {0x08, 0, 0, true, false, true},    {0x08, 0, 0, true, true, false},    {0x08, 0, 0, false, false, false},
        // An edge node blocks a walking player in stance 8, which passes it anyway.
        {0x08, 0, 8, true, false, false},
        // Other stances without the traversal mark pass everything but walls.
        {0x02, 30, 4, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags) + " height " + std::to_string(c.height) + " stance " +
                     std::to_string(c.stance));
        gametest::NavLevel local;
        local.mesh.AddStrip(Corridor(c.flags, c.height), 200.0f);
        Character* walker = local.AddWalker(100, 850, c.player);
        walker->m_stance = c.stance;
        walker->sprinting = c.sprinting;
        float best;
        V slide;
        EXPECT_EQ(Trace(walker, 0, 100, best, slide), c.blocked);
    }

    // A blocked node is a wall for everyone.
    gametest::NavLevel local;
    local.mesh.AddStrip(Corridor(), 200.0f);
    Character* walker = local.AddWalker(100, 850);
    local.mesh.At(100, 950)->ChangeOccupancy(true);
    local.mesh.At(20, 910)->ChangeOccupancy(true);
    float best;
    V slide;
    EXPECT_TRUE(Trace(walker, 0, 100, best, slide));
}

class RootMotion : public NavMovement
{
protected:
    RootMotion()
    {
        level.mesh.AddGrid(20, 20, 100.0f);
        model.m_pivotDelta = {0, 0, 10};
    }

    Character* Walker(bool player = false)
    {
        Character* walker = level.AddWalker(1000, 1000, player);
        walker->m_sceneObject = &model;
        return walker;
    }
    ~RootMotion() override
    {
        for (auto& walker : level.walkers)
            walker->m_sceneObject = nullptr;
    }

    SceneObject model;
};

// Root displacement turned by the yaw each kind of object takes, scaled by
// path following, drifting in cover, and the model's own turn.
TEST_F(RootMotion, DisplacementIsTurnedAndScaled)
{
    const V start{1000, 0, 1000};
    Character* walker = Walker();
    walker->bodyYaw = kHalfPi;
    walker->ApplyRootMotion(16);
    ExpectNear(walker->m_position - start, {-10, 0, 0});
    EXPECT_EQ(walker->m_moveBlocked, 0u);

    // Path following: the heading, and the path vector's length scaling.
    walker->m_position = start;
    walker->m_posture = Character::kPostureFollowingPath;
    walker->m_pathHeading = 0.0f;
    walker->m_pathVector = {0, 0, 100};
    walker->ApplyRootMotion(16);
    ExpectNear(walker->m_position - start, {0, 0, 10 * 100 * 0.0038066234f});
    EXPECT_EQ(walker->m_rotation.Y, 0.0f);
    walker->m_posture = 0;

    // The model's own turn: the yaw is the object's, and the turn is added.
    walker->m_position = start;
    walker->m_rotation.Y = -kHalfPi;
    model.SetIncludeMotionRotation(true);
    model.m_pivotYawDelta = 0.25f;
    walker->ApplyRootMotion(16);
    ExpectNear(walker->m_position - start, {10, 0, 0});
    EXPECT_FLOAT_EQ(walker->m_rotation.Y, -kHalfPi + 0.25f);
    model.SetIncludeMotionRotation(false);

    // In cover more than 0.2 from the zone: drift towards it, ahead or behind.
    gametest::CoverLevel cover;
    model.m_pivotDelta = {0, 0, 0};
    walker->bodyYaw = 0.0f;
    walker->m_rotation.Y = 0.0f;
    walker->m_inCover = 1;
    for (float zoneZ : {1100.0f, 900.0f}) {
        SCOPED_TRACE(zoneZ);
        walker->m_position = start;
        walker->m_currentCoverZone = cover.AddZone({1}, {1000, 0, zoneZ}, 200.0f);
        walker->ApplyRootMotion(16);
        ExpectNear(walker->m_position - start, {0, 0, zoneZ > 1000 ? 0.2f : -0.2f});
    }
    walker->m_currentCoverZone = nullptr;
}

// The player's own cases: traversal at a fixed speed along the view yaw,
// the arms' displacement in vault and climb stances, the input move; the
// skips; a refused move.
TEST_F(RootMotion, PlayerCasesAndSkips)
{
    const V start{1000, 0, 1000};
    Character* player = Walker(true);
    player->m_stance = 8;
    player->m_traversal = true;
    player->sprinting = true;
    player->m_viewYaw = kHalfPi;
    player->m_previousPosition = start;
    player->ApplyRootMotion(24);
    ExpectNear(player->m_position - start, {-10, 0, 0});
    ExpectNear(player->m_storedMove, {0, 0, 10});
    EXPECT_FLOAT_EQ(player->m_stanceDistance, 10.0f);

    auto arms = gametest::MakeArms(player, &level.world);
    SceneObject armsModel;
    armsModel.m_pivotDelta = {0, 0, 4};
    arms->m_sceneObject = &armsModel;
    arms->m_rootMotionScale = 2.0f;
    player->fpArms = arms.get();
    player->m_stance = 0x20;
    player->m_traversal = false;
    player->m_position = start;
    player->ApplyRootMotion(24);
    ExpectNear(player->m_position - start, {-8, 0, 0});

    // Arms whose character is not in its first-person view do not move.
    arms->m_position = start;
    arms->ApplyRootMotion(24);
    ExpectNear(arms->m_position, start);
    arms->m_sceneObject = nullptr;

    player->m_stance = 0;
    player->m_position = start;
    player->m_inputVector = {0.5f, 0, 0};
    player->speedFactor = 0.5f;
    player->m_sprintInputs[0] = true;
    player->ApplyRootMotion(20);
    ExpectNear(player->m_position - start, {5, 0, 0});

    // A human player of another metatype takes no root motion in stance 0;
    // neither does a held character.
    player->m_flags |= GameObject::kFlagHumanControlled;
    player->m_position = start;
    player->ApplyRootMotion(20);
    ExpectNear(player->m_position, start);
    player->m_flags &= ~GameObject::kFlagHumanControlled;
    player->m_rootMotionHold = true;
    player->ApplyRootMotion(20);
    ExpectNear(player->m_position, start);
    player->m_rootMotionHold = false;

    // Refused in traversal: blocked, the arms react and sprinting stops.
    player->m_navNode = nullptr;
    player->m_stance = 8;
    player->m_traversal = true;
    player->sprinting = 1;
    player->fpArms->dipTimer = 0;
    player->ApplyRootMotion(24);
    EXPECT_EQ(player->m_moveBlocked, 1u);
    EXPECT_EQ(player->fpArms->dipTimer, 1000) << "the arms dip as on a landing";
    EXPECT_EQ(player->sprinting, 0);
    player->fpArms = nullptr;
}

// The ray test against the world box reports the object's position, not
// the box surface; segments that end before the box or start after it miss.
TEST_F(NavMovement, IntersectBoxBySlabs)
{
    auto object = gametest::MakePooledObject("Crate", 0);
    object->m_position = {100, 0, 0};
    object->m_localBox = zanith::core::aabbox3df(-10, -10, -10, 10, 10, 10);
    struct Case
    {
        const char* name;
        V origin;
        V direction;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"through", {0, 0, 0}, {200, 0, 0}, true},
        {"ends inside", {0, 5, 0}, {95, 0, 0}, true},
        {"starts inside", {95, 0, 5}, {0, 0, 1}, true},
        {"ends before", {0, 0, 0}, {50, 0, 0}, false},
        {"starts after", {150, 0, 0}, {100, 0, 0}, false},
        {"parallel outside", {0, 20, 0}, {200, 0, 0}, false},
        {"passes beside", {0, 0, 0}, {200, 0, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayCastResult hit;
        object->IntersectBox(hit, c.origin, c.direction);
        EXPECT_EQ(hit.kind, c.hit ? RayCastResult::kKindObject : RayCastResult::kKindNone);
        if (c.hit) {
            EXPECT_FLOAT_EQ(hit.distance, (object->m_position - c.origin).getLength());
            EXPECT_EQ(hit.hitPoint[0], 100.0f);
            EXPECT_EQ(hit.object, object.get());
        } else {
            EXPECT_EQ(hit.distance, -1.0f);
        }
    }
}

} // namespace
