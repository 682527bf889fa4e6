// Growth of a response body and handle lookups, each beside the standard
// container a caller might use instead. A label "peer=<name>" names the
// benchmark that scripts/bench.sh divides by.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "webmoor/HandleManager.h"
#include "webmoor/MutableData.h"

namespace {

constexpr std::size_t kBodyBytes = 4 * 1024 * 1024;

// Piece sizes of 1 to 16 KiB in a fixed pseudo-random order.
const std::vector<std::uint32_t>& Pieces()
{
    // Built once and kept, so both append benchmarks walk the same sequence of sizes.
    static const std::vector<std::uint32_t> pieces = [] {
        std::vector<std::uint32_t> sizes;
        std::uint32_t state = 12345, total = 0;
        while (total < kBodyBytes) {
            state = state * 1103515245u + 12345u;
            // The remainder runs from 0 to 15360, which gives sizes from 1024 to 16384. The shift
            // drops the low eight bits, which repeat in short cycles in this kind of generator.
            std::uint32_t size = 1024 + (state >> 8) % (15 * 1024 + 1);
            // The last piece is cut to what is left, so the sizes add up to exactly kBodyBytes and
            // the reported byte rate is true. It alone may be shorter than 1 KiB.
            if (total + size > kBodyBytes)
                size = static_cast<std::uint32_t>(kBodyBytes - total);
            sizes.push_back(size);
            total += size;
        }
        return sizes;
    }();
    return pieces;
}

void BM_MutableDataAppend(benchmark::State& state)
{
    state.SetLabel("peer=BM_VectorInsert");
    // As long as the largest piece: each append reads from the start of this block, so a bigger
    // piece size in Pieces() needs a bigger source.
    std::vector<char> source(16 * 1024, 'x');
    for (auto _ : state) {
        webmoor::MutableData body(16);
        for (std::uint32_t size : Pieces())
            body.Append(source.data(), size);
        benchmark::DoNotOptimize(body.GetSize());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodyBytes));
}
BENCHMARK(BM_MutableDataAppend);

void BM_VectorInsert(benchmark::State& state)
{
    std::vector<char> source(16 * 1024, 'x');
    for (auto _ : state) {
        // Starts empty in every pass and reserves nothing, so the reallocations are timed together
        // with the copying.
        std::vector<char> body;
        for (std::uint32_t size : Pieces())
            body.insert(body.end(), source.data(), source.data() + size);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodyBytes));
}
BENCHMARK(BM_VectorInsert);

constexpr int kLiveIds = 1000;
constexpr int kLookups = 1000000;

// Never defined here: it serves only as the type argument that names this benchmark's table.
struct BenchTable;

void BM_HandleManagerGetObject(benchmark::State& state)
{
    state.SetLabel("peer=BM_LockedUnorderedMapFind");
    webmoor::HandleTable<BenchTable> table;
    std::vector<std::uint32_t> ids(kLiveIds);
    // Sized up front and never grown, because the table is given the addresses of its elements.
    std::vector<int> objects(kLiveIds);
    for (int i = 0; i < kLiveIds; ++i)
        table.Register(1, static_cast<std::uint32_t>(i + 1), &objects[i], ids[i]);
    for (auto _ : state) {
        void* object = nullptr;
        // One pass is a million lookups, going round the 1000 ids in order 1000 times, so the time
        // reported per iteration covers all of them.
        for (int i = 0; i < kLookups; ++i)
            table.GetObject(ids[i % kLiveIds], object);
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_HandleManagerGetObject);

void BM_LockedUnorderedMapFind(benchmark::State& state)
{
    std::unordered_map<std::uint32_t, void*> table;
    std::mutex mutex;
    std::vector<std::uint32_t> ids(kLiveIds);
    std::vector<int> objects(kLiveIds);
    for (int i = 0; i < kLiveIds; ++i) {
        // The keys come from the handle manager's own MakeId, so the map hashes ids of that form
        // and not plain numbers from 0 to 999.
        ids[i] = webmoor::HandleManager::MakeId(1, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1));
        table[ids[i]] = &objects[i];
    }
    for (auto _ : state) {
        void* object = nullptr;
        for (int i = 0; i < kLookups; ++i) {
            // Taken for each lookup and not once around the loop, so every find pays for a lock
            // and an unlock. No other thread competes for it.
            std::lock_guard<std::mutex> lock(mutex);
            auto found = table.find(ids[i % kLiveIds]);
            if (found != table.end())
                object = found->second;
        }
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_LockedUnorderedMapFind);

} // namespace
