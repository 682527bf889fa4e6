#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "objects/CoverZone.h"
#include "records/Character.h"
#include "standin/AIController.h"
#include "standin/CallLog.h"
#include "support/LevelKit.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"

namespace {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;

constexpr std::int32_t kFieldFollowDistance = 34;

// A soldier (side 2) at the origin facing +z with a path follower whose
// path searches succeed unless a test says otherwise, and a cover zone 500
// units ahead.
class CharacterMoveOrders : public ::testing::Test
{
protected:
    CharacterMoveOrders()
    {
        soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
        soldier->aiController = &controller;
        controller.reachable = [this](const vector3df&) { return reachable; };
        gametest::BasicFields basic;
        basic.name = "Cover";
        zone = level.Join(std::make_unique<CoverZone>(
            GameObject::kTypeCoverZone, gametest::ReadObjectRecord(gametest::BuildCoverZoneRecord({}, basic)).release(),
            nullptr, &level.world));
        zone->m_position = {0, 0, 500};
        zone->m_scale = {1, 1, 1};
        zone->Init();
        CallLog::Clear();
    }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    AIController controller;
    bool reachable = true;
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
        bool found;
        std::int32_t status;
        std::uint8_t started;
        std::vector<std::string> calls;
    } table[] = {
        {"held order", 1, {0, 0, 300}, false, true, 2, 7, {}},
        {"already there", 0, {0, 0, 0}, false, true, 2, 7, {}},
        {"the player", 0, {0, 0, 300}, true, true, 2, 1, {}},
        {"no path", 0, {0, 0, 300}, false, false, 1, 0, {"AIController::FindPath 0 300"}},
        {"a path",
         0,
         {0, 0, 300},
         false,
         true,
         2,
         1,
         {"AIController::FindPath 0 300", "AIController::FollowPath 0 300 1.000000", "AIController::Update 0"}},
    };
    for (const auto& k : table) {
        CallLog::Clear();
        soldier->moveOrderState = k.orderState;
        soldier->moveTarget = k.target;
        soldier->movePathStarted = 7;
        soldier->moveStatus = 0;
        soldier->characterFlags = k.player ? Character::kCharacterPlayer : 0;
        reachable = k.found;
        soldier->SetLinkedObject(zone);
        EXPECT_EQ(soldier->StartMoveOrder(), k.status != 1) << k.name;
        EXPECT_EQ(soldier->moveStatus, k.status) << k.name;
        EXPECT_EQ(soldier->movePathStarted, k.started) << k.name;
        EXPECT_EQ(soldier->moveSourceObject, zone) << k.name;
        EXPECT_EQ(CallLog::Calls(), k.calls) << k.name;
    }
    soldier->characterFlags = 0;

    // Without a controller no path is found.
    soldier->aiController = nullptr;
    soldier->moveOrderState = 0;
    EXPECT_FALSE(soldier->StartMoveOrder());
    EXPECT_EQ(soldier->moveStatus, 1);

    // Standing on the target, the order is finished at once.
    soldier->aiController = &controller;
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
    ASSERT_TRUE(soldier->RefreshMoveOrder());
    EXPECT_EQ(soldier->moveTarget, mate->m_position);
    EXPECT_EQ(soldier->moveTargetObject, mate);
    EXPECT_EQ(gametest::LoggedCalls("AIController::FindPath").size(), 1u);

    const struct
    {
        const char* name;
        std::int32_t index;
        std::int32_t countdown;
        vector3df matePosition;
        bool restart;
    } table[] = {
        {"same target, path under way", 1, 400, {300, 0, 0}, false},
        {"no current point", -1, 400, {300, 0, 0}, true},
        {"time to plan again", 1, 0, {300, 0, 0}, true},
        {"the target moved", 1, 400, {300, 0, 1}, true},
    };
    for (const auto& k : table) {
        CallLog::Clear();
        controller.currentIndex = k.index;
        controller.replanCountdown = k.countdown;
        mate->m_position = k.matePosition;
        EXPECT_TRUE(soldier->RefreshMoveOrder()) << k.name;
        EXPECT_EQ(gametest::LoggedCalls("AIController::FindPath").size(), k.restart ? 1u : 0u) << k.name;
        mate->m_position = {300, 0, 0};
        soldier->RefreshMoveOrder();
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
    EXPECT_EQ(gametest::LoggedCalls("AIController::FindPath"),
              std::vector<std::string>{"AIController::FindPath 0 480"});

    CallLog::Clear();
    soldier->coverMoveLockTimer = 200;
    soldier->MoveToCoverPosition({0, 0, 520}, zone);
    EXPECT_EQ(soldier->moveTarget, vector3df(0, 0, 480));
    EXPECT_TRUE(CallLog::Calls().empty());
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
    // Walking along +z toward a corner at z 100, the path then turns.
    controller.currentIndex = 0;
    const struct
    {
        const char* name;
        vector3df next;
        float distance;
        bool answer;
        std::uint8_t flag;
    } table[] = {
        {"a right-angle turn, 100 from the corner", {600, 0, 100}, 100.0f, true, 1},
        {"130 from it: the band's far end", {600, 0, 100}, 130.0f, true, 1},
        {"before the band", {600, 0, 100}, 131.0f, false, 0},
        {"past the band", {600, 0, 100}, 99.0f, false, 0},
        {"a turn of 45 degrees", {300, 0, 400}, 100.0f, true, 0},
        {"a short leg after the corner", {100, 0, 100}, 100.0f, true, 0},
    };
    for (const auto& k : table) {
        controller.pathPoints = {{0, 0, 100}, k.next};
        soldier->moveTarget = {0, 0, 100};
        soldier->cornerTurnFlag = 7;
        EXPECT_EQ(soldier->IsApproachingPathCorner(k.distance), k.answer) << k.name;
        EXPECT_EQ(soldier->cornerTurnFlag, k.flag) << k.name;
        if (k.flag)
            EXPECT_EQ(soldier->cornerTurnPoint, vector3df(0, 0, 100)) << k.name;
    }
    // A corner that is not the move target is kept, without the flag.
    controller.pathPoints = {{0, 0, 100}, {600, 0, 100}};
    soldier->moveTarget = {0, 0, 900};
    soldier->cornerTurnPoint = {};
    EXPECT_TRUE(soldier->IsApproachingPathCorner(100));
    EXPECT_EQ(soldier->cornerTurnFlag, 0);
    EXPECT_EQ(soldier->cornerTurnPoint, vector3df(0, 0, 100));

    // At the path's end the next entry of the target list walked stands in.
    Character* post = level.AddCharacter("Post", 2, {0, 0, 100});
    Character* nextPost = level.AddCharacter("NextPost", 2, {600, 0, 100});
    GameObject* posts[] = {post, nextPost};
    soldier->SetTargetList(posts, 2);
    controller.pathPoints = {{0, 0, 100}};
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
    controller.currentIndex = -1;
    EXPECT_FALSE(soldier->IsApproachingPathCorner(100));
    soldier->aiController = nullptr;
    EXPECT_FALSE(soldier->IsApproachingPathCorner(100));
    EXPECT_EQ(soldier->cornerTurnFlag, 1);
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
