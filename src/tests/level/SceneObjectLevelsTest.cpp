#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModularSkinnedMeshFixtures.h"
#include "SceneTestNodes.h"
#include "level/AnimatorTreeSelector.h"
#include "level/BatchMeshFill.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "render/LODSelector.h"
#include "render/BatchSegmentGroup.h"
#include "support/CallLog.h"
#include "render/ManualBatchSceneNode.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitMeshes.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CModularSkinnedMeshSceneNode.h"
#include "zanith/collada/animation/CModularSkinnedMesh.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/CDriverBinding.h"

namespace sceneobject_levels_test {

using gametest::KitMeshBuffer;
using gametest::KitMeshNode;
using gametest::MeshBufferSpec;
using zanith::scene::ISceneNode;
using zanith::collada::CModularSkinnedMesh;
using zanith::collada::CModularSkinnedMeshSceneNode;
using zanith::test::TestNode;
using NodePtr = ISceneNode::Ptr;
using MapPtr = boost::intrusive_ptr<zanith::video::CMaterialVertexAttributeMap>;
constexpr std::uint32_t kMesh = zanith::collada::ESNT_DAE_MESH;

// The joints' scope ids of the skins the modules of the modular levels use.
enum Skin
{
    kSkinB2B1,
    kSkinB1B3Nowhere,
    kSkinB1,
    kSkinB1B2,
    kSkinB3B2,
    kSkinB2,
    kSkinNone
};
const std::vector<std::vector<std::string>> kSkinJoints = {{"b2", "b1"}, {"b1", "b3", "nowhere"}, {"b1"},
                                                           {"b1", "b2"}, {"b3", "b2"},           {"b2"},
                                                           {}};

// The tracks of the model's animation (target names and kinds), in the
// order the helpers below report them.
const std::vector<gametest::KeyedTrack> kTracks = {
    {"Bip01-node", 1},       {"Bip01_Spine-node", 1}, {"Bip01_Head-node", 1},   {"Bip01_Head-morph", 5},
    {"Prop-node", 1},        {"Prop_Handle-node", 1}, {"Bip01_Pelvis-node", 1}, {"Lamp-node", 10},
};

// The targets of the tracks that a filter lets through, in kTracks' order
// (the set numbers its tracks its own way); none for no filter.
std::vector<std::string> Enabled(const AnimatorTreeSelector& tree, const AnimatorTreeSelector::Filter& filter)
{
    const auto* root = dynamic_cast<zanith::collada::ISceneNodeAnimator*>(tree.GetRootAnimator());
    const zanith::collada::CAnimationSet* set = root ? root->getAnimationSet().get() : nullptr;
    std::vector<std::string> out;
    for (const gametest::KeyedTrack& track : kTracks)
        for (std::uint32_t t = 0; set && filter && t < filter->getTrackCount(); ++t) {
            const char* name = set->getTrackTarget(t).string(0);
            if (name && track.target == name && ((filter->getMask()[t / 32] >> (t % 32)) & 1u))
                out.push_back(track.target);
        }
    return out;
}

// The filter the tree's root animator applies.
AnimatorTreeSelector::Filter Installed(const AnimatorTreeSelector& tree)
{
    const auto* root = dynamic_cast<zanith::collada::ISceneNodeAnimator*>(tree.GetRootAnimator());
    return root && root->getTargets() ? root->getTargets()->Filter : nullptr;
}

// The animation sets go after the scene objects that use them.
struct AnimationSetsScope
{
    AnimationSetsScope() = default;
    ~AnimationSetsScope() { SceneAnimationSet::DestroyAll(); }
    AnimationSetsScope(const AnimationSetsScope&) = delete;
    AnimationSetsScope& operator=(const AnimationSetsScope&) = delete;
};

// A model of three detail levels "l0_body", "l1_body", "l2_body" (mesh nodes
// of the kinds asked) beside a skeleton whose bones carry scope ids:
// root - Bip01 (b0) - Bip01_Spine (b1) - Bip01_Head (b2), root - Prop -
// Prop_Handle (b3) and Prop - gold. The model plays the animation of the
// "body" folder (kTracks) through a tree without layers.
class SceneObjectDetailLevels : public ::testing::Test
{
protected:
    SceneObjectDetailLevels()
    {
        CallLog::Clear();
        ISceneNode* bip = Bone("Bip01", "b0", Root());
        Bone("Bip01_Head", "b2", Bone("Bip01_Spine", "b1", bip));
        ISceneNode* prop = Bone("Prop", "", Root());
        Bone("Prop_Handle", "b3", prop);
        Bone("gold", "", prop);
        const std::int32_t next = gametest::AddAnimationFolder(scope.resources, 1, "body", {"body_walk_bsdb"});
        scope.resources.SetNamed(next - 1, "body_walk_bsdb", gametest::KeyedAnimationFile(kTracks));
        scope.Add(next, "modules_bsdb", modularFile.b.build());
        scope.Mount();
        modularDatabase.reset(new zanith::collada::CColladaDatabase(SceneObject::LoadModel(next)));
        modularRecord = modularDatabase->getRoot().advance(modularFile.record, 20);
        for (auto record : modularFile.skinRecords)
            skins.emplace_back(new zanith::collada::SSkinRecord(modularDatabase->getRoot().advance(record, 116)));
    }
    void SetUp() override
    {
        SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("body_walk_bsdb");
        ASSERT_NE(set, nullptr);
        set->LoadAnimation(3);
        set->Finalize();
        object.m_animationSet = set;
        tree.Build(&object, false, false, false, false);
        ASSERT_NE(tree.GetRootAnimator(), nullptr);
    }
    std::vector<std::string> Slot(std::int32_t slot) { return Enabled(tree, tree.GetFilterSlot(slot)); }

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
    // Level i as a modular node (pass-through groups) with one module per
    // skin given, each drawing one buffer of 4 vertices with the material
    // (the level's own when none is given).
    CModularSkinnedMeshSceneNode* ModularLevel(std::int32_t i, const std::vector<Skin>& modules,
                                               boost::intrusive_ptr<zanith::video::CMaterial> material = nullptr)
    {
        const std::string name = "l" + std::to_string(i) + "_body";
        if (!material)
            material = materials.Make("Plain", name.c_str());
        zanith::collada::CColladaFactory::SSkinnedBufferConfig config;
        boost::intrusive_ptr<CModularSkinnedMesh> mesh(
            new CModularSkinnedMesh(*modularDatabase, 0, modularRecord, nullptr, true, config, false));
        std::vector<boost::intrusive_ptr<zanith::collada::IMesh>> list;
        for (Skin skin : modules) {
            boost::intrusive_ptr<modulartest::FakeModule> module(
                new modulartest::FakeModule(*modularDatabase, name.c_str(), false));
            module->addBuffer(driverHolder.get(), {material, 4, 3, skins[skin].get()});
            list.push_back(module);
        }
        if (!list.empty())
            mesh->setModuleMeshes(list.data(), static_cast<std::uint32_t>(list.size()));
        auto* node = new CModularSkinnedMeshSceneNode(mesh, zanith::res::SRecord(), 0, zanith::core::vector3df(),
                                                      zanith::core::quaternion(), zanith::core::vector3df(1, 1, 1));
        node->setName(name.c_str());
        Root()->addChild(NodePtr(node));
        return node;
    }
    static CModularSkinnedMesh& MeshOf(CModularSkinnedMeshSceneNode* node) { return *node->getModularMesh(); }
    // The attribute maps the level's groups draw with.
    static std::vector<MapPtr> DrawnMaps(CModularSkinnedMeshSceneNode* node)
    {
        std::vector<MapPtr> maps;
        for (std::uint32_t g = 0; g < MeshOf(node).getMeshBufferCount(); ++g)
            maps.push_back(MeshOf(node).getMaterialVertexAttributeMap(g));
        return maps;
    }

    void BuildLevels()
    {
        object.SetupNodes(0);
        object.SetupLevelsOfDetail(kDistances, 3);
    }
    void Batch(std::int32_t segmentNumber)
    {
        // The group's first segment is the one its levels use.
        segment.AddSegment(static_cast<std::uint32_t>(segmentNumber));
        object.m_batchNode = &batchNode;
        object.m_batchSegment = &segment;
        object.m_videoDriver = driverHolder.get();
    }

    // Switch distances of levels 0, 1 and 2 (squared: 0, 100 and 400).
    static constexpr float kDistances[3] = {0.0f, 10.0f, 20.0f};

    gametest::ModelScope scope;
    // An empty modular-skin record (the tests give the modules) and the skins.
    modulartest::ModularFile modularFile{{}, 0, {2, 3, 1, 2, 2, 1, 0}, kSkinJoints};
    std::unique_ptr<zanith::collada::CColladaDatabase> modularDatabase;
    zanith::res::SRecord modularRecord;
    std::vector<std::unique_ptr<zanith::collada::SSkinRecord>> skins;
    AnimationSetsScope sets;
    gametest::LogFilterScope filters;
    boost::intrusive_ptr<gametest::KitDriver> driverHolder{new gametest::KitDriver()};
    gametest::KitMaterials materials{driverHolder.get()};
    gametest::RecordingBatchNode batchNode;
    BatchSegmentGroup segment;
    SceneObject object;
    AnimatorTreeSelector& tree = object.m_animatorTreeSelector;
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
    for (std::int32_t slot = 0; slot < AnimatorTreeSelector::k_filterSlots; ++slot)
        EXPECT_EQ(tree.GetFilterSlot(slot), nullptr) << slot;
    EXPECT_EQ(tree.GetCurrentFilterSlot(), -1);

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
    for (int i = 0; i < 2; ++i) {
        const zanith::video::CDriverBinding* binding = levels[i]->mesh->getMeshBuffer(0)->DriverBinding;
        ASSERT_NE(binding, nullptr) << i;
        EXPECT_EQ(batchNode.GetBatchMesh()->getBoundSegment(binding), 7) << i;
    }
    EXPECT_EQ(levels[1]->mesh->getMeshBuffer(1)->DriverBinding, nullptr) << "buffer 0 only";
    EXPECT_EQ(levels[2]->mesh->getMeshBuffer(0)->DriverBinding, own) << "left alone";
}

// Level 0's material is registered, with level 0's map for it, in the modules
// of the other levels that have them; a level drawing that material draws
// those maps once it is refreshed.
TEST_F(SceneObjectDetailLevels, BatchedModularLevelsLearnLevelZerosMaterialPerModule)
{
    CModularSkinnedMeshSceneNode* first = ModularLevel(0, {kSkinB1, kSkinB1, kSkinB1});
    const auto material = MeshOf(first).getMaterial(0);
    CModularSkinnedMeshSceneNode* second = ModularLevel(1, {kSkinB1, kSkinB2}, material);
    Level(2, kMesh);
    std::vector<MapPtr> maps;
    for (std::int32_t k = 0; k < 3; ++k) {
        maps.push_back(zanith::video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer()));
        MeshOf(first).registerModuleMaterial(k, material, maps.back());
    }
    Batch(3);
    BuildLevels();
    EXPECT_EQ(MeshOf(second).getModuleAttributeMap(0, material.get()), maps[0]);
    EXPECT_EQ(MeshOf(second).getModuleAttributeMap(1, material.get()), maps[1]);
    EXPECT_EQ(MeshOf(second).getModuleAttributeMap(2, material.get()), nullptr) << "level 1 has two modules";
    EXPECT_EQ(DrawnMaps(second), (std::vector<MapPtr>{nullptr, nullptr})) << "until the level is refreshed";
    MeshOf(second).refreshModuleAttributeMaps();
    EXPECT_EQ(DrawnMaps(second), (std::vector<MapPtr>{maps[0], maps[1]}));
    EXPECT_EQ(batchNode.GetBatchMesh()->getBoundSegment(levels[0]->mesh->getMeshBuffer(0)->DriverBinding), -1);
}

// Each modular level's filter slot lets through the tracks of its bones and
// their ancestors below the root; skeleton tracks (kinds 1 to 4) only under
// the top node reached last, other kinds by name alone, never kinds 10 to 13.
TEST_F(SceneObjectDetailLevels, ModularLevelsGetAFilterOfTheirBones)
{
    CModularSkinnedMeshSceneNode* first = ModularLevel(0, {kSkinB2B1});
    ModularLevel(1, {kSkinB1, kSkinB1B3Nowhere});
    Level(2, kMesh);
    BuildLevels();
    gametest::ConsoleCapture console;
    object.BuildLevelAnimationFilters();
    EXPECT_EQ(Slot(0), (std::vector<std::string>{"Bip01-node", "Bip01_Spine-node", "Bip01_Head-node",
                                                 "Bip01_Head-morph"}));
    // Bip01 and Bip01_Spine are named too, but the top node of the last bone
    // (b3) is Prop: their skeleton tracks stay off.
    EXPECT_EQ(Slot(1), (std::vector<std::string>{"Prop-node", "Prop_Handle-node"}));
    EXPECT_EQ(tree.GetFilterSlot(2), nullptr) << "a plain mesh level";
    EXPECT_NE(console.Take().find("WARNING: model -1 has no node for bone nowhere"), std::string::npos);
    EXPECT_EQ(tree.GetCurrentFilterSlot(), -1) << "building selects nothing";
    EXPECT_EQ(Installed(tree), nullptr);

    // A modular level without bones has no prefix and lets nothing through.
    MeshOf(first).setModuleMesh(0, nullptr);
    const AnimatorTreeSelector::Filter before = tree.GetFilterSlot(0);
    object.BuildLevelAnimationFilters();
    ASSERT_NE(tree.GetFilterSlot(0), nullptr);
    EXPECT_NE(tree.GetFilterSlot(0), before) << "a new filter";
    EXPECT_TRUE(Slot(0).empty());
}

TEST_F(SceneObjectDetailLevels, NodeListsGrowTowardsTheFinestLevel)
{
    ModularLevel(0, {kSkinB3B2});
    ModularLevel(1, {kSkinB1B2, kSkinNone});
    ModularLevel(2, {kSkinB1});
    BuildLevels();
    object.BuildLevelNodeLists();
    const SceneObject::LevelNodeLists* lists = object.m_levelNodeLists;
    ASSERT_NE(lists, nullptr);
    std::vector<std::string> names;
    for (ISceneNode* node : lists->nodes)
        names.push_back(node == Root() ? "root" : node->getName());
    // The root, the "old" node and its parents, then each level's bones from
    // the coarsest on, each node once.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "gold", "Prop", "Bip01_Spine", "Bip01", "Bip01_Head",
                                               "Prop_Handle"}));
    EXPECT_EQ(lists->countPerLevel, (std::vector<std::int32_t>{7, 6, 5}));

    // Shown at level 1, the nodes past its count are marked hidden.
    object.m_rootNode->setVisible(true);
    object.UpdateLevelOfDetail(150.0f);
    ASSERT_EQ(object.GetCurrentLevelOfDetail(), 1);
    EXPECT_FALSE(SceneObject::UserData::Of(object.FindNode("Bip01_Head"))->m_flags &
                 SceneObject::kGameDataHiddenLevel);
    EXPECT_TRUE(SceneObject::UserData::Of(object.FindNode("Prop_Handle"))->m_flags &
                SceneObject::kGameDataHiddenLevel);
}

// A level without a mesh node takes the count of the coarser levels; a level
// that is not modular adds nothing and keeps its count.
TEST_F(SceneObjectDetailLevels, LevelsWithoutModularNodesKeepTheirCount)
{
    Level(0, kMesh);
    auto* empty = new TestNode("l1_body");
    Root()->addChild(NodePtr(empty));
    ModularLevel(2, {kSkinB2});
    BuildLevels();
    ASSERT_EQ(object.GetLevelNode(1), nullptr);
    object.BuildLevelNodeLists();
    ASSERT_NE(object.m_levelNodeLists, nullptr);
    // root, gold, Prop, Bip01_Head, Bip01_Spine, Bip01.
    EXPECT_EQ(object.m_levelNodeLists->countPerLevel, (std::vector<std::int32_t>{0, 6, 6}));
    object.BuildLevelAnimationFilters();
    EXPECT_EQ(tree.GetFilterSlot(0), nullptr);
    EXPECT_EQ(tree.GetFilterSlot(1), nullptr);
    EXPECT_NE(tree.GetFilterSlot(2), nullptr) << "level 2 only";
}

// Slot 0 of the arms applies every track but kinds 10 to 13 and the
// skeleton's own under "Bip01" (those under "Bip01-node" stay), and is
// installed at once.
TEST_F(SceneObjectDetailLevels, TheFirstPersonFilterWaitsForTheAnimator)
{
    SceneObject bare;
    bare.SetupFirstPersonBoneFilter();
    EXPECT_EQ(bare.m_animatorTreeSelector.GetFilterSlot(0), nullptr) << "no tree yet";
    EXPECT_EQ(bare.m_animatorTreeSelector.GetCurrentFilterSlot(), -1);

    object.SetupFirstPersonBoneFilter();
    EXPECT_EQ(Slot(0), (std::vector<std::string>{"Bip01-node", "Bip01_Head-morph", "Prop-node", "Prop_Handle-node"}));
    EXPECT_EQ(tree.GetCurrentFilterSlot(), 0);
    ASSERT_NE(Installed(tree), nullptr);
    EXPECT_EQ(Installed(tree), tree.GetFilterSlot(0));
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
    // Every slot holds a filter, so that each selection shows; slot 3 is
    // selected before each step to see whether the step selects another.
    for (std::int32_t slot = 0; slot < 4; ++slot)
        tree.SetFilterSlot(slot, nullptr, 0, nullptr, nullptr, true);
    for (const Step& step : steps) {
        tree.SelectFilterSlot(3);
        object.UpdateLevelOfDetail(step.distanceSq);
        EXPECT_EQ(selector->GetLevel(), step.level) << step.distanceSq;
        const std::int32_t selected = step.changed ? step.level : 3;
        EXPECT_EQ(tree.GetCurrentFilterSlot(), selected) << step.distanceSq;
        EXPECT_EQ(Installed(tree), tree.GetFilterSlot(selected)) << step.distanceSq;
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
    // Segment 5 reserves no room: level 1 has no vertices in its range,
    // levels 0 and 2 have four.
    gametest::FillBatchMesh(*batchNode.GetBatchMesh(), {{5, 0}});
    ASSERT_NE(batchNode.GetBatchMesh()->getSegment(5)->Box, nullptr) << "a pooled box of its own";
    levels[0]->mesh->getMeshBuffer(0)->PrimitiveStream.VertexEnd = 4;
    levels[2]->mesh->getMeshBuffer(0)->PrimitiveStream.VertexEnd = 4;
    CallLog::Clear();
    object.UpdateLevelOfDetail(150.0f);
    const ManualBatchSceneNode::Mesh::SSegment& s = *batchNode.GetBatchMesh()->getSegment(5);
    EXPECT_EQ(s.Box, &levels[1]->mesh->getBoundingBox());
    EXPECT_EQ(s.BoxOwner, levels[1]->mesh->getMeshBuffer(0).get());
    EXPECT_EQ(batchNode.GetFlags(), 8u);

    // A level that does not fit the segment's reserves leaves the segment as
    // it is, logged once.
    batchNode.SetFlags(0);
    gametest::ConsoleCapture console;
    object.UpdateLevelOfDetail(500.0f);
    object.UpdateLevelOfDetail(-1.0f);
    const std::string printed = console.Take();
    EXPECT_EQ(s.BoxOwner, levels[1]->mesh->getMeshBuffer(0).get());
    EXPECT_EQ(batchNode.GetFlags(), 0u);
    const std::string line = "WARNING: level 2 of model -1 does not fit its batch segment 5";
    EXPECT_NE(printed.find(line), std::string::npos);
    EXPECT_EQ(printed.find("does not fit", printed.find(line) + line.size()), std::string::npos) << "once";
}

// Switched to, a batched modular level's modules take the maps registered
// for their material, and the batch hears of it when the level has modules.
TEST_F(SceneObjectDetailLevels, ABatchedModularLevelRefreshesItsModuleMaps)
{
    ModularLevel(0, {});
    CModularSkinnedMeshSceneNode* second = ModularLevel(1, {kSkinB1, kSkinB2});
    const auto material = MeshOf(second).getMaterial(0);
    const MapPtr map = zanith::video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer());
    MeshOf(second).registerModuleMaterial(1, material, map);
    Batch(2);
    BuildLevels();
    gametest::FillBatchMesh(*batchNode.GetBatchMesh(), {{2, 0}});
    const zanith::core::aabbox3df* own = batchNode.GetBatchMesh()->getSegment(2)->Box;
    object.m_rootNode->setVisible(true);
    CallLog::Clear();
    object.UpdateLevelOfDetail(-1.0f);
    EXPECT_EQ(batchNode.GetFlags(), 0u) << "level 0 has no modules";
    EXPECT_EQ(DrawnMaps(second), (std::vector<MapPtr>{nullptr, nullptr}));
    object.UpdateLevelOfDetail(150.0f);
    EXPECT_EQ(batchNode.GetFlags(), 8u);
    EXPECT_EQ(DrawnMaps(second), (std::vector<MapPtr>{nullptr, map}));
    EXPECT_EQ(batchNode.GetBatchMesh()->getSegment(2)->Box, own) << "the segment keeps its geometry and box";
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
