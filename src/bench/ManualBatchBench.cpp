// The room batch's frame over 10,000 compiled segments of 36 indices in 20
// buffers: a visibility walk registers 5,000 of them and the index buffer is
// rewritten front to back, the two visible sets alternating so that every
// frame rewrites; beside a plain memcpy of the same index bytes, segment by
// segment, into a preallocated buffer: the difference is what registering,
// comparing the sets and sorting cost over moving the bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "RegisterCase.h"
#include "level/BatchMeshFixture.h"
#include "level/CCreateBatchMeshPass.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/os/Timer.h"

namespace {

constexpr int kDraws = 10000;
constexpr int kBuffers = 20;
constexpr std::uint32_t kVertices = 24;
constexpr std::uint32_t kIndices = 36;

// The node with its rewrite reachable, as the first render of a frame runs it.
class FrameNode : public ManualBatchSceneNode
{
public:
    using ManualBatchSceneNode::ManualBatchSceneNode;
    using ManualBatchSceneNode::rebuildIndexBuffer;
};

struct Batched
{
    Batched()
    {
        scene.driver->hostBuffers = true;
        std::vector<boost::intrusive_ptr<zanith::video::CMaterial>> materials;
        for (int m = 0; m < kBuffers; ++m) {
            materials.push_back(scene.Material("plain", "s"));
            materials.back()->setParameter(0, 0u, zanith::core::vector4df(float(m), 0, 0, 1));
        }
        std::vector<float> positions(3 * kVertices);
        for (std::uint32_t v = 0; v < kVertices; ++v)
            positions[3 * v] = float(v);
        std::vector<std::uint16_t> indices(kIndices);
        for (std::uint32_t i = 0; i < kIndices; ++i)
            indices[i] = static_cast<std::uint16_t>(i % kVertices);
        const auto buffer = gametest::TriangleBuffer(scene.driver.get(), positions, indices);
        zanith::scene::SDrawCompiler::SCompileData data;
        // A grid of 100 x 100 draws.
        data.records = gametest::CapturedDraws(buffer, materials, kDraws, kVertices, kIndices, [](std::size_t d) {
            zanith::core::CMatrix4 world;
            world.setTranslation(zanith::core::vector3df(float(d % 100), 0, float(d / 100)));
            return world;
        });
        boost::intrusive_ptr<ManualBatchSceneNode::Mesh> mesh(new ManualBatchSceneNode::Mesh());
        node = new FrameNode(-1, scene.driver, mesh);
        zanith::scene::CCreateBatchMeshPass<ManualBatchSceneNode> pass(mesh.get(), nullptr);
        pass.compile(scene.scene.get(), &data, 0);
        node->onMeshUpdated();
        for (std::uint32_t id = 0; id < mesh->getSegmentTableSize(); ++id)
            if (mesh->getSegment(id))
                (id % 2 ? odd : even).push_back(id);
    }

    gametest::BatchScene scene;
    boost::intrusive_ptr<FrameNode> node;
    std::vector<std::uint32_t> even, odd;
};

Batched& TheBatch()
{
    static Batched batched;
    return batched;
}

void RegisterAndRewrite(benchmark::State& state)
{
    Batched& batch = TheBatch();
    std::uint32_t tick = 1;
    for (auto _ : state) {
        zanith::os::Timer::TickCount = ++tick;
        for (const std::uint32_t id : tick % 2 ? batch.odd : batch.even)
            batch.node->onRegisterSceneNode(id);
        batch.node->rebuildIndexBuffer();
        benchmark::DoNotOptimize(batch.node->GetIndexBufferSelect());
    }
    if (batch.node->GetBatchMesh()->getMeshBufferCount() != kBuffers || batch.even.size() != kDraws / 2)
        state.SkipWithError("the draws were not compiled into 20 buffers of 10,000 segments");
}

void PlainCopy(benchmark::State& state)
{
    std::vector<std::uint8_t> source(std::size_t(kDraws) * kIndices * 2, 1);
    std::vector<std::uint8_t> target(std::size_t(kDraws / 2) * kIndices * 2);
    std::uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        benchmark::DoNotOptimize(source.data());
        benchmark::DoNotOptimize(target.data());
        for (int s = 0; s < kDraws / 2; ++s)
            std::memcpy(target.data() + std::size_t(s) * kIndices * 2,
                        source.data() + std::size_t(2 * s + frame % 2) * kIndices * 2, kIndices * 2);
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    // The copy moves the bytes without registering, comparing or sorting: less work, a self-check.
    benchsupport::RegisterCheck("ManualBatch/register_and_rewrite_5000_of_10000_segments", RegisterAndRewrite,
                                "ManualBatch/plain_copy_5000_segments", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("ManualBatch/plain_copy_5000_segments", PlainCopy, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
