// Resolving a data handle under the data lock's read side: the fast path of a
// confirmed handle and the map path of a handle whose slot saw a destruction,
// beside a plain hash-map lookup under the same read lock.
#include "tymp_data_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_new.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {
constexpr int kObjects = 256;

struct Registry {
    Registry()
    {
        for (int i = 0; i < kObjects; ++i) {
            auto* data = tymp::TympNew<DataObj>("bench", engine.NextDataId(), engine.NextSlot());
            handles.push_back(engine.AddDataSource(data, false));
            plain[data->GetId()] = data;
        }
    }
    using DataObj = tymp::DataObj;
    tymp::TympEngineInternal engine;
    std::vector<tymp::DataHandle> handles;
    std::unordered_map<std::uint64_t, DataObj*> plain;
};

void BM_DataHandleFastPath(benchmark::State& state)
{
    Registry registry;
    const tymp::DataHandle& handle = registry.handles[kObjects / 2];
    for (auto _ : state) {
        registry.engine.m_dataLock.ReadLock();
        benchmark::DoNotOptimize(registry.engine.FindDataSource(handle));
        registry.engine.m_dataLock.ReadUnlock();
    }
    state.SetLabel("peer=BM_UnorderedMapLookup");
}

void BM_DataHandleMapPath(benchmark::State& state)
{
    Registry registry;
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
    state.SetLabel("peer=BM_UnorderedMapLookup");
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    Registry registry;
    std::uint64_t id = registry.handles[kObjects / 2].GetId();
    for (auto _ : state) {
        registry.engine.m_dataLock.ReadLock();
        auto it = registry.plain.find(id);
        benchmark::DoNotOptimize(it == registry.plain.end() ? nullptr : it->second);
        registry.engine.m_dataLock.ReadUnlock();
    }
}
}

BENCHMARK(BM_DataHandleFastPath);
BENCHMARK(BM_DataHandleMapPath);
BENCHMARK(BM_UnorderedMapLookup);
