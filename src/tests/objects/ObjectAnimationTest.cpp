#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "support/CallLog.h"
#include "level/SceneObject.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitRooms.h"
#include "world/AnimationTransitions.h"
#include "world/World.h"
#include "SceneTestNodes.h"
#include "render/SetupSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using Calls = std::vector<std::string>;

constexpr std::int32_t kWalk = 3;
constexpr std::int32_t kRun = 4;
constexpr std::int32_t kWalkToRun = 5;
constexpr std::int32_t kIdle = 6;

// An object over a model that plays walk, with the table walk -> run through
// walk_to_run; the model's tree has a transition blender, so that a start
// shows its blend.
class ObjectAnimationTest : public ::testing::Test
{
protected:
    using Started = std::pair<std::int32_t, std::int32_t>;

    ObjectAnimationTest() : transitions("t")
    {
        animations.Attach(model);
        model.BuildAnimatorTree(false, true, false, false);
        transitions.Add(kWalk, kWalkToRun, kRun);
        object = gametest::MakeObject(0, 0, "Prop");
        Use(object.get());
    }
    void Use(GameObject* over)
    {
        over->m_sceneObject = &model;
        over->m_animTransitions = &transitions;
        model.m_currentAnimation = kWalk;
        CallLog::Clear();
    }
    // The animation the model plays and the blend it started with.
    Started Playing() const { return {model.GetCurrentAnimation(), model.m_transitionDuration}; }

    // Before the model, which plays over its set.
    gametest::AnimationTable animations{kIdle + 1};
    SceneObject model;
    AnimationTransitions transitions;
    std::unique_ptr<GameObject> object;
};

TEST_F(ObjectAnimationTest, ATransitionPlaysFirstAndLeavesTheAnimationPending)
{
    object->SetAnimation(kRun, true, 400, 1);
    EXPECT_EQ(Playing(), Started(kWalkToRun, 132));
    EXPECT_EQ(object->m_pendingAnimation, kRun);
    EXPECT_EQ(object->m_pendingAnimationBlend, 132);

    // With the transition already playing, the animation starts at once.
    CallLog::Clear();
    object->m_updateLink2 = kWalk;
    object->SetAnimation(kRun, true, 400);
    EXPECT_EQ(Playing(), Started(kRun, 132));
    EXPECT_EQ(object->m_pendingAnimation, -1);

    // No pair, no transition asked for, or the animation already playing:
    // the animation starts with its own blend.
    struct Case
    {
        std::int32_t current;
        std::int32_t index;
        bool transition;
    };
    for (const Case& c : {Case{kWalk, kIdle, true}, Case{kWalk, kRun, false}, Case{kRun, kRun, true}}) {
        CallLog::Clear();
        model.m_currentAnimation = c.current;
        object->m_updateLink2 = -1;
        object->SetAnimation(c.index, c.transition, 400);
        EXPECT_EQ(Playing(), Started(c.index, 400));
    }
}

TEST_F(ObjectAnimationTest, ALockedModelIgnoresOnlyStopping)
{
    model.locked = true;
    object->SetAnimation(-1, false, 0);
    EXPECT_EQ(model.GetCurrentAnimation(), kWalk);
    object->SetAnimation(kIdle, false, 0);
    EXPECT_EQ(Playing(), Started(kIdle, 0));
}

TEST_F(ObjectAnimationTest, LeavingTheAttachAnimationDetachesAndHandsTheRootTurnOver)
{
    GameObject parent(0, nullptr, nullptr, nullptr);
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    model.m_currentAnimation = 2;
    object->m_attachParent = &parent;
    object->m_attachNode = node.get();
    object->m_rotation.Y = 1.0f;
    model.m_pivotYawDelta = 0.25f;
    gametest::MarkApplication(model);
    object->SetAnimation(kIdle, true, 100);
    EXPECT_EQ(object->m_attachParent, nullptr);
    EXPECT_EQ(object->m_attachNode, nullptr);
    EXPECT_FLOAT_EQ(object->m_rotation.Y, 0.75f);
    // The new pose was applied (an update by 0) before its turn was read.
    EXPECT_TRUE(gametest::AppliedSinceMark(model));
    EXPECT_EQ(CallLog::Calls(), Calls{});
    EXPECT_EQ(Playing(), Started(kIdle, 100));
}

TEST_F(ObjectAnimationTest, AMotionRotationRequestIsConsumedOnce)
{
    auto character = gametest::MakeCharacter("Soldier", 1);
    for (GameObject* over : {object.get(), static_cast<GameObject*>(character.get())}) {
        SCOPED_TRACE(over->GetName());
        Use(over);
        model.SetIncludeMotionRotation(true);
        model.m_pivotYawDelta = 0.5f;
        character->m_viewYaw = 2.0f;
        over->m_rotation.Y = 1.0f;
        over->m_motionRotationRequest = 1;
        gametest::MarkApplication(model);
        over->SetAnimation(kIdle, false, 50);
        EXPECT_EQ(over->m_motionRotationRequest, 0);
        EXPECT_FLOAT_EQ(over->m_motionRotationFrames, 1.0f);
        EXPECT_FLOAT_EQ(over->m_rotation.Y, 0.5f);
        EXPECT_TRUE(gametest::AppliedSinceMark(model));
        EXPECT_EQ(Playing(), Started(kIdle, 50));
        // Characters keep taking the motion's turns; their view turns along.
        const bool isCharacter = over == character.get();
        EXPECT_EQ(model.IncludesMotionRotation(), isCharacter);
        EXPECT_FLOAT_EQ(character->m_viewYaw, isCharacter ? 1.5f : 2.0f);

        // Without a request nothing is handed over.
        CallLog::Clear();
        gametest::MarkApplication(model);
        over->SetAnimation(kWalk, false, 50);
        EXPECT_TRUE(CallLog::Calls().empty());
        EXPECT_FALSE(gametest::AppliedSinceMark(model));
        EXPECT_EQ(Playing(), Started(kWalk, 50));
        EXPECT_FLOAT_EQ(over->m_rotation.Y, 0.5f);
    }
}

TEST_F(ObjectAnimationTest, Metatype934WithABip01NodeHoldsTheBlackout)
{
    World world;
    auto viewer = gametest::MakeObject(0, 934, "Viewer");
    Use(viewer.get());
    viewer->m_world = &world;
    zanith::scene::ISceneNode::Ptr skeleton(new zanith::scene::CEmptySceneNode(-1));
    model.GetRootNode()->addChild(skeleton);
    struct Case
    {
        const char* node;
        std::int32_t before;
        std::int32_t after;
    };
    for (const Case& c : {Case{"Bip01", 0, 3}, Case{"Bip01", 2, 3}, Case{"Bip01", 5, 5}, Case{"Bip02", 1, 1}}) {
        skeleton->setName(c.node);
        world.m_blackoutTicks = c.before;
        viewer->SetAnimation(kIdle, false, 0);
        EXPECT_EQ(world.m_blackoutTicks, c.after) << c.node << " " << c.before;
    }
}

} // namespace

namespace {

TEST_F(ObjectAnimationTest, TheAttachAnimationHangsTheObjectOnTheLinkedObjectsSeatNode)
{
    gametest::BasicFields basic;
    basic.name = "Rider";
    basic.seatNodeName = "Seat";
    auto rider = gametest::MakeObject(gametest::BuildKindRecord(0, basic));
    Use(rider.get());
    model.m_rootNode = new zanith::scene::CEmptySceneNode(-1);
    SceneObject parentModel;
    parentModel.m_rootNode = new zanith::scene::CEmptySceneNode(-1);
    zanith::scene::ISceneNode::Ptr seat(new zanith::scene::CEmptySceneNode(-1));
    seat->setName("Seat");
    parentModel.m_rootNode->addChild(seat);
    auto horse = gametest::MakeObject(0, 0, "Horse");
    horse->m_sceneObject = &parentModel;

    rider->m_linkedObject = horse.get();
    rider->SetAnimation(2, true, 100);
    EXPECT_EQ(rider->m_attachNode, seat.get());
    EXPECT_EQ(rider->m_attachParent, horse.get());
    EXPECT_EQ(model.GetRootNode()->getParent(), seat.get());
    // The attach animation is no animation of the model.
    EXPECT_EQ(model.GetCurrentAnimation(), kWalk);
    // Attaching again while attached keeps the parent.
    rider->SetAnimation(2, true, 100);
    EXPECT_EQ(rider->m_attachNode, seat.get());
    EXPECT_EQ(rider->m_attachParent, horse.get());

    // A parent without the node leaves the object unattached.
    parentModel.m_rootNode->removeChild(seat.get());
    rider->SetAnimation(2, true, 100);
    EXPECT_EQ(rider->m_attachNode, nullptr);
    EXPECT_EQ(rider->m_attachParent, horse.get());
    EXPECT_EQ(model.GetRootNode()->getParent(), nullptr);
}

// The seat node marks the parent's model only for value 13 of 0, flag bit
// 20 and a node of content type 4.
TEST_F(ObjectAnimationTest, ASeatNodeOfContentType4MarksTheParentsModel)
{
    struct Case
    {
        std::int32_t value13;
        std::uint32_t flag;
        std::int32_t contentType;
        std::uint32_t gameData;
    };
    for (const Case& c : {Case{0, 1u << 20, 4, 0x10000}, Case{1, 1u << 20, 4, 0}, Case{0, 0, 4, 0},
                          Case{0, 1u << 20, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.value13) + " " + std::to_string(c.flag) + " " + std::to_string(c.contentType));
        gametest::BasicFields basic;
        basic.name = "Rider";
        basic.seatNodeName = "Seat";
        basic.value13 = c.value13;
        basic.flags |= c.flag;
        auto rider = gametest::MakeObject(gametest::BuildKindRecord(0, basic));
        // The rider's model adds nothing drawable to the seat.
        SceneObject riderModel;
        riderModel.m_rootNode = new zanith::test::TestNode("Rider");
        static_cast<zanith::test::TestNode&>(*riderModel.m_rootNode).type = zanith::scene::ESNT_DATABASE_ROOT;
        rider->m_sceneObject = &riderModel;
        SceneObject parentModel;
        // An empty collada node has content type 4, a mesh node 1.
        zanith::scene::ISceneNode::Ptr seat(new zanith::test::TestNode("Seat"));
        static_cast<zanith::test::TestNode&>(*seat).type =
            c.contentType == 4 ? zanith::collada::ESNT_DAE_NODE : zanith::collada::ESNT_DAE_MESH;
        parentModel.GetRootNode()->addChild(seat);
        SetupSceneNode(seat.get());
        parentModel.SetGameData(0x100);
        auto horse = gametest::MakeObject(0, 0, "Horse");
        horse->m_sceneObject = &parentModel;
        rider->m_linkedObject = horse.get();
        rider->SetAnimation(2, false, 0);
        EXPECT_EQ(parentModel.GetGameData() & ~SceneObject::kContentTypeMask, 0x100 | c.gameData);
    }
}

// Characters with a second skeleton sit on "Bip02"; arms on "Bip01", and
// arms whose character is busy with its weapon drop that action.
TEST_F(ObjectAnimationTest, SkeletonNodesForCharactersAndArms)
{
    SceneObject parentModel;
    zanith::scene::ISceneNode::Ptr first(new zanith::scene::CEmptySceneNode(-1));
    first->setName("Bip01");
    parentModel.GetRootNode()->addChild(first);
    zanith::scene::ISceneNode::Ptr second(new zanith::scene::CEmptySceneNode(-1));
    second->setName("Bip02");
    first->addChild(second);
    auto mount = gametest::MakeObject(0, 0, "Mount");
    mount->m_sceneObject = &parentModel;

    auto character = gametest::MakeCharacter("Driver", 1);
    character->m_secondSkeleton = true;
    Use(character.get());
    character->m_linkedObject = mount.get();
    character->SetAnimation(2, false, 0);
    EXPECT_EQ(character->m_attachNode, second.get());

    auto arms = gametest::MakeArms(character.get());
    SceneObject armsModel;
    arms->m_sceneObject = &armsModel;
    arms->m_linkedObject = mount.get();
    character->m_weaponBusy = true;
    arms->SetAnimation(2, false, 0);
    EXPECT_EQ(arms->m_attachNode, first.get());
    EXPECT_EQ(armsModel.GetRootNode()->getParent(), first.get());
}

// A blend stands for its dominant half in the table: the heavier half of
// the one playing, the first half of the one asked for.
TEST_F(ObjectAnimationTest, BlendsLookUpTheTableThroughTheirDominantHalf)
{
    // The blends' numbers lie past the set's entries: the model plays them
    // without one.
    model.m_animationSet = nullptr;
    const std::int32_t walkBlend = model.AddBlend(kIdle, kWalk);
    const std::int32_t runBlend = model.AddBlend(kRun, kIdle);
    const std::int32_t walkFirst = model.AddBlend(kWalk, kRun);
    struct Case
    {
        std::int32_t current;
        float weightA;
        std::int32_t index;
        std::int32_t started;
    };
    for (const Case& c : {Case{walkBlend, 0.3f, runBlend, kWalkToRun}, Case{walkBlend, 0.7f, runBlend, runBlend},
                          Case{kWalk, 1.0f, walkFirst, walkFirst}, Case{walkBlend, 0.5f, kRun, kRun}}) {
        SCOPED_TRACE(std::to_string(c.current) + " " + std::to_string(c.weightA) + " " + std::to_string(c.index));
        model.m_currentAnimation = c.current;
        model.SetBlendWeights(c.current, c.weightA, 1.0f - c.weightA);
        object->m_updateLink2 = -1;
        CallLog::Clear();
        object->SetAnimation(c.index, true, 400);
        EXPECT_EQ(model.GetCurrentAnimation(), c.started);
        EXPECT_EQ(object->m_pendingAnimation, c.started == kWalkToRun ? c.index : -1);
    }
}

// A new request raised by an event while the animation starts turns the
// yaw by what the start turned since the first request, and the motion's
// turn is taken along again.
TEST_F(ObjectAnimationTest, ARequestDuringTheStartTurnsTheYawAgain)
{
    // The model's own animation raises the new request the second time it
    // is applied (the start's; the first is the evaluation of the pose the
    // hand-over reads), and its turn is 0.75 from then on.
    const boost::intrusive_ptr<gametest::StepProbe> own = gametest::PlayOwnProbe(model);
    model.m_pivotYawDelta = 0.25f;
    object->m_rotation.Y = 1.0f;
    object->m_motionRotationRequest = 1;
    own->onApply = [&] {
        if (own->steps.size() == 2) {
            object->m_motionRotationRequest = 1;
            model.m_pivotYawDelta = 0.75f;
        }
    };
    object->SetAnimation(0, false, 50);
    // 1 - 0.75 for the hand-over, then + (0.25 - 0.75) for the start.
    EXPECT_FLOAT_EQ(object->m_rotation.Y, -0.25f);
    EXPECT_EQ(object->m_motionRotationRequest, 0);
    EXPECT_TRUE(model.IncludesMotionRotation());
    EXPECT_EQ(own->steps, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(Playing(), Started(0, 50));
}

// In a level: the seat is found on the parent's model (the scene manager is
// asked under the parent's root only when the model has none), the model
// hangs on it with the option and the script object's model, the object
// takes the parent's room, and the list runs parent, object, script object.
TEST(AttachToObjectNode, HangsOnTheSeatAndOrdersBehindTheParent)
{
    using gametest::LifecycleLevel;
    gametest::LifecycleLevel level;
    SceneRoom* room = level.combat.rooms.AddRoom({-1000, -1000, -1000}, {1000, 1000, 1000});
    GameObject* script = level.Load(LifecycleLevel::Fields("Script", LifecycleLevel::kModelCrate));
    script->FindRoom();
    GameObject* horse = level.Load(LifecycleLevel::Fields("Horse", LifecycleLevel::kModelLamp));
    zanith::scene::ISceneNode* saddle = LifecycleLevel::AddNode(horse, "Saddle");
    horse->FindRoom();
    gametest::BasicFields fields = LifecycleLevel::Fields("Rider", LifecycleLevel::kModelLamp);
    fields.seatNodeName = "Saddle";
    GameObject* rider = level.Load(fields);
    ASSERT_EQ(rider->m_room, nullptr);
    rider->m_linkedObject = horse;
    rider->m_scriptObject = script;

    CallLog::Clear();
    rider->SetAnimation(2, true, 0, 0, true);
    EXPECT_EQ(rider->m_attachNode, saddle);
    EXPECT_EQ(rider->m_attachParent, horse);
    EXPECT_EQ(rider->m_sceneObject->GetRootNode()->getParent(), saddle);
    EXPECT_EQ(rider->m_room, room);
    EXPECT_EQ(rider->m_scriptObject, nullptr);
    const std::vector<std::string> run = gametest::RoomsWorld::Run(room);
    const auto at = [&run](const char* name) { return std::find(run.begin(), run.end(), name) - run.begin(); };
    EXPECT_LT(at("Horse"), at("Rider"));
    EXPECT_LT(at("Rider"), at("Script"));

    // A seat the model lacks is looked for below the parent's root; none
    // there leaves the object unattached.
    CallLog::Clear();
    rider->AttachToObjectNode(horse, "Stirrup", false);
    EXPECT_EQ(rider->m_attachNode, nullptr);
    EXPECT_EQ(rider->m_attachParent, horse);
    // Taken off the seat, the model hangs under the scene's root.
    zanith::scene::ISceneNode* riderRoot = rider->m_sceneObject->GetRootNode();
    EXPECT_EQ(riderRoot->getParent(),
              riderRoot->getSceneManager() ? riderRoot->getSceneManager()->getRootSceneNode() : nullptr);
}

} // namespace
