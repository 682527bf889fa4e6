// Resolving a data handle under the data lock's read side: the fast path of a
// confirmed handle and the map path of a handle whose slot saw a destruction,
// beside a plain hash-map lookup under the same read lock. Both sides pay the
// lock's round trip, which a row of its own shows; a batch of lookups under
// one read lock shows what the lookups themselves cost.
#include "tymp_data_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_new.h"

#include <benchmark/benchmark.h>

#include <array>
#include <unordered_map>
#include <vector>

namespace {
constexpr int kObjects = 256;
// The batch: every sixteenth data source, so that no two keys share a bucket
// or a cache line of the map.
constexpr int kBatch = 16;

struct Registry {
    Registry()
    {
        for (int i = 0; i < kObjects; ++i) {
            auto* data = tymp::TympNew<DataObj>("bench", engine.NextDataId(), engine.NextSlot());
            handles.push_back(engine.AddDataSource(data, false));
            plain[data->GetId()] = data;
        }
        for (int i = 0; i < kBatch; ++i) {
            batchHandles[std::size_t(i)] = &handles[std::size_t(i * (kObjects / kBatch))];
            batchIds[std::size_t(i)] = batchHandles[std::size_t(i)]->GetId();
        }
    }
    using DataObj = tymp::DataObj;
    tymp::TympEngineInternal engine;
    std::vector<tymp::DataHandle> handles;
    std::unordered_map<std::uint64_t, DataObj*> plain;
    // The batch's keys: the handles a caller holds, and the same sources' ids.
    std::array<const tymp::DataHandle*, kBatch> batchHandles{};
    std::array<std::uint64_t, kBatch> batchIds{};

    // Whether the handle and the plain map answer the same object for the
    // single key and every key of the batch: the rows compare the same answers,
    // and a row whose registry disagrees skips itself with the reason.
    bool Agrees(benchmark::State& state)
    {
        engine.m_dataLock.ReadLock();
        bool same = Same(handles[kObjects / 2]);
        for (const tymp::DataHandle* handle : batchHandles)
            same = same && Same(*handle);
        engine.m_dataLock.ReadUnlock();
        if (!same)
            state.SkipWithError("the handle and the plain map answer different objects");
        return same;
    }

private:
    bool Same(const tymp::DataHandle& handle)
    {
        auto it = plain.find(handle.GetId());
        return it != plain.end() && engine.FindDataSource(handle) == it->second;
    }
};

void BM_DataHandleFastPath(benchmark::State& state)
{
    Registry registry;
    if (!registry.Agrees(state))
        return;
    const tymp::DataHandle& handle = registry.handles[kObjects / 2];
    for (auto _ : state) {
        registry.engine.m_dataLock.ReadLock();
        benchmark::DoNotOptimize(registry.engine.FindDataSource(handle));
        registry.engine.m_dataLock.ReadUnlock();
    }
    state.SetLabel("peer=BM_UnorderedMapLookup;check=BM_DataLockRoundTrip");
}

void BM_DataHandleMapPath(benchmark::State& state)
{
    Registry registry;
    if (!registry.Agrees(state))
        return;
    const tymp::DataHandle& handle = registry.handles[kObjects / 2];
    std::uint32_t serial = 0;
    std::uint32_t slot = 0;
    handle.GetUserData(&serial, &slot);
    for (auto _ : state) {
        // A stale serial, as after a destruction in the handle's slot.
        handle.SetUserData(serial - 1, slot);
        registry.engine.m_dataLock.ReadLock();
        benchmark::DoNotOptimize(registry.engine.FindDataSource(handle));
        registry.engine.m_dataLock.ReadUnlock();
    }
    state.SetLabel("peer=BM_UnorderedMapLookup;check=BM_DataLockRoundTrip");
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    Registry registry;
    if (!registry.Agrees(state))
        return;
    std::uint64_t id = registry.handles[kObjects / 2].GetId();
    for (auto _ : state) {
        registry.engine.m_dataLock.ReadLock();
        auto it = registry.plain.find(id);
        benchmark::DoNotOptimize(it == registry.plain.end() ? nullptr : it->second);
        registry.engine.m_dataLock.ReadUnlock();
    }
}

// The read lock taken and left with nothing in between: the floor of the three
// rows above.
void BM_DataLockRoundTrip(benchmark::State& state)
{
    Registry registry;
    if (!registry.Agrees(state))
        return;
    for (auto _ : state) {
        registry.engine.m_dataLock.ReadLock();
        registry.engine.m_dataLock.ReadUnlock();
    }
}

// Sixteen confirmed handles resolved under one read lock, beside the same
// sixteen sources found by id in the plain map under the same lock.
void BM_DataHandleFastPathBatch(benchmark::State& state)
{
    Registry registry;
    if (!registry.Agrees(state))
        return;
    for (auto _ : state) {
        registry.engine.m_dataLock.ReadLock();
        for (const tymp::DataHandle* handle : registry.batchHandles)
            benchmark::DoNotOptimize(registry.engine.FindDataSource(*handle));
        registry.engine.m_dataLock.ReadUnlock();
    }
    state.SetLabel("peer=BM_UnorderedMapLookupBatch");
}

void BM_UnorderedMapLookupBatch(benchmark::State& state)
{
    Registry registry;
    if (!registry.Agrees(state))
        return;
    for (auto _ : state) {
        registry.engine.m_dataLock.ReadLock();
        for (std::uint64_t id : registry.batchIds) {
            auto it = registry.plain.find(id);
            benchmark::DoNotOptimize(it == registry.plain.end() ? nullptr : it->second);
        }
        registry.engine.m_dataLock.ReadUnlock();
    }
}
}

BENCHMARK(BM_DataHandleFastPath);
BENCHMARK(BM_DataHandleMapPath);
BENCHMARK(BM_UnorderedMapLookup);
BENCHMARK(BM_DataLockRoundTrip);
BENCHMARK(BM_DataHandleFastPathBatch);
BENCHMARK(BM_UnorderedMapLookupBatch);
