#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ai/AIController.h"
#include "ai/NavMeshPathFinding.h"
#include "characters/Character.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitNavigation.h"
#include "support/LogFilterScope.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

using gametest::kPi;
// One full turn as the controller wraps by it.
constexpr float kFullTurn = 6.2831855f;

// A level of the kit over an L-shaped floor at height 0: a square around
// the origin, one north of it and one north-east, so that a path from the
// origin to (250, 200) turns one corner. The walker stands at the origin,
// yaw 0 (facing +z).
class AIControllerTest : public ::testing::Test
{
protected:
    AIControllerTest()
    {
        floor.AddSquare(-100, -100, 100, 100, 0);
        floor.AddSquare(-100, 100, 100, 300, 0);
        floor.AddSquare(100, 100, 300, 300, 0);
        floor.Finish();
        level.world.m_pathFinding = &floor.search;
        walker = Place(level.AddCharacter("Walker", 1, {}));
        walker->m_radius = 50.0f;
        controller.SetOwner(walker);
    }
    ~AIControllerTest() override
    {
        controller.SetOwner(nullptr);
        level.world.m_pathFinding = nullptr;
    }
    Character* Place(Character* c)
    {
        c->m_navNode = floor.At(c->m_position.X, c->m_position.Z);
        return c;
    }
    // A path to the goal, followed at speed 1.
    void Walk(const vector3df& goal = kGoal)
    {
        ASSERT_TRUE(controller.ComputePath(goal));
        controller.FollowPath(goal, 1.0f);
    }

    static inline const vector3df kGoal{250, 0, 200};
    gametest::LogFilterScope filters;
    gametest::CombatLevel level;
    gametest::NavMeshKit floor;
    Character* walker = nullptr;
    AIController controller;
};

TEST_F(AIControllerTest, ANewOrReassignedControllerStartsClean)
{
    AIController fresh;
    EXPECT_EQ(fresh.GetOwner(), nullptr);
    EXPECT_EQ(fresh.GetCurrentIndex(), -1);
    EXPECT_EQ(fresh.GetRePathTimer(), -1);
    EXPECT_TRUE(fresh.FacesWayPoints() && fresh.IsSmoothTurning() && fresh.IsSteeringEnabled());
    EXPECT_FALSE(fresh.IsMoving() || fresh.IsStopWhenSlow() || fresh.HasAdvanced());
    EXPECT_TRUE(AIController::IsInvalid(fresh.GetCurrentPathPoint()));
    EXPECT_EQ(AIController::k_invalidPosition, vector3df(999999, 999999, 999999));
    EXPECT_EQ(fresh.GetPathLength(), 0.0f);
    EXPECT_EQ(fresh.GetPathNode(0), nullptr);

    // The old owner is halted where it stands; the new one starts afresh.
    Walk();
    controller.SetFaceWayPoints(false);
    controller.SetSteeringEnabled(false);
    walker->m_position = {10, 0, 20};
    Character* next = level.AddCharacter("Next", 1, {});
    controller.SetOwner(next);
    EXPECT_EQ(walker->haltPosition, vector3df(10, 0, 20));
    EXPECT_EQ(controller.GetOwner(), next);
    EXPECT_EQ(controller.GetCurrentIndex(), -1);
    EXPECT_EQ(controller.GetMaxSpeed(), 0.0f);
    EXPECT_EQ(controller.GetPathCost(), 0.0f);
    EXPECT_FALSE(controller.IsMoving());
    EXPECT_TRUE(controller.FacesWayPoints() && controller.IsSteeringEnabled());
}

TEST_F(AIControllerTest, ASearchStartsAboveTheOwnerAndAFollowFacesTheFirstWayPoint)
{
    Walk();
    EXPECT_EQ(controller.GetRePathTimer(), AIController::k_rePathTime);
    ASSERT_GE(controller.GetWayPointCount(), 3);
    EXPECT_EQ(controller.GetPathPoint(0), vector3df(0, AIController::k_searchLift, 0));
    EXPECT_EQ(controller.GetPathPoint(controller.GetWayPointCount() - 1), kGoal);
    EXPECT_NE(controller.GetPathNode(0), nullptr);
    EXPECT_GT(controller.GetPathCost(), 0.0f);
    float length = 0.0f;
    for (std::int32_t i = 1; i < controller.GetWayPointCount(); ++i)
        length += controller.GetPathPoint(i).getDistanceFrom(controller.GetPathPoint(i - 1));
    EXPECT_FLOAT_EQ(controller.GetPathLength(), length);

    const vector3df first = controller.GetPathPoint(1);
    EXPECT_EQ(controller.GetCurrentIndex(), 1);
    EXPECT_EQ(controller.GetCurrentTarget(), first);
    EXPECT_EQ(controller.GetSegmentStart(), walker->m_position);
    EXPECT_TRUE(controller.IsMoving());
    EXPECT_EQ(controller.GetMaxSpeed(), 1.0f);
    // The eyes are at the position in the kit.
    EXPECT_FLOAT_EQ(controller.GetDesiredYaw(), std::atan2(first.Z, first.X) - kPi / 2);

    // A failed search leaves nothing to follow, and following says so.
    const vector3df nowhere(5000, 0, 5000);
    EXPECT_FALSE(controller.ComputePath(nowhere));
    EXPECT_EQ(controller.GetWayPointCount(), 0);
    EXPECT_EQ(controller.GetPathNode(0), nullptr);
    EXPECT_EQ(controller.GetCurrentIndex(), -1);
    gametest::ConsoleCapture console;
    controller.FollowPath(nowhere, 1.0f);
    EXPECT_NE(console.Take().find("AIController Walker compute path to (5000.000000, 0.000000, 5000.000000) not found"),
              std::string::npos);
    EXPECT_EQ(controller.GetCurrentIndex(), -1);
}

TEST_F(AIControllerTest, WayPointsAreReachedWithinFortyUnitsOrWhenPassed)
{
    const vector3df start = walker->m_position;
    Walk();
    const vector3df corner = controller.GetCurrentPathPoint();
    // 41 horizontal units short: not yet; 39 short, however far above or
    // below: reached; beyond it: passed.
    struct Case
    {
        const char* name;
        vector3df offset;
        bool reached;
    };
    vector3df toStart = start - corner;
    toStart.Y = 0.0f;
    toStart.normalize();
    const Case cases[] = {
        {"41 units short", toStart * 41.0f, false},
        {"39 units short, 500 above", toStart * 39.0f + vector3df(0, 500, 0), true},
        {"39 units short, 500 below", toStart * 39.0f - vector3df(0, 500, 0), true},
        {"just past it", toStart * -60.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        walker->m_position = start;
        Walk();
        walker->m_position = corner + c.offset;
        controller.Update(16);
        EXPECT_EQ(controller.GetCurrentIndex(), c.reached ? 2 : 1);
        EXPECT_EQ(controller.HasAdvanced(), c.reached);
        if (c.reached) {
            EXPECT_EQ(controller.GetCurrentTarget(), controller.GetPathPoint(2));
            EXPECT_EQ(controller.GetSegmentStart(), walker->m_position);
        }
    }
}

// Arriving at once past the corner and on the goal takes both way points in
// one update; the stop completes once the owner has slowed down.
TEST_F(AIControllerTest, SeveralWayPointsInOneUpdateThenAStopOnceSlow)
{
    Walk();
    const std::int32_t count = controller.GetWayPointCount();
    walker->m_position = kGoal;
    walker->GameObject::m_velocity = {1, 0, 0};
    controller.Update(16);
    EXPECT_EQ(controller.GetCurrentIndex(), count);
    EXPECT_FALSE(controller.IsMoving());
    EXPECT_TRUE(controller.IsStopWhenSlow());
    walker->GameObject::m_velocity = {0.05f, 0, 0};
    walker->haltPosition = {};
    controller.Update(16);
    EXPECT_FALSE(controller.IsStopWhenSlow());
    EXPECT_EQ(walker->haltPosition, kGoal);
    EXPECT_EQ(walker->aiMoveSpeed, 0.0f);
}

// A path dropped under a walk (a failed search while moving) ends the walk
// instead of steering toward the invalid position.
TEST_F(AIControllerTest, AWalkWhosePathWasDroppedStops)
{
    Walk();
    walker->GameObject::m_velocity = {1, 0, 0};
    EXPECT_FALSE(controller.ComputePath({5000, 0, 5000}));
    ASSERT_TRUE(controller.IsMoving());
    const vector3df target = controller.GetCurrentTarget();
    controller.Update(16);
    EXPECT_FALSE(controller.IsMoving());
    EXPECT_TRUE(controller.IsStopWhenSlow());
    EXPECT_EQ(controller.GetCurrentTarget(), target);
    EXPECT_EQ(controller.GetRePathTimer(), AIController::k_rePathTime - 16);
}

TEST_F(AIControllerTest, TheAnimationHearsTheDirectionOfTravel)
{
    walker->m_rotation.Y = 0.0f;
    walker->GameObject::m_velocity = {2, 0, 0};
    controller.Update(16);
    // Travel along +x with yaw 0 (facing +z) is to the walker's side.
    EXPECT_NEAR(walker->aiMoveLocal.X, -1.0f, 1e-6f);
    EXPECT_NEAR(walker->aiMoveLocal.Z, 0.0f, 1e-6f);
    EXPECT_EQ(walker->aiMoveDirection, vector3df(1, 0, 0));
    EXPECT_EQ(walker->aiMoveSpeed, 2.0f);
}

TEST_F(AIControllerTest, TurningEasesTowardTheDesiredYaw)
{
    // Smooth: the speed approaches its target by 0.45 of the gap at 100 ms,
    // full from a tenth of pi of difference; the step is 16 x speed per s.
    controller.SetDesiredAngle(1.0f, 1.0f);
    controller.Update(100);
    EXPECT_FLOAT_EQ(controller.GetTurnSpeed(), 0.45f);
    EXPECT_FLOAT_EQ(walker->m_rotation.Y, 0.72f);
    // Near the end the speed falls with the difference and the step stops at it.
    controller.Update(100);
    EXPECT_LT(controller.GetTurnSpeed(), 0.45f + 0.55f * 0.45f);
    EXPECT_FLOAT_EQ(walker->m_rotation.Y, 1.0f);

    // Without smoothing the speed is the target at once; a difference below
    // 0.005 is left alone.
    controller.SetSmoothTurning(false);
    controller.SetDesiredAngle(0.5f, 0.25f);
    controller.Update(100);
    EXPECT_EQ(controller.GetTurnSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(walker->m_rotation.Y, 1.0f - 0.4f);
    controller.SetDesiredAngle(walker->m_rotation.Y + 0.004f, 1.0f);
    const float yaw = walker->m_rotation.Y;
    controller.Update(100);
    EXPECT_EQ(walker->m_rotation.Y, yaw);
    EXPECT_EQ(controller.GetTurnStep(), 0.0f);
}

TEST_F(AIControllerTest, TheDesiredYawIsWrappedIntoOneTurn)
{
    const struct
    {
        float yaw;
        float stored;
    } cases[] = {{7.0f, 7.0f - kFullTurn}, {-4.0f, -4.0f + kFullTurn}, {3.0f, 3.0f}, {20.0f, 20.0f - kFullTurn - kFullTurn - kFullTurn}};
    for (const auto& c : cases) {
        controller.SetDesiredAngle(c.yaw, 1.0f);
        EXPECT_EQ(controller.GetDesiredYaw(), c.stored) << c.yaw;
    }
    // Far values wrap in bounded time; values that are no number keep the yaw.
    controller.SetDesiredAngle(1e30f, 1.0f);
    EXPECT_LE(std::fabs(controller.GetDesiredYaw()), kPi);
    controller.SetDesiredAngle(0.5f, 1.0f);
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        controller.SetDesiredAngle(bad, 2.0f);
        EXPECT_EQ(controller.GetDesiredYaw(), 0.5f);
    }
}

TEST_F(AIControllerTest, SteeringSlowsNearTheTarget)
{
    // A machine without its own steering flag reuses the stored avoidance.
    Character* drone = Place(level.Join(gametest::MakeMachine("Drone", 0, 0, &level.world)));
    AIController steering(drone);
    const struct
    {
        float distance;
        float factor;
    } cases[] = {{100, 0.2f}, {500, 0.5f}, {2000, 1.0f}};
    for (const auto& c : cases) {
        steering.StartSegment({0, 0, c.distance}, 1.0f);
        const vector3df s = steering.Steer(16);
        EXPECT_FLOAT_EQ(s.Z, c.factor) << c.distance;
        EXPECT_EQ(s.X, 0.0f);
    }
    steering.SetAvoidance({0.5f, 0, 0});
    steering.StartSegment({0, 0, 2000}, 1.0f);
    EXPECT_EQ(steering.Steer(16), vector3df(0.5f, 0, 1));
    steering.SetOwner(nullptr);
}

// The walker heads +z at 100 units per second; another character on its
// way makes it step aside, away from the other's side.
TEST_F(AIControllerTest, AvoidanceStepsAsideFromWhatItWouldMeet)
{
    walker->aiMoveDirection = {0, 0, 1};
    walker->GameObject::m_velocity = {0, 0, 100};
    const vector3df move(0, 0, 1);
    Character* other = level.AddCharacter("Other", 2, {});
    // The push (x) is away from the other's side: its position (still or the
    // same way), its predicted position (head on) or its velocity (crossing).
    struct Case
    {
        const char* name;
        vector3df at;
        vector3df velocity;
        float push;
    };
    const Case cases[] = {
        {"standing on the way", {10, 0, 100}, {}, -0.1875f},
        {"standing on the other side", {-10, 0, 100}, {}, 0.1875f},
        {"going the same way slower", {10, 0, 100}, {0, 0, 20}, -0.1875f},
        {"head on", {10, 0, 600}, {0, 0, -500}, -0.75f},
        {"crossing slower", {-60, 0, 100}, {60, 0, 0}, -0.75f},
        {"crossing faster", {-150, 0, 100}, {150, 0, 0}, 0.0f},
        {"met only after the look-ahead", {10, 0, 2000}, {}, 0.0f},
        {"met in the past", {10, 0, -200}, {}, 0.0f},
        {"passing wide", {150, 0, 100}, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other->m_position = c.at;
        other->GameObject::m_velocity = c.velocity;
        other->aiMoveDirection = c.velocity.getLengthSQ() > 0.0f ? vector3df(c.velocity).normalize() : vector3df();
        controller.SetAvoidance({});
        const vector3df out = controller.ComputeAvoidance(move, AIController::k_avoidanceLookAheadMs, 16);
        EXPECT_NEAR(out.X, c.push, 1e-6f);
        EXPECT_NEAR(out.Z, 0.0f, 1e-6f);
    }

    // Players, disabled and dead characters are not avoided.
    other->m_position = {10, 0, 100};
    other->GameObject::m_velocity = other->aiMoveDirection = {};
    for (const char* skipped : {"player", "disabled", "dead"}) {
        SCOPED_TRACE(skipped);
        other->characterFlags = std::string(skipped) == "player" ? Character::kCharacterPlayer : 0;
        other->m_runtimeFlags = std::string(skipped) == "disabled" ? std::uint32_t{GameObject::kRuntimeInactive} : 0u;
        other->health = std::string(skipped) == "dead" ? 0.0f : 100.0f;
        controller.SetAvoidance({});
        EXPECT_EQ(controller.ComputeAvoidance(move, AIController::k_avoidanceLookAheadMs, 16), vector3df());
    }
    other->health = -100.0f;

    // With nothing to avoid the last push fades by 0.2 % per ms, down to 0.1.
    controller.SetAvoidance({0.5f, 0, 0});
    EXPECT_FLOAT_EQ(controller.ComputeAvoidance(move, AIController::k_avoidanceLookAheadMs, 100).X, 0.4f);
    controller.SetAvoidance({0.09f, 0, 0});
    EXPECT_EQ(controller.ComputeAvoidance(move, AIController::k_avoidanceLookAheadMs, 100), vector3df());
}

// Steering toward the floor's edge: the probe 200 units along the push
// leaves the floor, and the push is cut to a quarter. In the north square
// (x -100 to 100) a push west from x 60 leaves it; one east from x -60 goes
// on into the north-east square.
TEST_F(AIControllerTest, APushIntoAWallIsCutToAQuarter)
{
    walker->aiMoveDirection = {0, 0, 1};
    walker->GameObject::m_velocity = {0, 0, 100};
    Character* other = level.AddCharacter("Other", 2, {});
    const struct
    {
        float x;
        float side;
        float push;
    } cases[] = {{60.0f, 10.0f, -0.1875f * 0.25f}, {-60.0f, -10.0f, 0.1875f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        walker->m_position = {c.x, 0, 150};
        Place(walker);
        other->m_position = walker->m_position + vector3df(c.side, 0, 100);
        controller.SetAvoidance({});
        controller.StartSegment(walker->m_position + vector3df(0, 0, 2000), 1.0f);
        controller.Steer(16);
        EXPECT_NEAR(controller.GetAvoidance().X, c.push, 1e-6f);
    }
}

TEST_F(AIControllerTest, ClosestApproachFromTheRelativeVelocity)
{
    Character* other = level.AddCharacter("Other", 2, {0, 0, 1000});
    walker->GameObject::m_velocity = {0, 0, 100};
    other->GameObject::m_velocity = {0, 0, -100};
    EXPECT_EQ(controller.GetTimeToClosestApproach(other), 5000);
    vector3df ownerAt;
    vector3df otherAt;
    EXPECT_FLOAT_EQ(controller.GetPredictedDistance(other, 2500, &ownerAt, &otherAt), 500.0f);
    EXPECT_EQ(ownerAt, vector3df(0, 0, 250));
    EXPECT_EQ(otherAt, vector3df(0, 0, 750));
    // The same velocity: no approach; a tiny difference: a time beyond what
    // an int holds, held at its limit.
    other->GameObject::m_velocity = walker->GameObject::m_velocity;
    EXPECT_EQ(controller.GetTimeToClosestApproach(other), 0);
    other->m_position = {0, 0, -1000};
    walker->GameObject::m_velocity = {};
    other->GameObject::m_velocity = {0, 0, 1e-20f};
    EXPECT_GT(controller.GetTimeToClosestApproach(other), 2000000000);
}

} // namespace
