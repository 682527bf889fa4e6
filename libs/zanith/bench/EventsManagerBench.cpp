// One simulated frame of 1,000 events managers over blocks of 64 millisecond keys,
// beside a plain binary search over the same key arrays.

#include "SceneDatabaseBuilder.h"
#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/res/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

constexpr int Managers = 1000;
constexpr int Keys = 64;

void count(const scene::SAnimationEvent*, void* userData) { ++*static_cast<int*>(userData); }

struct SBlocks
{
    SBlocks()
    {
        SceneDatabaseBuilder b;
        std::vector<SceneDatabaseBuilder::Record> blocks;
        for (int m = 0; m < Managers; ++m) {
            const auto block = b.add(24);
            b.u32(block, 0, 4);
            b.u32(block, 8, Keys);
            const auto array = b.add(4 * Keys);
            std::vector<std::int32_t> values;
            for (int k = 0; k < Keys; ++k) {
                b.i32(array, 4 * k, k * 100 + m % 7);
                values.push_back(k * 100 + m % 7);
            }
            keys.push_back(values);
            b.relative(block, 12, array);
            const auto lists = b.table(block, 16, Keys, 8);
            for (int k = 0; k < Keys; ++k) {
                const auto names = b.table(lists + 8 * k, 0, 1, 4);
                b.string(names, 0, "event");
            }
            blocks.push_back(block);
        }
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        for (auto block : blocks)
            managers.push_back(new collada::CEventsManager(&count, &fired, file.getRoot().advance(block, 24)));
    }

    Bytes bytes;
    res::File file;
    int fired = 0;
    std::vector<boost::intrusive_ptr<collada::CEventsManager>> managers;
    std::vector<std::vector<std::int32_t>> keys;
};

SBlocks& blocks()
{
    static SBlocks instance;
    return instance;
}

void BM_EventsManagerUpdate(benchmark::State& state)
{
    state.SetLabel("check=BM_KeyBinarySearch");
    SBlocks& s = blocks();
    float time = 0;
    for (auto _ : state) {
        const float next = time + 33.f > 6400.f ? 0.f : time + 33.f;
        for (auto& manager : s.managers)
            manager->update(time, next, 0.f, 6400.f);
        time = next;
    }
    benchmark::DoNotOptimize(s.fired);
    state.SetItemsProcessed(state.iterations() * Managers);
    state.SetLabel("check=BM_KeyBinarySearch");
}
BENCHMARK(BM_EventsManagerUpdate);

void BM_KeyBinarySearch(benchmark::State& state)
{
    SBlocks& s = blocks();
    float time = 0;
    int found = 0;
    for (auto _ : state) {
        const float next = time + 33.f > 6400.f ? 0.f : time + 33.f;
        for (const auto& keys : s.keys) {
            auto first = std::upper_bound(keys.begin(), keys.end(), static_cast<std::int32_t>(time));
            auto last = std::upper_bound(keys.begin(), keys.end(), static_cast<std::int32_t>(next));
            found += static_cast<int>(last - first);
        }
        time = next;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * Managers);
}
BENCHMARK(BM_KeyBinarySearch);

} // namespace
