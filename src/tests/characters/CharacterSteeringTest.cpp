#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "objects/CoverZone.h"
#include "objects/DirectionalBlendState.h"
#include "records/StructsDirectionalBlendState.h"
#include "records/RecordReader.h"
#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "support/CallLog.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"

namespace {

using vector3df = zanith::core::vector3df;
using gametest::kPi;

// A soldier whose move order reports itself finished when the test says.
class SteeredCharacter : public Character
{
public:
    using Character::Character;
    bool UpdateMoveOrder(bool check) override { return orderFinished; }
    bool orderFinished = false;
};

// A soldier at the origin (yaw 0 faces +z) in a directional-blend state
// (type 14) whose forward slot plays "d0" and backward slot "d5", with a
// blend of 50 % of 200 ms.
class CharacterSteering : public ::testing::Test
{
protected:
    CharacterSteering()
    {
        folders.Add("moves", names);
        folders.Mount();
        model.SetAnimationSet("moves");
        soldier = level.Join(gametest::ConstructCharacter<SteeredCharacter>("Soldier", {}, 0,
                                                                            GameObject::kTypeCharacter, nullptr,
                                                                            &level.world));
        gametest::PrepareCharacter(soldier);
        soldier->m_sceneObject = &model;
        gametest::ObjectStateFields fields = gametest::DirectionFields({0, 5});
        fields.animationSpeed = 50;
        const gametest::Bytes bytes = gametest::BuildStateRecord(gametest::ObjectState(14, fields));
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        record = std::make_unique<Structs::DirectionalBlendState>();
        EXPECT_TRUE(record->Read(in));
        state = std::make_unique<DirectionalBlendState>(nullptr, record.get(), nullptr);
        state->BindToModel(soldier);
        CallLog::Clear();
    }
    ~CharacterSteering() override
    {
        soldier->m_sceneObject = nullptr;
    }
    Character* Other(const vector3df& at)
    {
        Character* other = level.AddCharacter("Other", 2, at);
        return other;
    }
    static std::int32_t Clip(const char* name)
    {
        return gametest::AnimationIndexIn({"d0_bsdb", "d5_bsdb"}, name);
    }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    const std::vector<std::string> names = {"d0_bsdb", "d5_bsdb"};
    gametest::AnimationFolders folders;
    SceneObject model;
    SteeredCharacter* soldier = nullptr;
    std::unique_ptr<Structs::DirectionalBlendState> record;
    std::unique_ptr<DirectionalBlendState> state;
};

TEST_F(CharacterSteering, TheStateRunsOnlyForItsKindAndPlaysTheDirectionsClip)
{
    // Ahead: the forward clip starts looping with the state's blend (the
    // model's transition layer shows it); again: it does not start anew (a
    // start would rewind the animation time).
    model.BuildAnimatorTree(false, true, false, false);
    model.m_loop = false;
    soldier->desiredMove = vector3df(0.0f, 0.0f, 1.0f);
    soldier->UpdateState(state.get(), 16);
    EXPECT_EQ(model.GetCurrentAnimation(), Clip("d0"));
    EXPECT_EQ(model.m_transitionDuration, 100);
    EXPECT_TRUE(model.m_loop);
    gametest::MarkAnimationTime(model);
    soldier->UpdateState(state.get(), 16);
    EXPECT_EQ(model.GetCurrentAnimation(), Clip("d0"));
    EXPECT_FALSE(gametest::StartedSinceMark(model));

    // Backward; seated on a mount the forward part goes and nothing changes;
    // a forced animation keeps its clip.
    soldier->desiredMove = vector3df(0.0f, 0.0f, -1.0f);
    soldier->UpdateState(state.get(), 16);
    EXPECT_EQ(model.GetCurrentAnimation(), Clip("d5"));
    soldier->m_scriptAnimation = 4;
    soldier->desiredMove = vector3df(0.0f, 0.0f, 1.0f);
    soldier->UpdateState(state.get(), 16);
    EXPECT_EQ(model.GetCurrentAnimation(), Clip("d5"));
    soldier->m_scriptAnimation = -1;

    // A state of another kind is not the directional one's.
    record->type = 10;
    soldier->UpdateState(state.get(), 16);
    EXPECT_EQ(model.GetCurrentAnimation(), Clip("d5"));
}

TEST_F(CharacterSteering, TheBodyFacesByCoverPathTargetOrLink)
{
    Character* enemy = Other({-100, 0, 0});
    auto* zone = level.AddKind<CoverZone>("Cover", GameObject::kTypeCoverZone, 0, {0, 0, 500});
    zone->m_rotation.Y = 0.5f;
    // A path around a corner of an L-shaped floor: its way point after the
    // start is the corner, more than 40 units away and ahead.
    gametest::NavMeshKit floor;
    floor.AddSquare(-100, -100, 100, 100, 0);
    floor.AddSquare(-100, 100, 100, 300, 0);
    floor.AddSquare(100, 100, 300, 300, 0);
    floor.Finish();
    level.world.m_pathFinding = &floor.search;
    soldier->m_navNode = floor.At(0, 0);
    AIController controller(soldier);
    const vector3df goal(250, 0, 200);
    ASSERT_TRUE(controller.ComputePath(goal));
    controller.FollowPath(goal, 1.0f);
    const vector3df corner = controller.GetCurrentPathPoint();
    ASSERT_GT(corner.X * corner.X + corner.Z * corner.Z, 1600.0f);
    AIAwareness knowsEnemy;
    knowsEnemy.Track(enemy);
    knowsEnemy.SetAwareness(enemy, 1);
    struct Case
    {
        const char* name;
        std::function<void()> set;
        float yaw;
    };
    // atan2(dz, dx) - pi/2 toward the point chosen.
    const Case cases[] = {
        {"the linked object", [&] { soldier->SetLinkedObject(enemy); }, 0.0f + kPi / 2},
        {"a cover zone's facing point", [&] { soldier->coverZone = zone; soldier->SetLinkedObject(zone); },
         std::atan2(500.0f + 1000.0f * std::cos(0.5f), -1000.0f * std::sin(0.5f)) - kPi / 2},
        {"seated in cover", [&] { soldier->coverZone = zone; soldier->seatedOnMount = 1; }, 0.5f},
        {"seated backwards", [&] { soldier->coverZone = zone; soldier->seatedOnMount = 1; soldier->coverSlot = 1; },
         0.5f - kPi},
        {"a target it knows of", [&] { soldier->target = enemy; soldier->awarenessManager = &knowsEnemy; }, kPi / 2},
        {"any target from its own cover when enemies are near",
         [&] { soldier->target = enemy; soldier->coverZone = zone; soldier->SetLinkedObject(zone);
               soldier->enemiesNear = 1; }, kPi / 2},
        {"a target unknown: the link", [&] { soldier->target = enemy; soldier->SetLinkedObject(enemy); }, kPi / 2},
        {"the last stand keeps the yaw", [&] { soldier->target = enemy; soldier->awarenessManager = &knowsEnemy;
                                               soldier->pendingReaction = Character::kReactionLastStand; }, 0.25f},
        {"the path's next point", [&] { soldier->aiController = &controller;
                                        soldier->m_posture = Character::kPostureFollowingPath; },
         std::atan2(corner.Z, corner.X) - kPi / 2},
        // From the current point on: the first beyond 40 units that lies
        // ahead of the segment's start.
        {"the controller's path", [&] { soldier->aiController = &controller; },
         std::atan2(corner.Z, corner.X) - kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soldier->m_rotation.Y = 0.25f;
        soldier->SetLinkedObject(nullptr);
        soldier->target = nullptr;
        soldier->awarenessManager = nullptr;
        soldier->coverZone = nullptr;
        soldier->seatedOnMount = 0;
        soldier->coverSlot = -1;
        soldier->enemiesNear = 0;
        soldier->pendingReaction = 0;
        soldier->aiController = nullptr;
        soldier->m_posture = 0;
        soldier->moveTargetKind = -1;
        c.set();
        soldier->UpdateState(state.get(), 16);
        EXPECT_NEAR(Application::GetAngleDelta(soldier->m_rotation.Y, c.yaw), 0.0f, 1e-5f);
    }
    soldier->aiController = nullptr;
    soldier->awarenessManager = nullptr;
    level.world.m_pathFinding = nullptr;

    // The player and the ground drone turn themselves.
    soldier->SetLinkedObject(enemy);
    soldier->m_rotation.Y = 0.25f;
    soldier->characterFlags |= Character::kCharacterPlayer;
    soldier->UpdateState(state.get(), 16);
    EXPECT_EQ(soldier->m_rotation.Y, 0.25f);
    soldier->characterFlags &= ~Character::kCharacterPlayer;
    soldier->m_metatype = 1324;
    soldier->UpdateState(state.get(), 16);
    EXPECT_EQ(soldier->m_rotation.Y, 0.25f);
}

TEST_F(CharacterSteering, TheMoveOrderAndTheLastStandsDirection)
{
    AIController controller(soldier);
    soldier->aiController = &controller;
    soldier->moveOrderState = 0;
    soldier->UpdateState(state.get(), 40);
    // The controller's update ran: its re-path timer went down by the frame.
    EXPECT_EQ(controller.GetRePathTimer(), -41);
    EXPECT_EQ(soldier->moveOrderState, 0);
    soldier->orderFinished = true;
    soldier->UpdateState(state.get(), 40);
    EXPECT_EQ(soldier->moveOrderState, -1);
    EXPECT_EQ(soldier->moveOrderDone, 1);
    soldier->aiController = nullptr;

    // In the last stand the move order faces the move target, and the
    // clip follows the target's side of the body: a target behind (body
    // yaw 0, target at -z) plays the backward clip.
    Character* enemy = Other({0, 0, -300});
    soldier->target = enemy;
    soldier->pendingReaction = Character::kReactionLastStand;
    soldier->moveTarget = vector3df(100, 0, 0);
    soldier->desiredMove = vector3df(0.0f, 0.0f, 1.0f);
    soldier->UpdateState(state.get(), 16);
    EXPECT_NEAR(soldier->moveOrderRotation.Y, -kPi / 2, 1e-6f);
    EXPECT_EQ(model.GetCurrentAnimation(), Clip("d5"));
}

} // namespace
