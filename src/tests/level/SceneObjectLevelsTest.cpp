#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneTestNodes.h"
#include "level/SceneObject.h"
#include "render/LODSelector.h"
#include "standin/BatchSegmentGroup.h"
#include "standin/CallLog.h"
#include "standin/ManualBatchSceneNode.h"
#include "standin/ModularMeshModules.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitMeshes.h"
#include "support/LogFilterScope.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/CDriverBinding.h"

namespace sceneobject_levels_test {

using gametest::KitMeshBuffer;
using gametest::KitMeshNode;
using gametest::MeshBufferSpec;
using zanith::scene::ISceneNode;
using zanith::test::TestNode;
using NodePtr = ISceneNode::Ptr;
using Calls = std::vector<std::string>;

constexpr std::uint32_t kMesh = zanith::collada::ESNT_DAE_MESH;
constexpr std::uint32_t kModular = zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH;

// The calls of the call log that begin with prefix.
Calls CallsOf(const std::string& prefix)
{
    Calls calls;
    for (const std::string& call : CallLog::Calls())
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call);
    return calls;
}

// A model of three detail levels "l0_body", "l1_body", "l2_body" (mesh nodes
// of the kinds asked) beside a skeleton whose bones carry scope ids:
// root - Bip01 (b0) - Spine (b1) - Head (b2), root - Prop - Handle (b3) and
// Prop - gold.
class SceneObjectDetailLevels : public ::testing::Test
{
protected:
    SceneObjectDetailLevels()
    {
        CallLog::Clear();
        ModularMeshModules::table.clear();
        ISceneNode* bip = Bone("Bip01", "b0", Root());
        Bone("Head", "b2", Bone("Spine", "b1", bip));
        ISceneNode* prop = Bone("Prop", "", Root());
        Bone("Handle", "b3", prop);
        Bone("gold", "", prop);
    }
    ~SceneObjectDetailLevels() override { ModularMeshModules::table.clear(); }

    ISceneNode* Root() { return object.m_rootNode.get(); }
    TestNode* Bone(const char* name, const char* scope, ISceneNode* parent)
    {
        auto* node = new TestNode(name);
        node->scope = scope;
        parent->addChild(NodePtr(node));
        return node;
    }
    // Level i's node with buffers of the vertex counts (4 when none given).
    KitMeshNode* Level(std::int32_t i, std::uint32_t type, std::vector<std::uint32_t> vertices = {4})
    {
        const std::string name = "l" + std::to_string(i) + "_body";
        auto* node = new KitMeshNode(name.c_str(), type);
        for (std::uint32_t count : vertices) {
            MeshBufferSpec spec;
            spec.vertices = count;
            node->Add(KitMeshBuffer(driverHolder.get(), spec), materials.Make("Plain", name.c_str()));
        }
        Root()->addChild(NodePtr(node));
        levels.push_back(node);
        return node;
    }
    void BuildLevels()
    {
        object.SetupNodes(0);
        object.SetupLevelsOfDetail(kDistances, 3);
    }
    void Batch(std::int32_t segmentNumber)
    {
        segment.segmentNumber = segmentNumber;
        object.m_batchNode = &batchNode;
        object.m_batchSegment = &segment;
        object.m_videoDriver = driverHolder.get();
    }

    // Switch distances of levels 0, 1 and 2 (squared: 0, 100 and 400).
    static constexpr float kDistances[3] = {0.0f, 10.0f, 20.0f};

    gametest::LogFilterScope filters;
    boost::intrusive_ptr<gametest::KitDriver> driverHolder{new gametest::KitDriver()};
    gametest::KitMaterials materials{driverHolder.get()};
    ManualBatchSceneNode batchNode;
    BatchSegmentGroup segment;
    SceneObject object;
    std::vector<KitMeshNode*> levels;
};

TEST_F(SceneObjectDetailLevels, OnlyATreeWithLevelNodesGetsASelector)
{
    object.SetupLevelsOfDetail(kDistances, 3);
    EXPECT_EQ(object.GetLodSelector(), nullptr);
    object.BuildLevelAnimationFilters();
    object.BuildLevelNodeLists();
    object.UpdateLevelOfDetail(10.0f);
    object.SelectMostDetailedLevel();
    EXPECT_TRUE(CallLog::Calls().empty()) << "without a selector nothing happens";

    Level(0, kMesh);
    Level(1, kMesh);
    BuildLevels();
    ASSERT_NE(object.GetLodSelector(), nullptr);
    EXPECT_EQ(object.GetLodSelector()->GetLevelCount(), 2);
    EXPECT_EQ(object.GetLodSelector()->GetLevelNode(1), levels[1]);
}

// A batched object's levels draw from its batch segment: each level's
// buffer 0 without a driver binding gets one pointed at the segment.
TEST_F(SceneObjectDetailLevels, BatchedLevelsAreBoundToTheSegment)
{
    Level(0, kMesh);
    Level(1, kMesh, {4, 4});
    Level(2, kMesh);
    zanith::video::CDriverBinding* own = driverHolder->createDriverBinding();
    levels[2]->mesh->getMeshBuffer(0)->replaceDriverBinding(own);
    Batch(7);
    BuildLevels();
    EXPECT_EQ(CallsOf("BatchMesh::BindSegment"), (Calls{"BatchMesh::BindSegment 7", "BatchMesh::BindSegment 7"}));
    for (int i = 0; i < 2; ++i) {
        const zanith::video::CDriverBinding* binding = levels[i]->mesh->getMeshBuffer(0)->DriverBinding;
        ASSERT_NE(binding, nullptr) << i;
        EXPECT_EQ(batchNode.mesh.bindings[binding], 7) << i;
    }
    EXPECT_EQ(levels[1]->mesh->getMeshBuffer(1)->DriverBinding, nullptr) << "buffer 0 only";
    EXPECT_EQ(levels[2]->mesh->getMeshBuffer(0)->DriverBinding, own) << "left alone";
}

// Level 0's material is registered, with level 0's map for it, in the modules
// of the other levels that have them.
TEST_F(SceneObjectDetailLevels, BatchedModularLevelsLearnLevelZerosMaterialPerModule)
{
    KitMeshNode* first = Level(0, kModular);
    Level(1, kModular);
    Level(2, kMesh);
    const auto material = first->mesh->getMaterial(0);
    auto& entry = ModularMeshModules::table[first];
    entry.moduleCount = 3;
    for (std::int32_t k = 0; k < 3; ++k)
        entry.maps[{k, material.get()}] = zanith::video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer());
    ModularMeshModules::table[levels[1]].moduleCount = 2;
    Batch(3);
    BuildLevels();
    EXPECT_EQ(CallsOf("ModularMeshModules::RegisterMaterial"),
              (Calls{"ModularMeshModules::RegisterMaterial 0 map", "ModularMeshModules::RegisterMaterial 1 map"}));
    const auto registered = ModularMeshModules::AttributeMap(levels[1], 1, material.get());
    EXPECT_EQ(registered, ModularMeshModules::AttributeMap(first, 1, material.get()));
    EXPECT_NE(registered, nullptr);
    EXPECT_TRUE(CallsOf("BatchMesh::BindSegment").empty());
}

// Each modular level's filter holds its bones and their ancestors below the
// root; the top node reached last is the first prefix.
TEST_F(SceneObjectDetailLevels, ModularLevelsGetAFilterOfTheirBones)
{
    Level(0, kModular);
    Level(1, kModular);
    Level(2, kMesh);
    ModularMeshModules::table[levels[0]].boneIds = {"b2", "b1"};
    ModularMeshModules::table[levels[1]].boneIds = {"b1", "b3", "nowhere"};
    BuildLevels();
    gametest::ConsoleCapture console;
    object.BuildLevelAnimationFilters();
    EXPECT_EQ(CallsOf("AnimatorTreeSelector::SetFilter"),
              (Calls{"AnimatorTreeSelector::SetFilter 0 Bip01 Head Spine | Bip01 null false",
                     "AnimatorTreeSelector::SetFilter 1 Bip01 Handle Prop Spine | Prop null false"}));
    EXPECT_NE(console.Take().find("WARNING: model -1 has no node for bone nowhere"), std::string::npos);

    // A modular level without bones has no prefix.
    CallLog::Clear();
    ModularMeshModules::table[levels[0]].boneIds.clear();
    object.BuildLevelAnimationFilters();
    EXPECT_EQ(CallsOf("AnimatorTreeSelector::SetFilter 0"), (Calls{"AnimatorTreeSelector::SetFilter 0 | null null false"}));
}

TEST_F(SceneObjectDetailLevels, NodeListsGrowTowardsTheFinestLevel)
{
    Level(0, kModular);
    Level(1, kModular);
    Level(2, kModular);
    ModularMeshModules::table[levels[2]].boneIds = {"b1"};
    ModularMeshModules::table[levels[1]].boneIds = {"b1", "b2"};
    ModularMeshModules::table[levels[0]].boneIds = {"b3", "b2"};
    BuildLevels();
    object.BuildLevelNodeLists();
    const SceneObject::LevelNodeLists* lists = object.m_levelNodeLists;
    ASSERT_NE(lists, nullptr);
    std::vector<std::string> names;
    for (ISceneNode* node : lists->nodes)
        names.push_back(node == Root() ? "root" : node->getName());
    // The root, the "old" node and its parents, then each level's bones from
    // the coarsest on, each node once.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "gold", "Prop", "Spine", "Bip01", "Head", "Handle"}));
    EXPECT_EQ(lists->countPerLevel, (std::vector<std::int32_t>{7, 6, 5}));

    // Shown at level 1, the nodes past its count are marked hidden.
    object.m_rootNode->setVisible(true);
    object.UpdateLevelOfDetail(150.0f);
    ASSERT_EQ(object.GetCurrentLevelOfDetail(), 1);
    EXPECT_FALSE(SceneObject::UserData::Of(object.FindNode("Head"))->m_flags & SceneObject::kGameDataHiddenLevel);
    EXPECT_TRUE(SceneObject::UserData::Of(object.FindNode("Handle"))->m_flags & SceneObject::kGameDataHiddenLevel);
}

// A level without a mesh node takes the count of the coarser levels; a level
// that is not modular adds nothing and keeps its count.
TEST_F(SceneObjectDetailLevels, LevelsWithoutModularNodesKeepTheirCount)
{
    Level(0, kMesh);
    auto* empty = new TestNode("l1_body");
    Root()->addChild(NodePtr(empty));
    Level(2, kModular);
    ModularMeshModules::table[levels[1]].boneIds = {"b2"};
    BuildLevels();
    ASSERT_EQ(object.GetLevelNode(1), nullptr);
    object.BuildLevelNodeLists();
    ASSERT_NE(object.m_levelNodeLists, nullptr);
    // root, gold, Prop, Head, Spine, Bip01.
    EXPECT_EQ(object.m_levelNodeLists->countPerLevel, (std::vector<std::int32_t>{0, 6, 6}));
    object.BuildLevelAnimationFilters();
    EXPECT_EQ(CallsOf("AnimatorTreeSelector::SetFilter").size(), 1u) << "level 2 only";
}

TEST_F(SceneObjectDetailLevels, TheFirstPersonFilterWaitsForTheAnimator)
{
    object.SetupFirstPersonBoneFilter();
    EXPECT_TRUE(CallLog::Calls().empty());
    object.m_animatorTreeSelector.hasAnimator = true;
    object.SetupFirstPersonBoneFilter();
    EXPECT_EQ(CallLog::Calls(), (Calls{"AnimatorTreeSelector::SetFilter 0 | Bip01-node Bip01 true",
                                       "AnimatorTreeSelector::SelectFilter 0"}));
}

TEST_F(SceneObjectDetailLevels, TheCameraDistanceSwitchesTheLevelOfAShownObject)
{
    Level(0, kMesh);
    Level(1, kMesh);
    Level(2, kMesh);
    BuildLevels();
    LODSelector* selector = object.GetLodSelector();
    object.m_rootNode->setVisible(false);
    object.UpdateLevelOfDetail(500.0f);
    EXPECT_EQ(selector->GetLevel(), -1) << "a hidden root keeps its level";
    object.m_rootNode->setVisible(true);

    struct Step
    {
        float distanceSq;
        std::int32_t level;
        bool changed;
    };
    const Step steps[] = {{-1.0f, 0, true}, {150.0f, 1, true}, {399.0f, 1, false}, {400.0f, 2, true},
                          {-1.0f, 0, true}, {50.0f, 0, false}};
    for (const Step& step : steps) {
        CallLog::Clear();
        object.UpdateLevelOfDetail(step.distanceSq);
        EXPECT_EQ(selector->GetLevel(), step.level) << step.distanceSq;
        EXPECT_EQ(CallsOf("AnimatorTreeSelector::SelectFilter"),
                  step.changed ? Calls{"AnimatorTreeSelector::SelectFilter " + std::to_string(step.level)} : Calls{})
            << step.distanceSq;
    }
}

// Without a distance given, the squared distance runs from the application's
// active camera to the centre node, else to the centre of the current level's
// box.
TEST_F(SceneObjectDetailLevels, TheDistanceIsTheActiveCamerasToTheCentreNode)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    app.m_device = app.device;
    Application::s_instance = &app;
    zanith::scene::CSceneManager* scene = app.device->getSceneManager();
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera(new zanith::scene::CCameraSceneNode(
        -1, zanith::core::vector3df(0, 0, 0), zanith::core::vector3df(0, 0, 100), false));
    scene->getRootSceneNode()->addChild(camera);
    camera->updateAbsolutePosition();
    scene->setActiveCamera(camera);

    Level(0, kMesh);
    Level(1, kMesh);
    Level(2, kMesh);
    for (KitMeshNode* level : levels)
        level->box = zanith::core::aabbox3df(14, -1, -1, 16, 1, 1);
    BuildLevels();
    object.m_rootNode->setVisible(true);
    object.m_rootNode->updateAbsolutePosition();
    object.UpdateLevelOfDetail();
    EXPECT_EQ(object.GetCurrentLevelOfDetail(), 0) << "before a level shows, the root's box at the origin";
    object.UpdateLevelOfDetail();
    EXPECT_FLOAT_EQ(object.GetCameraDistanceSq(), 225.0f);
    EXPECT_EQ(object.GetCurrentLevelOfDetail(), 1);

    zanith::scene::ISceneNode::Ptr centre(new TestNode("lod_center"));
    centre->setPosition(zanith::core::vector3df(0, 25, 0));
    Root()->addChild(centre);
    centre->updateAbsolutePosition();
    object.m_lodCenterNode = centre;
    object.UpdateLevelOfDetail();
    EXPECT_EQ(object.GetCurrentLevelOfDetail(), 2);

    object.m_rootNode->setVisible(false);
    EXPECT_EQ(object.GetCameraDistanceSq(), -1.0f);
    Application::s_instance = nullptr;
    app.m_device = nullptr;
    camera->remove();
}

// A batched object feeds each new level's buffer 0 into its segment: the
// segment takes the level's box with the buffer as its owner, and the batch
// node is marked changed.
TEST_F(SceneObjectDetailLevels, ANewLevelGoesIntoTheBatchSegment)
{
    Level(0, kMesh);
    Level(1, kMesh);
    Level(2, kMesh);
    Batch(5);
    BuildLevels();
    object.m_rootNode->setVisible(true);
    const zanith::core::aabbox3df pooled;
    batchNode.mesh.segments[5].box = &pooled;
    CallLog::Clear();
    object.UpdateLevelOfDetail(150.0f);
    EXPECT_EQ(CallsOf("BatchMesh::"),
              (Calls{"BatchMesh::updateSegmentGeometry 5 4294901758 indices material driver", "BatchMesh::ReleaseBox"}));
    const BatchMesh::Segment& s = batchNode.mesh.segments[5];
    EXPECT_EQ(s.box, &levels[1]->mesh->getBoundingBox());
    EXPECT_EQ(s.boxOwner, levels[1]->mesh->getMeshBuffer(0).get());
    EXPECT_EQ(batchNode.changeFlags, 8u);

    // A level that does not fit the segment's reserves leaves the segment as
    // it is, logged once.
    batchNode.changeFlags = 0;
    batchNode.mesh.refuseUpdates = true;
    gametest::ConsoleCapture console;
    object.UpdateLevelOfDetail(500.0f);
    object.UpdateLevelOfDetail(-1.0f);
    const std::string printed = console.Take();
    EXPECT_EQ(s.boxOwner, levels[1]->mesh->getMeshBuffer(0).get());
    EXPECT_EQ(batchNode.changeFlags, 0u);
    const std::string line = "WARNING: level 2 of model -1 does not fit its batch segment 5";
    EXPECT_NE(printed.find(line), std::string::npos);
    EXPECT_EQ(printed.find("does not fit", printed.find(line) + line.size()), std::string::npos) << "once";
}

TEST_F(SceneObjectDetailLevels, ABatchedModularLevelRefreshesItsModuleMaps)
{
    Level(0, kModular);
    Level(1, kModular);
    ModularMeshModules::table[levels[1]].moduleCount = 2;
    Batch(2);
    BuildLevels();
    object.m_rootNode->setVisible(true);
    CallLog::Clear();
    object.UpdateLevelOfDetail(-1.0f);
    EXPECT_EQ(CallsOf("ModularMeshModules::RefreshAttributeMaps").size(), 1u);
    EXPECT_EQ(batchNode.changeFlags, 0u) << "level 0 has no modules";
    object.UpdateLevelOfDetail(150.0f);
    EXPECT_EQ(batchNode.changeFlags, 8u);
    EXPECT_TRUE(CallsOf("BatchMesh::").empty());
}

TEST_F(SceneObjectDetailLevels, TheMostDetailedLevelHasTheMostVertices)
{
    struct Case
    {
        std::vector<std::vector<std::uint32_t>> levels;
        std::int32_t chosen;
    };
    const Case cases[] = {
        {{{4}, {4, 4}, {8}}, 1},
        {{{5}, {3}, {1}}, 0},
        {{{}, {}, {2}}, 2},
        {{{0}, {}, {0}}, -1},
    };
    for (const Case& c : cases) {
        SceneObject model;
        std::vector<KitMeshNode*> nodes;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            const std::string name = "l" + std::to_string(i) + "_body";
            auto* node = new KitMeshNode(name.c_str());
            for (std::uint32_t count : c.levels[i]) {
                MeshBufferSpec spec;
                spec.vertices = count;
                node->Add(KitMeshBuffer(driverHolder.get(), spec));
            }
            model.m_rootNode->addChild(NodePtr(node));
        }
        model.SetupNodes(0);
        model.SetupLevelsOfDetail(kDistances, 3);
        model.GetLodSelector()->SetLevel(2);
        model.SelectMostDetailedLevel();
        EXPECT_EQ(model.GetCurrentLevelOfDetail(), c.chosen) << c.chosen;
    }
}

} // namespace sceneobject_levels_test
