// The player's base types beside what the C and C++ libraries offer for the
// same work: the pools beside glibc malloc, the case-insensitive member table
// beside std::unordered_map (a self-check: the table's keys keep their hash,
// the map hashes every lookup), String copies beside std::string.
#include "vantle/core/String.h"
#include "vantle/core/StringI.h"
#include "vantle/core/string_hash.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Each pair of benchmarks puts one workload through a player type and through its standard
// counterpart. The inputs come from generators with fixed seeds and are built once, in the statics
// of mix() and members(), so both sides of a pair get identical data. runMix and copyStrings hold
// the timed loops that the allocator and string pairs share, while the two look-up benchmarks each
// fill their own table before timing starts.
constexpr int kOperations = 1000000;
// Must not exceed kOperations, because runMix takes the sizes of its first kLive blocks from the
// same list.
constexpr int kLive = 10000;
constexpr int kMembers = 10000;

struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
// Defined above the BENCHMARK registrations, which are statics initialised after it, so the
// library is started before a benchmark can run.
const PlayerStarted s_started;

// One random mix of sizes (1 to 32 bytes) and of which live block each
// operation replaces, shared by both allocators.
struct AllocationMix
{
    std::vector<std::size_t> sizes;
    std::vector<int> slots;
    AllocationMix()
    {
        // The standard fixes this engine's sequence for a given seed, and the remainders are taken
        // from it directly, so sizes and slots repeat from run to run.
        std::mt19937 random(17);
        for (int i = 0; i < kOperations; ++i) {
            sizes.push_back(1 + random() % 32);
            slots.push_back(int(random() % kLive));
        }
    }
};
const AllocationMix& mix()
{
    static const AllocationMix m;
    return m;
}

// One iteration fills kLive slots, replaces a block kOperations times and then empties the slots:
// 1,010,000 allocations and as many frees. Nothing stays allocated between iterations.
template <class Alloc, class Free> void runMix(benchmark::State& state, Alloc alloc, Free release)
{
    const AllocationMix& m = mix();
    std::vector<void*> live(kLive);
    // heapFree takes the block's size, so the size each live block was allocated with is
    // remembered beside it.
    std::vector<std::size_t> liveSizes(kLive);
    for (auto _ : state) {
        for (int i = 0; i < kLive; ++i) {
            liveSizes[i] = m.sizes[i];
            live[i] = alloc(liveSizes[i]);
        }
        for (int i = 0; i < kOperations; ++i) {
            int slot = m.slots[i];
            // The old block is released with its old size before that entry is overwritten.
            // Releasing first also keeps the number of live blocks at or below kLive.
            release(live[slot], liveSizes[slot]);
            liveSizes[slot] = m.sizes[i];
            live[slot] = alloc(liveSizes[slot]);
            benchmark::DoNotOptimize(live[slot]);
        }
        for (int i = 0; i < kLive; ++i)
            release(live[i], liveSizes[i]);
    }
}

void BM_HeapAllocFree(benchmark::State& state)
{
    runMix(state, [](std::size_t n) { return vantle::heapAlloc(n); },
        [](void* p, std::size_t n) { vantle::heapFree(p, n); });
    state.SetLabel("peer=BM_MallocFree");
}
BENCHMARK(BM_HeapAllocFree)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_MallocFree(benchmark::State& state)
{
    runMix(state, [](std::size_t n) { return std::malloc(n); }, [](void* p, std::size_t) { std::free(p); });
}
BENCHMARK(BM_MallocFree)->Unit(benchmark::kMillisecond)->Repetitions(9);

// Member names as movies spell them, and the same names in other cases for
// the lookups.
struct MemberNames
{
    std::vector<std::string> names;
    std::vector<std::string> lookups;
    MemberNames()
    {
        std::mt19937 random(5);
        for (int i = 0; i < kMembers; ++i) {
            // The number keeps names distinct even when case is ignored: 3 gives
            // "member_3onRelease" and 4 gives "member_4Clip".
            std::string name = "member_" + std::to_string(i) + (i % 3 ? "Clip" : "onRelease");
            names.push_back(name);
            // Each character draws a random number and is put in upper case about half the time.
            // Digits and the underscore stay as they are, so the result differs from the name in
            // case alone.
            for (char& c : name)
                c = char(random() % 2 ? std::toupper(static_cast<unsigned char>(c)) : c);
            lookups.push_back(name);
        }
    }
};
const MemberNames& members()
{
    static const MemberNames m;
    return m;
}

void BM_StringiHashLookup(benchmark::State& state)
{
    const MemberNames& m = members();
    vantle::stringi_hash<int> table;
    for (int i = 0; i < kMembers; ++i)
        table.add(vantle::StringI(m.names[i].c_str()), i);
    // The keys are built once, outside the timed loop, and reused in each iteration.
    std::vector<vantle::StringI> keys;
    for (const std::string& name : m.lookups)
        keys.emplace_back(name.c_str());
    for (auto _ : state) {
        long sum = 0;
        for (const vantle::StringI& key : keys)
            sum += table.find(key).value();
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("check=BM_UnorderedMapFoldedLookup");
}
BENCHMARK(BM_StringiHashLookup)->Repetitions(9);

struct FoldedHash
{
    // Characters are lowered before they are mixed in, so that strings FoldedEqual calls equal get
    // the same hash, as std::unordered_map requires: "Clip" and "CLIP" must land in one bucket.
    std::size_t operator()(const std::string& s) const
    {
        std::size_t h = 5381;
        for (char c : s)
            h = h * 33 ^ std::size_t(std::tolower(static_cast<unsigned char>(c)));
        return h;
    }
};
struct FoldedEqual
{
    // The sizes are compared first because strncasecmp looks at no more than a.size() characters;
    // without that test "ab" would equal "abc".
    bool operator()(const std::string& a, const std::string& b) const
    {
        return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
    }
};

void BM_UnorderedMapFoldedLookup(benchmark::State& state)
{
    const MemberNames& m = members();
    std::unordered_map<std::string, int, FoldedHash, FoldedEqual> table;
    for (int i = 0; i < kMembers; ++i)
        table.emplace(m.names[i], i);
    for (auto _ : state) {
        long sum = 0;
        for (const std::string& key : m.lookups)
            sum += table.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_UnorderedMapFoldedLookup)->Repetitions(9);

// The copy is destroyed at the end of each pass, so the time covers construction and destruction.
// Both types are built from a C string, which lets one template serve them.
template <class S> void copyStrings(benchmark::State& state, int length)
{
    const S source(std::string(std::size_t(length), 'x').c_str());
    for (auto _ : state) {
        S copy(source);
        benchmark::DoNotOptimize(copy.c_str());
    }
}

void BM_StringCopy10(benchmark::State& state)
{
    copyStrings<vantle::String>(state, 10);
    state.SetLabel("peer=BM_StdStringCopy10");
}
BENCHMARK(BM_StringCopy10)->Repetitions(9);

void BM_StdStringCopy10(benchmark::State& state)
{
    copyStrings<std::string>(state, 10);
}
BENCHMARK(BM_StdStringCopy10)->Repetitions(9);

void BM_StringCopy40(benchmark::State& state)
{
    copyStrings<vantle::String>(state, 40);
    state.SetLabel("peer=BM_StdStringCopy40");
}
BENCHMARK(BM_StringCopy40)->Repetitions(9);

void BM_StdStringCopy40(benchmark::State& state)
{
    // In the common standard libraries 40 characters no longer fit inside the std::string object,
    // so this copy allocates, while the one of 10 characters does not.
    copyStrings<std::string>(state, 40);
}
BENCHMARK(BM_StdStringCopy40)->Repetitions(9);

} // namespace
