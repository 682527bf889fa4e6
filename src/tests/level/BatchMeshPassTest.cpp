/*
 * Runs the batch mesh pass over small scenes of triangle nodes and checks the mesh it builds:
 * which draws share a buffer, where their vertices and indices end up, and what bounds a batch. A
 * test makes materials and nodes in a BatchScene, gives the pass the mesh of a batch node, and
 * compiles. The compile sorts its records, so tests find a node's segment number through SegmentOf
 * rather than by the order of adding. Callbacks have to be set on the pass before the compile, and
 * the Mali flag, the random source and the call log are shared by the whole process, so they are
 * put back between tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "level/BatchMeshFill.h"
#include "level/BatchMeshFixture.h"
#include "level/CCreateBatchMeshPass.h"
#include "level/CGpuInstancingRenderableProxy.h"
#include "random/GameRandom.h"
#include "shell/Application.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "zanith/scene/INodeRegisterer.h"

using gametest::BatchScene;
using gametest::TriangleBuffer;
using zanith::core::vector3df;
using Pass = zanith::scene::CCreateBatchMeshPass<ManualBatchSceneNode>;
using Proxy = zanith::scene::CGpuInstancingRenderableProxy<ManualBatchSceneNode>;
using Mesh = ManualBatchSceneNode::Mesh;

namespace {

// Three vertices of three floats: (0,0,0), (1,0,0) and (0,1,0). Baked under a node at x = 10 they
// become (10,0,0), (11,0,0) and (10,1,0), and their box runs from (10,0,0) to (11,1,0). The
// expected positions and boxes in the tests are derived this way, so changing a vertex here
// changes them too.
const std::vector<float> kTriangle{0, 0, 0, 1, 0, 0, 0, 1, 0};

// Segment callback that records what it is told and vetoes the nodes named.
class ScriptedSegments : public zanith::scene::ISegmentCompileCallback
{
public:
    // The flags are stored before the veto touches them, so seenFlags shows what the pass handed
    // in and not the answer it got back.
    void onSegmentCompiled(zanith::scene::SSegmentCompileInfo& info) override
    {
        seenFlags.push_back(info.flags);
        seenSegments.push_back(info.segmentId);
        // Clearing bit 0x40 is the veto: 0x61 goes back to the pass as 0x21 through the reference.
        // Info without a node is only recorded.
        if (info.node && veto == info.node->getName())
            info.flags &= ~0x40;
    }
    // Name of the node to leave out. It is compared during the compile, so it has to be set
    // before.
    std::string veto;
    std::vector<std::uint16_t> seenFlags;
    std::vector<std::uint32_t> seenSegments;
};

// Both ends of a batch are recorded by one object, so a test sets the same instance as two
// callbacks. The started list holds references and keeps its materials alive; the ended list holds
// plain pointers, which are good for comparing but may be dereferenced only while something else
// still holds the object.
class BatchEnds : public zanith::scene::IStartOfBatchCallback, public zanith::scene::IEndOfBatchCallback
{
public:
    void onStartOfBatch(boost::intrusive_ptr<zanith::video::CMaterial>& material) override
    {
        started.push_back(material);
    }
    void onEndOfBatch(zanith::scene::CMeshBuffer* buffer, zanith::video::CMaterial* material) override
    {
        ended.push_back({buffer, material});
    }
    std::vector<boost::intrusive_ptr<zanith::video::CMaterial>> started;
    std::vector<std::pair<zanith::scene::CMeshBuffer*, zanith::video::CMaterial*>> ended;
};

// A node that draws two buffers, under render ids 1 and 2.
class TwoPartNode : public gametest::BatchSourceNode
{
public:
    using BatchSourceNode::BatchSourceNode;
    // Registers the same node once per render id, so that the compile records two draws which
    // differ in renderData. SegmentOf needs that id to tell them apart.
    bool onRegisterSceneNode(std::uint32_t) override
    {
        for (std::uint32_t id : {1u, 2u})
            getSceneManager()->getNodeRegisterer()->registerNodeForRendering(
                this, 0, nullptr, id, zanith::scene::ERP_SOLID, nullptr,
                zanith::scene::INodeRegisterer::NodeRenderingLayer);
        return true;
    }
    // Part 2 draws the second buffer and any other part the first. The world transformation is set
    // before the draw, as in the base class, so both parts are captured under the node's own
    // matrix.
    void render(std::uint32_t part) override
    {
        zanith::video::IVideoDriver* driver = getSceneManager()->getCurrentVideoDriver();
        driver->setTransform(zanith::video::ETS_WORLD, getAbsoluteTransformation());
        driver->setMaterial(material, nullptr);
        driver->drawMeshBuffer(part == 2 ? second : buffer);
    }
    // The inherited constructors leave this null, so a test fills it before compiling.
    boost::intrusive_ptr<zanith::scene::CMeshBuffer> second;
};

// The owner is declared after the scene and therefore destroyed before it, so the batch node and
// its mesh go while the scene's driver and nodes still exist.
class BatchMeshPassTest : public ::testing::Test
{
protected:
    void SetUp() override { CallLog::Clear(); }
    // Reset here and not at the end of a test, because a failed ASSERT leaves the test body early
    // and the global would carry over into the next test.
    void TearDown() override { g_maliGPU = false; }

    BatchScene s;
    boost::intrusive_ptr<gametest::RecordingBatchNode> owner{new gametest::RecordingBatchNode()};
};

// Takes the signed result of SegmentOf as it is. A node without a record gives -1, which turns
// into 4294967295 here and not into a small number that could belong to another segment.
std::uint32_t BufferOf(const Mesh& mesh, std::int64_t segment)
{
    return mesh.getSegmentBufferIndex(static_cast<std::uint32_t>(segment));
}

} // namespace

// Compatible draws share a batch baked in world space with indices following
// their vertices; the batch gets a material of its own named after the
// baker's; a vetoed draw is left out but keeps its number, which then names
// no segment.
TEST_F(BatchMeshPassTest, CompatibleDrawsAreBakedIntoOneBatchAndVetoedOnesLeftOut)
{
    const auto plain = s.Material("plain", "s");
    const auto other = s.Material("other", "s");
    // The red tint sets this material apart from the plain one although both use program "s", so
    // the draw of c has to land in another buffer than a and b.
    ASSERT_TRUE(other->setParameter(0, 0u, zanith::core::vector4df(1, 0, 0, 1)));
    const auto a = s.Add("a", TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2}), plain, {10, 0, 0});
    const auto b = s.Add("b", TriangleBuffer(s.driver.get(), kTriangle, {2, 1, 0}), plain, {20, 0, 0});
    const auto c = s.Add("c", TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2}), other, {30, 0, 0});
    const auto d = s.Add("d", TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2}), plain, {40, 0, 0});
    Mesh& mesh = *owner->GetBatchMesh();
    Pass pass(&mesh, nullptr);
    ScriptedSegments segments;
    // The node d has the same material as a and b, so the veto alone keeps it out of their batch.
    segments.veto = "d";
    BatchEnds ends;
    pass.setSegmentCompileCallback(&segments);
    pass.setStartOfBatchCallback(&ends);
    pass.setEndOfBatchCallback(&ends);
    // The suffixes of the batch materials come from GameRandom; a fixed seed gives the same names
    // on each run.
    GameRandom::Seed(7);
    s.Compile(pass);

    // Four calls, one per node: the vetoed draw is announced like the others and with the same
    // flags.
    EXPECT_EQ(segments.seenFlags, std::vector<std::uint16_t>(4, 0x61));
    EXPECT_EQ(segments.seenSegments, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    // One buffer for a and b and one for c. The segment table still has four places, since the
    // number of d stays reserved.
    ASSERT_EQ(mesh.getMeshBufferCount(), 2u);
    EXPECT_EQ(mesh.getSegmentTableSize(), 4u);
    EXPECT_EQ(mesh.getOrdinaryBufferCount(), 2u);
    const std::uint32_t shared = BufferOf(mesh, s.SegmentOf(a.get()));
    EXPECT_EQ(BufferOf(mesh, s.SegmentOf(b.get())), shared);
    EXPECT_NE(BufferOf(mesh, s.SegmentOf(c.get())), shared);
    EXPECT_EQ(mesh.getSegmentCount(shared), 2u);
    EXPECT_EQ(mesh.getSegment(static_cast<std::uint32_t>(s.SegmentOf(d.get()))), nullptr);
    EXPECT_EQ(BufferOf(mesh, s.SegmentOf(d.get())), Mesh::InvalidBuffer);

    const zanith::scene::CMeshBuffer& baked = *mesh.getMeshBuffer(shared);
    EXPECT_EQ(baked.VertexStreams->vertexCount, 6u);
    // Which of the two draws comes first in the buffer is not assumed: positions and indices are
    // read through the ranges the mesh reports for each segment.
    for (const auto& node : {a, b}) {
        const std::uint32_t n = static_cast<std::uint32_t>(s.SegmentOf(node.get()));
        std::uint16_t first = 0, end = 0;
        ASSERT_TRUE(mesh.getSegmentVertexRange(n, first, end));
        const float x = node->getAbsoluteTransformation().getTranslation().X;
        EXPECT_EQ(gametest::PositionsOf(baked, first, end), (std::vector<float>{x, 0, 0, x + 1, 0, 0, x, 1, 0}));
        std::uint32_t firstIndex = 0, endIndex = 0;
        ASSERT_TRUE(mesh.getSegmentIndexRange(n, firstIndex, endIndex));
        const std::vector<std::uint16_t> own =
            node == a ? std::vector<std::uint16_t>{0, 1, 2} : std::vector<std::uint16_t>{2, 1, 0};
        std::vector<std::uint16_t> expected;
        // Indices count from the start of the shared buffer. If b begins at vertex 3, its own {2,
        // 1, 0} is expected as {5, 4, 3}.
        for (std::uint16_t i : own)
            expected.push_back(static_cast<std::uint16_t>(i + first));
        EXPECT_EQ(gametest::IndicesOf(baked, firstIndex, endIndex), expected) << node->getName();
        EXPECT_EQ(*mesh.getSegment(n)->Box, zanith::core::aabbox3df(x, 0, 0, x + 1, 1, 0));
    }
    // The box runs from a at x = 10 to the far edge of c at 30 + 1 = 31. Had d been counted, it
    // would reach 41.
    EXPECT_EQ(mesh.getBoundingBox(), zanith::core::aabbox3df(10, 0, 0, 31, 1, 0));

    // The batch material is the baker's, handed to both callbacks; the
    // buffer's material is a new one on a renderer of its own.
    ASSERT_EQ(ends.started.size(), 2u);
    ASSERT_EQ(ends.ended.size(), 2u);
    const zanith::video::CMaterial* batchMaterial = ends.ended[0].second;
    const boost::intrusive_ptr<zanith::video::CMaterial> own = mesh.getMaterial(shared);
    ASSERT_TRUE(own);
    EXPECT_NE(own.get(), batchMaterial);
    const std::string name = own->getName().c_str();
    const std::string prefix = std::string(batchMaterial->getName().c_str()) + "_";
    // The name is the baker's, an underscore and ten more characters. The length is asserted first
    // because the comparisons after it rely on where the prefix ends.
    ASSERT_EQ(name.size(), prefix.size() + 10) << name;
    EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
    // The search starts behind the prefix, so only the suffix has to consist of digits and
    // letters.
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", prefix.size()),
              std::string::npos);
    EXPECT_NE(own->getMaterialRenderer(), plain->getMaterialRenderer());
    // One side is made a std::string so that the texts are compared and not the two pointers.
    EXPECT_NE(mesh.getMaterial(0)->getName().c_str(), std::string(mesh.getMaterial(1)->getName().c_str()));
}

// Batch materials named alike draw their suffix again.
TEST_F(BatchMeshPassTest, ACollidingMaterialNameIsDrawnAgain)
{
    const auto plain = s.Material("plain", "s");
    const auto other = s.Material("other", "s");
    ASSERT_TRUE(other->setParameter(0, 0u, zanith::core::vector4df(1, 0, 0, 1)));
    s.Add("a", TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2}), plain, {0, 0, 0});
    s.Add("b", TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2}), other, {0, 0, 0});
    // The first two names drawn are the same; the third is another.
    static int draws;
    // A static is initialised once per process, so the count is set back by hand for runs that
    // repeat the test. Being static also lets the lambda use it without a capture.
    draws = 0;
    // A suffix takes ten draws. Draws 0 to 19 give 0, so the first two names both end in ten
    // zeros; the second collides, and the following ten draws give it ten ones.
    GameRandom::Replace([]() -> std::int32_t { return draws++ < 20 ? 0 : 1; });
    Mesh& mesh = *owner->GetBatchMesh();
    Pass pass(&mesh, nullptr);
    s.Compile(pass);
    // Taken out before the first assertion, since a failed ASSERT would return with the
    // replacement still in place.
    GameRandom::Replace(nullptr);
    ASSERT_EQ(mesh.getMeshBufferCount(), 2u);
    std::vector<std::string> suffixes;
    for (std::uint32_t b = 0; b < 2; ++b) {
        const std::string name = mesh.getMaterial(b)->getName().c_str();
        suffixes.push_back(name.substr(name.size() - 10));
    }
    // Sorted because the test does not care which buffer got the redrawn name.
    std::sort(suffixes.begin(), suffixes.end());
    EXPECT_EQ(suffixes, (std::vector<std::string>{"0000000000", "1111111111"}));
}

// The vertex limit of a batch: 65536 with 16-bit indices, 16384 on Mali,
// none with 32-bit indices; a draw that alone exceeds it is left out, logged,
// keeping its number.
TEST_F(BatchMeshPassTest, TheVertexLimitCutsBatchesAndLeavesOutDrawsTooLargeAlone)
{
    // One compile: each entry of vertices becomes a node with that many vertices, and buffers is
    // the number of mesh buffers expected. In the logged cases the draw that is too large comes
    // first.
    struct Case
    {
        bool mali;
        std::uint16_t indexType;
        std::vector<std::uint32_t> vertices;
        std::uint32_t buffers;
        bool logged;
    };
    // Two draws of 10000 make 20000 vertices, which fit under 65536 but not under 16384, hence one
    // buffer and, on Mali, two. Two of 40000 make 80000 and are cut with 16-bit indices only. The
    // draws of 70000 and 20000 exceed their limits alone, so just the one of three vertices gets a
    // buffer.
    const Case cases[] = {
        {false, zanith::video::EIT_16BIT, {10000, 10000}, 1, false},
        {true, zanith::video::EIT_16BIT, {10000, 10000}, 2, false},
        {false, zanith::video::EIT_16BIT, {40000, 40000}, 2, false},
        {false, zanith::video::EIT_32BIT, {40000, 40000}, 1, false},
        {false, zanith::video::EIT_16BIT, {70000, 3}, 1, true},
        {true, zanith::video::EIT_16BIT, {20000, 3}, 1, true},
    };
    for (const Case& c : cases) {
        // A scene of its own per case, so that nodes and records of an earlier case do not enter
        // this compile.
        BatchScene scene;
        const auto material = scene.Material("plain", "s");
        std::vector<boost::intrusive_ptr<gametest::BatchSourceNode>> nodes;
        for (std::uint32_t count : c.vertices) {
            std::vector<float> positions(3 * std::size_t(count), 0.0f);
            // Floats 3 and 7 are the x of vertex 1 and the y of vertex 2, which makes the first
            // three vertices the same triangle as kTriangle; the rest stay at the origin. Three
            // indices are enough, as the limit concerns vertices. A count below 3 would write past
            // the end.
            positions[3] = positions[7] = 1.0f;
            nodes.push_back(scene.Add(("n" + std::to_string(count)).c_str(),
                                      TriangleBuffer(scene.driver.get(), positions, {0, 1, 2}), material, {0, 0, 0}));
        }
        boost::intrusive_ptr<gametest::RecordingBatchNode> batchNode(new gametest::RecordingBatchNode());
        Pass pass(batchNode->GetBatchMesh(), nullptr);
        pass.setIndexType(c.indexType);
        // Set in each case, false included, so a Mali case does not affect the one after it. It
        // has to be in place before the compile.
        g_maliGPU = c.mali;
        gametest::ConsoleCapture console;
        scene.Compile(pass);
        const std::string printed = console.Take();
        const Mesh& mesh = *batchNode->GetBatchMesh();
        EXPECT_EQ(mesh.getMeshBufferCount(), c.buffers) << c.vertices[0] << " mali " << c.mali;
        EXPECT_EQ(printed.find("more than a batch addresses") != std::string::npos, c.logged) << printed;
        if (c.logged) {
            // nodes[0] is the oversized draw: its number names no segment, while the small draw
            // behind it is still baked.
            EXPECT_EQ(mesh.getSegment(static_cast<std::uint32_t>(scene.SegmentOf(nodes[0].get()))), nullptr);
            EXPECT_NE(mesh.getSegment(static_cast<std::uint32_t>(scene.SegmentOf(nodes[1].get()))), nullptr);
        }
    }
}

// A program whose built-in parameter 26 has four elements takes at most four
// draws per batch.
TEST_F(BatchMeshPassTest, TheInstanceTableBoundsTheDrawsOfABatch)
{
    // The tint is not per instance here, so the table of four elements is what splits the six
    // draws into four and two.
    const auto material = s.Material("table", "t", 1, false, 4);
    for (int i = 0; i < 6; ++i)
        s.Add(("n" + std::to_string(i)).c_str(), TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2}), material,
              {float(i), 0, 0});
    Mesh& mesh = *owner->GetBatchMesh();
    Pass pass(&mesh, nullptr);
    s.Compile(pass);
    ASSERT_EQ(mesh.getMeshBufferCount(), 2u);
    std::vector<std::uint32_t> counts{mesh.getSegmentCount(0), mesh.getSegmentCount(1)};
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{2, 4}));
}

// With per-instance parameters of at least two elements and an owner, a
// source node's draws are baked untransformed and drawn through one proxy:
// registering the node registers its segments, and drawing an instance
// fills the owner's slot.
TEST_F(BatchMeshPassTest, InstancedDrawsShareTheirNodesProxyWhichFillsTheSlot)
{
    const auto material = s.Material("instanced", "i", 8, true, 8);
    // Only element 0 of the source material is set. The value is looked for again further down in
    // the batch material, at the element of the instance slot.
    ASSERT_TRUE(material->setParameter(0, 0u, zanith::core::vector4df(0.25f, 0.5f, 0.75f, 1)));
    boost::intrusive_ptr<TwoPartNode> node(
        new TwoPartNode("pair", TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2}), material, {5, 6, 7}));
    // This triangle starts at (2,2,2) and the first one at the origin, so a single vertex tells
    // which part a segment was baked from.
    node->second = TriangleBuffer(s.driver.get(), {2, 2, 2, 3, 2, 2, 2, 3, 2}, {0, 1, 2});
    // The steps of BatchScene::Add done by hand, because Add creates plain BatchSourceNode
    // objects. The absolute position must be updated before the compile reads it.
    s.scene->getRootSceneNode()->addChild(node);
    node->updateAbsolutePosition();
    s.nodes.push_back(node);
    // Shares the material and so the one buffer, but belongs to another node: the proxy checked
    // below must hold two entries and not three.
    s.Add("single", TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2}), material, {1, 1, 1});
    Mesh& mesh = *owner->GetBatchMesh();
    // Unlike the tests of plain batches, the pass is given the owner, which instancing needs.
    Pass pass(&mesh, owner.get());
    s.Compile(pass);

    auto* proxy = dynamic_cast<Proxy*>(node->getRenderable());
    ASSERT_NE(proxy, nullptr);
    ASSERT_EQ(proxy->getEntries().size(), 2u);
    ASSERT_EQ(mesh.getMeshBufferCount(), 1u);
    for (std::uint32_t id : {1u, 2u}) {
        // Entries are expected in the order of the render ids, id 1 at index 0.
        const Proxy::SEntry& entry = proxy->getEntries()[id - 1];
        const std::uint32_t n = static_cast<std::uint32_t>(s.SegmentOf(node.get(), id));
        EXPECT_EQ(entry.SegmentNumber, n);
        EXPECT_EQ(entry.Material, material);
        EXPECT_EQ(entry.Constant, 255);
        const Mesh::SSegment* segment = mesh.getSegment(n);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->InstancingProxy, proxy);
        EXPECT_EQ(segment->RenderId, id);
        // Untransformed: the node's own positions.
        EXPECT_EQ(gametest::PositionsOf(*mesh.getMeshBuffer(0), segment->FirstVertex, segment->FirstVertex + 1),
                  (id == 1 ? std::vector<float>{0, 0, 0} : std::vector<float>{2, 2, 2}));
    }
    // Both the tint array and the instance table were declared with eight elements.
    EXPECT_EQ(mesh.getInstancingCapacity(0), 8u);

    // The owner only logs registrations, and the log was cleared in SetUp, so these two calls are
    // its whole content, in the order of the entries.
    EXPECT_TRUE(proxy->onRegisterSceneNode(0));
    EXPECT_EQ(
        CallLog::Calls(),
        (std::vector<std::string>{
            "ManualBatchSceneNode::onRegisterSceneNode " + std::to_string(s.SegmentOf(node.get(), 1)),
            "ManualBatchSceneNode::onRegisterSceneNode " + std::to_string(s.SegmentOf(node.get(), 2))}));

    owner->SetInstanceSlot(3);
    // The compile itself ran the nodes' render and recorded their transformations; clearing leaves
    // only the one made by the proxy.
    s.driver->worlds.clear();
    proxy->render(2);
    const Proxy::SEntry& entry = proxy->getEntries()[1];
    const auto batchMaterial = mesh.getMaterial(0);
    const auto& renderer = *batchMaterial->getMaterialRenderer();
    float slot = -1;
    // Two indirections meet here: the table is indexed by the entry's position in the batch and
    // yields slot 3, and the tint is then stored at element 3. Starting from -1 makes sure the
    // value read was really written.
    ASSERT_TRUE(batchMaterial->getParameter(renderer.getParameterID("InstanceTable"), entry.PositionInBatch, slot));
    EXPECT_EQ(slot, 3.0f);
    ASSERT_EQ(s.driver->worlds.size(), 1u);
    EXPECT_EQ(s.driver->worlds[0].slot, 3u);
    // The baked vertices are untransformed, so the node's translation has to arrive through the
    // world matrix of the slot.
    EXPECT_EQ(s.driver->worlds[0].matrix.getTranslation(), vector3df(5, 6, 7));
    zanith::core::vector4df tint;
    ASSERT_TRUE(batchMaterial->getParameter(renderer.getParameterID("Tint"), 3u, tint));
    EXPECT_EQ(tint, zanith::core::vector4df(0.25f, 0.5f, 0.75f, 1));

    // Render ids the proxy does not hold are ignored, logged once.
    gametest::ConsoleCapture console;
    // Ids 0 and 3 lie just outside the held ids 1 and 2. Neither may set a transformation, and the
    // two refusals together print one message.
    s.driver->worlds.clear();
    proxy->render(0);
    proxy->render(3);
    const std::string printed = console.Take();
    EXPECT_TRUE(s.driver->worlds.empty());
    const std::size_t at = printed.find("has no render id");
    EXPECT_NE(at, std::string::npos) << printed;
    EXPECT_EQ(printed.find("has no render id", at + 1), std::string::npos) << "once";

    // The mesh owns the proxies: when it goes with its batch node, the node
    // draws itself again.
    owner.reset();
    // Only the node is asked here: the mesh reference and the proxy pointer refer to objects that
    // went with the owner and must not be used any more.
    EXPECT_EQ(dynamic_cast<Proxy*>(node->getRenderable()), nullptr);
}

// A draw of a dynamic mesh buffer keeps following its node: its segment uses
// the node's box with the buffer as owner and a driver binding naming the
// segment. Fixed segments lead their buffer, so a mixed batch is copied into
// that order with its indices following.
TEST_F(BatchMeshPassTest, DynamicDrawsFollowTheirNodesAndMixedBatchesAreRegrouped)
{
    const auto material = s.Material("plain", "s");
    const auto moving = TriangleBuffer(s.driver.get(), kTriangle, {0, 1, 2});
    // This flag is what sets the buffer apart from the two fixed ones and makes its draw dynamic.
    moving->Flag = 1;
    // A binding made beforehand shows that the pass replaces an existing one. The counter is reset
    // afterwards, so the single binding expected later is the pass's own.
    zanith::video::CDriverBinding* old = s.driver->createDriverBinding();
    moving->replaceDriverBinding(old);
    const auto dynamic = s.Add("dynamic", moving, material, {50, 0, 0});
    const auto fixed = s.Add("fixed", TriangleBuffer(s.driver.get(), kTriangle, {2, 0, 1}), material, {10, 0, 0});
    const auto fixed2 = s.Add("fixed2", TriangleBuffer(s.driver.get(), kTriangle, {1, 2, 0}), material, {20, 0, 0});
    Mesh& mesh = *owner->GetBatchMesh();
    Pass pass(&mesh, nullptr);
    BatchEnds ends;
    pass.setEndOfBatchCallback(&ends);
    s.driver->bindingsMade = 0;
    s.Compile(pass);

    // The draw compiler's record names the mesh buffer drawn.
    const auto& records = s.compiler->getCompileData().records;
    EXPECT_EQ(records[static_cast<std::size_t>(s.SegmentOf(dynamic.get()))].sourceMeshBuffer, moving);

    ASSERT_EQ(mesh.getMeshBufferCount(), 1u);
    ASSERT_EQ(ends.ended.size(), 1u);
    // The callback saw the batch as first baked; a different buffer in the mesh means the batch
    // was copied into a new one.
    EXPECT_NE(mesh.getMeshBuffer(0).get(), ends.ended[0].first) << "regrouped";
    EXPECT_EQ(mesh.getFixedSegmentCount(0), 2u);
    const std::uint32_t n = static_cast<std::uint32_t>(s.SegmentOf(dynamic.get()));
    // With two fixed segments in front, the dynamic one is third, at position 2, although its node
    // was added first.
    EXPECT_EQ(mesh.getSegment(0, 2), mesh.getSegment(n));
    const Mesh::SSegment& segment = *mesh.getSegment(n);
    // Addresses are compared, not values: the segment points at the node's own box, so a change of
    // that box shows without a rebuild.
    EXPECT_EQ(segment.Box, &dynamic->getTransformedBoundingBox(0));
    EXPECT_EQ(segment.BoxOwner, moving.get());
    EXPECT_EQ(s.driver->bindingsMade, 1);
    ASSERT_NE(moving->DriverBinding, old);
    EXPECT_EQ(mesh.getBoundSegment(moving->DriverBinding), std::int64_t(n));

    const zanith::scene::CMeshBuffer& baked = *mesh.getMeshBuffer(0);
    for (const auto& node : {fixed, fixed2, dynamic}) {
        const Mesh::SSegment& own = *mesh.getSegment(static_cast<std::uint32_t>(s.SegmentOf(node.get())));
        const float x = node->getAbsoluteTransformation().getTranslation().X;
        EXPECT_EQ(gametest::PositionsOf(baked, own.FirstVertex, own.EndVertex),
                  (std::vector<float>{x, 0, 0, x + 1, 0, 0, x, 1, 0}))
            << node->getName();
        const auto* source = static_cast<gametest::BatchSourceNode*>(node.get());
        std::vector<std::uint16_t> expected = gametest::IndicesOf(*source->buffer, 0, 3);
        // The source indices are moved by the segment's final first vertex. If regrouping copied
        // the vertices but left the indices as they were, this would fail.
        for (std::uint16_t& i : expected)
            i = static_cast<std::uint16_t>(i + own.FirstVertex);
        EXPECT_EQ(gametest::IndicesOf(baked, own.FirstIndex, own.EndIndex), expected) << node->getName();
    }
    // Mesh box: the dynamic node's box, then the fixed segments'.
    EXPECT_EQ(mesh.getBoundingBox(), zanith::core::aabbox3df(10, -1, -1, 51, 1, 1));
}

// Compiling without nodes still has to leave a mesh that can be queried: no buffers, no segment
// numbers and an empty box. The owner is given, so this also holds for a pass set up for
// instancing.
TEST_F(BatchMeshPassTest, NoDrawsBuildAnEmptyMesh)
{
    Mesh& mesh = *owner->GetBatchMesh();
    Pass pass(&mesh, owner.get());
    s.Compile(pass);
    EXPECT_EQ(mesh.getMeshBufferCount(), 0u);
    EXPECT_EQ(mesh.getSegmentTableSize(), 0u);
    EXPECT_TRUE(mesh.getBoundingBox().isEmpty());
}
