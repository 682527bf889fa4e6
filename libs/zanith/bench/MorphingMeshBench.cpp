// Blending one morphing-mesh buffer of 10,000 vertices with four targets
// (positions and normals, relative method) beside a plain loop computing the
// same weighted sums over arrays of the same layout.

#include "DrawRecordingDriver.h"
#include "MorphingMeshFiles.h"
#include "TempFolder.h"

#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CMorphingMesh.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/CBrumFileSystem.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zanith;

namespace {

// Sets a morphing mesh's blend against plain sums of the same size. SScene writes a small database
// to a temporary folder, opens it through the engine's file system and creates the mesh from its
// controller. The mesh case calls blendBuffer on the first buffer again and again. The plain case
// needs no scene: it fills its own arrays and shares just the vertex count and the weights.
constexpr std::uint32_t Vertices = 10000;
constexpr float Weights[4] = {0.1f, 0.2f, 0.3f, 0.4f};

struct SScene
{
    SScene()
    {
        registry.StartThread();
        frameworkFs.SetDataPath(folder.path("").c_str());
        driver->fileSystem = fileSystem.get();
        morphtest::MorphSpec spec;
        spec.method = 1;
        // Five geometries of equal size: number 0 is the base, and 1 to 4 are the targets named in
        // the next line.
        spec.geometryVertices.assign(5, Vertices);
        spec.targets = {1, 2, 3, 4};
        spec.weights.assign(Weights, Weights + 4);
        folder.write("morph.bsdb", morphtest::buildMorphDatabase(spec).buildText());
        // Opened by name, so the data path must be set and the file written before this line.
        database = collada::CColladaDatabase("morph.bsdb");
        root = factory.createRootSceneNode(database);
        // The cast gives null when the controller is of another type, which the benchmark checks
        // before its loop.
        mesh = boost::dynamic_pointer_cast<collada::CMorphingMesh>(
            database.createController(driver.get(), database.findController("morph"), root.get()));
        if (mesh)
            mesh->setBufferUsage(driver.get(), false, {2, 2, true}, nullptr);
    }
    // Members are destroyed after this body, which would be after EndThread. Clearing mesh, root
    // and database by hand releases them while the thread is still registered.
    ~SScene()
    {
        mesh = nullptr;
        root = nullptr;
        database = collada::CColladaDatabase(boost::intrusive_ptr<collada::CResFile>());
        registry.EndThread();
    }

    // The order matters: frameworkFs is handed to fileSystem, and fileSystem to manager, so each
    // must be built before the next and destroyed after it.
    brum::ThreadRegistry registry;
    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    collada::CColladaFactory factory;
    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver{videotest::makeDrawRecordingDriver()};
    collada::CColladaDatabase database{boost::intrusive_ptr<collada::CResFile>()};
    boost::intrusive_ptr<collada::CRootSceneNode> root;
    boost::intrusive_ptr<collada::CMorphingMesh> mesh;
};

void BM_MorphBlendBuffer(benchmark::State& state)
{
    SScene scene;
    if (!scene.mesh || !scene.mesh->getMeshBuffer(0)) {
        state.SkipWithError("no morphing mesh");
        return;
    }
    for (auto _ : state) {
        scene.mesh->blendBuffer(0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Vertices);
    state.SetLabel("peer=BM_PlainWeightedSums");
}

// Interleaved positions and normals (24 bytes a vertex) in five sources and
// the output, as the mesh's buffers hold them.
void BM_PlainWeightedSums(benchmark::State& state)
{
    // Six floats a vertex make 60,000 floats per source.
    std::vector<std::vector<float>> sources(5, std::vector<float>(Vertices * 6));
    for (std::uint32_t s = 0; s < 5; ++s)
        for (std::uint32_t i = 0; i < Vertices * 6; ++i)
            sources[s][i] = float((i * 7 + s) % 101) * 0.01f;
    std::vector<float> output(Vertices * 6);
    for (auto _ : state) {
        // The base goes in at full weight and the targets are added on top, as offsets. For i = 0
        // the sources hold 0, 0.01, 0.02, 0.03 and 0.04, so the result is 0.001 + 0.004 + 0.009 +
        // 0.016 = 0.03.
        for (std::uint32_t i = 0; i < Vertices * 6; ++i)
            output[i] = sources[0][i];
        for (std::uint32_t k = 0; k < 4; ++k) {
            const float w = Weights[k];
            // Source 0 is the base, so weight k belongs to source k + 1.
            const float* in = sources[k + 1].data();
            for (std::uint32_t i = 0; i < Vertices * 6; ++i)
                output[i] += w * in[i];
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Vertices);
}

} // namespace

BENCHMARK(BM_MorphBlendBuffer);
BENCHMARK(BM_PlainWeightedSums);
