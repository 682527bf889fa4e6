#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "level/BatchMeshFill.h"
#include "level/CanBatchDraw.h"
#include "level/CustomSceneManager.h"
#include "level/LevelSceneDriver.h"
#include "level/RenderMaterials.h"
#include "level/RenderQueues.h"
#include "level/SceneObject.h"
#include "render/CustomMaterialUserData.h"
#include "render/IrradianceSimulator.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "support/CallLog.h"
#include "render/ManualBatchSceneNode.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelSceneFixture.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace renderqueuestest {

using zanith::core::vector3df;
using zanith::scene::ISceneNode;
using zanith::scene::SMaterialEntry;
using zanith::video::CMaterial;
using MaterialPtr = boost::intrusive_ptr<CMaterial>;
using Names = std::vector<std::string>;

constexpr std::uint32_t kMesh = zanith::collada::ESNT_DAE_MESH;
constexpr std::uint32_t kEmitter = zanith::collada::ESNT_DAE_PARTICLE_EMITTER;
constexpr std::uint32_t kPlainNode = zanith::collada::ESNT_DAE_NODE;

// A kit mesh node that records its draws ("draw name part", with " batched"
// while the driver batches) and keeps the drawing cursor it saw.
class DrawnNode : public gametest::KitMeshNode
{
public:
    DrawnNode(const char* name, CustomSceneManager* scene, std::uint32_t type = kMesh)
        : KitMeshNode(name, type), m_scene(scene)
    {
    }
    void render(std::uint32_t part) override
    {
        const bool batched = m_scene->getVideoDriver()->isFeatureEnabled(zanith::video::IVideoDriver::EVDF_BATCHING);
        CallLog::Record("draw " + std::string(getName()) + " " + std::to_string(part) + (batched ? " batched" : ""));
        std::uint32_t layer = 0;
        seenCurrent = m_scene->getCurrentRenderEntry(nullptr, &layer);
        seenLayer = layer;
        seenNext = m_scene->getNextRenderEntry(nullptr, nullptr);
        seenPass = m_scene->getCurrentRenderPass();
    }

    ISceneNode* seenCurrent = nullptr;
    ISceneNode* seenNext = nullptr;
    std::uint32_t seenLayer = 0;
    std::uint32_t seenPass = 0;

private:
    CustomSceneManager* m_scene;
};

template <class Node>
Node* WithFlags(Node* node, std::uint32_t flags)
{
    auto* data = new SceneObject::UserData(0);
    data->m_flags = flags;
    node->setUserData(data);
    return node;
}

class RenderQueuesTest : public ::testing::Test
{
protected:
    void SetUp() override { CallLog::Clear(); }
    void TearDown() override
    {
        Application::s_shadowMaps = false;
        CallLog::Clear();
    }

    // A node of the kit with one buffer of the given vertex count (buffers
    // in driver memory, so the part may batch), its flags and name.
    boost::intrusive_ptr<DrawnNode> Node(const char* name, std::uint32_t flags = 0, std::uint32_t vertices = 4,
                                         std::uint32_t type = kMesh)
    {
        boost::intrusive_ptr<DrawnNode> node(WithFlags(new DrawnNode(name, &scene, type), flags));
        gametest::MeshBufferSpec spec;
        spec.vertices = vertices;
        node->Add(gametest::KitMeshBuffer(level.driver.get(), spec));
        return node;
    }

    boost::intrusive_ptr<CMaterial> Material(const char* name, std::uint16_t program = 1, bool blend = false,
                                             unsigned passes = 1)
    {
        return m_materials.Make(name, program, blend, passes);
    }

    bool Register(ISceneNode* node, CMaterial* material, std::uint32_t pass, std::uint32_t part = 1,
                  const vector3df* position = nullptr,
                  std::int32_t layer = zanith::scene::INodeRegisterer::NodeRenderingLayer)
    {
        return scene.registerNodeForRendering(node, 0, material, part, pass, position, layer);
    }

    // Where registrations went: each non-empty game queue and engine list
    // with its entry count.
    std::string Where() { return Where(scene); }
    static std::string Where(const CustomSceneManager& s)
    {
        std::string out;
        const auto add = [&out](const std::string& name, std::size_t n) {
            if (n)
                out += (out.empty() ? "" : " ") + name + "x" + std::to_string(n);
        };
        for (std::uint32_t l = 0; l < CustomSceneManager::k_gameLayerCount; ++l) {
            add("p4[" + std::to_string(l) + "]", s.m_pass4Queues[l].size());
            add("p9[" + std::to_string(l) + "]", s.m_pass9Queues[l].size());
        }
        add("solid", s.getMaterialList(zanith::scene::ERP_SOLID).size());
        add("transparent", s.getMaterialList(zanith::scene::ERP_TRANSPARENT).size());
        add("sky", s.getNodeList(zanith::scene::ERP_SKY_BOX).size());
        return out;
    }

    gametest::LevelScene level;
    CustomSceneManager& scene = *level.scene;
    gametest::RenderMaterials m_materials{level.driver.get()};
};

// Steps 1 to 10 of the registration: the game layer from the flags, the sky
// pass, the automatic pass by the material, the engine for the rest; a node
// without game user data reads as flag word 0.
TEST_F(RenderQueuesTest, RegistrationRoutesByGameDataFlags)
{
    struct Case
    {
        std::uint32_t flags;
        std::uint32_t pass;
        int material; // 0 none, 1 opaque, 2 blending
        const char* where;
    };
    const Case cases[] = {
        {0x10, 4, 1, "p4[0]x1"},
        {0x30, 4, 1, "p4[2]x1"},
        {0x20, 9, 2, "p9[3]x1"},
        {0x4000 | 0x8000, 4, 1, "p4[4]x1"},
        {0x8000, 9, 2, "p9[5]x1"},
        {0x10, 3, 2, "p9[0]x1"},
        {0x10, 3, 1, "p4[0]x1"},
        {0x10, 3, 0, "p4[0]x1"},
        {0x800, 4, 1, "skyx1"},
        {0x810, 4, 1, "skyx1"},
        {0, 4, 1, "solidx1"},
        {0, 3, 2, "transparentx1"},
        {0x10, 7, 1, ""},
    };
    const MaterialPtr opaque = Material("opaque");
    const MaterialPtr blending = Material("blending", 1, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags << std::dec << " pass " << c.pass);
        gametest::LevelScene fresh;
        CustomSceneManager& s = *fresh.scene;
        const auto node = Node("n", c.flags);
        CMaterial* material = c.material == 0 ? nullptr : c.material == 1 ? opaque.get() : blending.get();
        EXPECT_TRUE(s.registerNodeForRendering(node.get(), 0, material, 1, c.pass, nullptr,
                                               zanith::scene::INodeRegisterer::NodeRenderingLayer));
        if (c.pass == 7) {
            EXPECT_EQ(s.getNodeList(zanith::scene::ERP_ORDERED).size(), 1u);
        }
        EXPECT_EQ(Where(s), c.where);
    }

    // Engine nodes and nodes of other subsystems carry no game user data.
    boost::intrusive_ptr<DrawnNode> bare(new DrawnNode("bare", &scene));
    EXPECT_TRUE(Register(bare.get(), opaque.get(), 4));
    EXPECT_EQ(Where(), "solidx1");
}

// The entry: the layer override (0x7fffffff: the node's own layer; forced
// to -1 by 0x100), the given position or the node's absolute translation,
// and the squared distance plus the node's camera offset.
TEST_F(RenderQueuesTest, EntriesTakeLayerPositionAndDistanceKey)
{
    gametest::PlaceCamera(scene, {0, 0, 0});
    scene.updateActiveCamera();
    const MaterialPtr material = Material("m");
    const auto node = Node("n", 0x10);
    node->setRenderingLayer(5);
    node->setCameraOffset(0.5f);
    node->setPosition(vector3df(3, 0, 4));
    node->updateAbsolutePosition();

    ASSERT_TRUE(Register(node.get(), material.get(), 4, 2));
    const vector3df given(0, 6, 8);
    ASSERT_TRUE(Register(node.get(), material.get(), 4, 3, &given, 9));
    const auto& queue = scene.m_pass4Queues[0];
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].node, node.get());
    EXPECT_EQ(queue[0].renderData, 2u);
    EXPECT_EQ(queue[0].material, material.get());
    EXPECT_EQ(queue[0].layer, 5);
    EXPECT_EQ(queue[0].distance, 25.5f);
    EXPECT_EQ(queue[1].layer, 9);
    EXPECT_EQ(queue[1].distance, 100.5f);

    const auto highlighted = Node("h", 0x10 | 0x100);
    ASSERT_TRUE(Register(highlighted.get(), material.get(), 4, 1, nullptr, 9));
    EXPECT_EQ(scene.m_pass4Queues[0].back().layer, -1);
}

// 0x20000 adds an outline entry of pass 4 whatever the pass, and the
// registration goes on as without it.
TEST_F(RenderQueuesTest, OutlinedNodesAlsoQueueForTheOutlinePass)
{
    const MaterialPtr blending = Material("blending", 1, true);
    const auto outlined = Node("o", 0x20000);
    EXPECT_TRUE(Register(outlined.get(), blending.get(), 9));
    EXPECT_EQ(Where(), "p4[7]x1 transparentx1");

    const auto firstPerson = Node("f", 0x20000 | 0x10);
    EXPECT_TRUE(Register(firstPerson.get(), blending.get(), 9));
    EXPECT_EQ(Where(), "p9[0]x1 p4[7]x2 transparentx1");
}

// While shadow casters register for the shadow map, a caster is queued in
// layer 6 only for an opaque pass and when its own box is small and near;
// every such call answers true and registers nothing else.
TEST_F(RenderQueuesTest, ShadowRegistrationQueuesSmallNearOpaqueCasters)
{
    gametest::PlaceCamera(scene, {0, 0, 0});
    scene.updateActiveCamera();
    const MaterialPtr opaque = Material("opaque");
    const MaterialPtr blending = Material("blending", 1, true);
    struct Case
    {
        const char* what;
        zanith::core::aabbox3df box;
        std::uint32_t pass;
        CMaterial* material;
        bool queued;
    };
    const Case cases[] = {
        {"small near, pass 4", {-10, -10, -10, 10, 10, 10}, 4, nullptr, true},
        {"opaque automatic", {-10, -10, -10, 10, 10, 10}, 3, opaque.get(), true},
        {"blending automatic", {-10, -10, -10, 10, 10, 10}, 3, blending.get(), false},
        {"automatic without material", {-10, -10, -10, 10, 10, 10}, 3, nullptr, false},
        {"transparent pass", {-10, -10, -10, 10, 10, 10}, 9, opaque.get(), false},
        {"899 wide", {0, 0, 0, 899, 1, 1}, 4, nullptr, true},
        {"900 wide", {0, 0, 0, 900, 1, 1}, 4, nullptr, false},
        {"centre 2749 away", {2748, -1, -1, 2750, 1, 1}, 4, nullptr, true},
        {"centre 2750 away", {2749, -1, -1, 2751, 1, 1}, 4, nullptr, false},
    };
    Application::s_shadowMaps = true;
    scene.m_shadowRegistration = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto caster = Node("caster", 0x10000 | 0x10);
        caster->box = c.box;
        EXPECT_TRUE(Register(caster.get(), c.material, c.pass));
        EXPECT_EQ(Where(), c.queued ? "p4[6]x1" : "");
        scene.ClearPass4Queue(CustomSceneManager::k_shadowLayer);
    }

    // Without the shadow setting the caster registers as usual.
    Application::s_shadowMaps = false;
    const auto caster = Node("caster", 0x10000 | 0x10);
    EXPECT_TRUE(Register(caster.get(), nullptr, 4));
    EXPECT_EQ(Where(), "p4[0]x1");
    scene.m_shadowRegistration = false;
}

// Until the batch node is prepared a node with a game layer is refused with
// the name of its nearest named ancestor; sky nodes with a game layer too.
TEST_F(RenderQueuesTest, SpecialLayersWaitForThePreparedBatchNode)
{
    boost::intrusive_ptr<gametest::RecordingBatchNode> batch(new gametest::RecordingBatchNode());
    scene.m_batchNode = batch;
    boost::intrusive_ptr<ISceneNode> parent(new zanith::scene::CEmptySceneNode(-1));
    parent->setName("weapon");
    const auto node = Node("", 0x30);
    parent->addChild(node);

    bool answer = true;
    std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] { answer = Register(node.get(), nullptr, 4); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(log, "ERROR: Special layer is not supported on batched meshes (\"weapon\" is using layer 2)\n");
    const auto sky = Node("sky", 0x810);
    log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] { answer = Register(sky.get(), nullptr, 4); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(log, "ERROR: Special layer is not supported on batched meshes (\"sky\" is using layer 0)\n");
    // Nodes without a game layer are not concerned.
    EXPECT_TRUE(Register(Node("plain").get(), nullptr, 4));
    EXPECT_EQ(Where(), "solidx1");

    batch->FinishCompile();
    EXPECT_TRUE(Register(node.get(), nullptr, 4));
    EXPECT_TRUE(Register(sky.get(), nullptr, 4));
    EXPECT_EQ(Where(), "p4[2]x1 solidx1 skyx1");
    scene.m_batchNode = nullptr;
}

SMaterialEntry Entry(ISceneNode* node, CMaterial* material, float distance, std::int32_t layer = 0,
                     std::uint32_t part = 1)
{
    return SMaterialEntry{node, part, material, layer, distance};
}

TEST_F(RenderQueuesTest, MaterialStateKeyLayoutAndComparison)
{
    const MaterialPtr single = Material("single");
    const std::uint8_t t = single->getTechnique();
    const std::uint32_t s = single->getCachedPassState(t);
    const std::uint32_t h = single->getMaterialRenderer()->getTechniqueHashWord(t);
    const std::uint64_t key = GetMaterialStateKey(single.get());
    EXPECT_EQ(static_cast<std::uint32_t>(key), (s & 0xFFFFu) | (h << 16));
    EXPECT_EQ(static_cast<std::uint32_t>(key >> 32), (h & 0xFFFF0000u) | (s >> 16));
    EXPECT_EQ(GetMaterialStateKey(nullptr), 0u);

    // Different keys: the key order decides, unsigned, high word first.
    const MaterialPtr other = Material("other", 2, true);
    ASSERT_NE(GetMaterialStateKey(other.get()), key);
    EXPECT_EQ(CompareMaterialStates(single.get(), other.get()), key < GetMaterialStateKey(other.get()));
    EXPECT_NE(CompareMaterialStates(single.get(), other.get()), CompareMaterialStates(other.get(), single.get()));

    // Equal keys (several passes of one program and state): fewer passes
    // first; equal pass counts go to the engine's pass-by-pass comparison.
    const MaterialPtr two = Material("two", 3, false, 2);
    const MaterialPtr three = Material("three", 3, false, 3);
    ASSERT_EQ(GetMaterialStateKey(two.get()), GetMaterialStateKey(three.get()));
    EXPECT_TRUE(CompareMaterialStates(two.get(), three.get()));
    EXPECT_FALSE(CompareMaterialStates(three.get(), two.get()));
    const MaterialPtr twoAgain = Material("twoAgain", 3, false, 2);
    EXPECT_FALSE(CompareMaterialStates(two.get(), twoAgain.get()));
    EXPECT_FALSE(CompareMaterialStates(twoAgain.get(), two.get()));
}

TEST_F(RenderQueuesTest, SolidAndTransparentOrders)
{
    const MaterialPtr a = Material("a");
    const MaterialPtr sameState = Material("sameState");
    const MaterialPtr b = Material("b", 2, true);
    ASSERT_EQ(GetMaterialStateKey(a.get()), GetMaterialStateKey(sameState.get()));
    const bool aBeforeB = CompareMaterialStates(a.get(), b.get());
    const auto low = Node("low");
    const auto high = Node("high");
    const auto small = Node("small", 0, 3);
    gametest::MeshBufferSpec three;
    three.vertices = 3;
    small->Add(gametest::KitMeshBuffer(level.driver.get(), three));
    const auto big = Node("big", 0, 40);
    ISceneNode* first = std::min(low.get(), high.get(), std::less<ISceneNode*>());
    ISceneNode* second = first == low.get() ? high.get() : low.get();

    struct Case
    {
        const char* what;
        SMaterialEntry x, y;
        bool solid, transparent; // x before y
    };
    const Case cases[] = {
        {"higher layer first", Entry(low.get(), b.get(), 9, 2), Entry(low.get(), a.get(), 1, 1), true, true},
        {"null materials by node address", Entry(first, nullptr, 9), Entry(second, nullptr, 9), true, true},
        {"null material first", Entry(low.get(), nullptr, 9), Entry(low.get(), a.get(), 9), true, true},
        {"different states", Entry(low.get(), a.get(), 9), Entry(low.get(), b.get(), 9), aBeforeB, aBeforeB},
        {"solid nearer, transparent farther", Entry(low.get(), a.get(), 1), Entry(low.get(), sameState.get(), 9),
         true, false},
        {"same distance: fewer vertices", Entry(small.get(), a.get(), 4), Entry(big.get(), sameState.get(), 4), true,
         true},
        {"same node and vertices: lower part", Entry(small.get(), a.get(), 4, 0, 1),
         Entry(small.get(), a.get(), 4, 0, 2), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LessSolidRenderEntry(c.x, c.y), c.solid);
        EXPECT_EQ(LessSolidRenderEntry(c.y, c.x), !c.solid);
        EXPECT_EQ(LessTransparentRenderEntry(c.x, c.y), c.transparent);
        EXPECT_EQ(LessTransparentRenderEntry(c.y, c.x), !c.transparent);
    }
}

// std::sort needs strict weak orders: over generated entries (layers,
// distances, nodes, parts, null and shared materials, materials of one key
// with different pass counts) both orders are irreflexive, asymmetric and
// transitive, and so is their equivalence.
TEST_F(RenderQueuesTest, OrdersAreStrictWeakOrders)
{
    std::vector<MaterialPtr> materials = {Material("m1"),        Material("m2", 2),           Material("m3", 1, true),
                                          Material("m4", 3, false, 2), Material("m5", 3, false, 3),
                                          Material("m6", 3, false, 2)};
    std::vector<boost::intrusive_ptr<DrawnNode>> nodes = {Node("n1", 0, 3), Node("n2", 0, 3), Node("n3", 0, 8)};
    std::vector<SMaterialEntry> entries;
    std::uint32_t draw = 12345;
    const auto next = [&draw](std::uint32_t n) {
        draw = draw * 1103515245u + 12345u;
        return (draw >> 16) % n;
    };
    for (int i = 0; i < 48; ++i) {
        CMaterial* material = next(5) == 0 ? nullptr : materials[next(materials.size())].get();
        entries.push_back(Entry(nodes[next(nodes.size())].get(), material, static_cast<float>(next(3)),
                                static_cast<std::int32_t>(next(2)), 1 + next(2)));
    }
    for (const auto less : {LessSolidRenderEntry, LessTransparentRenderEntry}) {
        const auto equivalent = [less](const SMaterialEntry& x, const SMaterialEntry& y) {
            return !less(x, y) && !less(y, x);
        };
        for (const SMaterialEntry& x : entries) {
            ASSERT_FALSE(less(x, x));
            for (const SMaterialEntry& y : entries) {
                if (less(x, y)) {
                    ASSERT_FALSE(less(y, x));
                }
                for (const SMaterialEntry& z : entries) {
                    if (less(x, y) && less(y, z)) {
                        ASSERT_TRUE(less(x, z));
                    }
                    if (equivalent(x, y) && equivalent(y, z)) {
                        ASSERT_TRUE(equivalent(x, z));
                    }
                }
            }
        }
        std::vector<SMaterialEntry> sorted = entries;
        std::sort(sorted.begin(), sorted.end(), less);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), less));
    }
    // The solid lists' sort, which reads each entry's key once, gives the
    // order of std::sort with the solid order, entry for entry.
    std::vector<SMaterialEntry> expected = entries;
    std::sort(expected.begin(), expected.end(), LessSolidRenderEntry);
    std::vector<SMaterialEntry> keyed = entries;
    SortSolidEntries(keyed);
    std::vector<SolidRenderEntry> queue;
    for (const SMaterialEntry& entry : entries)
        queue.push_back(SolidRenderEntry{entry});
    SortSolidEntries(queue);
    ASSERT_EQ(keyed.size(), expected.size());
    ASSERT_EQ(queue.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const SMaterialEntry* const sorted[2] = {&keyed[i], &queue[i]};
        for (const SMaterialEntry* got : sorted) {
            EXPECT_EQ(got->node, expected[i].node);
            EXPECT_EQ(got->renderData, expected[i].renderData);
            EXPECT_EQ(got->material, expected[i].material);
            EXPECT_EQ(got->layer, expected[i].layer);
            EXPECT_EQ(got->distance, expected[i].distance);
        }
    }
}

TEST_F(RenderQueuesTest, CanBatchDrawByVertexCountAndKind)
{
    struct Case
    {
        const char* what;
        std::uint32_t type;
        std::uint32_t vertices;
        bool clientIndices; // the index data left out of driver buffers
        std::int32_t layer;
        std::uint32_t part;
        bool batch;
    };
    const Case cases[] = {
        {"mesh at the limit", kMesh, 256, false, 0, 1, true},
        {"mesh over the limit", kMesh, 257, false, 0, 1, false},
        {"skinned mesh", zanith::collada::ESNT_DAE_SKINNED_MESH, 4, false, 0, 1, true},
        {"mesh without index buffer", kMesh, 4, true, 0, 1, false},
        {"mesh part without buffer", kMesh, 4, false, 0, 2, false},
        {"emitter", kEmitter, 4, false, 0, 1, true},
        {"other kind", kPlainNode, 4, false, 0, 1, false},
        {"other kind on layer 1111", kPlainNode, 4, false, 1111, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto node = Node("n", 0, c.vertices, c.type);
        node->setRenderingLayer(c.layer);
        if (c.clientIndices)
            node->mesh->getMeshBuffer(0)->PrimitiveStream.IndexBuffer = nullptr;
        EXPECT_EQ(CanBatchDraw(node.get(), c.part), c.batch);
    }
}

// The draw routine over a sorted list: runs of one render state batch (the
// driver's batching switched on before a run and off at its end), entries
// that cannot batch switch it off, the cursor follows the entries, the list
// ends empty with its storage, and the driver batch is flushed once.
TEST_F(RenderQueuesTest, DrawRenderListBatchesRunsOfOneState)
{
    const MaterialPtr m1 = Material("m1");
    const MaterialPtr m1Twin = Material("m1Twin");
    const MaterialPtr m2 = Material("m2", 2, true);
    const auto a = Node("a");
    const auto b = Node("b");
    const auto c = Node("c");
    const auto d = Node("d", 0, 300);
    const auto e = Node("e");
    std::vector<SolidRenderEntry> list;
    for (auto [node, material, layer] : {std::tuple{a.get(), m1.get(), 7}, {b.get(), m1Twin.get(), 7},
                                          {c.get(), m2.get(), 6}, {d.get(), m2.get(), 6}, {e.get(), m2.get(), 6}}) {
        SolidRenderEntry entry;
        static_cast<SMaterialEntry&>(entry) = Entry(node, material, 1, layer);
        list.push_back(entry);
    }
    // A null node in the list draws nothing.
    list.insert(list.begin() + 2, SolidRenderEntry{});
    const std::size_t capacity = list.capacity();
    level.driver->featureSwitches.clear();
    const int flushesBefore = level.driver->flushes;

    scene.DrawRenderList(zanith::scene::ERP_SOLID, list);

    EXPECT_EQ(CallLog::Calls(), (Names{"draw a 1 batched", "draw b 1 batched", "draw c 1", "draw d 1", "draw e 1"}));
    // On before a (a and b share a state); off at c (the end of a run
    // after b, c's next cannot batch); nothing more: d cannot batch and
    // batching is off, e has no next.
    ASSERT_EQ(level.driver->featureSwitches.size(), 2u);
    EXPECT_TRUE(level.driver->featureSwitches[0].on);
    EXPECT_FALSE(level.driver->featureSwitches[1].on);
    EXPECT_EQ(level.driver->featureSwitches[1].mask, zanith::video::IVideoDriver::EVDF_BATCHING);
    // The batch ends with the switch off (which flushes) and the one flush of
    // the list.
    EXPECT_EQ(level.driver->flushes - flushesBefore, 2);

    EXPECT_EQ(a->seenCurrent, a.get());
    EXPECT_EQ(a->seenNext, b.get());
    EXPECT_EQ(a->seenLayer, 7u);
    EXPECT_EQ(b->seenNext, nullptr);
    EXPECT_EQ(c->seenNext, d.get());
    EXPECT_EQ(e->seenNext, nullptr);
    EXPECT_EQ(e->seenPass, static_cast<std::uint32_t>(zanith::scene::ERP_SOLID));
    EXPECT_EQ(scene.getCurrentRenderEntry(nullptr, nullptr), nullptr);
    EXPECT_EQ(scene.getNextRenderEntry(nullptr, nullptr), nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_GE(list.capacity(), capacity);
}

// 0x1000 skips the normal draw; 0x100 draws a mesh kind a second time with
// the highlight (other kinds once); the batch node re-draws a highlighted
// buffer outside the transparent pass.
TEST_F(RenderQueuesTest, DrawRenderListHighlightsAndSkips)
{
    const auto skipped = Node("skipped", 0x1000);
    const auto highlighted = Node("highlighted", 0x100);
    const auto highlightOnly = Node("only", 0x100 | 0x1000);
    const auto emitter = Node("emitter", 0x100, 4, kPlainNode);
    std::vector<NodeRenderEntry> list = {{skipped.get(), 1}, {highlighted.get(), 1}, {highlightOnly.get(), 1},
                                         {emitter.get(), 1}};
    scene.DrawRenderList(zanith::scene::ERP_SKY_BOX, list);
    EXPECT_EQ(CallLog::Calls(), (Names{"draw highlighted 1", "draw highlighted 1", "draw only 1", "draw emitter 1"}));

    boost::intrusive_ptr<gametest::RecordingBatchNode> batch(new gametest::RecordingBatchNode());
    gametest::FillBatchMesh(*batch->GetBatchMesh(), {}, {Material("buffer"), Material("buffer"), Material("buffer")});
    batch->FinishCompile();
    batch->GetFirstBufferMarks().at(2) = 1;
    scene.m_batchNode = batch;
    for (const std::uint32_t pass : {4u, 9u}) {
        CallLog::Clear();
        std::vector<SMaterialEntry> batchList = {Entry(batch.get(), nullptr, 1, 0, 2), Entry(batch.get(), nullptr, 1, 0, 1)};
        scene.DrawRenderList(pass, batchList);
        EXPECT_EQ(CallLog::Calls(), pass == 4 ? (Names{"ManualBatchSceneNode::render 2", "ManualBatchSceneNode::render 2",
                                                       "ManualBatchSceneNode::render 1"})
                                              : (Names{"ManualBatchSceneNode::render 2", "ManualBatchSceneNode::render 1"}))
            << "pass " << pass;
    }
    scene.m_batchNode = nullptr;
}

// Before each draw the materials are prepared: the batch node's buffer
// material without owner (in the transparent pass the part is a segment,
// drawn by its buffer), a mesh node's buffer materials with the node. Which
// were lit, and from where, shows in their point light: one light beside
// the origin (no owner), one beside the mesh.
TEST_F(RenderQueuesTest, DrawRenderListPreparesMaterialsBeforeEachDraw)
{
    level.driver->programmable = true;
    scene.m_irradianceSimulator = new IrradianceSimulator(&scene);
    const vector3df untouched(-9, -9, -9), nearOrigin(0.25f, 0, 0), nearMesh(0, 0, 20.25f);
    scene.m_irradianceSimulator->AddLight(nearOrigin, vector3df(1, 1, 1));
    scene.m_irradianceSimulator->AddLight(nearMesh, vector3df(1, 1, 1));
    const auto lit = [this, &untouched](const char* name) {
        const MaterialPtr material = m_materials.Make(name, 1, false, 1, {"pointLightPosition", "pointLightIntensity"});
        material->setParameter(0, 0u, untouched);
        AttachCustomMaterialUserData(*material);
        return material;
    };
    const auto litFrom = [](const MaterialPtr& material) {
        vector3df at;
        material->getParameter(0, 0u, at);
        return at;
    };
    boost::intrusive_ptr<gametest::RecordingBatchNode> batch(new gametest::RecordingBatchNode());
    std::vector<MaterialPtr> batchMaterials;
    for (const char* name : {"b0", "b1", "b2"})
        batchMaterials.push_back(lit(name));
    gametest::FillBatchMesh(*batch->GetBatchMesh(), {{7, 2}}, {batchMaterials.begin(), batchMaterials.end()});
    scene.m_batchNode = batch;
    const auto mesh = Node("mesh");
    mesh->box = zanith::core::aabbox3df(-1, -1, -1, 1, 1, 1);
    mesh->setPosition(vector3df(0, 0, 20));
    mesh->updateAbsolutePosition();
    const MaterialPtr own = lit("own");
    mesh->mesh->setMaterial(0, own, nullptr);

    std::vector<SMaterialEntry> opaque = {Entry(batch.get(), nullptr, 1, 0, 1), Entry(mesh.get(), own.get(), 1)};
    scene.DrawRenderList(zanith::scene::ERP_SOLID, opaque);
    std::vector<SMaterialEntry> transparent = {Entry(batch.get(), nullptr, 1, 0, 7)};
    scene.DrawRenderList(zanith::scene::ERP_TRANSPARENT, transparent);
    EXPECT_EQ(CallLog::Calls(),
              (Names{"ManualBatchSceneNode::render 1", "draw mesh 1", "ManualBatchSceneNode::render 7"}));
    EXPECT_EQ(litFrom(batchMaterials[0]), untouched);
    EXPECT_EQ(litFrom(batchMaterials[1]), nearOrigin);
    EXPECT_EQ(litFrom(batchMaterials[2]), nearOrigin);
    EXPECT_EQ(litFrom(own), nearMesh);
    scene.m_batchNode = nullptr;
}

// The engine's frame draws the queues after its own lists (opaque, then
// transparent) and empties the shadow and outline queues without drawing.
TEST_F(RenderQueuesTest, TheEngineFrameDrawsAndEmptiesTheQueues)
{
    const MaterialPtr blending = Material("blending", 1, true);
    const auto overlay = Node("overlay", 0x10 | 0x20000);
    const auto distortion = Node("distortion", 0x20);
    const auto plain = Node("plain");
    ASSERT_TRUE(Register(distortion.get(), blending.get(), 9));
    ASSERT_TRUE(Register(overlay.get(), nullptr, 4));
    ASSERT_TRUE(Register(plain.get(), nullptr, 4));
    scene.m_pass4Queues[CustomSceneManager::k_shadowLayer].push_back(scene.m_pass4Queues[0].front());

    scene.drawRegisteredListsA(level.driver.get(), true);
    EXPECT_EQ(CallLog::Calls(), (Names{"draw plain 1", "draw overlay 1", "draw distortion 1"}));
    EXPECT_EQ(Where(), "");
    EXPECT_EQ(scene.getCurrentRenderPass(), static_cast<std::uint32_t>(zanith::scene::ERP_NONE));
}

TEST_F(RenderQueuesTest, QueueOperations)
{
    gametest::PlaceCamera(scene, {0, 0, 0});
    scene.updateActiveCamera();
    EXPECT_FALSE(scene.HasPass4Entries(0));
    EXPECT_FALSE(scene.HasPass9Entries(0));
    EXPECT_FALSE(scene.HasPass4Entries(CustomSceneManager::k_gameLayerCount));
    int flushes = level.driver->flushes;
    scene.DrawPass4Queue(0);
    scene.DrawPass9Queue(CustomSceneManager::k_gameLayerCount);
    EXPECT_EQ(level.driver->flushes - flushes, 2);
    EXPECT_TRUE(CallLog::Calls().empty());

    const MaterialPtr blending = Material("blending", 1, true);
    const auto near = Node("near", 0x20);
    const auto far = Node("far", 0x20);
    near->setPosition(vector3df(0, 0, 10));
    far->setPosition(vector3df(0, 0, 50));
    for (DrawnNode* node : {near.get(), far.get()}) {
        node->updateAbsolutePosition();
        ASSERT_TRUE(Register(node, blending.get(), 9));
        ASSERT_TRUE(Register(node, blending.get(), 4));
    }
    EXPECT_TRUE(scene.HasPass9Entries(3));
    EXPECT_TRUE(scene.HasPass4Entries(3));

    const std::size_t capacity = scene.m_pass4Queues[3].capacity();
    scene.ClearPass4Queue(3);
    EXPECT_FALSE(scene.HasPass4Entries(3));
    EXPECT_EQ(scene.m_pass4Queues[3].capacity(), capacity);

    flushes = level.driver->flushes;
    scene.DrawPass9Queue(3);
    EXPECT_EQ(CallLog::Calls(), (Names{"draw far 1 batched", "draw near 1 batched"}));
    EXPECT_FALSE(scene.HasPass9Entries(3));
    EXPECT_GE(level.driver->flushes - flushes, 1);
}

// The engine lists the game frame never draws are emptied at the frame's
// end, so that they do not grow frame after frame.
TEST_F(RenderQueuesTest, UndrawnEngineListsAreEmptied)
{
    const auto node = Node("n");
    for (const std::uint32_t pass : {5u, 6u, 7u, 8u})
        ASSERT_TRUE(Register(node.get(), nullptr, pass));
    ASSERT_EQ(scene.getMaterialList(zanith::scene::ERP_SOLID_DISCARD).size(), 1u);
    scene.ClearUndrawnEngineLists();
    EXPECT_TRUE(scene.getMaterialList(zanith::scene::ERP_SOLID_DISCARD).empty());
    for (const auto pass : {zanith::scene::ERP_SHADOW_VOLUME, zanith::scene::ERP_ORDERED,
                            zanith::scene::ERP_RENDER_TARGET})
        EXPECT_TRUE(scene.getNodeList(pass).empty());
}

} // namespace renderqueuestest
