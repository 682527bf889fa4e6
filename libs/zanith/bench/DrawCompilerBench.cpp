// Compiling 10,000 nodes through the draw compiler (every draw recorded),
// beside the same registration and draws into the recording test driver.

#include "RecordingVideoDriver.h"
#include "SceneTestNodes.h"

#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/SDrawCompiler.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zanith;

namespace {

constexpr int NodeCount = 10000;

// Registers in the solid pass and draws one triangle list.
class DrawingNode : public test::TestNode
{
public:
    // The streams are shared by reference count among the nodes, while each node keeps its own
    // copy of the primitive description.
    DrawingNode(const boost::intrusive_ptr<video::CVertexStreams>& streams, const video::CPrimitiveStream& primitives)
        : TestNode("node"), streams(streams), primitives(primitives)
    {
    }
    bool onRegisterSceneNode(std::uint32_t part) override
    {
        // Only announces the node for the solid pass; the draw itself waits until render is
        // called.
        getSceneManager()->getNodeRegisterer()->registerNodeForRendering(
            this, part, nullptr, 1, scene::ERP_SOLID, nullptr, scene::INodeRegisterer::NodeRenderingLayer);
        return true;
    }
    void render(std::uint32_t) override
    {
        // The driver is asked for at each call and not kept in the node, so the same nodes can be
        // drawn under either compiler.
        video::IVideoDriver* driver = getSceneManager()->getCurrentVideoDriver();
        // The world transform is driver state, so it has to be set before the draw that is to use
        // it.
        driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
        driver->drawPrimitives(*streams, primitives, 0);
    }
    boost::intrusive_ptr<video::CVertexStreams> streams;
    video::CPrimitiveStream primitives;
};

// The least compiler: draws into a driver that does not record.
struct SPlainCompiler : scene::IBatchCompiler
{
    void runPasses() override {}
    video::IVideoDriver* getDriver() override { return driver; }
    void onSegmentCompiled(scene::SSegmentCompileInfo&) override {}
    void onEndOfBatch(scene::CMeshBuffer*, video::CMaterial*) override {}
    void onStartOfBatch(boost::intrusive_ptr<video::CMaterial>&) override {}
    // Not owned, and null until the caller sets it; that must happen before the compiler is passed
    // to compileNodes.
    video::IVideoDriver* driver = nullptr;
};

struct SScene
{
    SScene()
        : driver(videotest::makeInitialisedDriver()),
          scene(new scene::CSceneManager(driver.get(), nullptr, new scene::CSceneGraphCuller))
    {
        const boost::intrusive_ptr<video::CVertexStreams> streams =
            video::CVertexStreams::allocate((1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL));
        // One description serves all nodes: 36 indices make 12 triangles over 24 vertices, the
        // counts of a box with four vertices to a face.
        video::CPrimitiveStream primitives;
        primitives.IndexType = video::EIT_16BIT;
        primitives.PrimitiveType = video::EPT_TRIANGLES;
        primitives.IndexCount = 36;
        primitives.VertexEnd = 24;
        for (int i = 0; i < NodeCount; ++i) {
            boost::intrusive_ptr<DrawingNode> node(new DrawingNode(streams, primitives));
            // Lays the nodes out on a grid of 100 by 100; node 1234 stands at x = 34, z = 12.
            node->setPosition(core::vector3df(float(i % 100), 0, float(i / 100)));
            scene->getRootSceneNode()->addChild(node);
            node->updateAbsolutePosition();
            nodes.push_back(node);
        }
    }
    boost::intrusive_ptr<videotest::RecordingDriver> driver;
    boost::intrusive_ptr<scene::CSceneManager> scene;
    // The list handed to both compilers. Being the last member, it is released before the scene
    // and the driver.
    std::vector<scene::ISceneNode::Ptr> nodes;
};

SScene& sceneOf()
{
    // Built on the first call and then shared, so the 10,000 nodes are made once, outside the
    // timed loops, however often the benchmark functions are run.
    static SScene s;
    return s;
}

void BM_DrawCompilerCompileNodes(benchmark::State& state)
{
    SScene& s = sceneOf();
    for (auto _ : state) {
        // A new compiler for each iteration keeps records from one compile out of the next; making
        // and destroying it is part of the measured time.
        boost::intrusive_ptr<scene::SDrawCompiler> compiler(new scene::SDrawCompiler(s.scene.get(), s.driver.get()));
        compiler->compileNodes(s.nodes);
        benchmark::DoNotOptimize(compiler->getCompileData().records.size());
    }
    state.SetItemsProcessed(state.iterations() * NodeCount);
    // The plain compiler drawing into the recording test driver is our own code beside our own code: a self-check.
    state.SetLabel("check=BM_RecordingDriverCompileNodes");
}
BENCHMARK(BM_DrawCompilerCompileNodes)->Unit(benchmark::kMillisecond);

void BM_RecordingDriverCompileNodes(benchmark::State& state)
{
    SScene& s = sceneOf();
    SPlainCompiler compiler;
    compiler.driver = s.driver.get();
    for (auto _ : state) {
        // Batching is requested through an object that lives for one iteration, so its set-up and
        // its end are timed along with the compile.
        const video::SScopedDriverFeature batching(s.driver.get(), video::IVideoDriver::EVDF_BATCHING, true);
        s.scene->compileNodes(s.nodes, &compiler);
    }
    state.SetItemsProcessed(state.iterations() * NodeCount);
}
BENCHMARK(BM_RecordingDriverCompileNodes)->Unit(benchmark::kMillisecond);

} // namespace
