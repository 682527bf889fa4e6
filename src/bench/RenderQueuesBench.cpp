// The level scene's render queues: 10,000 registrations spread over the
// game layers of both passes, then every one of the 18 queues sorted and
// drawn through the draw routine into the recording driver, beside a plain
// list of the same entries sorted by one precomputed 64-bit state key and
// drawn by a plain loop; and the transparent regrouping of 2,048 entries
// beside a sort of the same entries by their state key alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "level/CustomSceneManager.h"
#include "level/LevelSceneDriver.h"
#include "level/RenderMaterials.h"
#include "level/RenderQueues.h"
#include "level/RenderSortContext.h"
#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelSceneFixture.h"

namespace {

constexpr std::size_t kNodes = 1000;
constexpr std::size_t kRegistrationsPerNode = 10;
constexpr std::size_t kMaterials = 16;
// Flag words of the five layers registration fills.
constexpr std::uint32_t kLayerFlags[] = {0x10, 0x30, 0x20, 0x4000, 0x8000};

class CountingNode : public gametest::KitMeshNode
{
public:
    CountingNode() : KitMeshNode("n") {}
    void render(std::uint32_t part) override { draws += part; }
    std::uint64_t draws = 0;
};

// Nodes at distinct places with game user data, materials of a few states,
// and a camera at the origin.
struct Scene
{
    Scene()
    {
        AKLogger::s_akLogLevel = 4;
        gametest::PlaceCamera(scene, {0, 0, 0});
        scene.updateActiveCamera();
        for (std::size_t i = 0; i < kMaterials; ++i)
            materials.push_back(kit.Make("m", static_cast<std::uint16_t>(1 + i % 4), i % 2 == 1, 1 + i % 3));
        for (std::size_t i = 0; i < kNodes; ++i) {
            boost::intrusive_ptr<CountingNode> node(new CountingNode());
            auto* data = new SceneObject::UserData(0);
            data->m_flags = kLayerFlags[i % 5];
            node->setUserData(data);
            node->Add(gametest::KitMeshBuffer(level.driver.get(), {}));
            node->setPosition(zanith::core::vector3df(static_cast<float>(i % 37) * 10.0f, 0.0f,
                                                      static_cast<float>(i % 101) * 10.0f + 20.0f));
            node->updateAbsolutePosition();
            nodes.push_back(node);
        }
    }
    zanith::video::CMaterial* MaterialOf(std::size_t i, std::size_t r) const
    {
        return materials[(i * 7 + r) % kMaterials].get();
    }
    std::uint32_t PassOf(std::size_t r) const { return r % 2 ? 9 : 4; }

    gametest::LevelScene level;
    CustomSceneManager& scene = *level.scene;
    gametest::RenderMaterials kit{level.driver.get()};
    std::vector<boost::intrusive_ptr<zanith::video::CMaterial>> materials;
    std::vector<boost::intrusive_ptr<CountingNode>> nodes;
};

void BM_RegisterAndDrawQueues(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kNodes; ++i)
            for (std::size_t r = 0; r < kRegistrationsPerNode; ++r)
                s.scene.registerNodeForRendering(s.nodes[i].get(), 0, s.MaterialOf(i, r), 1, s.PassOf(r), nullptr,
                                                 zanith::scene::INodeRegisterer::NodeRenderingLayer);
        for (std::uint32_t layer = 0; layer < CustomSceneManager::k_gameLayerCount; ++layer) {
            s.scene.DrawPass4Queue(layer);
            s.scene.DrawPass9Queue(layer);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kNodes * kRegistrationsPerNode));
    // A sort by one precomputed key and a plain draw loop leave out the game's orders, the batching switches and the
    // material preparation: less work, a self-check.
    state.SetLabel("check=BM_SortByKeyAndDraw");
}

void BM_SortByKeyAndDraw(benchmark::State& state)
{
    Scene s;
    struct Keyed
    {
        std::uint64_t key;
        zanith::scene::ISceneNode* node;
        std::uint32_t part;
    };
    std::vector<Keyed> list;
    list.reserve(kNodes * kRegistrationsPerNode);
    for (auto _ : state) {
        list.clear();
        for (std::size_t i = 0; i < kNodes; ++i)
            for (std::size_t r = 0; r < kRegistrationsPerNode; ++r)
                list.push_back({GetMaterialStateKey(s.MaterialOf(i, r)), s.nodes[i].get(), 1});
        std::sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (const Keyed& entry : list)
            entry.node->getRenderable()->render(entry.part);
        s.level.driver->flushBatch();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kNodes * kRegistrationsPerNode));
}

std::vector<TransparentRenderEntry> TransparentList(const Scene& s)
{
    std::vector<TransparentRenderEntry> list;
    for (std::size_t i = 0; list.size() < RenderSortContext::k_maxRecords; ++i) {
        TransparentRenderEntry entry;
        entry.node = s.nodes[i % kNodes].get();
        entry.renderData = 1;
        entry.material = s.MaterialOf(i, i / kNodes);
        entry.layer = 0;
        entry.distance = static_cast<float>(RenderSortContext::k_maxRecords - list.size()) * 10.0f;
        list.push_back(entry);
    }
    return list;
}

void BM_RenderSortContextBuild(benchmark::State& state)
{
    Scene s;
    const std::vector<TransparentRenderEntry> list = TransparentList(s);
    RenderSortContext context(&s.scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(context.Build(list).data());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
    // A sort by the state key alone leaves out the screen-space regrouping: less work, a self-check.
    state.SetLabel("check=BM_SortTransparentByKey");
}

void BM_SortTransparentByKey(benchmark::State& state)
{
    Scene s;
    const std::vector<TransparentRenderEntry> list = TransparentList(s);
    std::vector<TransparentRenderEntry> out;
    for (auto _ : state) {
        out = list;
        std::stable_sort(out.begin(), out.end(), [](const TransparentRenderEntry& a, const TransparentRenderEntry& b) {
            return GetMaterialStateKey(a.material) < GetMaterialStateKey(b.material);
        });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}

BENCHMARK(BM_RegisterAndDrawQueues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortByKeyAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSortContextBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortTransparentByKey)->Unit(benchmark::kMicrosecond);

} // namespace
