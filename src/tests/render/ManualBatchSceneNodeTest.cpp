// The room batch over the batch-mesh pass on the recording driver: source
// nodes in a small room hierarchy compiled into batched buffers (one
// material), a blended buffer drawn segment by segment and an instanced one;
// visibility walks register chosen segments per frame, and the node's draws
// are read back from the driver with the indices they drew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/BatchMeshFill.h"
#include "level/BatchMeshFixture.h"
#include "level/CCreateBatchMeshPass.h"
#include "render/BatchSegmentGroup.h"
#include "render/BatchSegmentGroupLOD.h"
#include "render/CustomColladaFactory.h"
#include "render/CustomMaterialUserData.h"
#include "render/ManualBatchCompileCallback.h"
#include "render/ManualBatchSceneNode.h"
#include "render/SetupSceneNode.h"
#include "level/SceneObject.h"
#include "support/ApplicationFixture.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/renderLists.h"

namespace {

using namespace zanith;
using Mesh = ManualBatchSceneNode::Mesh;
using Ids = std::vector<std::uint32_t>;
using Indices = std::vector<std::uint16_t>;
using MaterialPtr = boost::intrusive_ptr<video::CMaterial>;

// A source node of the scene database's mesh kind: compiling keeps the
// material of its source buffer.
class MeshKindSource : public gametest::BatchSourceNode
{
public:
    using BatchSourceNode::BatchSourceNode;
    std::uint32_t getType() const override { return collada::ESNT_DAE_MESH; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override
    {
        return index == 0 ? own : nullptr;
    }
    MaterialPtr own;
};

struct Registration
{
    scene::ISceneNode* node;
    std::uint32_t segment;
    std::uint32_t renderId;
    std::uint32_t kind;
    const core::vector3df* position;
};

class Registrations : public scene::INodeRegisterer
{
public:
    bool registerNodeForRendering(scene::ISceneNode* node, std::uint32_t context, video::CMaterial*,
                                  std::uint32_t renderData, std::uint32_t pass, const core::vector3df* position,
                                  std::int32_t) override
    {
        list.push_back({node, context, renderData, pass, position});
        return true;
    }
    std::vector<Registration> list;
};

class ManualBatchSceneNodeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        s.scene->setNodeRegisterer(nullptr);
        if (node)
            node->remove();
        node.reset();
        os::Timer::TickCount = 0;
    }

    // A quad of `indices` indices (two triangles repeated) at x.
    boost::intrusive_ptr<scene::CMeshBuffer> Quad(float x, std::uint32_t indices = 6, bool dynamic = false)
    {
        std::vector<std::uint16_t> list;
        const std::uint16_t quad[] = {0, 1, 2, 0, 2, 3};
        for (std::uint32_t i = 0; i < indices; ++i)
            list.push_back(quad[i % 6]);
        auto buffer =
            gametest::TriangleBuffer(s.driver.get(), {x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 0}, list);
        buffer->Flag = dynamic ? 1 : 0;
        return buffer;
    }
    // A source node under parent (the scene's root when null), set up as
    // the game sets up every node it shows.
    template <class Node = gametest::BatchSourceNode>
    boost::intrusive_ptr<Node> Source(const char* name, boost::intrusive_ptr<scene::CMeshBuffer> buffer,
                                      const MaterialPtr& material, scene::ISceneNode* parent = nullptr)
    {
        boost::intrusive_ptr<Node> source(new Node(name, std::move(buffer), material, core::vector3df(0, 0, 0)));
        (parent ? parent : s.scene->getRootSceneNode())->addChild(source);
        source->updateAbsolutePosition();
        SetupSceneNode(source.get());
        s.nodes.push_back(source);
        return source;
    }
    // Compiles the sources into the node's mesh, finishes the mesh records
    // and adds the node to the scene with the registrations recorded. The
    // driver's buffers can be mapped unless told otherwise.
    void Compile(bool mappable = true)
    {
        s.driver->hostBuffers = mappable;
        boost::intrusive_ptr<Mesh> mesh(new Mesh());
        node = new ManualBatchSceneNode(-1, s.driver, mesh);
        scene::CCreateBatchMeshPass<ManualBatchSceneNode> pass(mesh.get(), node.get());
        ManualBatchCompileCallback callback(nullptr, node.get());
        pass.setSegmentCompileCallback(&callback);
        s.Compile(pass);
        node->onMeshUpdated();
        s.scene->getRootSceneNode()->addChild(node);
        s.scene->setNodeRegisterer(&registered);
    }
    std::uint32_t SegmentOf(const scene::ISceneNode* source) const
    {
        return static_cast<std::uint32_t>(s.SegmentOf(source));
    }
    Mesh& TheMesh() { return *node->GetBatchMesh(); }

    // One frame's visibility walk.
    void Register(std::uint32_t tick, const std::vector<const scene::ISceneNode*>& sources)
    {
        os::Timer::TickCount = tick;
        registered.list.clear();
        for (const scene::ISceneNode* source : sources)
            node->onRegisterSceneNode(SegmentOf(source));
    }
    // The frame's buffer entries drawn as the scene manager draws them.
    void DrawBuffers()
    {
        s.scene->setCurrentRenderPass(scene::ERP_SOLID);
        for (const Registration& r : registered.list)
            if (r.kind == scene::ERP_SOLID)
                node->render(r.renderId);
    }
    // The indices a source's segment holds in its buffer.
    Indices IndicesOf(const scene::ISceneNode* source)
    {
        const std::uint32_t id = SegmentOf(source);
        const Mesh::SSegment* segment = TheMesh().getSegment(id);
        return gametest::IndicesOf(*TheMesh().getMeshBuffer(TheMesh().getSegmentBufferIndex(id)),
                                   segment->FirstIndex, segment->EndIndex);
    }
    Indices IndicesOf(const std::vector<const scene::ISceneNode*>& sources)
    {
        Indices out;
        for (const scene::ISceneNode* source : sources) {
            const Indices part = IndicesOf(source);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    gametest::BatchScene s;
    Registrations registered;
    boost::intrusive_ptr<ManualBatchSceneNode> node;
};

// Compiling a small hierarchy: keys, groups of every ancestor, the source
// materials of mesh-kind nodes put back (the highest segment id of a buffer
// wins) and a fresh material user data for the others.
TEST_F(ManualBatchSceneNodeTest, CompilingKeysGroupsAndSourceMaterials)
{
    const MaterialPtr plain = s.Material("plain", "s");
    const MaterialPtr other = s.Material("other", "o");
    boost::intrusive_ptr<scene::ISceneNode> room(new scene::CEmptySceneNode(-1));
    boost::intrusive_ptr<scene::ISceneNode> object(new scene::CEmptySceneNode(-1));
    s.scene->getRootSceneNode()->addChild(room);
    room->addChild(object);
    const auto deep = Source("deep", Quad(0), plain, object.get());
    const auto beside = Source("beside", Quad(2), plain, room.get());
    const auto meshA = Source<MeshKindSource>("meshA", Quad(4), other);
    const auto meshB = Source<MeshKindSource>("meshB", Quad(6), other);
    const MaterialPtr sourceA = s.Material("sourceA", "o");
    const MaterialPtr sourceB = s.Material("sourceB", "o");
    meshA->own = sourceA;
    meshB->own = sourceB;
    Compile();

    const std::uint32_t deepId = SegmentOf(deep.get());
    const std::uint32_t besideId = SegmentOf(beside.get());
    const auto groupOf = [this](const scene::ISceneNode* n) {
        const BatchSegmentGroup* group = node->FindGroup(n);
        return group ? group->GetSegments() : Ids{99};
    };
    // Three levels below the scene's root: in four groups.
    EXPECT_EQ(groupOf(deep.get()), Ids{deepId});
    EXPECT_EQ(groupOf(object.get()), Ids{deepId});
    Ids both{deepId, besideId};
    Ids inRoom = groupOf(room.get());
    std::sort(inRoom.begin(), inRoom.end());
    std::sort(both.begin(), both.end());
    EXPECT_EQ(inRoom, both);
    EXPECT_EQ(groupOf(s.scene->getRootSceneNode()).size(), 4u);

    for (const auto* source : {static_cast<scene::ISceneNode*>(deep.get()), static_cast<scene::ISceneNode*>(meshB.get())}) {
        const BatchSegmentExtraData& extra = TheMesh().getSegment(SegmentOf(source))->ExtraData;
        EXPECT_EQ(extra.keyLow, SceneObject::UserData::Of(source)->m_id);
        EXPECT_EQ(extra.keyHigh, 1u) << "the 1-based mesh-buffer position";
    }

    // Only mesh-kind sources keep their material; of the two in one buffer,
    // the higher segment id wins.
    ASSERT_EQ(TheMesh().getSegmentBufferIndex(SegmentOf(meshA.get())),
              TheMesh().getSegmentBufferIndex(SegmentOf(meshB.get())));
    const auto& sources = node->GetSourceMaterials();
    EXPECT_EQ(sources.size(), 2u);
    const MaterialPtr winner = SegmentOf(meshA.get()) > SegmentOf(meshB.get()) ? sourceA : sourceB;
    EXPECT_EQ(TheMesh().getMaterial(TheMesh().getSegmentBufferIndex(SegmentOf(meshA.get()))), winner);
    EXPECT_EQ(TheMesh().getMaterialVertexAttributeMap(TheMesh().getSegmentBufferIndex(SegmentOf(meshA.get()))),
              nullptr);
    const MaterialPtr batchMaterial = TheMesh().getMaterial(TheMesh().getSegmentBufferIndex(deepId));
    ASSERT_TRUE(batchMaterial);
    EXPECT_NE(batchMaterial, plain) << "the batch keeps a material of its own";
    EXPECT_NE(CustomMaterialUserData::Of(*batchMaterial), nullptr);

    // The node itself.
    EXPECT_STREQ(node->getName(), "RoomBatch");
    EXPECT_EQ(node->getAutomaticCulling(0), 0u);
    EXPECT_EQ(node->getType(), scene::makeTypeCode('b', 'a', 's', 'n'));
    EXPECT_EQ(node->getMaterialCount(), TheMesh().getMeshBufferCount());
    EXPECT_EQ(node->getMaterial(0), TheMesh().getMaterial(0));
    EXPECT_EQ(&node->getBoundingBox(0), &TheMesh().getBoundingBox());
    node->setMesh(nullptr);
    EXPECT_EQ(node->getMesh().get(), &TheMesh());
    core::aabbox3df box;
    node->getTransformedBoundingBoxTo(deepId, box);
    EXPECT_EQ(box, *TheMesh().getSegment(deepId)->Box);
    node->getTransformedBoundingBoxTo(1000, box);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_GT(box.MinEdge.X, box.MaxEdge.X);
}

// The index buffers the node makes: a sorted one of usage None and two
// batched ones of 32768 bytes; registerNode lists the enabled segments.
TEST_F(ManualBatchSceneNodeTest, BuffersAndEnabledSegments)
{
    const MaterialPtr plain = s.Material("plain", "s");
    const auto a = Source("a", Quad(0), plain);
    const auto b = Source("b", Quad(2), plain);
    const auto c = Source("c", Quad(4), plain);
    Compile();
    ASSERT_NE(node->GetSortedIndexBuffer(), nullptr);
    EXPECT_EQ(node->GetSortedIndexBuffer()->getUsage(), video::EBU_NONE);
    EXPECT_EQ(node->GetSortedIndexBuffer()->getType(), video::EBT_INDEX);
    for (std::uint32_t i = 0; i < 2; ++i) {
        ASSERT_NE(node->GetBatchedIndexBuffer(i), nullptr);
        EXPECT_EQ(node->GetBatchedIndexBuffer(i)->getUsage(), video::EBU_DYNAMIC);
        EXPECT_EQ(node->GetBatchedIndexBuffer(i)->getSize(), 32768u);
        EXPECT_EQ(node->GetBatchedIndexBuffer(i)->getType(), video::EBT_INDEX);
        EXPECT_EQ(static_cast<gametest::HostMemoryBuffer*>(node->GetBatchedIndexBuffer(i))->binds,
                  std::vector<std::uint32_t>{6});
    }

    struct Listed : scene::ICullingDataConsumer
    {
        void process(scene::ISceneNode*, std::uint32_t part) override { ids.push_back(part); }
        Ids ids;
    } listed;
    TheMesh().setSegmentEnabled(SegmentOf(b.get()), false);
    node->registerNode(listed);
    Ids expected{SegmentOf(a.get()), SegmentOf(c.get())};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed.ids, expected);

    // A disabled segment is neither listed nor drawn.
    Register(1, {a.get(), b.get()});
    ASSERT_EQ(node->GetBufferRecords().at(0).Segments.size(), 1u);
    DrawBuffers();
    ASSERT_EQ(s.driver->draws.size(), 1u);
    EXPECT_EQ(s.driver->draws[0].indices, IndicesOf(a.get()));
}

// Claims, replacements and the finishing step, with groups linked the way
// rooms and level-of-detail nodes link them. Stale links show under the
// address sanitizer when the bounds walk the hierarchy.
TEST_F(ManualBatchSceneNodeTest, ClaimsAndFinishing)
{
    gametest::TestApplication app;
    const MaterialPtr plain = s.Material("plain", "s");
    boost::intrusive_ptr<scene::ISceneNode> room(new scene::CEmptySceneNode(-1));
    boost::intrusive_ptr<scene::ISceneNode> lodNode(new scene::CEmptySceneNode(-1));
    boost::intrusive_ptr<scene::ISceneNode> loose(new scene::CEmptySceneNode(-1));
    s.scene->getRootSceneNode()->addChild(room);
    s.scene->getRootSceneNode()->addChild(loose);
    room->addChild(lodNode);
    const auto fine = Source("l0_fine", Quad(0), plain, lodNode.get());
    const auto coarse = Source("l1_coarse", Quad(2), plain, lodNode.get());
    const auto linkedOnly = Source("linked", Quad(4), plain, room.get());
    const auto lost = Source("lost", Quad(6), plain, loose.get());
    Compile();

    boost::intrusive_ptr<scene::ISceneNode> nothing(new scene::CEmptySceneNode(-1));
    EXPECT_EQ(node->FindGroup(nothing.get()), nullptr);
    auto stays = std::make_unique<BatchSegmentGroup>();
    EXPECT_EQ(node->ClaimGroup(nothing.get(), stays.get()), nullptr) << "the replacement stays with the caller";
    EXPECT_FALSE(node->GetGroups().count(nothing.get()));

    // The room's group claims; the level-of-detail node's group, linked under
    // it, is replaced by a level-of-detail group (the linked one goes).
    BatchSegmentGroup* roomGroup = node->ClaimGroup(room.get(), nullptr);
    ASSERT_NE(roomGroup, nullptr);
    roomGroup->AddChild(node->FindGroup(lodNode.get()));
    auto* lod = new BatchSegmentGroupLOD();
    EXPECT_EQ(node->ClaimGroup(lodNode.get(), lod), lod);
    lod->SetChild(node->ClaimGroup(fine.get(), nullptr), 0);
    lod->SetChild(node->ClaimGroup(coarse.get(), nullptr), 1);
    roomGroup->AddChild(lod);
    // Replacing on a claimed entry deletes the earlier group and stays claimed.
    auto* second = new BatchSegmentGroupLOD();
    EXPECT_EQ(node->ClaimGroup(lodNode.get(), second), second);
    EXPECT_EQ(std::count(roomGroup->ChildrenBegin(), roomGroup->ChildrenEnd(), nullptr), 2)
        << "the deleted groups left the room's child list";
    second->SetChild(node->FindGroup(fine.get()), 0);
    second->SetChild(node->FindGroup(coarse.get()), 1);
    roomGroup->AddChild(second);
    // Unclaimed but linked under a claimed group: kept.
    roomGroup->AddChild(node->FindGroup(linkedOnly.get()));

    app.m_activeProfile.SetFlag(CustomColladaFactory::kStaticBufferFlag, false);
    node->FinishCompile();
    EXPECT_TRUE(node->IsCompiled());
    EXPECT_EQ(node->FindGroup(lost.get()), nullptr);
    EXPECT_EQ(node->FindGroup(loose.get()), nullptr);
    EXPECT_EQ(node->FindGroup(s.scene->getRootSceneNode()), nullptr);
    ASSERT_NE(node->FindGroup(linkedOnly.get()), nullptr);
    EXPECT_EQ(node->FindGroup(linkedOnly.get())->GetBox(), *TheMesh().getSegment(SegmentOf(linkedOnly.get()))->Box);
    EXPECT_EQ(second->GetBox(), *TheMesh().getSegment(SegmentOf(fine.get()))->Box) << "bounds of the current level";
    EXPECT_FALSE(roomGroup->GetBox().isEmpty());
    EXPECT_EQ(node->GetFirstBufferMarks(), std::vector<std::uint8_t>(TheMesh().getOrdinaryBufferCount(), 0));
    EXPECT_EQ(node->GetSecondBufferMarks().size(), TheMesh().getOrdinaryBufferCount());
    EXPECT_EQ(node->GetUploadedBytes(), 0u);
    for (std::uint32_t b = 0; b < TheMesh().getMeshBufferCount(); ++b)
        EXPECT_EQ(static_cast<gametest::HostMemoryBuffer*>(TheMesh().getMeshBuffer(b)->VertexStreams->streams[0].buffer.get())
                      ->binds,
                  std::vector<std::uint32_t>{})
            << "no upload without the flag";
}

// With the profile's static-buffer flag, buffers whose every segment is
// fixed become static; one with a dynamic segment keeps its usage.
TEST_F(ManualBatchSceneNodeTest, CompleteBuffersBecomeStatic)
{
    gametest::TestApplication app;
    app.m_activeProfile.SetFlag(CustomColladaFactory::kStaticBufferFlag, true);
    const auto fixed = Source("fixed", Quad(0), s.Material("plain", "s"));
    const auto dynamic = Source("dynamic", Quad(2, 6, true), s.Material("other", "o"));
    Compile();
    const std::uint32_t fixedBuffer = TheMesh().getSegmentBufferIndex(SegmentOf(fixed.get()));
    const std::uint32_t dynamicBuffer = TheMesh().getSegmentBufferIndex(SegmentOf(dynamic.get()));
    ASSERT_NE(fixedBuffer, dynamicBuffer);
    video::IBuffer* fixedVertices = TheMesh().getMeshBuffer(fixedBuffer)->VertexStreams->streams[0].buffer.get();
    video::IBuffer* dynamicVertices = TheMesh().getMeshBuffer(dynamicBuffer)->VertexStreams->streams[0].buffer.get();
    // Both start dynamic here, so that the change shows.
    fixedVertices->setUsage(video::EBU_DYNAMIC);
    dynamicVertices->setUsage(video::EBU_DYNAMIC);
    node->FinishCompile();
    EXPECT_EQ(fixedVertices->getUsage(), video::EBU_STATIC);
    EXPECT_EQ(static_cast<gametest::HostMemoryBuffer*>(fixedVertices)->binds, std::vector<std::uint32_t>{3});
    EXPECT_EQ(dynamicVertices->getUsage(), video::EBU_DYNAMIC);
    EXPECT_TRUE(static_cast<gametest::HostMemoryBuffer*>(dynamicVertices)->binds.empty());
    EXPECT_EQ(node->GetUploadedBytes(), fixedVertices->getSize());
}

// One frame: a segment seen twice counts once, one buffer entry per batched
// buffer, one entry per segment of a blended buffer carrying its box centre.
TEST_F(ManualBatchSceneNodeTest, RegistrationListsEachSegmentOnce)
{
    const MaterialPtr plain = s.Material("plain", "s");
    const MaterialPtr blended = s.Material("glass", "g", 1, false, 0, true);
    const auto a = Source("a", Quad(0), plain);
    const auto b = Source("b", Quad(2), plain);
    const auto glass = Source("glass", Quad(4), blended);
    Compile();
    ASSERT_EQ(TheMesh().getOrdinaryBufferCount(), 1u);

    Register(5, {a.get(), b.get(), a.get(), glass.get(), glass.get()});
    const auto& record = node->GetBufferRecords().at(0);
    EXPECT_EQ(record.Segments.size(), 2u);
    EXPECT_EQ(record.IndexBytes, 24u);
    EXPECT_EQ(record.Signature, SegmentOf(a.get()) ^ SegmentOf(b.get()));
    ASSERT_EQ(registered.list.size(), 2u);
    EXPECT_EQ(registered.list[0].kind, scene::ERP_SOLID);
    EXPECT_EQ(registered.list[0].renderId, 0u);
    EXPECT_EQ(registered.list[0].segment, SegmentOf(a.get()));
    EXPECT_EQ(registered.list[0].position, nullptr);
    EXPECT_EQ(registered.list[1].kind, scene::ERP_TRANSPARENT);
    EXPECT_EQ(registered.list[1].renderId, SegmentOf(glass.get()));
    ASSERT_NE(registered.list[1].position, nullptr);
    EXPECT_EQ(*registered.list[1].position, TheMesh().getSegment(SegmentOf(glass.get()))->Box->getCenter());

    // The next frame starts afresh.
    Register(6, {b.get()});
    EXPECT_EQ(node->GetBufferRecords().at(0).Segments.size(), 1u);
    EXPECT_EQ(node->GetBufferRecords().at(0).IndexBytes, 12u);
}

// The index buffer is rewritten only when the visible set changed or a
// rewrite is forced: then front to back from the camera into the other
// buffer. Sets with equal byte sums, signatures and counts ({1, 2} and
// {0, 3}) are different sets.
TEST_F(ManualBatchSceneNodeTest, RewritesFollowTheVisibleSet)
{
    const MaterialPtr plain = s.Material("plain", "s");
    std::vector<boost::intrusive_ptr<gametest::BatchSourceNode>> q;
    for (int i = 0; i < 4; ++i)
        q.push_back(Source(("q" + std::to_string(i)).c_str(), Quad(float(3 * i)), plain));
    Compile();
    // The sources by segment id: the sets below are chosen by their ids.
    std::vector<const scene::ISceneNode*> byId(4, nullptr);
    for (const auto& source : q) {
        ASSERT_LT(SegmentOf(source.get()), 4u);
        byId[SegmentOf(source.get())] = source.get();
    }
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, core::vector3df(100, 0, 0), core::vector3df(0, 0, 0), false));
    s.scene->getRootSceneNode()->addChild(camera);
    camera->updateAbsolutePosition();
    s.scene->setActiveCamera(camera);

    struct Frame
    {
        Ids visible;
        float cameraX;
        bool force;
        bool rewritten;
    };
    const Frame frames[] = {
        {{1, 2}, 100, false, true},
        {{2, 1}, -100, false, false}, // same set, camera moved: the order stays
        {{1, 2}, -100, true, true},   // forced: front to back from x = -100
        {{0, 3}, -100, false, true},  // equal sums, another set
        {{0, 3}, 100, false, false},
        {{0, 1, 3}, 100, false, true},
    };
    // Front to back from the camera of the last rewrite.
    std::vector<const scene::ISceneNode*> order;
    std::uint32_t tick = 10;
    for (const Frame& f : frames) {
        camera->setPosition(core::vector3df(f.cameraX, 0, 0));
        camera->updateAbsolutePosition();
        std::vector<const scene::ISceneNode*> visible;
        for (const std::uint32_t id : f.visible)
            visible.push_back(byId[id]);
        if (f.rewritten) {
            order = visible;
            const auto distance = [this, &f](const scene::ISceneNode* n) {
                return std::abs(TheMesh().getSegment(SegmentOf(n))->Box->getCenter().X - f.cameraX);
            };
            std::sort(order.begin(), order.end(),
                      [&distance](const scene::ISceneNode* a, const scene::ISceneNode* b) { return distance(a) < distance(b); });
        }
        Register(++tick, visible);
        if (f.force)
            node->MarkChanged(ManualBatchSceneNode::FlagRebuild);
        const std::uint8_t select = node->GetIndexBufferSelect();
        s.driver->draws.clear();
        DrawBuffers();
        EXPECT_EQ(node->GetIndexBufferSelect() != select, f.rewritten) << "tick " << tick;
        EXPECT_EQ(node->GetFlags() & (ManualBatchSceneNode::FlagRefresh | ManualBatchSceneNode::FlagRebuild), 0);
        ASSERT_EQ(s.driver->draws.size(), 1u) << "one draw per batched buffer";
        EXPECT_EQ(s.driver->draws[0].indexBuffer, node->GetBatchedIndexBuffer(node->GetIndexBufferSelect() ^ 1u))
            << "drawn from the buffer written last";
        EXPECT_EQ(s.driver->draws[0].indices, IndicesOf(order)) << "tick " << tick;
        EXPECT_FALSE(s.driver->draws[0].batching);
    }
}

// A rewrite reads each buffer's own indices for all of its segments: with
// two batched buffers of two segments each (their index patterns unlike),
// every draw holds exactly its buffer's segments, front to back from the eye (the origin, without a
// camera), in the buffer written last.
TEST_F(ManualBatchSceneNodeTest, ARewriteCopiesEveryBuffersSegmentsFromItsOwnIndices)
{
    const MaterialPtr plain = s.Material("plain", "s");
    const MaterialPtr other = s.Material("other", "o");
    const auto nearPlain = Source("nearPlain", Quad(0), plain);
    const auto farPlain = Source("farPlain", Quad(3, 12), plain);
    const auto nearOther = Source("nearOther", Quad(6, 12), other);
    const auto farOther = Source("farOther", Quad(9), other);
    Compile();
    ASSERT_EQ(TheMesh().getOrdinaryBufferCount(), 2u);
    Register(1, {farOther.get(), farPlain.get(), nearOther.get(), nearPlain.get()});
    DrawBuffers();
    ASSERT_EQ(s.driver->draws.size(), 2u);
    const Indices plainOrder = IndicesOf({nearPlain.get(), farPlain.get()});
    const Indices otherOrder = IndicesOf({nearOther.get(), farOther.get()});
    ASSERT_EQ(plainOrder.size(), 18u);
    ASSERT_NE(plainOrder, otherOrder);
    const bool plainFirst = s.driver->draws[0].indices == plainOrder;
    EXPECT_EQ(s.driver->draws[plainFirst ? 0 : 1].indices, plainOrder);
    EXPECT_EQ(s.driver->draws[plainFirst ? 1 : 0].indices, otherOrder);
    for (const auto& draw : s.driver->draws)
        EXPECT_EQ(draw.indexBuffer, node->GetBatchedIndexBuffer(node->GetIndexBufferSelect() ^ 1u));
}

// Past 32768 bytes the buffer being written grows to exactly the bytes
// registered; render id 0xFFFFFFFF draws every batched buffer, and ids that
// name no buffer draw nothing.
TEST_F(ManualBatchSceneNodeTest, GrowthAndWholeDraws)
{
    const auto big0 = Source("big0", Quad(0, 6000), s.Material("plain", "s"));
    const auto big1 = Source("big1", Quad(2, 6000), s.Material("plain", "s"));
    const auto big2 = Source("big2", Quad(4, 6000), s.Material("plain", "s"));
    const auto other = Source("other", Quad(6), s.Material("other", "o"));
    Compile();
    ASSERT_EQ(TheMesh().getOrdinaryBufferCount(), 2u);
    Register(1, {big0.get(), big1.get(), big2.get(), other.get()});
    video::IBuffer* written = node->GetBatchedIndexBuffer(node->GetIndexBufferSelect());
    s.scene->setCurrentRenderPass(scene::ERP_SOLID);
    node->render(ManualBatchSceneNode::AllBuffers);
    EXPECT_EQ(written->getSize(), 36012u);
    EXPECT_EQ(static_cast<gametest::HostMemoryBuffer*>(written)->binds, (std::vector<std::uint32_t>{6, 6}));
    EXPECT_EQ(node->GetBatchedIndexBuffer(node->GetIndexBufferSelect())->getSize(), 32768u);
    ASSERT_EQ(s.driver->draws.size(), 2u);
    std::size_t drawn = s.driver->draws[0].indices.size() + s.driver->draws[1].indices.size();
    EXPECT_EQ(drawn, 18006u);
    s.driver->draws.clear();
    node->render(2);
    node->render(1000);
    EXPECT_TRUE(s.driver->draws.empty());
}

// An index buffer that cannot be mapped holds nothing of this frame: its
// buffer draws nothing rather than another frame's indices.
TEST_F(ManualBatchSceneNodeTest, NothingDrawsFromAnUnwrittenIndexBuffer)
{
    const auto a = Source("a", Quad(0), s.Material("plain", "s"));
    Compile(false);
    Register(1, {a.get()});
    DrawBuffers();
    EXPECT_TRUE(s.driver->draws.empty());
}

// Segments of a blended buffer are collected while the next entry is the
// node's, and drawn together from the sorted index buffer; another node's
// entry or another buffer flushes. The scratch memory goes back.
TEST_F(ManualBatchSceneNodeTest, CollectedSegmentsFlushTogether)
{
    const MaterialPtr glass = s.Material("glass", "g", 1, false, 0, true);
    const MaterialPtr smoke = s.Material("smoke", "k", 1, false, 0, true);
    const auto g0 = Source("g0", Quad(0), glass);
    const auto g1 = Source("g1", Quad(2), glass);
    const auto g2 = Source("g2", Quad(4), glass);
    const auto k0 = Source("k0", Quad(6), smoke);
    Compile();
    ASSERT_EQ(TheMesh().getOrdinaryBufferCount(), 0u);
    Register(1, {g0.get(), g1.get(), g2.get(), k0.get()});
    const std::uint32_t freeBefore = core::getProcessBufferFreeSize();

    s.scene->setCurrentRenderPass(scene::ERP_TRANSPARENT);
    boost::intrusive_ptr<scene::ISceneNode> stranger(new scene::CEmptySceneNode(-1));
    const struct
    {
        const scene::ISceneNode* source;
        scene::ISceneNode* next;
        std::size_t draws;
    } calls[] = {
        {g1.get(), node.get(), 0}, {g0.get(), stranger.get(), 1}, // flushed by another node's entry
        {g2.get(), node.get(), 1}, {k0.get(), nullptr, 3},        // by the buffer change, then the end
    };
    for (const auto& c : calls) {
        s.scene->setNextRenderEntry(c.next, 0, 0);
        node->render(SegmentOf(c.source));
        EXPECT_EQ(s.driver->draws.size(), c.draws);
    }
    ASSERT_EQ(s.driver->draws.size(), 3u);
    for (const auto& draw : s.driver->draws) {
        EXPECT_EQ(draw.indexBuffer, node->GetSortedIndexBuffer());
        EXPECT_FALSE(draw.batching);
    }
    EXPECT_EQ(s.driver->draws[0].indices, IndicesOf({g1.get(), g0.get()})) << "in the order of the render calls";
    EXPECT_EQ(s.driver->draws[1].indices, IndicesOf(g2.get()));
    EXPECT_EQ(s.driver->draws[2].indices, IndicesOf(k0.get()));
    EXPECT_EQ(core::getProcessBufferFreeSize(), freeBefore);
    EXPECT_EQ(node->GetSortedIndexBuffer()->getClientData(), nullptr) << "the scratch block is not kept";
}

// Instanced segments carry their proxies: a batched buffer draws them one by
// one, each at position 0, and a collection flushes when it fills the
// shader's per-instance arrays, its positions counting from 0 in each draw.
TEST_F(ManualBatchSceneNodeTest, InstancedSegmentsDrawWithinTheirArrays)
{
    const MaterialPtr instanced = s.Material("instanced", "i", 2, true, 2);
    const MaterialPtr glassy = s.Material("glassy", "j", 2, true, 2, true);
    std::vector<boost::intrusive_ptr<gametest::BatchSourceNode>> solid, glass;
    // Sources stand at y = 1, 2, ... so that the proxies' transformations
    // tell them from the node's own.
    const auto place = [](gametest::BatchSourceNode& source, float y) {
        source.setPosition(core::vector3df(0, y, 0));
        source.updateAbsolutePosition();
    };
    for (int i = 0; i < 2; ++i) {
        solid.push_back(Source(("s" + std::to_string(i)).c_str(), Quad(float(2 * i)), instanced));
        place(*solid.back(), float(1 + i));
    }
    for (int i = 0; i < 3; ++i) {
        glass.push_back(Source(("g" + std::to_string(i)).c_str(), Quad(float(2 * i)), glassy));
        place(*glass.back(), float(10 + i));
    }
    Compile();
    const std::uint32_t solidBuffer = TheMesh().getSegmentBufferIndex(SegmentOf(solid[0].get()));
    // The pass keeps an instanced buffer within the arrays: two of the
    // three blended segments share one.
    std::uint32_t glassBuffer = 0;
    for (const auto& g : glass)
        if (TheMesh().getSegmentCount(TheMesh().getSegmentBufferIndex(SegmentOf(g.get()))) == 2)
            glassBuffer = TheMesh().getSegmentBufferIndex(SegmentOf(g.get()));
    ASSERT_LT(solidBuffer, TheMesh().getOrdinaryBufferCount());
    ASSERT_EQ(TheMesh().getInstancingCapacity(solidBuffer), 2u);
    ASSERT_EQ(TheMesh().getInstancingCapacity(glassBuffer), 2u);
    ASSERT_NE(TheMesh().getSegment(SegmentOf(solid[0].get()))->InstancingProxy, nullptr);
    // The slots the proxies filled, with the height of their source.
    const auto filled = [this] {
        std::vector<std::pair<std::uint32_t, float>> out;
        for (const auto& w : s.driver->worlds)
            if (w.matrix.getTranslation().Y > 0)
                out.emplace_back(w.slot, w.matrix.getTranslation().Y);
        return out;
    };
    using Filled = std::vector<std::pair<std::uint32_t, float>>;

    Register(1, {solid[0].get(), solid[1].get(), glass[0].get(), glass[1].get(), glass[2].get()});
    s.driver->worlds.clear();
    DrawBuffers();
    ASSERT_EQ(s.driver->draws.size(), 2u) << "one draw per segment";
    Filled solidSlots = filled();
    std::sort(solidSlots.begin(), solidSlots.end());
    EXPECT_EQ(solidSlots, (Filled{{0, 1.0f}, {0, 2.0f}}));
    Indices drawn = s.driver->draws[0].indices;
    drawn.insert(drawn.end(), s.driver->draws[1].indices.begin(), s.driver->draws[1].indices.end());
    Indices expected = IndicesOf({solid[0].get(), solid[1].get()});
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);

    // Collected while the next entry is still the node's, the two flush
    // once the arrays are full.
    std::vector<gametest::BatchSourceNode*> shared;
    for (const auto& g : glass)
        if (TheMesh().getSegmentBufferIndex(SegmentOf(g.get())) == glassBuffer)
            shared.push_back(g.get());
    ASSERT_EQ(shared.size(), 2u);
    s.driver->draws.clear();
    s.driver->worlds.clear();
    s.scene->setCurrentRenderPass(scene::ERP_TRANSPARENT);
    s.scene->setNextRenderEntry(node.get(), 0, 0);
    node->render(SegmentOf(shared[0]));
    EXPECT_TRUE(s.driver->draws.empty());
    node->render(SegmentOf(shared[1]));
    ASSERT_EQ(s.driver->draws.size(), 1u) << "flushed at the capacity";
    EXPECT_EQ(s.driver->draws[0].indices, IndicesOf({shared[0], shared[1]}));
    EXPECT_EQ(filled(), (Filled{{0, shared[0]->getPosition().Y}, {1, shared[1]->getPosition().Y}}));
}

} // namespace
