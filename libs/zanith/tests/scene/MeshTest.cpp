/*
 * Drives meshes, the mesh scene node and the driver's mesh buffer drawing against a recording
 * driver and registerer, so that draws, transformations and registrations can be read back as
 * plain data. Tests build small buffers from hand-picked points, put them in a mesh and query that
 * mesh or hang it on a scene node. Registration gives a buffer the render data index + 1 and
 * render takes the same number back, so the node tests rest on one numbering. The recorded lists
 * grow from call to call, so later checks clear them or count on from earlier totals.
 */
#include "DrawRecordingDriver.h"
#include "MaterialBuilders.h"
#include "RecordingRegisterer.h"
#include "SceneTestNodes.h"

#include "zanith/core/SSharedString.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshSceneNode.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/geometryCreator.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zanith;
using scene::CMesh;

namespace {

// Mesh buffers over real client memory, and materials of a one-pass renderer.
struct MeshFixture : ::testing::Test
{
    MeshFixture() : driver(videotest::makeDrawRecordingDriver())
    {
        renderer = materialtest::buildRenderer(
            driver.get(), "r", {materialtest::param("f", video::ESPT_CONSTANT, video::ESPVT_FLOAT)},
            {{"main", {{nullptr, {}, false}}}});
    }

    // A buffer whose positions span the given points over vertices [first, end).
    boost::intrusive_ptr<scene::CMeshBuffer> buffer(std::vector<core::vector3df> points, std::uint32_t first = 0,
                                                    std::uint32_t end = 0xFFFFFFFF)
    {
        const std::uint32_t count = static_cast<std::uint32_t>(points.size());
        boost::intrusive_ptr<scene::CMeshBuffer> b = scene::buildIndexedMeshBuffer(1, driver.get(), count, 3, 4);
        scene::SMappedStream position;
        scene::mapVertexStreams(*b, &position, nullptr, nullptr, nullptr, 1);
        // Each point goes in as 12 bytes, three floats from X on, so the vector's coordinates must
        // lie next to each other in memory.
        for (std::uint32_t k = 0; k < count; ++k)
            std::memcpy(position.at<float>(k), &points[k].X, 12);
        // All points are written, also those outside the range, so a reader that ignores
        // VertexStart or VertexEnd would pick up real but wrong positions.
        b->PrimitiveStream.VertexStart = first;
        // 0xFFFFFFFF means up to the last point. Zero cannot serve as that default, since an end
        // of 0 is a real request here: buffer({{7, 7, 7}}, 0, 0) is an empty range.
        b->PrimitiveStream.VertexEnd = end == 0xFFFFFFFF ? count : end;
        return b;
    }
    boost::intrusive_ptr<video::CMaterial> material(const char* name)
    {
        return video::CMaterial::allocate(renderer, name, 0);
    }

    // Declared before the renderer: members are destroyed in reverse order, so the renderer's
    // reference is released while the driver's is still held.
    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
};

using MeshTest = MeshFixture;

} // namespace

TEST_F(MeshTest, EntriesAndOutOfRange)
{
    boost::intrusive_ptr<CMesh> mesh(new CMesh);
    const float big = std::numeric_limits<float>::max();
    // A new mesh holds an inverted box, minimum at the largest float and maximum at its negative,
    // so the first point taken in would set both corners.
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(big, big, big, -big, -big, -big));
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    EXPECT_EQ(mesh->getMeshBuffer(0), nullptr);
    // With no buffers to read, recalculating gives a box of zeros and not the inverted one from
    // construction, so the two states can be told apart.
    mesh->recalculateBoundingBox();
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));

    const boost::intrusive_ptr<video::CMaterial> first = material("first");
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map =
        video::CMaterialVertexAttributeMap::allocate(renderer);
    // A null buffer adds no entry even though a material and a map come with it; the next add
    // therefore still gets index 0.
    mesh->addMeshBuffer(nullptr, first, map);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    mesh->addMeshBuffer(buffer({{0, 0, 0}}), first, map);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    EXPECT_EQ(mesh->getMaterial(0), first);
    EXPECT_EQ(mesh->getMaterialVertexAttributeMap(0), map);
    EXPECT_EQ(mesh->getMaterial(1), nullptr);
    EXPECT_EQ(mesh->getMaterialVertexAttributeMap(1), nullptr);
    // The largest 32-bit index guards the bounds check against wrapping: a test written as index +
    // 1 <= count would compute 0 <= 1 and accept it.
    EXPECT_EQ(mesh->getMeshBuffer(4294967295u), nullptr);

    const boost::intrusive_ptr<video::CMaterial> second = material("second");
    mesh->setMaterial(1, second, nullptr);
    EXPECT_EQ(mesh->getMaterial(0), first);
    // A valid index replaces material and map together: the null passed here clears the map
    // instead of leaving the old one in place.
    mesh->setMaterial(0, second, nullptr);
    EXPECT_EQ(mesh->getMaterial(0), second);
    EXPECT_EQ(mesh->getMaterialVertexAttributeMap(0), nullptr);

    const core::aabbox3df box(1, 2, 3, 4, 5, 6);
    mesh->setBoundingBox(box);
    // Clearing drops the entries but keeps the box, so a mesh that is refilled needs its box set
    // or recalculated again.
    mesh->clear();
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    EXPECT_EQ(mesh->getBoundingBox(), box);
}

// The box comes from the positions over each buffer's vertex range; a later
// buffer with an empty range adds nothing.
TEST_F(MeshTest, BoundingBoxFromVertexRanges)
{
    boost::intrusive_ptr<CMesh> mesh(new CMesh);
    // Range [1, 3) covers (1, 2, 3) and (2, 0, 5): the minima per axis are 1, 0, 3 and the maxima
    // 2, 2, 5. The outer points at 9 and -9 would widen the box on both sides if they were read.
    mesh->addMeshBuffer(buffer({{9, 9, 9}, {1, 2, 3}, {2, 0, 5}, {-9, -9, -9}}, 1, 3), nullptr, nullptr);
    mesh->recalculateBoundingBox();
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(1, 0, 3, 2, 2, 5));

    mesh->addMeshBuffer(buffer({{-1, 4, 4}}), nullptr, nullptr);
    mesh->addMeshBuffer(buffer({{50, 50, 50}}, 1, 1), nullptr, nullptr);
    mesh->recalculateBoundingBox();
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(-1, 0, 3, 2, 4, 5));

    // As the first entry an empty range leaves the empty box, which later
    // buffers then grow.
    boost::intrusive_ptr<CMesh> second(new CMesh);
    second->addMeshBuffer(buffer({{7, 7, 7}}, 0, 0), nullptr, nullptr);
    second->recalculateBoundingBox();
    EXPECT_TRUE(second->getBoundingBox().isEmpty());
    second->addMeshBuffer(buffer({{1, 1, 1}, {2, 3, 4}}), nullptr, nullptr);
    second->recalculateBoundingBox();
    EXPECT_EQ(second->getBoundingBox(), core::aabbox3df(1, 1, 1, 2, 3, 4));
}

TEST_F(MeshTest, CloneSharesEntries)
{
    boost::intrusive_ptr<CMesh> mesh(new CMesh);
    const boost::intrusive_ptr<scene::CMeshBuffer> b = buffer({{0, 0, 0}, {1, 1, 1}});
    const boost::intrusive_ptr<video::CMaterial> m = material("m");
    mesh->addMeshBuffer(b, m, nullptr);
    mesh->recalculateBoundingBox();
    // Taken after the mesh has its own references, so the increase checked below comes from the
    // clone alone: exactly one per object.
    const std::int32_t bufferRefs = b->getReferenceCount();
    const std::int32_t materialRefs = m->getReferenceCount();

    const boost::intrusive_ptr<scene::IMesh> copy = mesh->clone();
    EXPECT_EQ(copy->getMeshBuffer(0), b);
    EXPECT_EQ(copy->getMaterial(0), m);
    EXPECT_EQ(copy->getBoundingBox(), mesh->getBoundingBox());
    EXPECT_EQ(b->getReferenceCount(), bufferRefs + 1);
    EXPECT_EQ(m->getReferenceCount(), materialRefs + 1);

    // Replacing an entry in the copy must not reach the original, which would happen if the two
    // meshes shared the list itself.
    copy->setMaterial(0, material("other"), nullptr);
    EXPECT_EQ(mesh->getMaterial(0), m);
}

namespace {

using test::RecordingRegisterer;

} // namespace

TEST_F(MeshTest, MeshNodeRegistersEveryBuffer)
{
    boost::intrusive_ptr<scene::CSceneManager> scene(
        new scene::CSceneManager(nullptr, nullptr, new scene::CSceneGraphCuller));
    RecordingRegisterer registerer;
    scene->setNodeRegisterer(&registerer);

    boost::intrusive_ptr<CMesh> mesh(new CMesh);
    const boost::intrusive_ptr<video::CMaterial> m = material("m");
    mesh->addMeshBuffer(buffer({{0, 0, 0}}), m, nullptr);
    // The buffer in the middle has no material. It must still be registered, with a null material,
    // and not shift the number of the one after it.
    mesh->addMeshBuffer(buffer({{1, 1, 1}}), nullptr, nullptr);
    mesh->addMeshBuffer(buffer({{2, 2, 2}}), m, nullptr);
    boost::intrusive_ptr<scene::CMeshSceneNode> node(
        new scene::CMeshSceneNode(mesh, 7, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)));
    scene->getRootSceneNode()->addChild(node);

    EXPECT_TRUE(node->onRegisterSceneNode(5));
    ASSERT_EQ(registerer.calls.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const RecordingRegisterer::SCall& r = registerer.calls[i];
        EXPECT_EQ(r.node, node.get());
        EXPECT_EQ(r.context, 5u);
        EXPECT_EQ(r.material, i == 1 ? nullptr : m.get());
        // Render data is one more than the buffer index, so 0 names no buffer when the number
        // comes back to render.
        EXPECT_EQ(r.renderData, i + 1);
        EXPECT_EQ(r.pass, 3u);
        EXPECT_EQ(r.position, nullptr);
        EXPECT_EQ(r.layer, 0x7FFFFFFF);
    }

    // With the mesh flag every buffer registers a second time, in pass 8.
    registerer.calls.clear();
    node->setMeshNodeFlag(true);
    node->onRegisterSceneNode(0);
    // Three buffers times two passes. The calls come in pairs per buffer: 0 and 1 for the first, 4
    // and 5 for the third, so call 1 is buffer 0 in pass 8 and call 4 is buffer 2 in pass 3.
    ASSERT_EQ(registerer.calls.size(), 6u);
    EXPECT_EQ(registerer.calls[1].pass, 8u);
    EXPECT_EQ(registerer.calls[1].renderData, 1u);
    EXPECT_EQ(registerer.calls[4].pass, 3u);

    // Without a mesh: nothing registered, no materials.
    registerer.calls.clear();
    node->setMesh(nullptr);
    EXPECT_TRUE(node->onRegisterSceneNode(0));
    EXPECT_TRUE(registerer.calls.empty());
    EXPECT_EQ(node->getMaterialCount(), 0u);
    EXPECT_EQ(node->getMaterial(0), nullptr);
    EXPECT_TRUE(node->getBoundingBox(0).isEmpty());
    // The registerer is declared after the scene and so is destroyed before it. Detaching it here
    // keeps the scene from holding a pointer to a dead object.
    scene->setNodeRegisterer(nullptr);
}

TEST_F(MeshTest, MeshNodeBasics)
{
    boost::intrusive_ptr<scene::IMesh> cube = scene::buildCubeMesh(1, driver.get(), 2, video::SColor(0), 4);
    cube->setMaterial(0, material("m"), nullptr);
    boost::intrusive_ptr<scene::CMeshSceneNode> node(new scene::CMeshSceneNode(
        cube, 3, core::vector3df(1, 2, 3), core::quaternion(0, 0, 0, 1), core::vector3df(2, 2, 2)));
    EXPECT_EQ(node->getType(), scene::makeTypeCode('m', 'e', 's', 'h'));
    EXPECT_EQ(node->getAutomaticCulling(0), 2u);
    node->setAutomaticCulling(0, 9);
    EXPECT_EQ(node->getAutomaticCulling(0), 9u);
    // The box is the mesh's own: a cube of edge 2 reaches from -1 to 1, and neither the node's
    // position (1, 2, 3) nor its scale of 2 shows in it.
    EXPECT_EQ(node->getBoundingBox(0), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(node->getMaterialCount(), 1u);
    EXPECT_EQ(node->getMaterial(0), cube->getMaterial(0));
    EXPECT_EQ(node->getMaterial(1), nullptr);

    const scene::ISceneNode::Ptr copy = node->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getType(), node->getType());
    EXPECT_EQ(copy->getID(), 3);
    EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
    // The value set above, not the default of 2, so the clone must have copied the setting.
    EXPECT_EQ(copy->getAutomaticCulling(0), 9u);
    // The clone's mesh is a new mesh over the same buffers and materials.
    const boost::intrusive_ptr<scene::IMesh> copiedMesh = static_cast<scene::CMeshSceneNode&>(*copy).getMesh();
    EXPECT_NE(copiedMesh, cube);
    EXPECT_EQ(copiedMesh->getMeshBuffer(0), cube->getMeshBuffer(0));
    EXPECT_EQ(copy->getMaterial(0), node->getMaterial(0));
}

// One buffer per call: the world transformation with the node's transformed
// box, then buffer d - 1 under its material and map.
TEST_F(MeshTest, MeshNodeDrawsOneBufferPerCall)
{
    // The node reaches the driver through its scene manager, so unlike the registration test this
    // scene is given one.
    boost::intrusive_ptr<scene::CSceneManager> scene(
        new scene::CSceneManager(driver, nullptr, new scene::CSceneGraphCuller));
    boost::intrusive_ptr<CMesh> mesh(new CMesh);
    const boost::intrusive_ptr<video::CMaterial> first = material("first");
    const boost::intrusive_ptr<video::CMaterial> second = material("second");
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map =
        video::CMaterialVertexAttributeMap::allocate(renderer);
    mesh->addMeshBuffer(buffer({{0, 0, 0}, {1, 1, 1}}), first, nullptr);
    // The vertex range leaves out (-1, 0, 0), so the mesh box is (0, 0, 0) to (3, 2, 1). Moved by
    // the node's 10 along X it becomes the (10, 0, 0) to (13, 2, 1) expected below.
    mesh->addMeshBuffer(buffer({{-1, 0, 0}, {0, 2, 0}, {3, 0, 1}}, 1, 3), second, map);
    mesh->recalculateBoundingBox();
    boost::intrusive_ptr<scene::CMeshSceneNode> node(
        new scene::CMeshSceneNode(mesh, 0, core::vector3df(10, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)));
    scene->getRootSceneNode()->addChild(node);
    // The translation of 10 expected in the draw belongs to the absolute transformation, which is
    // brought up to date here before rendering.
    node->updateAbsolutePosition();

    driver->transforms.clear();
    node->render(2);
    ASSERT_EQ(driver->transforms.size(), 1u);
    EXPECT_EQ(driver->transforms[0].state, video::ETS_WORLD);
    EXPECT_EQ(driver->transforms[0].bounds, core::aabbox3df(10, 0, 0, 13, 2, 1));
    ASSERT_EQ(driver->draws.size(), 1u);
    const videotest::DrawRecordingDriver::SDraw& draw = driver->draws[0];
    const boost::intrusive_ptr<scene::CMeshBuffer> drawn = mesh->getMeshBuffer(1);
    EXPECT_EQ(draw.streams, drawn->VertexStreams.get());
    EXPECT_EQ(draw.primitives.IndexBuffer, drawn->PrimitiveStream.IndexBuffer);
    EXPECT_EQ(draw.primitives.VertexStart, 1u);
    EXPECT_EQ(draw.primitives.VertexEnd, 3u);
    EXPECT_EQ(draw.material, second.get());
    EXPECT_EQ(draw.map, map.get());
    EXPECT_EQ(draw.world.getTranslation(), core::vector3df(10, 0, 0));

    // Render data 0 wraps to no buffer: the transformation is set, nothing is drawn.
    node->render(0);
    // With two buffers, 3 names index 2, one past the end, and behaves like 0. Transformations go
    // from 1 to 3 while the draws stay at 1.
    node->render(3);
    EXPECT_EQ(driver->transforms.size(), 3u);
    EXPECT_EQ(driver->draws.size(), 1u);

    // No mesh, or no scene manager (hence no driver): nothing at all.
    boost::intrusive_ptr<scene::CMeshSceneNode> empty(
        new scene::CMeshSceneNode(nullptr, 0, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1)));
    scene->getRootSceneNode()->addChild(empty);
    empty->render(1);
    boost::intrusive_ptr<scene::CMeshSceneNode> loose(
        new scene::CMeshSceneNode(mesh, 0, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1)));
    loose->render(1);
    EXPECT_EQ(driver->transforms.size(), 3u);
    EXPECT_EQ(driver->draws.size(), 1u);
    scene->getRootSceneNode()->removeAll();
}

namespace {

// A binding that says when it is destroyed.
struct TracedBinding : video::CDriverBinding
{
    TracedBinding(video::IVideoDriver* driver, bool* destroyed) : CDriverBinding(driver), destroyed(destroyed) {}
    ~TracedBinding() override { *destroyed = true; }
    // Points at a flag in the test that the destructor writes to, so the flag has to outlive the
    // binding.
    bool* destroyed;
};

} // namespace

// A mesh buffer draws through its cached binding; a different binding handed
// back replaces it, destroying the old one only when the buffer owned it.
TEST_F(MeshTest, DrawMeshBufferKeepsTheDriversBinding)
{
    // A null buffer is turned away before a binding is requested, so neither list gets an entry.
    driver->drawMeshBuffer(nullptr);
    EXPECT_TRUE(driver->draws.empty());
    EXPECT_TRUE(driver->bindingRequests.empty());

    boost::intrusive_ptr<scene::CMeshBuffer> b = buffer({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    driver->drawMeshBuffer(b);
    ASSERT_EQ(driver->bindingRequests.size(), 1u);
    EXPECT_EQ(driver->bindingRequests[0].cached, nullptr);
    EXPECT_EQ(driver->bindingRequests[0].owner, b.get());
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].streams, b->VertexStreams.get());
    EXPECT_EQ(driver->draws[0].primitives.IndexCount, b->PrimitiveStream.IndexCount);
    EXPECT_EQ(b->DriverBinding, nullptr);

    bool firstGone = false, secondGone = false, thirdGone = false;
    TracedBinding* first = new TracedBinding(driver.get(), &firstGone);
    driver->nextBinding = first;
    driver->drawMeshBuffer(b);
    EXPECT_EQ(b->DriverBinding, first);
    EXPECT_TRUE(b->DriverBindingOwned);

    // The same binding again: kept as it is.
    driver->drawMeshBuffer(b);
    EXPECT_EQ(driver->bindingRequests.back().cached, first);
    EXPECT_FALSE(firstGone);

    TracedBinding* second = new TracedBinding(driver.get(), &secondGone);
    driver->nextBinding = second;
    driver->drawMeshBuffer(b);
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(b->DriverBinding, second);

    // A binding the buffer does not own survives its replacement; the one
    // it owns goes with the buffer.
    b->DriverBindingOwned = false;
    TracedBinding* third = new TracedBinding(driver.get(), &thirdGone);
    driver->nextBinding = third;
    driver->drawMeshBuffer(b);
    EXPECT_FALSE(secondGone);
    EXPECT_EQ(b->DriverBinding, third);
    EXPECT_TRUE(b->DriverBindingOwned);
    // With ownership given up, the buffer no longer destroys second, so the test has to.
    delete second;
    // Five draws with a real buffer: one without a binding, two with first, one each with second
    // and third. The null call left no record.
    EXPECT_EQ(driver->draws.size(), 5u);
    // Released by hand while thirdGone is still alive. The buffer is declared before the flags and
    // would otherwise be destroyed after them, with the binding's destructor writing to a dead
    // variable.
    b.reset();
    EXPECT_TRUE(thirdGone);
}
