// The database mesh node: its box from 100,000 vertices beside a plain loop
// transforming the same positions into a box (the same work: a ratio), and one
// frame of a 1,000-buffer node (registration and drawing through the recording
// driver) beside drawing the same buffers with drawMeshBuffer, which registers
// nothing (a self-check: both times, no ratio).

#include "DrawRecordingDriver.h"

#include "brum/ThreadRegistry.h"
#include "zanith/collada/CMeshSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/geometryCreator.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace zanith;

namespace {

// A database mesh over given buffers, ready for every draw.
class BenchMesh : public collada::IMesh
{
public:
    // The base class gets a database over a null resource file, so everything a node can read from
    // this mesh comes from the overrides below, chiefly buffers and box.
    BenchMesh() : IMesh(collada::CColladaDatabase(boost::intrusive_ptr<collada::CResFile>())) {}
    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t i) const override
    {
        // An index at or past the end gives a null pointer instead of reading outside the vector.
        return i < buffers.size() ? buffers[i] : nullptr;
    }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(std::uint32_t) const override
    {
        return nullptr;
    }
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<video::CMaterial>&,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
    {
    }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    void setBoundingBox(const core::aabbox3df& b) override { box = b; }
    std::uint32_t getMeshType() const override { return 0; }
    const scene::SGeometryBlock* getGeometryData() const override { return nullptr; }

    std::vector<boost::intrusive_ptr<scene::CMeshBuffer>> buffers;
    // A fixed box that nothing here derives from the buffers; it stays at 0 to 1 on each axis
    // unless setBoundingBox replaces it.
    core::aabbox3df box{0, 0, 0, 1, 1, 1};
};

// Accepts each registration by returning true but queues nothing, so a registered node is not
// drawn until the benchmark calls its render itself.
class CountingRegisterer : public scene::INodeRegisterer
{
public:
    bool registerNodeForRendering(scene::ISceneNode*, std::uint32_t, video::CMaterial*, std::uint32_t, std::uint32_t,
                                  const core::vector3df*, std::int32_t) override
    {
        ++count;
        return true;
    }
    // Runs on over all iterations, as nothing sets it back to zero between frames.
    std::uint64_t count = 0;
};

// A scene on the recording driver, the calling thread being the main thread.
struct SBenchScene
{
    SBenchScene() : driver(videotest::makeDrawRecordingDriver())
    {
        // The calling thread is registered before the scene manager is built; the driver already
        // exists by then, since it is made in the initialiser list.
        registry.StartThread();
        scene = new scene::CSceneManager(driver, nullptr, new scene::CSceneGraphCuller);
        // The scene is handed the address of a member, so an SBenchScene must stay where it was
        // built while its scene is in use.
        scene->setNodeRegisterer(&registerer);
    }
    ~SBenchScene()
    {
        // Order matters here: the nodes go first, the scene then lets go of the registerer, and
        // the scene is released by hand. Left to the member destructors, it would be released only
        // after EndThread had run.
        scene->getRootSceneNode()->removeAll();
        scene->setNodeRegisterer(nullptr);
        scene.reset();
        registry.EndThread();
    }
    boost::intrusive_ptr<collada::CMeshSceneNode> addNode(const boost::intrusive_ptr<collada::IMesh>& mesh)
    {
        boost::intrusive_ptr<collada::CMeshSceneNode> node(new collada::CMeshSceneNode(
            mesh, res::SRecord(), 0, core::vector3df(1, 2, 3), core::quaternion(), core::vector3df(2, 2, 2)));
        // The node joins the root before its absolute transformation is worked out, so both
        // benchmarks on the box start with a ready matrix that scales by 2 and moves by (1, 2, 3).
        scene->getRootSceneNode()->addChild(node);
        node->updateAbsolutePosition();
        return node;
    }
    // Keeps the recorded lists from growing across iterations.
    void forget()
    {
        driver->draws.clear();
        driver->transforms.clear();
        driver->bindingRequests.clear();
    }

    // Declared first and so destroyed last, after the driver and scene pointers that follow it.
    brum::ThreadRegistry registry;
    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver;
    boost::intrusive_ptr<scene::CSceneManager> scene;
    CountingRegisterer registerer;
};

constexpr std::uint32_t BoxVertices = 100000;

// A buffer of BoxVertices positions on a spiral.
boost::intrusive_ptr<scene::CMeshBuffer> positionsBuffer(video::IVideoDriver* driver, std::vector<float>& copy)
{
    boost::intrusive_ptr<scene::CMeshBuffer> buffer = scene::buildIndexedMeshBuffer(1, driver, BoxVertices, 3, 4);
    scene::SMappedStream position;
    scene::mapVertexStreams(*buffer, &position, nullptr, nullptr, nullptr, 1);
    copy.resize(3 * BoxVertices);
    for (std::uint32_t v = 0; v < BoxVertices; ++v) {
        // Vertex 317, for example, gets x = 0, y = 106 - 100 = 6 and z = 3.17. Over the whole
        // buffer x runs from 0 to 316, y from -100 to 110 and z from 0 to about 1000.
        const float p[3] = {static_cast<float>(v % 317), static_cast<float>(v % 211) - 100.0f, v * 0.01f};
        std::memcpy(position.at<float>(v), p, sizeof p);
        // The same three floats go into the plain array, at 3 * v, so the node and the loop
        // transform equal input.
        std::memcpy(&copy[3 * v], p, sizeof p);
    }
    // The range covers the whole buffer, with VertexEnd one past the last vertex.
    buffer->PrimitiveStream.VertexStart = 0;
    buffer->PrimitiveStream.VertexEnd = BoxVertices;
    return buffer;
}

void BM_MeshNodeBoxFromVertices(benchmark::State& state)
{
    // Declared before the mesh and the node, so that the scene is torn down after these local
    // references are gone.
    SBenchScene bench;
    boost::intrusive_ptr<BenchMesh> mesh(new BenchMesh);
    std::vector<float> copy;
    mesh->buffers.push_back(positionsBuffer(bench.driver.get(), copy));
    boost::intrusive_ptr<collada::CMeshSceneNode> node = bench.addNode(mesh);
    node->setFlagBits(scene::ESNF_BOX_FROM_VERTICES);
    for (auto _ : state) {
        // Marked dirty again in each iteration; without this, later iterations could time the
        // return of a box that is already worked out.
        node->setFlagBits(scene::ESNF_BOX_DIRTY);
        benchmark::DoNotOptimize(node->getTransformedBoundingBox(0));
    }
    state.SetLabel("peer=BM_TransformPositionsLoop");
}
BENCHMARK(BM_MeshNodeBoxFromVertices);

void BM_TransformPositionsLoop(benchmark::State& state)
{
    SBenchScene bench;
    std::vector<float> positions;
    boost::intrusive_ptr<BenchMesh> mesh(new BenchMesh);
    mesh->buffers.push_back(positionsBuffer(bench.driver.get(), positions));
    // The same transformation as the node's.
    const core::CMatrix4 matrix = bench.addNode(mesh)->getAbsoluteTransformation();
    for (auto _ : state) {
        // The box starts as the first transformed point, and the loop goes on from vertex 1.
        // Starting from a default box could leave in it a point that is not among the vertices.
        core::aabbox3df box(matrix.transformVect(core::vector3df(positions[0], positions[1], positions[2])));
        for (std::uint32_t v = 1; v < BoxVertices; ++v)
            box.addInternalPoint(
                matrix.transformVect(core::vector3df(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2])));
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(BM_TransformPositionsLoop);

constexpr std::uint32_t FrameBuffers = 1000;

boost::intrusive_ptr<BenchMesh> manyBuffers(video::IVideoDriver* driver)
{
    boost::intrusive_ptr<BenchMesh> mesh(new BenchMesh);
    // Each buffer is separate and has four vertices, so the cost per buffer outweighs the cost per
    // vertex.
    for (std::uint32_t i = 0; i < FrameBuffers; ++i)
        mesh->buffers.push_back(scene::buildIndexedMeshBuffer(1, driver, 4, 6, 4));
    return mesh;
}

void BM_MeshNodeFrame(benchmark::State& state)
{
    SBenchScene bench;
    const boost::intrusive_ptr<BenchMesh> mesh = manyBuffers(bench.driver.get());
    boost::intrusive_ptr<collada::CMeshSceneNode> node = bench.addNode(mesh);
    for (auto _ : state) {
        bench.forget();
        // Part 0 is used for registering, and the parts 1 to 1,000 are then drawn in order,
        // standing in for the pass that would follow registration.
        node->onRegisterSceneNode(0);
        for (std::uint32_t i = 1; i <= FrameBuffers; ++i)
            node->render(i);
    }
    // The label holds the other benchmark's name as plain text, so renaming that function means
    // changing this string too.
    state.SetLabel("check=BM_DrawMeshBuffers");
}
BENCHMARK(BM_MeshNodeFrame);

void BM_DrawMeshBuffers(benchmark::State& state)
{
    SBenchScene bench;
    const boost::intrusive_ptr<BenchMesh> mesh = manyBuffers(bench.driver.get());
    for (auto _ : state) {
        // Cleared inside the timed loop here as in BM_MeshNodeFrame, so both times include it.
        bench.forget();
        for (const boost::intrusive_ptr<scene::CMeshBuffer>& buffer : mesh->buffers)
            bench.driver->drawMeshBuffer(buffer);
    }
}
BENCHMARK(BM_DrawMeshBuffers);

} // namespace
