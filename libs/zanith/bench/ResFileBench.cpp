// Loading and checking a large scene database beside a plain read of its bytes,
// and resolving pointer fields through the accessors beside reading the raw
// values. The plain read checks nothing and the raw reads resolve no pointer,
// so all four are self-checks (both times, no ratio).

#include "SceneDatabaseBuilder.h"
#include "zanith/res/File.h"
#include "zanith/res/ISharedFileSource.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace zanith;
using namespace zanith::test;

namespace {

constexpr std::uint32_t Records = 1000000;
constexpr std::uint32_t RecordSize = 48;

struct SHeld : IReferenceCounted
{
    res::File file;
};

struct SSharedSource : res::ISharedFileSource
{
    boost::intrusive_ptr<IReferenceCounted> getSharedFile(const char*, const res::File*& file) override
    {
        file = &held->file;
        return held;
    }
    boost::intrusive_ptr<SHeld> held;
};

// About 50 MB: a million 48-byte records, each with one listed pointer field to
// the next record, every sixteenth into the shared file instead.
struct SLargeScene
{
    SLargeScene()
    {
        SceneDatabaseBuilder shared(true);
        const SceneDatabaseBuilder::Record target = shared.add(64);
        sharedBytes = shared.build();
        source.held = new SHeld;
        BytesReader sharedReader(sharedBytes);
        source.held->file.load(sharedReader, nullptr);

        SceneDatabaseBuilder b;
        b.sharedName("shared.bsdb");
        first = b.add(Records * RecordSize);
        for (std::uint32_t i = 0; i < Records; ++i) {
            const SceneDatabaseBuilder::Record r = first + i * RecordSize;
            if (i % 16 == 15)
                b.rawPointer(r, 0, shared.position(target));
            else
                b.pointer(r, 0, first + ((i + 1) % Records) * RecordSize);
            b.u32(r, 4, i);
        }
        bytes = b.build();
        file.load(*std::make_unique<BytesReader>(bytes), &source);
    }

    Bytes sharedBytes;
    Bytes bytes;
    SSharedSource source;
    SceneDatabaseBuilder::Record first = 0;
    res::File file;
};

SLargeScene& scene()
{
    static SLargeScene instance;
    return instance;
}

void BM_ResFileLoad(benchmark::State& state)
{
    state.SetLabel("check=BM_PlainRead");
    SLargeScene& s = scene();
    for (auto _ : state) {
        BytesReader reader(s.bytes);
        res::File file;
        benchmark::DoNotOptimize(file.load(reader, &s.source));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
    state.SetLabel("check=BM_PlainRead");
}
BENCHMARK(BM_ResFileLoad)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state)
{
    SLargeScene& s = scene();
    for (auto _ : state) {
        BytesReader reader(s.bytes);
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[s.bytes.size()]);
        // The buffer escapes before and after the copy, so the compiler can
        // neither drop the allocation nor the copy into it.
        std::uint8_t* target = copy.get();
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(reader.read(target, static_cast<std::uint32_t>(s.bytes.size())));
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_AccessorResolve(benchmark::State& state)
{
    state.SetLabel("check=BM_RawFieldRead");
    SLargeScene& s = scene();
    const res::SRecord first = s.file.getRoot().advance(s.first, RecordSize);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < Records; ++i)
            sum += s.file.getRoot().advance(s.first + i * RecordSize, RecordSize).pointer(0, 8).u32(4);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(first);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Records));
    state.SetLabel("check=BM_RawFieldRead");
}
BENCHMARK(BM_AccessorResolve)->Unit(benchmark::kMillisecond);

void BM_RawFieldRead(benchmark::State& state)
{
    SLargeScene& s = scene();
    const std::uint8_t* records = s.file.getRoot().getData() + s.first;
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < Records; ++i) {
            std::uint32_t value;
            std::memcpy(&value, records + i * RecordSize, 4);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Records));
}
BENCHMARK(BM_RawFieldRead)->Unit(benchmark::kMillisecond);

} // namespace

