#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObjectManager.h"
#include "shell/Application.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "shell/Gameplay.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitPlacement.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::MakeCharacter;
using gametest::MakePooledObject;
using gametest::ExpectNear;
using V = zanith::core::vector3df;

constexpr float kHalfPi = 1.5707964f;

// A world with the level kit's navigation floor and step.
class Placement : public ::testing::Test
{
protected:
    Placement()
    {
        world.m_pathFinding = &nav.search;
        CallLog::Clear();
    }
    ~Placement() override { world.m_pathFinding = nullptr; }

    std::unique_ptr<GameObject> Object(const std::string& name, const V& position = {})
    {
        auto object = MakePooledObject(name, 0, nullptr, &world);
        object->m_position = position;
        return object;
    }
    std::unique_ptr<Character> Player(const V& position = {})
    {
        auto player = MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
        player->characterFlags |= Character::kCharacterPlayer;
        player->m_position = position;
        return player;
    }

    gametest::NavFloor nav;
    World world;
};

// Yaw 0 faces +z; an immediate turn towards +x gives -pi/2 (facing +x) and
// the arms look up at the target.
TEST_F(Placement, FacingAndImmediateTurns)
{
    auto player = Player();
    auto arms = gametest::MakeArms(player.get(), &world);
    player->fpArms = arms.get();
    ExpectNear(player->GetForwardVector(), {0, 0, 1});
    auto target = Object("Target", {100, 100, 0});
    player->TurnTowards(target.get(), 0.0f);
    EXPECT_FLOAT_EQ(player->m_rotation.Y, -kHalfPi);
    ExpectNear(player->GetForwardVector(), {1, 0, 0});
    EXPECT_FLOAT_EQ(arms->viewPitch, gametest::kPi / 4);
    player->TurnTowards(nullptr, 0.0f);
    EXPECT_FLOAT_EQ(player->m_rotation.Y, -kHalfPi);
}

// SetDirection takes atan2(z, x) as it is and stores the pitch as tilts.
TEST_F(Placement, DirectionsAndNodeDirections)
{
    auto object = Object("Object");
    object->SetDirection({1, 1, 0}, 0.0f);
    ExpectNear(object->m_rotation, {0, 0, -gametest::kPi / 4});
    object->SetDirection({0, 0, 2}, 0.25f);
    ExpectNear(object->m_rotation, {0.25f, kHalfPi, 0});
    object->SetDirection({NAN, 0, 1}, 0.0f);
    ExpectNear(object->m_rotation, {0.25f, kHalfPi, 0});

    ExpectNear(object->GetNodeDirection(), {0, 0, 0});
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    zanith::core::CMatrix4 m;
    m[8] = 0.0f;
    m[9] = -1.0f; // the node's z axis points up
    m[10] = 0.0f;
    node->setAbsoluteTransformation(m);
    object->m_attachNode = node.get();
    EXPECT_FLOAT_EQ(object->GetNodeDirection().X, kHalfPi);
    m[8] = -1.0f;
    m[9] = 0.0f;
    node->setAbsoluteTransformation(m);
    ExpectNear(object->GetNodeDirection(), {0, 0, 0});
    object->m_attachNode = nullptr;
}

// Strict comparisons; each twin looks its own way.
TEST_F(Placement, FieldsOfView)
{
    auto viewer = Object("Viewer");
    auto ahead = Object("Ahead", {0, 0, 100});
    auto behind = Object("Behind", {0, 50, -100});
    auto left = Object("Left", {-100, 0, 0});
    auto right = Object("Right", {100, 0, 0});
    EXPECT_FALSE(viewer->IsInFieldOfView(ahead.get(), 0.0f)); // the angle itself: outside
    EXPECT_TRUE(viewer->IsInFieldOfView(ahead.get(), 1e-3f));
    const float half = 0.5f;
    struct Case
    {
        GameObject* other;
        bool ahead, behind, left, right;
    };
    for (const Case& c : {Case{ahead.get(), true, false, false, false}, Case{behind.get(), false, true, false, false},
                          Case{left.get(), false, false, true, false}, Case{right.get(), false, false, false, true}}) {
        EXPECT_EQ(viewer->IsInFieldOfView(c.other, half), c.ahead) << c.other->GetName();
        EXPECT_EQ(viewer->IsInFieldOfViewBehind(c.other, half), c.behind) << c.other->GetName();
        EXPECT_EQ(viewer->IsInFieldOfViewLeft(c.other, half), c.left) << c.other->GetName();
        EXPECT_EQ(viewer->IsInFieldOfViewRight(c.other, half), c.right) << c.other->GetName();
    }
}

TEST_F(Placement, BoundingBoxes)
{
    auto crate = Object("Crate", {100, 0, 0});
    crate->m_localBox = {-10, 0, -10, 10, 40, 10};
    SceneObject model(1, 0);
    model.m_boundingBox = {0, 0, 0, 1, 1, 1};
    model.GetRootNode()->setPosition({100, 0, 0});
    model.GetRootNode()->updateAbsolutePosition();
    crate->m_sceneObject = &model;
    zanith::core::aabbox3df box;
    // Never seen: the local box at the position, model or not.
    crate->GetBoundingBox(box, false);
    EXPECT_EQ(box, zanith::core::aabbox3df(90, 0, -10, 110, 40, 10));
    crate->m_runtimeFlags |= GameObject::kRuntimeSeen;
    // Seen: the model's box where the model stands, not in its own space.
    crate->GetBoundingBox(box, false);
    EXPECT_EQ(box, model.GetTransformedBoundingBox());
    EXPECT_FLOAT_EQ(100.0f, box.getCenter().X);
    crate->GetBoundingBox(box, true);
    EXPECT_EQ(box, zanith::core::aabbox3df(90, 0, -10, 110, 40, 10));
    crate->m_runtimeFlags |= GameObject::kRuntimeSceneObjectReturned;
    crate->GetBoundingBox(box, false);
    EXPECT_EQ(box, zanith::core::aabbox3df(90, 0, -10, 110, 40, 10));

    // A player's box is centred on its position.
    auto player = Player({0, 100, 0});
    player->m_localBox = {-20, 0, -20, 20, 180, 20};
    player->m_sceneObject = &model;
    player->m_runtimeFlags |= GameObject::kRuntimeSeen;
    player->GetBoundingBox(box, false);
    EXPECT_EQ(box, zanith::core::aabbox3df(-20, 10, -20, 20, 190, 20));
    crate->m_sceneObject = player->m_sceneObject = nullptr;
}

// 90 degrees at 90 degrees per second: 1000 ms, then the speed is 0; a
// target that moves on keeps the turn going.
TEST_F(Placement, TimedTurns)
{
    auto turner = Object("Turner");
    auto target = Object("Target", {500, 0, 0});
    turner->TurnTowards(target.get(), 90.0f);
    EXPECT_EQ(turner->m_turnTarget, target.get());
    EXPECT_FLOAT_EQ(turner->m_turnSpeed, 90.0f * 1.7453292e-5f);
    float maxStep = 0.0f;
    float difference = 0.0f;
    for (int step = 0; step < 9; ++step)
        turner->UpdateTurn(target->m_position, 100, &maxStep, &difference);
    EXPECT_NEAR(maxStep, gametest::kPi / 20, 1e-6f);
    EXPECT_NEAR(turner->m_rotation.Y, -0.9f * kHalfPi, 1e-4f);
    EXPECT_GT(turner->m_turnSpeed, 0.0f);
    turner->UpdateTurn(target->m_position, 100, &maxStep, &difference);
    EXPECT_FLOAT_EQ(turner->m_rotation.Y, -kHalfPi);
    EXPECT_EQ(turner->m_turnSpeed, 0.0f);

    turner->m_rotation.Y = 0.0f;
    turner->TurnTowards(target.get(), 90.0f);
    for (int step = 0; step < 10; ++step) {
        if (step == 5)
            target->m_position = {0, 0, -500};
        turner->UpdateTurn(target->m_position, 100, nullptr, nullptr);
    }
    EXPECT_GT(turner->m_turnSpeed, 0.0f);
    EXPECT_NEAR(turner->m_rotation.Y, -kHalfPi, 1e-4f);
}

// With bit 24 the tilt turns too: a tilt difference twice the yaw
// difference halves the yaw's speed and both arrive together.
TEST_F(Placement, TurnsWithTiltArriveTogether)
{
    auto turner = Object("Turner");
    turner->m_flags |= GameObject::kFlagTurnPitch;
    const float yaw = -0.2f;
    const float heading = yaw + kHalfPi;
    const V target{1000.0f * std::cos(heading), 1000.0f * std::tan(0.4f), 1000.0f * std::sin(heading)};
    turner->m_turnSpeed = 0.01f;
    turner->UpdateTurn(target, 1, nullptr, nullptr);
    EXPECT_NEAR(turner->m_rotation.Y, -0.005f, 1e-5f);
    EXPECT_NEAR(turner->m_rotation.X, 0.01f, 1e-5f);
    int steps = 1;
    while (turner->m_turnSpeed > 0.0f && steps < 100) {
        turner->UpdateTurn(target, 1, nullptr, nullptr);
        ++steps;
    }
    EXPECT_LT(steps, 100);
    EXPECT_NEAR(turner->m_rotation.Y, yaw, 1e-4f);
    EXPECT_NEAR(turner->m_rotation.X, std::cos(yaw) * 0.4f, 1e-3f);
    EXPECT_NEAR(turner->m_rotation.Z, std::sin(yaw) * 0.4f, 1e-3f);
}

TEST_F(Placement, InterpolatedMovesAndJumps)
{
    auto mover = Object("Mover", {0, 0, 0});
    auto goal = Object("Goal", {400, 100, 200});
    goal->m_rotation = {0, 3.0f, 0};
    mover->m_rotation = {0, -3.0f, 0};
    // A turning move lets a mounted object follow its mount fully again.
    auto mount = Object("Mount");
    mover->m_mount = mount.get();
    mover->m_mountYawFollow = mover->m_mountPitchFollow = 0.5f;
    mover->StartMoveTo(goal.get(), 500, true);
    EXPECT_EQ(mover->m_moveElapsed, 0);
    EXPECT_EQ(mover->m_mountYawFollow, 1.0f);
    EXPECT_EQ(mover->m_mountPitchFollow, 1.0f);
    mover->m_mount = nullptr;
    mover->UpdateInterpolatedMove(250);
    ExpectNear(mover->m_position, {200, 50, 100});
    // Halfway along the shorter way round.
    EXPECT_NEAR(Application::GetAngleDelta(mover->m_rotation.Y, gametest::kPi), 0.0f, 1e-4f);
    mover->UpdateInterpolatedMove(150);
    mover->UpdateInterpolatedMove(100);
    EXPECT_EQ(mover->m_position, goal->m_position);
    EXPECT_EQ(mover->m_rotation, goal->m_rotation);
    EXPECT_EQ(mover->m_moveElapsed, -1);
    // The navigation node is found afresh at the start.
    EXPECT_EQ(mover->m_navNode, nav.floor[0]);

    // A duration of 0 jumps; turning onto arms keeps only their yaw.
    auto owner = Player();
    auto arms = gametest::MakeArms(owner.get(), &world);
    owner->fpArms = arms.get();
    arms->m_position = {1500, 300, 100};
    arms->m_rotation = {0.3f, 1.0f, 0.2f};
    mover->StartMoveTo(arms.get(), 0, true);
    EXPECT_EQ(mover->m_position, arms->m_position);
    EXPECT_EQ(mover->m_rotation, (V{0, 1.0f, 0}));
    EXPECT_EQ(mover->m_navNode, nav.step[0]);
    EXPECT_TRUE(CallLog::Calls().empty());
    // Arms near their goal glide there (500 ms without a duration), and
    // their owner stands behind their eye all the way.
    arms->StartMoveTo(goal.get(), 0, false);
    EXPECT_EQ(arms->m_moveDuration, 500);
    arms->StartMoveTo(goal.get(), 100, false);
    arms->UpdateInterpolatedMove(100);
    EXPECT_EQ(arms->m_position, goal->m_position);
    const float y = arms->m_rotation.Y;
    const float f = 61.8f * std::sin(arms->viewPitch) - 23.9f * std::cos(arms->viewPitch);
    EXPECT_NEAR(owner->m_position.X, goal->m_position.X - (4.7f * std::cos(y) - f * std::sin(y)), 1e-3f);
    EXPECT_NEAR(owner->m_position.Z, goal->m_position.Z - (4.7f * std::sin(y) + f * std::cos(y)), 1e-3f);
}

TEST_F(Placement, NavigationNodesWithHints)
{
    auto walker = Object("Walker", {1500, 300, 200});
    walker->UpdateNavNode();
    EXPECT_EQ(walker->m_navNode, nav.step[0]);
    walker->m_position = {1900, 300, 900};
    walker->RefreshNavNode(true);
    EXPECT_EQ(walker->m_navNode, nav.step[1]); // the hint's neighbour

    // Walking off the step high above the floor keeps the step's node; low
    // enough, without hint or in a multiplayer game, the floor is taken.
    struct Case
    {
        float height;
        bool hint;
        bool multiplayer;
        NavMeshPathFindingNode* expected;
    };
    for (const Case& c : {Case{300, true, false, nav.step[1]}, Case{150, true, false, nav.floor[1]},
                          Case{300, false, false, nav.floor[1]}, Case{300, true, true, nav.floor[1]}}) {
        walker->m_navNode = nav.step[1];
        walker->m_position = {900, c.height, 900};
        world.m_isMultiplayer = c.multiplayer;
        walker->RefreshNavNode(c.hint);
        EXPECT_EQ(walker->m_navNode, c.expected) << c.height << " " << c.hint << " " << c.multiplayer;
    }
    world.m_isMultiplayer = false;

    // A character's keep-node mark: no hint; no node found keeps the old one.
    auto soldier = MakeCharacter("Soldier", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
    soldier->m_keepNode = true;
    soldier->m_navNode = nav.step[0];
    soldier->m_position = {5000, 0, 5000};
    soldier->RefreshNavNode(true);
    EXPECT_EQ(soldier->m_navNode, nav.step[0]);
    EXPECT_TRUE(soldier->m_keepNode);
    soldier->m_position = {100, 0, 100};
    soldier->RefreshNavNode(true);
    EXPECT_EQ(soldier->m_navNode, nav.floor[0]);
    EXPECT_FALSE(soldier->m_keepNode);
}

TEST_F(Placement, StandingOnTheFloor)
{
    auto crate = Object("Crate", {100, 500, 100});
    SceneObject model(1, 0);
    crate->m_sceneObject = &model;
    EXPECT_FALSE(crate->SnapToGround(false)); // not kept on the ground
    EXPECT_FALSE(crate->SnapToGround(true));  // no navigation node
    crate->UpdateNavNode();
    EXPECT_TRUE(crate->SnapToGround(true));
    EXPECT_FLOAT_EQ(crate->m_position.Y, 0.0f);
    crate->m_flags |= GameObject::kFlagKeepOnGround;
    auto mount = Object("Mount");
    crate->m_mount = mount.get();
    EXPECT_FALSE(crate->SnapToGround(false));
    crate->m_mount = nullptr;
    EXPECT_TRUE(crate->SnapToGround(false));

    crate->m_position.Y = 50.0f;
    crate->SetModelGroundOffset();
    EXPECT_EQ(model.innerRootOffset, (V{0, 50, 0}));
    crate->m_sceneObject = nullptr;

    // Players and arms at eye height, the tall metatype higher still; off
    // the triangle the node's reference height counts.
    struct Case
    {
        std::unique_ptr<GameObject> object;
        std::int32_t metatype;
        V position;
        float expected;
    };
    auto owner = Player();
    Case cases[] = {{Player(), 0, {100, 800, 100}, 93.5f},
                    {Player(), GameObject::kMetatypeTall, {100, 800, 100}, 343.5f},
                    {gametest::MakeArms(owner.get(), &world), 0, {1500, 800, 100}, 393.5f},
                    {Object("Plain"), 0, {100, 800, 100}, 0.0f}};
    for (Case& c : cases) {
        c.object->m_metatype = c.metatype;
        c.object->m_position = c.position;
        c.object->UpdateNavNode();
        ASSERT_TRUE(c.object->SnapToGround(true)) << c.object->GetName();
        EXPECT_FLOAT_EQ(c.object->m_position.Y, c.expected) << c.object->GetName();
    }
    auto lost = Player({5000, 800, 5000});
    lost->m_navNode = nav.step[0];
    ASSERT_TRUE(lost->SnapToGround(true));
    EXPECT_FLOAT_EQ(lost->m_position.Y, gametest::NavFloor::kStepHeight + 93.5f);
}

TEST_F(Placement, FloorProbes)
{
    auto prober = Object("Prober");
    RayCastResult hit = prober->ProbeFloor({1200, 700, 300}, nullptr);
    EXPECT_FLOAT_EQ(hit.distance, 400.0f);
    EXPECT_FLOAT_EQ(hit.hitPoint[1], 300.0f);
    EXPECT_EQ(hit.kind, RayCastResult::kKindNone);
    // Off the mesh: the hint is kept, but its triangle is not under the point.
    RayCastResult miss = prober->ProbeFloor({5000, 700, 300}, nav.floor[0]);
    EXPECT_EQ(miss.distance, -1.0f);
    EXPECT_EQ(miss.hitPoint[0], 5000.0f);
    world.m_pathFinding = nullptr;
    EXPECT_EQ(prober->ProbeFloor({1200, 700, 300}, nullptr).distance, -1.0f);
}

} // namespace
