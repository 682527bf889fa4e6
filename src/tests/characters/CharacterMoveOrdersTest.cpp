#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIController.h"
#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "objects/CoverZone.h"
#include "records/Character.h"
#include "support/LevelKit.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"

namespace {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;

constexpr std::int32_t kFieldFollowDistance = 34;

// A soldier (side 2) at the origin facing +z with a path follower, on a
// flat floor from x -1000 to 3000 and z -3000 to 3000 (points further to
// -x have no path), and a cover zone 500 units ahead.
class CharacterMoveOrders : public ::testing::Test
{
protected:
    CharacterMoveOrders()
    {
        floor.AddSquare(-1000, -3000, 3000, 3000, 0);
        floor.Finish();
        level.world.m_pathFinding = &floor.search;
        soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
        controller = std::make_unique<AIController>(soldier);
        soldier->aiController = controller.get();
        gametest::BasicFields basic;
        basic.name = "Cover";
        zone = level.Join(std::make_unique<CoverZone>(
            GameObject::kTypeCoverZone, gametest::ReadObjectRecord(gametest::BuildCoverZoneRecord({}, basic)).release(),
            nullptr, &level.world));
        zone->m_position = {0, 0, 500};
        zone->m_scale = {1, 1, 1};
        zone->Init();
    }
    ~CharacterMoveOrders() override
    {
        soldier->aiController = nullptr;
        level.world.m_pathFinding = nullptr;
    }
    std::int32_t Searches() const { return floor.search.GetSearchCount(); }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    gametest::NavMeshKit floor;
    std::unique_ptr<AIController> controller;
    Character* soldier = nullptr;
    CoverZone* zone = nullptr;
};

TEST_F(CharacterMoveOrders, StartingAnOrderSearchesAPathOnlyWhenOneIsNeeded)
{
    const struct
    {
        const char* name;
        std::int32_t orderState;
        vector3df target;
        bool player;
        std::int32_t status;
        std::uint8_t started;
        std::int32_t searches;
    } table[] = {
        {"held order", 1, {0, 0, 300}, false, 2, 7, 0},
        {"already there", 0, {0, 0, 0}, false, 2, 7, 0},
        {"the player", 0, {0, 0, 300}, true, 2, 1, 0},
        {"no path", 0, {-2000, 0, 300}, false, 1, 0, 1},
        {"a path", 0, {0, 0, 300}, false, 2, 1, 1},
    };
    for (const auto& k : table) {
        soldier->moveOrderState = k.orderState;
        soldier->moveTarget = k.target;
        soldier->movePathStarted = 7;
        soldier->moveStatus = 0;
        soldier->characterFlags = k.player ? Character::kCharacterPlayer : 0;
        soldier->SetLinkedObject(zone);
        const std::int32_t before = Searches();
        EXPECT_EQ(soldier->StartMoveOrder(), k.status != 1) << k.name;
        EXPECT_EQ(soldier->moveStatus, k.status) << k.name;
        EXPECT_EQ(soldier->movePathStarted, k.started) << k.name;
        EXPECT_EQ(soldier->moveSourceObject, zone) << k.name;
        EXPECT_EQ(Searches() - before, k.searches) << k.name;
        // Only a path found is followed.
        EXPECT_EQ(controller->IsMoving(), k.status == 2 && k.searches == 1) << k.name;
    }
    soldier->characterFlags = 0;
    // The path found leads to the target, walked from its first way point
    // at the factor 1, and the controller took its first step: it steers
    // ahead.
    ASSERT_GT(controller->GetWayPointCount(), 1);
    EXPECT_EQ(controller->GetPathPoint(controller->GetWayPointCount() - 1), vector3df(0, 0, 300));
    EXPECT_EQ(controller->GetCurrentIndex(), 1);
    EXPECT_EQ(controller->GetMaxSpeed(), 1.0f);
    EXPECT_GT(controller->GetSteering().Z, 0.0f);

    // Without a controller no path is found.
    soldier->aiController = nullptr;
    soldier->moveOrderState = 0;
    EXPECT_FALSE(soldier->StartMoveOrder());
    EXPECT_EQ(soldier->moveStatus, 1);

    // Standing on the target, the order is finished at once.
    soldier->aiController = controller.get();
    soldier->moveTarget = soldier->m_position;
    soldier->movePathStarted = 0;
    EXPECT_TRUE(soldier->StartMoveOrder());
    EXPECT_EQ(soldier->movePathStarted, 0);
    EXPECT_TRUE(soldier->UpdateMoveOrder(true));
}

TEST_F(CharacterMoveOrders, RefreshingRestartsOnlyWhenThePathOrTheTargetChanged)
{
    Character* mate = level.AddCharacter("Mate", 2, {300, 0, 0});
    soldier->SetLinkedObject(mate);
    soldier->moveOrderState = 0;
    std::int32_t before = Searches();
    ASSERT_TRUE(soldier->RefreshMoveOrder());
    EXPECT_EQ(soldier->moveTarget, mate->m_position);
    EXPECT_EQ(soldier->moveTargetObject, mate);
    EXPECT_EQ(Searches() - before, 1);

    // Each row starts from a path under way to the mate, just planned.
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool restart;
    } table[] = {
        {"same target, path under way", [] {}, false},
        {"no current point", [&] { controller->ComputePath({-2000, 0, 0}); }, true},
        {"time to plan again", [&] { controller->Update(AIController::k_rePathTime); }, true},
        {"the target moved", [&] { mate->m_position = {300, 0, 1}; }, true},
    };
    for (const auto& k : table) {
        k.change();
        before = Searches();
        EXPECT_TRUE(soldier->RefreshMoveOrder()) << k.name;
        EXPECT_EQ(Searches() - before, k.restart ? 1 : 0) << k.name;
        mate->m_position = {300, 0, 0};
        soldier->RefreshMoveOrder();
        ASSERT_EQ(controller->GetCurrentIndex(), 1) << k.name;
    }

    // Moving to an object links it for the call only.
    soldier->SetLinkedObject(nullptr);
    soldier->moveTargetKind = -1;
    EXPECT_FALSE(soldier->MoveToObject(nullptr));
    EXPECT_TRUE(soldier->MoveToObject(mate));
    EXPECT_EQ(soldier->moveTargetObject, mate);
    EXPECT_EQ(soldier->GetLinkedObject(), nullptr);

    // A bare target point unlinks the soldier.
    soldier->SetLinkedObject(mate);
    EXPECT_TRUE(soldier->SetMoveTargetPosition({10, 0, 20}, 1.5f));
    EXPECT_EQ(soldier->moveTarget, vector3df(10, 0, 20));
    EXPECT_EQ(soldier->moveOrderSpeed, 1.5f);
    EXPECT_EQ(soldier->GetLinkedObject(), nullptr);
}

TEST_F(CharacterMoveOrders, TheTargetComesFromTheLinkedObject)
{
    Character* mate = level.AddCharacter("Mate", 2, {300, 0, 0});
    ASSERT_TRUE(zone->TryOccupy(soldier));
    soldier->coverZone = zone;

    // Another object becomes the target: the zone is let go, and the
    // object's approach mode becomes the soldier's.
    mate->m_recordValue31 = 4;
    soldier->SetLinkedObject(mate);
    soldier->UpdateMoveTargetFromLink();
    EXPECT_EQ(soldier->coverZone, nullptr);
    EXPECT_EQ(zone->FindSlot(soldier), -1);
    EXPECT_EQ(soldier->moveTarget, mate->m_position);
    EXPECT_EQ(soldier->moveTargetKind, 3);
    EXPECT_EQ(soldier->aiMode, 4);
    // Mode 1 never changes it, mode 3 not while there is a target.
    const struct
    {
        std::int32_t approach;
        bool withTarget;
        std::int32_t mode;
    } modes[] = {{1, false, 4}, {3, true, 4}, {3, false, 3}};
    for (const auto& k : modes) {
        soldier->aiMode = 4;
        soldier->target = k.withTarget ? mate : nullptr;
        mate->m_recordValue31 = k.approach;
        soldier->UpdateMoveTargetFromLink();
        EXPECT_EQ(soldier->aiMode, k.mode) << k.approach << k.withTarget;
    }
    soldier->target = nullptr;

    // A zone the soldier does not hold cancels the order and unlinks.
    soldier->moveOrderState = 0;
    soldier->SetLinkedObject(zone);
    soldier->UpdateMoveTargetFromLink();
    EXPECT_EQ(soldier->moveOrderState, -1);
    EXPECT_EQ(soldier->GetLinkedObject(), nullptr);
    // A zone it holds: its slot point.
    ASSERT_TRUE(zone->TryOccupy(soldier));
    soldier->coverZone = zone;
    soldier->SetLinkedObject(zone);
    soldier->UpdateMoveTargetFromLink();
    EXPECT_EQ(soldier->moveTarget, zone->GetOccupantPosition(soldier));
    EXPECT_EQ(soldier->moveTargetObject, zone);

    // While the lock runs, the same target is not taken again.
    soldier->coverMoveLockTimer = 100;
    soldier->moveTarget = {1, 2, 3};
    soldier->UpdateMoveTargetFromLink();
    EXPECT_EQ(soldier->moveTarget, vector3df(1, 2, 3));
    EXPECT_EQ(soldier->coverMoveLockTimer, 100);
}

TEST_F(CharacterMoveOrders, AMoveToCoverIsNotReissuedWhileLocked)
{
    soldier->SetLinkedObject(zone);
    soldier->MoveToCoverPosition({0, 0, 480}, zone);
    EXPECT_EQ(soldier->moveTarget, vector3df(0, 0, 480));
    EXPECT_EQ(soldier->moveTargetObject, zone);
    EXPECT_EQ(soldier->moveTargetKind, 3);
    EXPECT_EQ(soldier->moveOrderState, 0);
    EXPECT_EQ(soldier->coverMoveLockTimer, -1);
    ASSERT_GT(controller->GetWayPointCount(), 1);
    EXPECT_EQ(controller->GetPathPoint(controller->GetWayPointCount() - 1), vector3df(0, 0, 480));

    const std::int32_t before = Searches();
    soldier->coverMoveLockTimer = 200;
    soldier->MoveToCoverPosition({0, 0, 520}, zone);
    EXPECT_EQ(soldier->moveTarget, vector3df(0, 0, 480));
    EXPECT_EQ(Searches(), before);
    // Another linked object lifts the lock.
    soldier->SetLinkedObject(nullptr);
    soldier->MoveToCoverPosition({0, 0, 520}, zone);
    EXPECT_EQ(soldier->moveTarget, vector3df(0, 0, 520));
    EXPECT_EQ(soldier->coverMoveLockTimer, -1);
}

TEST_F(CharacterMoveOrders, ArrivalDependsOnWhatIsReached)
{
    soldier->moveOrderState = 0;
    soldier->moveStatus = 2;
    soldier->movePathStarted = 1;
    soldier->moveTargetKind = 3;
    soldier->m_previousPosition = soldier->m_position;
    Character* mate = level.AddCharacter("Mate", 2, {0, 0, 900});
    Character* enemy = level.AddCharacter("Enemy", 1, {0, 0, 900});
    soldier->GetCharacterRecord()->words[kFieldFollowDistance] = 150;
    soldier->GetCharacterRecord()->words[Record::kUnarmedRange] = 101;
    const struct
    {
        const char* name;
        GameObject* targetObject;
        GameObject* linked;
        float distance;
        std::int32_t status;
        bool finished;
    } table[] = {
        {"cover zone, inside 20", zone, zone, 19.9f, 2, true},
        {"cover zone, 20 away", zone, zone, 20.0f, 2, false},
        {"another object, inside 40", mate, nullptr, 39.9f, 2, true},
        {"a place 40 away", nullptr, nullptr, 40.0f, 2, false},
        {"a followed ally, within the follow distance", mate, mate, 150.0f, 2, true},
        {"a followed ally, beyond it", mate, mate, 150.5f, 2, false},
        {"a followed ally passed by, within 50", mate, mate, 50.0f, 4, true},
        {"a followed ally passed by, beyond", mate, mate, 51.0f, 4, false},
        {"an enemy, within melee reach - 1", enemy, enemy, 100.0f, 2, true},
        {"an enemy, beyond", enemy, enemy, 100.5f, 2, false},
    };
    for (const auto& k : table) {
        soldier->moveTargetObject = k.targetObject;
        soldier->SetLinkedObject(k.linked);
        soldier->moveStatus = k.status;
        soldier->moveTarget = {k.distance, 0, 0};
        EXPECT_EQ(soldier->UpdateMoveOrder(true), k.finished) << k.name;
    }
    // A place is reached when this frame's step passed within 15 of it.
    soldier->SetLinkedObject(nullptr);
    soldier->moveTargetObject = nullptr;
    soldier->moveStatus = 2;
    soldier->moveTarget = {50, 0, 14};
    soldier->m_previousPosition = {0, 0, 0};
    soldier->m_position = {100, 0, 0};
    EXPECT_TRUE(soldier->UpdateMoveOrder(true));
    soldier->moveTarget = {50, 0, 16};
    EXPECT_FALSE(soldier->UpdateMoveOrder(true));
    soldier->m_position = {0, 0, 0};

    // A held order never finishes.
    soldier->moveOrderState = 1;
    soldier->moveTarget = {0, 0, 0};
    EXPECT_FALSE(soldier->UpdateMoveOrder(true));
}

TEST_F(CharacterMoveOrders, SeatedAtTheZoneOnlyTheLateralOffsetCounts)
{
    zone->m_rotation.Y = 1.5707964f;
    ASSERT_TRUE(zone->TryOccupy(soldier));
    soldier->coverZone = zone;
    soldier->seatedOnMount = 1;
    soldier->moveOrderState = 0;
    soldier->moveStatus = 2;
    soldier->movePathStarted = 1;
    soldier->moveTargetKind = 3;
    soldier->moveTargetObject = zone;
    soldier->m_previousPosition = soldier->m_position;
    // Turned by a quarter turn the zone faces along x and its line runs
    // along z: within 1.9 along the line is finished even 300 units along
    // the facing; 2.1 is not.
    const struct
    {
        bool seated;
        vector3df target;
        bool finished;
    } table[] = {{true, {300, 0, 1.9f}, true},
                 {true, {300, 0, -1.9f}, true},
                 {true, {300, 0, 2.1f}, false},
                 {false, {300, 0, 1.9f}, false}};
    for (const auto& k : table) {
        soldier->seatedOnMount = k.seated;
        soldier->moveTarget = k.target;
        EXPECT_EQ(soldier->UpdateMoveOrder(true), k.finished) << k.seated << " " << k.target.Z;
    }
}

TEST_F(CharacterMoveOrders, InARestartingStateAFinishedOrderAsksForARestart)
{
    gametest::LevelResources resources;
    gametest::RunOneStateAutomaton(soldier, resources, 400, 19);
    ASSERT_EQ(soldier->m_automaton->GetCurrentStateType(), 19);
    soldier->moveOrderState = 0;
    soldier->moveStatus = 2;
    soldier->movePathStarted = 1;
    soldier->moveTargetKind = 3;
    soldier->moveTargetObject = nullptr;
    soldier->m_previousPosition = soldier->m_position;
    soldier->moveTarget = {0, 0, 300};
    EXPECT_FALSE(soldier->UpdateMoveOrder(true));
    EXPECT_EQ(soldier->moveRestartPending, 0);
    soldier->moveTarget = {5, 0, 5};
    EXPECT_FALSE(soldier->UpdateMoveOrder(true));
    EXPECT_EQ(soldier->moveRestartPending, 1);
    EXPECT_EQ(soldier->moveRestartTarget, vector3df(5, 0, 5));
    // The same target again: finished, with the moving animation.
    EXPECT_TRUE(soldier->UpdateMoveOrder(true));
    EXPECT_EQ(soldier->moveOrderDone, 1);
    EXPECT_EQ(soldier->movingAnimation, 1);
}

TEST_F(CharacterMoveOrders, ACornerIsApproachedInTheBandBeforeIt)
{
    // An L-shaped floor: a corridor along +z that turns to +x. The path's
    // first corner lies where the corridor turns, its last leg runs along +x.
    gametest::NavMeshKit bend;
    bend.AddSquare(-100, -100, 100, 100, 0);
    bend.AddSquare(-100, 100, 100, 300, 0);
    for (float x = 100; x < 700; x += 200)
        bend.AddSquare(x, 100, x + 200, 300, 0);
    bend.Finish();
    level.world.m_pathFinding = &bend.search;
    const vector3df goal(600, 0, 200);
    ASSERT_TRUE(controller->ComputePath(goal));
    controller->FollowPath(goal, 1.0f);
    ASSERT_EQ(controller->GetWayPointCount(), 3);
    const vector3df corner = controller->GetCurrentPathPoint();
    const vector3df leg = controller->GetPathPoint(2) - corner;
    const float legSq = leg.X * leg.X + leg.Z * leg.Z;
    // Long after a corner 100 away, short for one 1400 away.
    ASSERT_GE(legSq, 130.0f * 275.0f);
    ASSERT_LT(legSq, 1400.0f * 275.0f);
    const float alongLeg = std::atan2(leg.Z, leg.X) - 1.5707964f;

    // The soldier walks toward the corner along +z, or faces the way on.
    const struct
    {
        const char* name;
        float behind;
        bool faceLeg;
        float distance;
        bool answer;
        std::uint8_t flag;
    } table[] = {
        {"a sharp turn, 100 from the corner", 100.0f, false, 100.0f, true, 1},
        {"distance 130: 100 is the band's inner end", 100.0f, false, 130.0f, true, 1},
        {"distance 131: 100 is nearer than the band", 100.0f, false, 131.0f, false, 0},
        {"distance 99: 100 is farther than the band", 100.0f, false, 99.0f, false, 0},
        {"facing the way on: no turn", 100.0f, true, 100.0f, true, 0},
        {"a short leg for the distance", 1400.0f, false, 1400.0f, true, 0},
    };
    for (const auto& k : table) {
        soldier->m_position = corner - vector3df(0, 0, k.behind);
        soldier->m_rotation.Y = k.faceLeg ? alongLeg : 0.0f;
        soldier->moveTarget = corner;
        soldier->cornerTurnFlag = 7;
        EXPECT_EQ(soldier->IsApproachingPathCorner(k.distance), k.answer) << k.name;
        EXPECT_EQ(soldier->cornerTurnFlag, k.flag) << k.name;
        if (k.flag) {
            EXPECT_EQ(soldier->cornerTurnPoint, corner) << k.name;
        }
    }
    // A corner that is not the move target is kept, without the flag.
    soldier->m_position = corner - vector3df(0, 0, 100);
    soldier->m_rotation.Y = 0.0f;
    soldier->moveTarget = {0, 0, 900};
    soldier->cornerTurnPoint = {};
    EXPECT_TRUE(soldier->IsApproachingPathCorner(100));
    EXPECT_EQ(soldier->cornerTurnFlag, 0);
    EXPECT_EQ(soldier->cornerTurnPoint, corner);

    // At the path's end the next entry of the target list walked stands in.
    Character* post = level.AddCharacter("Post", 2, {0, 0, 100});
    Character* nextPost = level.AddCharacter("NextPost", 2, {600, 0, 100});
    GameObject* posts[] = {post, nextPost};
    soldier->SetTargetList(posts, 2);
    // A straight path up the corridor: its target is the last point.
    soldier->m_position = {0, 0, 0};
    ASSERT_TRUE(controller->ComputePath(post->m_position));
    controller->FollowPath(post->m_position, 1.0f);
    ASSERT_EQ(controller->GetWayPointCount(), 2);
    soldier->moveTarget = {0, 0, 100};
    soldier->moveTargetKind = 3;
    soldier->moveTargetObject = post;
    EXPECT_TRUE(soldier->IsApproachingPathCorner(100));
    EXPECT_EQ(soldier->cornerTurnFlag, 1);
    soldier->moveTargetObject = nextPost;
    soldier->cornerTurnFlag = 1;
    EXPECT_FALSE(soldier->IsApproachingPathCorner(100));
    EXPECT_EQ(soldier->cornerTurnFlag, 0);

    // No controller or no current point: no corner, the flag untouched.
    soldier->cornerTurnFlag = 1;
    controller->ComputePath({-2000, 0, 0});
    EXPECT_FALSE(soldier->IsApproachingPathCorner(100));
    soldier->aiController = nullptr;
    EXPECT_FALSE(soldier->IsApproachingPathCorner(100));
    EXPECT_EQ(soldier->cornerTurnFlag, 1);
    level.world.m_pathFinding = &floor.search;
}

TEST_F(CharacterMoveOrders, TheSteeringBodyKeepsHeadingSpeedAndSide)
{
    EXPECT_EQ(soldier->SetSteeringVelocity({3, 0, 4}, 2), 5.0f);
    EXPECT_EQ(soldier->steeringHeading, vector3df(0.6f, 0, 0.8f));
    EXPECT_EQ(soldier->steeringSpeed, 2.0f);
    EXPECT_EQ(soldier->steeringVelocity, vector3df(1.2f, 0, 1.6f));
    EXPECT_EQ(soldier->steeringSide, vector3df(-0.8f, 0, 0.6f));

    EXPECT_EQ(soldier->SetSteeringVelocity({0, 0, 0}, 2), 0.0f);
    EXPECT_EQ(soldier->steeringHeading, vector3df(1, 0, 0));
    EXPECT_EQ(soldier->steeringSide, vector3df(-0.0f, 0, 1));
    EXPECT_EQ(soldier->steeringSpeed, 0.0f);
    EXPECT_EQ(soldier->steeringVelocity, vector3df(0, 0, 0));

    // A force of 20 over 16 ms on the mass of 2: 20 / 2 x 0.1 x 16 = 16.
    soldier->steeringMass = 2.0f;
    soldier->SetSteeringVelocity({0, 0, 1}, 100);
    soldier->ApplySteeringForce({20, 0, 0}, 16, 100);
    EXPECT_EQ(soldier->steeringAcceleration, vector3df(10, 0, 0));
    EXPECT_FLOAT_EQ(soldier->steeringVelocity.X, 16.0f);
    EXPECT_FLOAT_EQ(soldier->steeringVelocity.Z, 1.0f);
    soldier->ApplySteeringForce({20, 0, 0}, 16, 5);
    EXPECT_FLOAT_EQ(soldier->steeringSpeed, 5.0f);
}

} // namespace
