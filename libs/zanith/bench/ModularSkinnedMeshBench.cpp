// One frame of a modular skinned mesh whose 8 modules skin on the processor
// into one combined group (preparation, which lends the frame's storage and
// has every module skin straight into it, and the hand-back after drawing),
// beside the same 8 modules skinning their own buffers directly, with no
// preparation or hand-back (a self-check: both times, no ratio).

#include "DrawRecordingDriver.h"
#include "ModularModuleFakes.h"

#include "zanith/collada/animation/CModularSkinnedMesh.h"
#include "zanith/collada/CResFile.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zanith;
using namespace modulartest;

namespace {

// Compares skinning through a combined mesh with skinning the same modules one by one.
// SModularScene makes one material, gives each fake module a buffer with it and joins the modules
// in a mesh. The first case drives that mesh through prepare and drawn calls, and the second goes
// past it to the modules. Each case builds its own scene before its loop.
constexpr std::uint32_t Modules = 8;
constexpr std::uint32_t VerticesPerModule = 2000;

struct SModularScene
{
    SModularScene() : driver(videotest::makeDrawRecordingDriver())
    {
        const boost::intrusive_ptr<video::IShader> shader(new MaskShader(1, driver.get(), P | N | UV | W | J));
        const boost::intrusive_ptr<video::CMaterialRenderer> renderer = materialtest::buildRenderer(
            driver.get(), "bench", {materialtest::param("tint", video::ESPT_CONSTANT, video::ESPVT_FLOAT4)},
            {{"main", {{shader, {}, false}}}});
        const boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(renderer, "m", 0);
        const collada::CColladaDatabase database((boost::intrusive_ptr<collada::CResFile>()));
        std::vector<boost::intrusive_ptr<collada::IMesh>> list;
        for (std::uint32_t m = 0; m < Modules; ++m) {
            boost::intrusive_ptr<FakeModule> module(new FakeModule(database, "module", true));
            module->addBuffer(driver.get(), {material, VerticesPerModule, 3 * VerticesPerModule, nullptr});
            module->logCalls = false;
            // The scene keeps its own references, so that the direct case can reach the modules
            // without the mesh; the list is local to the constructor.
            modules.push_back(module);
            list.push_back(module);
        }
        mesh = new collada::CModularSkinnedMesh(database, 0, res::SRecord(), nullptr, true,
                                                collada::CColladaFactory::SSkinnedBufferConfig(), true);
        mesh->setModuleMeshes(list.data(), Modules);
    }

    // Declared first and therefore released last, after the modules and the mesh that were built
    // with it.
    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver;
    std::vector<boost::intrusive_ptr<FakeModule>> modules;
    boost::intrusive_ptr<collada::CModularSkinnedMesh> mesh;
};

void BM_ModularSoftwareGroupFrame(benchmark::State& state)
{
    SModularScene scene;
    // The loop handles buffer 0 alone, while the item count assumes all eight modules. With
    // several groups the count would be too high, and with none there would be no buffer 0.
    if (scene.mesh->getMeshBufferCount() != 1) {
        state.SkipWithError("the modules did not form one group");
        return;
    }
    for (auto _ : state) {
        const std::uint32_t answer = scene.mesh->onPrepareBuffer(1, scene.driver.get(), 0);
        benchmark::DoNotOptimize(answer);
        // Closes the prepare call above for the same buffer; the two must stay paired within each
        // frame.
        scene.mesh->onBufferDrawn(scene.driver.get(), 0);
    }
    // An item is one vertex: 8 * 2000 = 16,000 per frame.
    state.SetItemsProcessed(state.iterations() * Modules * VerticesPerModule);
    state.SetLabel("check=BM_DirectModuleSkinning");
}
BENCHMARK(BM_ModularSoftwareGroupFrame);

void BM_DirectModuleSkinning(benchmark::State& state)
{
    SModularScene scene;
    for (auto _ : state) {
        for (const boost::intrusive_ptr<FakeModule>& module : scene.modules)
            module->skinBuffer(0);
        // Makes the compiler treat the skinned vertices as read, so the writes have to happen.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Modules * VerticesPerModule);
}
BENCHMARK(BM_DirectModuleSkinning);

} // namespace
