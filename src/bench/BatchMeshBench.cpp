// The batch-mesh pass over 10,000 captured draws of 24 vertices and 36
// indices each, all of one material, into one batch mesh (sort, cut under
// the 16-bit vertex limit, bake positions under each draw's world matrix and
// rebase its indices, then build the mesh's segments and boxes), beside a
// plain memcpy of the same vertex and index bytes into preallocated buffers:
// a self-check (the copy bakes, sorts and cuts nothing), showing what the
// batching costs over moving the bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "RegisterCase.h"
#include "level/BatchMeshFixture.h"
#include "level/CCreateBatchMeshPass.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

namespace {

constexpr int kDraws = 10000;
constexpr std::uint32_t kVertices = 24;
constexpr std::uint32_t kIndices = 36;

struct Captured
{
    Captured()
    {
        const auto material = scene.Material("plain", "s");
        std::vector<float> positions(3 * kVertices);
        for (std::uint32_t v = 0; v < kVertices; ++v)
            positions[3 * v] = float(v);
        std::vector<std::uint16_t> indices(kIndices);
        for (std::uint32_t i = 0; i < kIndices; ++i)
            indices[i] = static_cast<std::uint16_t>(i % kVertices);
        const auto buffer = gametest::TriangleBuffer(scene.driver.get(), positions, indices);
        records = gametest::CapturedDraws(buffer, {material}, kDraws, kVertices, kIndices, [](std::size_t d) {
            zanith::core::CMatrix4 world;
            world.setTranslation(zanith::core::vector3df(float(d), 0, 0));
            return world;
        });
    }

    gametest::BatchScene scene;
    std::vector<zanith::scene::SDrawCompiler::SDrawCall> records;
};

Captured& TheDraws()
{
    static Captured captured;
    return captured;
}

void BatchMeshPass(benchmark::State& state)
{
    Captured& captured = TheDraws();
    std::uint32_t buffers = 0;
    for (auto _ : state) {
        zanith::scene::SDrawCompiler::SCompileData data;
        data.records = captured.records;
        boost::intrusive_ptr<ManualBatchSceneNode::Mesh> mesh(new ManualBatchSceneNode::Mesh());
        zanith::scene::CCreateBatchMeshPass<ManualBatchSceneNode> pass(mesh.get(), nullptr);
        pass.compile(captured.scene.scene.get(), &data, 0);
        buffers = mesh->getMeshBufferCount();
        benchmark::DoNotOptimize(mesh->getBoundingBox());
    }
    if (buffers != 4)
        state.SkipWithError("the draws were not baked into four buffers");
}

void PlainCopy(benchmark::State& state)
{
    std::vector<std::uint8_t> vertexSource(kVertices * 12, 1), indexSource(kIndices * 2, 2);
    std::vector<std::uint8_t> vertices(std::size_t(kDraws) * vertexSource.size());
    std::vector<std::uint8_t> indices(std::size_t(kDraws) * indexSource.size());
    // The buffers escape, so the copies into them are kept: without this
    // the compiler drops them and the case times an empty loop.
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
    for (auto _ : state) {
        for (int d = 0; d < kDraws; ++d) {
            std::memcpy(vertices.data() + std::size_t(d) * vertexSource.size(), vertexSource.data(),
                        vertexSource.size());
            std::memcpy(indices.data() + std::size_t(d) * indexSource.size(), indexSource.data(), indexSource.size());
        }
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("BatchMesh/pass_10000_draws_of_24_vertices", BatchMeshPass,
                                "BatchMesh/plain_copy_10000_draws", nullptr, benchmark::kMillisecond);
    benchsupport::Register("BatchMesh/plain_copy_10000_draws", PlainCopy, "", nullptr, benchmark::kMillisecond);
    return true;
}();

} // namespace
