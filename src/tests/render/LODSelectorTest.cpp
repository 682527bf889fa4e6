// Level-of-detail selection over small trees of engine nodes: which nodes
// belong to a level, which levels a selector builds, switching by distance
// and by index, the level mesh nodes, and the skinned meshes' shared buffers.

#include "render/LODSelector.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "SceneTestNodes.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/IMesh.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/IBuffer.h"

namespace {

using zanith::scene::ISceneNode;
using zanith::test::TestNode;
using BufferArray = std::vector<boost::intrusive_ptr<zanith::video::IBuffer>>;

constexpr std::uint32_t kNode = zanith::collada::ESNT_DAE_NODE;
constexpr std::uint32_t kMesh = zanith::collada::ESNT_DAE_MESH;
constexpr std::uint32_t kSkinned = zanith::collada::ESNT_DAE_SKINNED_MESH;
constexpr std::uint32_t kModular = zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH;

// Builds a named node of the given kind and returns it raw. With a parent, the parent's child list
// owns it; without one nobody does yet, so the caller has to put it in an ISceneNode::Ptr at once,
// as the tests do with their roots.
TestNode* Node(const char* name, std::uint32_t type, ISceneNode* parent)
{
    auto* node = new TestNode(name);
    node->type = type;
    if (parent)
        parent->addChild(ISceneNode::Ptr(node));
    return node;
}

// A mesh of n buffers that remembers the buffers it was set up with.
class RecordingMesh : public zanith::collada::IMesh
{
public:
    RecordingMesh(const zanith::collada::CColladaDatabase& database, std::uint32_t buffers)
        : IMesh(database), count(buffers)
    {
    }
    boost::intrusive_ptr<zanith::scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return count; }
    boost::intrusive_ptr<zanith::scene::CMeshBuffer> getMeshBuffer(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<zanith::video::CMaterial> getMaterial(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<zanith::video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t) const override
    {
        return nullptr;
    }
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<zanith::video::CMaterial>&,
                     const boost::intrusive_ptr<zanith::video::CMaterialVertexAttributeMap>&) override
    {
    }
    const zanith::core::aabbox3df& getBoundingBox() const override { return box; }
    void setBoundingBox(const zanith::core::aabbox3df& b) override { box = b; }
    // Skinned for every instance, even the one the sharing test hangs under a plain mesh node, so
    // that leaving it out there has to come from the node's type and not from the mesh.
    std::uint32_t getMeshType() const override { return EMT_SKINNED; }
    const zanith::scene::SGeometryBlock* getGeometryData() const override { return nullptr; }
    // Each call overwrites what the one before recorded; setups tells how many there were, and 0
    // means that the mesh was passed over.
    void setupHardwareBuffers(zanith::video::IVideoDriver* driver, bool flag,
                              const zanith::collada::CColladaFactory::SSkinnedBufferConfig& options,
                              const BufferArray& buffers) override
    {
        ++setups;
        lastDriver = driver;
        lastFlag = flag;
        lastOptions = options;
        shared = buffers;
    }

    std::uint32_t count;
    zanith::core::aabbox3df box;
    int setups = 0;
    zanith::video::IVideoDriver* lastDriver = nullptr;
    // Starts as true, so that a false read later proves a call that passed false.
    bool lastFlag = true;
    zanith::collada::CColladaFactory::SSkinnedBufferConfig lastOptions;
    BufferArray shared;
};

// A scene node whose type and mesh are both chosen by the test. setMesh is ignored: the mesh given
// at construction stays.
class MeshNode : public zanith::scene::IMeshSceneNode
{
public:
    MeshNode(std::uint32_t type, const boost::intrusive_ptr<RecordingMesh>& mesh)
        : IMeshSceneNode(-1, {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}), m_type(type), m_mesh(mesh)
    {
    }
    const zanith::core::aabbox3df& getBoundingBox(std::uint32_t) const override { return m_box; }
    std::uint32_t getType() const override { return m_type; }
    Ptr clone() override { return nullptr; }
    boost::intrusive_ptr<zanith::scene::IMesh> getMesh() const override { return m_mesh; }
    void setMesh(const boost::intrusive_ptr<zanith::scene::IMesh>&) override {}

private:
    std::uint32_t m_type;
    boost::intrusive_ptr<zanith::scene::IMesh> m_mesh;
    zanith::core::aabbox3df m_box;
};

TEST(LODSelectorTree, LevelPrefixesIgnoreCaseAndMatchTheWholeNumber)
{
    ISceneNode::Ptr root(Node("model", kNode, nullptr));
    TestNode* body = Node("L0_Body", kNode, root.get());
    // Lies below another level 0 node and is still counted, so the search goes on beneath a match;
    // the collected list has the parent first.
    TestNode* gun = Node("l0_Gun", kNode, body);
    Node("l1_Body", kNode, root.get());
    TestNode* ten = Node("l10_x", kNode, root.get());
    Node("xl0_no", kNode, root.get());

    EXPECT_EQ(LODSelector::CountLevelNodes(root.get(), 0), 2);
    EXPECT_EQ(LODSelector::CollectLevelNodes(root.get(), 0), (std::vector<ISceneNode*>{body, gun}));
    EXPECT_EQ(LODSelector::CountLevelNodes(root.get(), 1), 1) << "l10_x is not level 1";
    EXPECT_EQ(LODSelector::CollectLevelNodes(root.get(), 10), (std::vector<ISceneNode*>{ten}));
    EXPECT_TRUE(LODSelector::CollectLevelNodes(root.get(), 2).empty());
    EXPECT_TRUE(LODSelector::HasLevels(root.get()));
    EXPECT_FALSE(LODSelector::HasLevels(ten)) << "level 10 alone is not a level tree";
    EXPECT_FALSE(LODSelector::HasLevels(nullptr));
    EXPECT_EQ(LODSelector::CountLevelNodes(root.get(), 0), 2) << "the root itself is visited too";
    // Renaming the start node raises the count for level 3 from none to one, which shows that the
    // search examines the node it is given and not only its descendants.
    root->setName("l3_root");
    EXPECT_EQ(LODSelector::CountLevelNodes(root.get(), 3), 1);
}

// A selector takes the lowest level in the tree and goes on while the next number exists. Levels 0
// and 2 give one level because 1 is missing; a table of two entries cuts 0, 1, 2 to two; ten
// levels without a table end at eight.
TEST(LODSelectorBuild, LevelsStartAtTheFirstPresentAndStopAtAGapTheTableOrEight)
{
    const struct {
        std::vector<int> levels;
        int tableLength;
        int first, count;
    } cases[] = {
        {{0, 1, 2}, 3, 0, 3}, {{1, 2}, 3, 1, 2},   {{2, 3}, 3, 2, 2},       {{0, 2}, 3, 0, 1},
        {{0, 1, 2}, 2, 0, 2}, {{0, 1, 2}, -1, 0, 3}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, -1, 0, 8},
    };
    const float table[3] = {0, 20, 50};
    for (const auto& c : cases) {
        ISceneNode::Ptr root(Node("model", kNode, nullptr));
        for (int level : c.levels)
            Node(("l" + std::to_string(level) + "_part").c_str(), kNode, root.get());
        LODSelector selector(root.get(), c.tableLength < 0 ? nullptr : table, c.tableLength);
        ASSERT_EQ(selector.GetLevelCount(), c.count) << c.levels.size() << " " << c.tableLength;
        for (int i = 0; i < c.count; ++i) {
            const LODLevel* level = selector.GetLevelData(i);
            EXPECT_EQ(level->m_level, c.first + i);
            // The table is read by position in the selector, not by the number in the name: levels
            // 2 and 3 get table[0] = 0 and table[1] = 20, held squared as 0 and 400. Without a
            // table each distance is 0.
            const float distance = c.tableLength < 0 ? 0.0f : table[i];
            EXPECT_EQ(level->m_distanceSq, distance * distance);
            EXPECT_FALSE(level->m_nodes[0]->isTrulyVisible()) << "built hidden";
        }
        EXPECT_EQ(selector.GetLevel(), -1);
        EXPECT_EQ(selector.GetCurrentLevelNode(), nullptr);
    }
}

// Distances come in squared, so the table 0, 20, 50 switches at 0, 400 and 2500. The return value
// says whether the shown level changed, not whether a level was found.
TEST(LODSelectorSwitch, FollowsTheSquaredDistanceBothWaysAndRefusesUnknownLevels)
{
    ISceneNode::Ptr root(Node("model", kNode, nullptr));
    TestNode* nodes[3];
    for (int level = 0; level < 3; ++level)
        nodes[level] = Node(("l" + std::to_string(level) + "_body").c_str(), kMesh, root.get());
    const float table[3] = {0, 20, 50};
    LODSelector selector(root.get(), table, 3);
    EXPECT_FALSE(selector.SelectByDistance(-1.0f)) << "below every level";
    EXPECT_EQ(selector.GetLevel(), -1);

    // The steps share one selector, so each result depends on the level left by the step before. A
    // limit belongs to the farther level: 399.9 stays at 0 and 400 gives 1. The way back uses the
    // same limits, so 400 after 1e9 drops from 2 to 1.
    const struct {
        float distanceSq;
        int level;
        bool changed;
    } steps[] = {{0.0f, 0, true},   {399.9f, 0, false}, {400.0f, 1, true},  {2499.9f, 1, false},
                 {2500.0f, 2, true}, {1e9f, 2, false},   {400.0f, 1, true},  {10.0f, 0, true}};
    for (const auto& s : steps) {
        EXPECT_EQ(selector.SelectByDistance(s.distanceSq), s.changed) << s.distanceSq;
        EXPECT_EQ(selector.GetLevel(), s.level) << s.distanceSq;
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(nodes[level]->isTrulyVisible(), level == s.level) << s.distanceSq << " " << level;
    }
    // Every ordered comparison with NaN is false, so it reaches no limit; the level shown before,
    // 0 from the last step, has to stay.
    EXPECT_FALSE(selector.SelectByDistance(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(selector.GetCurrentLevelNode(), nodes[0]);

    EXPECT_FALSE(selector.SetLevel(3)) << "no level 3";
    EXPECT_FALSE(selector.SetLevel(-2));
    EXPECT_EQ(selector.GetLevel(), 0);
    EXPECT_FALSE(selector.SetLevel(0)) << "already shown";
    // -1 is a valid request, to hide every level, and counts as a change because level 0 was
    // shown; -2 and 3 were refused and left the level alone.
    EXPECT_TRUE(selector.SetLevel(-1));
    for (TestNode* node : nodes)
        EXPECT_FALSE(node->isTrulyVisible());
    EXPECT_EQ(selector.GetCurrentLevelNode(), nullptr);
    EXPECT_EQ(selector.GetLevelNode(7), nullptr);

    // Without a table every switch distance is 0: always the last level.
    LODSelector untabled(root.get(), nullptr, 0);
    // Distance 0 reaches all three limits of 0 and the highest level wins. The far distance after
    // it picks level 2 again, hence no change.
    EXPECT_TRUE(untabled.SelectByDistance(0.0f));
    EXPECT_EQ(untabled.GetLevel(), 2);
    EXPECT_FALSE(untabled.SelectByDistance(1e6f));
}

TEST(LODSelectorLevels, FindEachLevelsMeshNodeAndRefreshAfterTreeChanges)
{
    ISceneNode::Ptr root(Node("model", kNode, nullptr));
    TestNode* group = Node("l0_group", kNode, root.get());
    TestNode* pivot = Node("pivot", kNode, group);
    // Comes before the skinned mesh in tree order yet loses to it, so the choice goes by kind of
    // mesh and not by place.
    TestNode* modular = Node("modular", kModular, pivot);
    TestNode* skinned = Node("skinned", kSkinned, group);
    TestNode* low = Node("l1_low", kNode, root.get());
    LODSelector selector(root.get(), nullptr, 0);
    EXPECT_EQ(selector.GetLevelNode(0), skinned) << "a skinned mesh before a modular one, anywhere below";
    EXPECT_EQ(selector.GetLevelNode(1), nullptr) << "a level without a mesh";

    // Added after the selector was built: its level data keeps the mesh node it found then, and
    // only RefreshLevels looks again. The plain mesh then wins over the skinned and the modular
    // one.
    TestNode* mesh = Node("mesh", kMesh, pivot);
    Node("lowMesh", kModular, low);
    EXPECT_EQ(selector.GetLevelNode(0), skinned) << "until refreshed";
    Node("l1_extra", kNode, root.get());
    selector.RefreshLevels();
    EXPECT_EQ(selector.GetLevelNode(0), mesh);
    EXPECT_EQ(selector.GetLevelNode(1)->getType(), kModular);
    EXPECT_EQ(selector.GetLevelData(1)->m_nodes.size(), 2u);
    (void)modular;
}

// The key is what follows the level number in the level node's name: l0_arms and l1_arms meet
// under "_arms". Unlike the level prefix it is case-sensitive, so l1_Arms stands apart.
TEST(LODSelectorShare, SkinnedMeshesOfOneNameShareTheLargestSetOfBuffers)
{
    const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
    boost::intrusive_ptr<zanith::video::CNullDriver> driver(
        new zanith::video::CNullDriver(static_cast<zanith::IDevice*>(nullptr)));
    ISceneNode::Ptr root(Node("model", kNode, nullptr));
    boost::intrusive_ptr<RecordingMesh> arms0(new RecordingMesh(database, 3));
    boost::intrusive_ptr<RecordingMesh> arms1(new RecordingMesh(database, 2));
    boost::intrusive_ptr<RecordingMesh> legs0(new RecordingMesh(database, 1));
    boost::intrusive_ptr<RecordingMesh> legs1(new RecordingMesh(database, 4));
    boost::intrusive_ptr<RecordingMesh> plain(new RecordingMesh(database, 2));
    boost::intrusive_ptr<RecordingMesh> empty(new RecordingMesh(database, 0));
    const struct {
        const char* name;
        std::uint32_t type;
        RecordingMesh* mesh;
    } parts[] = {{"l0_arms", kSkinned, arms0.get()}, {"l1_arms", kSkinned, arms1.get()},
                 {"l0_legs", kModular, legs0.get()}, {"l1_legs", kSkinned, legs1.get()},
                 {"l0_gun", kMesh, plain.get()},    {"l1_Arms", kSkinned, empty.get()}};
    for (const auto& part : parts) {
        TestNode* level = Node(part.name, kNode, root.get());
        level->addChild(ISceneNode::Ptr(new MeshNode(part.type, part.mesh)));
    }
    LODSelector selector(root.get(), nullptr, 0);
    selector.ShareSkinBuffers(driver.get());

    ASSERT_EQ(arms0->shared.size(), 3u);
    // Compares pointers, so equal means the very same buffer objects. The mesh has only two
    // buffers of its own but receives the whole set of three.
    EXPECT_EQ(arms1->shared, arms0->shared) << "the second mesh gets all three";
    EXPECT_EQ(arms1->lastDriver, driver.get());
    EXPECT_FALSE(arms1->lastFlag);
    EXPECT_EQ(arms1->lastOptions.Usage, 4u);
    EXPECT_EQ(arms1->lastOptions.Second, 1u);
    EXPECT_TRUE(arms1->lastOptions.Flag);
    for (const auto& buffer : arms0->shared) {
        EXPECT_EQ(buffer->getType(), zanith::video::EBT_VERTEX);
        EXPECT_EQ(buffer->getUsage(), zanith::video::EBU_NONE);
        EXPECT_EQ(buffer->getSize(), 0u);
    }
    // A larger second mesh grows the set: the first buffer stays first.
    ASSERT_EQ(legs1->shared.size(), 4u);
    // Set up while the set held one buffer, and not again after l1_legs with its four added three
    // more, so its list stays at one. The size checks also guard the indexing below. Modular and
    // skinned nodes share one set here.
    ASSERT_EQ(legs0->shared.size(), 1u);
    EXPECT_EQ(legs1->shared[0], legs0->shared[0]);
    EXPECT_EQ(plain->setups, 0) << "plain meshes are not skinned";
    EXPECT_EQ(empty->setups, 0) << "\"_Arms\" is another key, and one without buffers enters nothing";
}

} // namespace
