#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "render/CustomColladaFactory.h"
#include "render/LODSelector.h"
#include "level/CustomTimelineController.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CResFile.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace sceneobject_test {

using gametest::ModelFile;
using gametest::ModelNode;

class SceneObjectTest : public ::testing::Test
{
protected:
    // A desktop's profile: full-resolution models and high-end shaders.
    SceneObjectTest()
    {
        CallLog::Clear();
        SetFlag(Structs::PerformanceProfile::kFullResolutionModelsFlag, true);
        SetFlag(Structs::PerformanceProfile::kHighEndShadersFlag, true);
        // The application reads the models' resources.
        app.device->UseFileSystem(&models.resources.FileSystem());
        app.m_device = app.device;
        Application::s_instance = &app;
    }
    ~SceneObjectTest() override { Application::s_instance = nullptr; }
    void SetFlag(int flag, bool on) { app.m_activeProfile.SetFlag(flag, on); }

    gametest::LogFilterScope filters;
    gametest::ModelScope models;
    gametest::TestApplication app;
};

// Construction sets the fields to their defaults and keeps the requested id,
// whatever resource it loads in its place.
TEST_F(SceneObjectTest, LowResourceDevicesLoadTheLrOrLrmVariantButKeepTheRequestedId)
{
    models.Add(1, "x_bsdb", ModelFile({{"mesh_x"}}));
    models.Add(2, "lr_x_bsdb", ModelFile({{"mesh_lr_x"}}));
    models.Add(3, "lrm_x_bsdb", ModelFile({{"mesh_lrm_x"}}));
    models.Add(4, "y_bsdb", ModelFile({{"mesh_y"}}));
    models.Add(5, "lrm_y_bsdb", ModelFile({{"mesh_lrm_y"}}));
    // A name longer than any buffer: only the whole name is looked up, so the
    // variant of a name cut short is never taken.
    const std::string longName(300, 'z');
    models.Add(6, longName + "_bsdb", ModelFile({{"mesh_long"}}));
    models.Add(7, "lr_" + longName.substr(0, 252), ModelFile({{"mesh_cut"}}));
    models.Mount();
    struct Case
    {
        bool fullResolution;
        bool highEnd;
        std::int32_t id;
        const char* mainNode;
    };
    const Case cases[] = {
        {true, false, 1, "mesh_x"},    {false, true, 1, "mesh_lr_x"}, {false, false, 1, "mesh_lr_x"},
        {false, true, 4, "mesh_y"},    {false, false, 4, "mesh_lrm_y"}, {false, false, 6, "mesh_long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.fullResolution ? " full" : " low") + (c.highEnd ? " high" : ""));
        SetFlag(Structs::PerformanceProfile::kFullResolutionModelsFlag, c.fullResolution);
        SetFlag(Structs::PerformanceProfile::kHighEndShadersFlag, c.highEnd);
        SceneObject object(c.id, SceneObject::kNoOwnAnimation);
        EXPECT_EQ(object.GetModelId(), c.id);
        ASSERT_NE(object.GetMainNode(), nullptr);
        EXPECT_STREQ(object.GetMainNode()->getName(), c.mainNode);
    }

    SceneObject object(1, 0);
    EXPECT_EQ(object.m_moduleCode, -1);
    EXPECT_EQ(object.m_batchNode, nullptr);
    EXPECT_EQ(object.m_variantState, 0);
    EXPECT_EQ(object.m_variantModelId, -1);
    EXPECT_EQ(object.m_currentAnimation, -1);
    EXPECT_EQ(object.m_transitionTime, -1);
    EXPECT_TRUE(object.m_loop);
    EXPECT_TRUE(object.m_animationEnabled);
    EXPECT_EQ(object.m_animationDistanceSq, -1.0f);
    EXPECT_EQ(object.m_pivotRotation, zanith::core::quaternion(0, 0, 0, 1));
    EXPECT_EQ(object.m_lodSelector, nullptr);
    EXPECT_FALSE(object.m_isCinematic);
    EXPECT_FLOAT_EQ(SceneObject::k_animExportDT, 33.333332f);
}

// The two decisions come from the top loading mode and the database's node
// names; the mode pushed for them is popped once the tree is built.
TEST_F(SceneObjectTest, LoadingModesArePushedForTheTreeAndPoppedAfterIt)
{
    models.Add(1, "plain_bsdb", ModelFile({{"mesh_a"}}));
    models.Add(2, "levels_bsdb", ModelFile({{"group", {{"l1_body"}, {"l2_body"}}}}));
    models.Add(3, "top_bsdb", ModelFile({{"l0_body"}}));
    models.Mount();
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t flags;
        bool levelsOfDetail;
        std::int32_t outerMode;
        bool keepFullDetail;
        bool hasLevelPrefixes;
        // The top mode while the tree is built.
        std::int32_t treeMode;
    };
    const Case cases[] = {
        {"no l1_ node", 1, 0, false, 0, true, false, 2},
        {"no l1_ node, levels on but none", 1, 0, true, 0, true, false, 2},
        {"l1_ node, levels on", 2, 0, true, 0, false, true, 3},
        {"l1_ node, flag 8, levels on", 2, 8, true, 0, true, true, 4},
        {"l1_ node, levels off", 2, 0, false, 0, false, false, 0},
        {"l0_ only, levels on", 3, 0, true, 0, true, true, 4},
        {"inside the level's mode", 2, 8, true, 1, false, false, 1},
    };
    CustomColladaFactory& factory = models.factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFlag(Structs::PerformanceProfile::kModelLevelsOfDetailFlag, c.levelsOfDetail);
        if (c.outerMode)
            factory.PushLoadingMode(c.outerMode);
        const std::size_t depth = factory.GetLoadingModeDepth();
        models.factory.modesSeen.clear();
        SceneObject object(c.id, c.flags);
        EXPECT_EQ(object.m_keepFullDetail, c.keepFullDetail);
        EXPECT_EQ(object.m_hasLevelPrefixes, c.hasLevelPrefixes);
        ASSERT_FALSE(models.factory.modesSeen.empty());
        EXPECT_EQ(models.factory.modesSeen.back(), c.treeMode);
        EXPECT_EQ(factory.GetLoadingModeDepth(), depth);
        if (c.outerMode)
            factory.PopLoadingMode();
    }
}

// Flags 16 and 4 switch the factory's "l2_" and delayed-node options on for
// the tree only; flag 4 makes the object one with delayed nodes.
TEST_F(SceneObjectTest, ConstructionOptionsAreOnWhileTheTreeIsBuilt)
{
    models.Add(1, "gun_bsdb", ModelFile({{"mesh_gun"}}));
    models.Mount();
    // The options as the factory sees them while it builds the nodes.
    struct Watch : gametest::ModelFactory
    {
        bool delayed = false;
        bool l2 = false;
        boost::intrusive_ptr<zanith::collada::CSceneNode> createSceneNode(
            const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& node, bool* skip) override
        {
            delayed = AreDelayedNodesEnabled();
            l2 = IsHostDetailFilterEnabled();
            return gametest::ModelFactory::createSceneNode(database, node, skip);
        }
    } watch;
    CustomColladaFactory::factory = &watch;
    struct Case
    {
        std::uint32_t flags;
        bool delayed, l2;
        std::int32_t variantState;
    };
    for (const Case& c : {Case{0, false, false, 0}, Case{4, true, false, 1}, Case{16, false, true, 0},
                          Case{20, true, true, 1}}) {
        SCOPED_TRACE(c.flags);
        SceneObject object(1, c.flags);
        EXPECT_EQ(watch.delayed, c.delayed);
        EXPECT_EQ(watch.l2, c.l2);
        EXPECT_FALSE(watch.AreDelayedNodesEnabled());
        EXPECT_FALSE(watch.IsHostDetailFilterEnabled());
        EXPECT_EQ(object.m_variantState, c.variantState);
    }
    CustomColladaFactory::factory = &models.factory;
}

// The model's own animation is set up only when it is longer than 0, with a
// looping timeline of the game's, bound to the root, on the default slot.
TEST_F(SceneObjectTest, TheDirectAnimatorNeedsALengthAboveZero)
{
    models.Add(1, "door_bsdb", ModelFile({{"mesh_door"}}, true));
    models.Add(2, "cin_intro_bsdb", ModelFile({{"mesh_cam"}}, true));
    models.Add(3, "still_bsdb", ModelFile({{"mesh_still"}}));
    models.Mount();

    models.factory.animationLength = 1500.0f;
    SceneObject door(1, 0);
    ASSERT_NE(door.m_directAnimator, nullptr);
    EXPECT_TRUE(models.factory.lastAnimator->attached);
    auto* timeline = dynamic_cast<CustomTimelineController*>(door.m_directAnimator->getTimelineController().get());
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isLooping());
    const AnimatorTreeChannel slot = door.m_animatorTreeSelector.GetChannel(g_slotDefault);
    EXPECT_EQ(slot.kind, 5);
    EXPECT_EQ(slot.animator, door.m_directAnimator.get());
    EXPECT_EQ(slot.secondAnimator, nullptr);
    EXPECT_EQ(slot.length, 1500.0f);
    EXPECT_TRUE(slot.loop);
    EXPECT_FALSE(door.m_isCinematic);

    SceneObject intro(2, 0);
    EXPECT_TRUE(intro.m_isCinematic);

    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t flags;
        float length;
    };
    for (const Case& c : {Case{"length 0", 1, 0, 0.0f}, Case{"negative length", 1, 0, -5.0f},
                          Case{"flag 1", 1, SceneObject::kNoOwnAnimation, 1500.0f},
                          Case{"no animations", 3, 0, 1500.0f}}) {
        SCOPED_TRACE(c.what);
        models.factory.animationLength = c.length;
        models.factory.lastAnimator = nullptr;
        SceneObject object(c.id, c.flags);
        EXPECT_EQ(object.m_directAnimator, nullptr);
        EXPECT_FALSE(object.m_animatorTreeSelector.HasChannel(g_slotDefault));
        if (c.flags & SceneObject::kNoOwnAnimation || c.id == 3) {
            EXPECT_EQ(models.factory.lastAnimator, nullptr);
        }
    }
}

// The loader takes the model's file from the resource index; a model that
// loads neither way becomes an empty root with an error line.
TEST_F(SceneObjectTest, AModelThatDoesNotLoadIsAnEmptyRootAndSaysSo)
{
    models.Add(1, "crate_bsdb", ModelFile({{"mesh_crate"}}));
    models.Add(2, "broken_bsdb", {1, 2, 3});
    models.resources.SetName(3, "missing_bsdb");
    models.resources.Set(4, {0});
    models.Mount();
    EXPECT_NE(SceneObject::LoadModel(1), nullptr);
    for (std::int32_t id : {2, 3, -1, 1000})
        EXPECT_EQ(SceneObject::LoadModel(id), nullptr) << id;

    struct Case
    {
        std::int32_t id;
        const char* line;
    };
    for (const Case& c : {Case{2, "ERROR: model 2 (broken_bsdb) could not be loaded\n"},
                          Case{3, "ERROR: model 3 (missing_bsdb) could not be loaded\n"},
                          Case{-1, "ERROR: model -1 () could not be loaded\n"}}) {
        gametest::ConsoleCapture console;
        SceneObject object(c.id, SceneObject::kDelayedNodes);
        // The resource readers' own lines come first.
        const std::string printed = console.Take();
        const std::string line = c.line;
        ASSERT_GE(printed.size(), line.size());
        EXPECT_EQ(printed.substr(printed.size() - line.size()), line);
        ASSERT_NE(object.GetRootNode(), nullptr);
        EXPECT_TRUE(object.GetRootNode()->getChildren().empty());
        EXPECT_NE(SceneObject::UserData::Of(object.GetRootNode()), nullptr);
        // Every operation works on the empty tree.
        object.SetHighlighted(true, true);
        EXPECT_EQ(object.GetGameData() & 0x1100u, 0x1100u);
        EXPECT_EQ(object.FindNodeByPrefix("muzzle_"), nullptr);
        EXPECT_TRUE(object.ApplyModelVariant(c.id + 1));
        EXPECT_TRUE(object.RevertModelVariant());
    }
    // The line is the general category's, at level 0.
    for (const bool generalOnly : {true, false}) {
        gametest::LogFilterScope filter(!generalOnly, generalOnly ? 1 : 0);
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, generalOnly);
        gametest::ConsoleCapture console;
        SceneObject quiet(3, 0);
        EXPECT_EQ(console.Take().find("could not be loaded"), std::string::npos) << generalOnly;
    }
}

// A variant re-links the delayed nodes of an object built with flag 4 and
// gives its bones the other model's scope ids; reverting puts them back.
TEST_F(SceneObjectTest, ModelVariantsApplyRevertAndSwitch)
{
    ModelNode bip("Bip01");
    bip.scope = "Bip01";
    ModelNode bipB("Bip01");
    bipB.scope = "Bip01_b";
    models.Add(1, "soldier_bsdb", ModelFile({{"mesh_body", {bip}}}));
    models.Add(2, "soldier_b_bsdb", ModelFile({{"mesh_body_b", {bipB}}}));
    models.Mount();
    SetFlag(Structs::PerformanceProfile::kModelLevelsOfDetailFlag, false);

    SceneObject plain(1, 0);
    EXPECT_FALSE(plain.ApplyModelVariant(2));
    EXPECT_FALSE(plain.RevertModelVariant());
    EXPECT_EQ(plain.m_variantState, 0);

    SceneObject soldier(1, SceneObject::kDelayedNodes);
    ASSERT_EQ(soldier.m_variantState, 1);
    EXPECT_FALSE(soldier.RevertModelVariant());
    EXPECT_EQ(soldier.m_variantState, 1);
    zanith::scene::ISceneNode* bone = soldier.FindNode("Bip01");
    ASSERT_NE(bone, nullptr);

    // Its own id is its own model (-1): the bones keep their own scope ids.
    const std::size_t depth = models.factory.GetLoadingModeDepth();
    EXPECT_TRUE(soldier.ApplyModelVariant(1));
    EXPECT_EQ(soldier.m_variantModelId, -1);
    EXPECT_EQ(soldier.m_variantState, 2);
    EXPECT_STREQ(bone->getScopeID(), "Bip01");
    EXPECT_EQ(models.factory.GetLoadingModeDepth(), depth);
    EXPECT_FALSE(soldier.ApplyModelVariant(1));

    // Another variant reverts first; the first-person overlay bit of the root
    // goes to every node.
    soldier.SetGameData(soldier.GetGameData() | SceneObject::kGameDataFirstPersonOverlay);
    EXPECT_TRUE(soldier.ApplyModelVariant(2));
    EXPECT_EQ(soldier.m_variantModelId, 2);
    EXPECT_EQ(soldier.m_variantState, 2);
    EXPECT_STREQ(bone->getScopeID(), "Bip01_b");
    EXPECT_TRUE(SceneObject::UserData::Of(bone)->m_flags & SceneObject::kGameDataFirstPersonOverlay);

    EXPECT_TRUE(soldier.RevertModelVariant());
    EXPECT_STREQ(bone->getScopeID(), "Bip01");
    EXPECT_EQ(soldier.m_variantModelId, -1);
    EXPECT_EQ(soldier.m_variantState, 1);
    EXPECT_FALSE(soldier.RevertModelVariant());
}

// With detail levels the variant refreshes the selector's levels, and an
// object without a selector yet is left as it is.
TEST_F(SceneObjectTest, AVariantRefreshesTheLevelsOnlyWithASelector)
{
    models.Add(1, "tank_bsdb", ModelFile({{"l0_hull"}, {"l1_hull"}}));
    models.Add(2, "tank_b_bsdb", ModelFile({{"l0_hull_b"}}));
    models.Mount();
    SetFlag(Structs::PerformanceProfile::kModelLevelsOfDetailFlag, true);
    SceneObject tank(1, SceneObject::kDelayedNodes);
    ASSERT_TRUE(tank.m_hasLevelPrefixes);
    EXPECT_TRUE(tank.ApplyModelVariant(2));
    EXPECT_EQ(tank.m_lodSelector, nullptr);

    tank.RebuildLevelOfDetail();
    ASSERT_NE(tank.m_lodSelector, nullptr);
    EXPECT_TRUE(tank.ApplyModelVariant(1));
    for (std::int32_t level = 0; level < tank.m_lodSelector->GetLevelCount(); ++level)
        EXPECT_EQ(tank.m_lodSelector->GetLevelData(level)->m_nodes,
                  LODSelector::CollectLevelNodes(tank.GetRootNode(), level));
}

// The destructor takes the root off its parent and releases what it owns.
TEST_F(SceneObjectTest, DestructionDetachesTheRoot)
{
    models.Add(1, "lamp_bsdb", ModelFile({{"l0_lamp"}, {"l1_lamp"}}));
    models.Mount();
    zanith::scene::ISceneNode::Ptr holder(new zanith::scene::CEmptySceneNode(-1));
    zanith::scene::ISceneNode::Ptr root;
    {
        SceneObject lamp(1, 0);
        lamp.RebuildLevelOfDetail();
        lamp.m_levelNodeLists = new SceneObject::LevelNodeLists();
        lamp.m_animationTree = new AnimatorTreeSelector();
        root = lamp.GetRootNode();
        SceneObject::AttachNodeTo(root.get(), holder.get());
        ASSERT_EQ(root->getParent(), holder.get());
    }
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_TRUE(holder->getChildren().empty());
    EXPECT_FALSE(SceneObject::HasHighlightMaterial());
}

} // namespace sceneobject_test
