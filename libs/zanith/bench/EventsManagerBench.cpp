// One simulated frame of 1,000 events managers over blocks of 64 millisecond keys,
// beside a plain loop doing the same work: two binary searches over the same key
// arrays and, for each key passed, an event handed to the same callback through
// a function pointer.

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

// The user data must point to an int; the event itself is not looked at, which keeps the
// callback's own cost small.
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
            // The key count has to agree with the length of the key array linked at offset 12 and
            // of the table at offset 16.
            b.u32(block, 8, Keys);
            const auto array = b.add(4 * Keys);
            std::vector<std::int32_t> values;
            for (int k = 0; k < Keys; ++k) {
                // Keys rise by 100, shifted by m % 7: manager 8 gets 1, 101 and so on up to 6301.
                // They must stay ascending for the binary searches.
                b.i32(array, 4 * k, k * 100 + m % 7);
                values.push_back(k * 100 + m % 7);
            }
            keys.push_back(values);
            b.relative(block, 12, array);
            const auto lists = b.table(block, 16, Keys, 8);
            for (int k = 0; k < Keys; ++k) {
                // Each 8-byte entry of the table leads to a list of its own with a single name.
                const auto names = b.table(lists + 8 * k, 0, 1, 4);
                b.string(names, 0, "event");
            }
            blocks.push_back(block);
        }
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        // Each manager keeps counting into fired through its address, so this object must not move
        // once built.
        for (auto block : blocks)
            managers.push_back(new collada::CEventsManager(&count, &fired, file.getRoot().advance(block, 24)));
    }

    // Declared ahead of the file and the managers, so it is destroyed after both.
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
    state.SetLabel("peer=BM_PlainEventDispatch");
    SBlocks& s = blocks();
    float time = 0;
    for (auto _ : state) {
        // Steps of 33 reach 6369; the next would be 6402, past the end, so time returns to 0 and
        // that update crosses the wrap.
        const float next = time + 33.f > 6400.f ? 0.f : time + 33.f;
        for (auto& manager : s.managers)
            manager->update(time, next, 0.f, 6400.f);
        time = next;
    }
    benchmark::DoNotOptimize(s.fired);
    state.SetItemsProcessed(state.iterations() * Managers);
}
BENCHMARK(BM_EventsManagerUpdate);

void BM_PlainEventDispatch(benchmark::State& state)
{
    SBlocks& s = blocks();
    // Volatile makes the pointer be read again for each call, so the compiler cannot inline count
    // and drop the indirect call.
    scene::AnimationEventsCallback volatile callback = &count;
    const char* const name = "event";
    int fired = 0;
    float time = 0;
    for (auto _ : state) {
        const float next = time + 33.f > 6400.f ? 0.f : time + 33.f;
        for (const auto& keys : s.keys) {
            // Keys after from and up to to, as the managers pass them; at the
            // end of the range the timeline wraps and passes two stretches.
            auto fire = [&](float from, float to, float reference) {
                // With keys at 0, 100, 200, a step from 99 to 132 searches for 98 and 132 and
                // finds only key 100. Its event carries 132 - 100 = 32, the time since the key.
                auto first = std::upper_bound(keys.begin(), keys.end(), static_cast<std::int32_t>(from));
                auto last = std::upper_bound(keys.begin(), keys.end(), static_cast<std::int32_t>(to));
                for (auto key = first; key < last; ++key) {
                    scene::SAnimationEvent event{reference - static_cast<float>(*key), name};
                    callback(&event, &fired);
                }
            };
            if (time <= next) {
                fire(time - 1.f, next, next);
            } else {
                // The reference runs on past the end so that times since a key stay positive
                // across the wrap. The second stretch starts at -1 so that a key at 0 is included.
                fire(time - 1.f, 6400.f, 6400.f + next);
                fire(-1.f, next, next);
            }
        }
        time = next;
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * Managers);
}
BENCHMARK(BM_PlainEventDispatch);

} // namespace
