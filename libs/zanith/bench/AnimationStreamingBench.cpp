// Block requests of 1,000 animators inside their current segment (no lock),
// beside a plain array lookup for scale; across segment boundaries (through the
// successor links), beside a plain loop doing the same work per crossing (a
// lock, a link walk, a reference swap); 100 streamed segments loaded through the
// task path, beside plain reads of the same bytes (a self-check: the plain
// reads open the file once, the streaming manager once per segment).

#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"

#include "brum/Fs.h"
#include "brum/TaskManager.h"
#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using namespace zanith;
using namespace zanith::test;
using BlockPtr = boost::intrusive_ptr<collada::CAnimationBlock>;

namespace {

constexpr int Animators = 1000;
constexpr int Segments = 100;
constexpr std::uint32_t SegmentBytes = 4096;

// Two databases in a temporary data folder: one of resident segments, one of
// streamed segments with their streaming file.
struct SFiles
{
    SFiles()
    {
        fs.SetDataPath(folder.path("").c_str());
        std::vector<AnimationSegment> resident, streamed;
        for (int i = 0; i < Segments; ++i) {
            AnimationSegment s;
            s.start = 100 * i;
            s.end = 100 * i + 99;
            s.keyData.assign(SegmentBytes, static_cast<std::uint8_t>(i));
            set32(s.keyData, 4, 4);
            s.relocated = {4};
            streamed.push_back(s);
            s.resident = true;
            resident.push_back(s);
        }
        write("resident.bsdb", resident, "");
        const AnimationStream stream = write("streamed.bsdb", streamed, "streamed.stream");
        folder.write("streamed.stream", std::string(stream.file.begin(), stream.file.end()));
        offsets = stream.offsets;
        sizes = stream.sizes;
    }

    AnimationStream write(const std::string& name, const std::vector<AnimationSegment>& segments,
                          const std::string& streamName)
    {
        SceneDatabaseBuilder b;
        const AnimationStream stream(segments);
        b.animationSegments(segments, stream, streamName, {{0, 100 * Segments - 1}});
        folder.write(name, b.buildText());
        return stream;
    }

    TempFolder folder;
    brum::Fs fs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&fs)};
    boost::intrusive_ptr<collada::CResFileManager> resFiles{new collada::CResFileManager(fileSystem.get())};
    collada::CAnimationStreamingManager manager;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> sizes;
};

SFiles& files()
{
    static SFiles instance;
    // Cases of other files make their own data folder, resource file manager
    // and streaming manager current (and leave none when theirs go): these
    // cases read through this file's own.
    brum::Fs::sFs = &instance.fs;
    collada::CResFileManager::Inst = instance.resFiles.get();
    collada::CAnimationStreamingManager::Instance = &instance.manager;
    return instance;
}

brum::TaskManager& cpuTasks() { return brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance; }

// Animator i plays at a time inside segment i % Segments.
std::int32_t timeOf(int animator) { return 100 * (animator % Segments) + 50; }

void BM_GetBlockInsideSegment(benchmark::State& state)
{
    SFiles& f = files();
    cpuTasks().m_RunInPlace = 1;
    const collada::CColladaDatabase db("resident.bsdb");
    const res::SRecord clip = db.getAnimationClip(0);
    std::vector<BlockPtr> current(Animators);
    for (int a = 0; a < Animators; ++a)
        f.manager.getBlock(db, clip, timeOf(a), current[a]);
    std::int32_t shift = 0;
    for (auto _ : state) {
        shift = (shift + 7) % 40;
        for (int a = 0; a < Animators; ++a)
            f.manager.getBlock(db, clip, timeOf(a) + shift, current[a]);
        benchmark::DoNotOptimize(current.data());
    }
    current.clear();
    cpuTasks().m_RunInPlace = 0;
    state.SetLabel("check=BM_PlainArrayLookup");
}
BENCHMARK(BM_GetBlockInsideSegment);

void BM_GetBlockAcrossSegments(benchmark::State& state)
{
    SFiles& f = files();
    cpuTasks().m_RunInPlace = 1;
    const collada::CColladaDatabase db("resident.bsdb");
    const res::SRecord clip = db.getAnimationClip(0);
    // Every block stays listed and linked to its successor, so that each
    // request moves along a link.
    std::vector<BlockPtr> all(Segments);
    for (int s = 0; s < Segments; ++s)
        f.manager.getBlock(db, clip, 100 * s, all[s]);
    if (std::find(all.begin(), all.end(), nullptr) != all.end()) {
        cpuTasks().m_RunInPlace = 0;
        state.SkipWithError("a segment of the resident database gave no block");
        return;
    }
    for (int s = 0; s < Segments; ++s)
        all[s]->prefetchNext();
    std::vector<BlockPtr> current(Animators);
    // Animator i moves between segment i % 99 and the one after it.
    const auto start = [](int a) { return 100 * (a % (Segments - 1)) + 50; };
    for (int a = 0; a < Animators; ++a)
        f.manager.getBlock(db, clip, start(a), current[a]);
    int step = 0;
    for (auto _ : state) {
        // Forward into the next segment, then back.
        const std::int32_t shift = (++step % 2) ? 100 : 0;
        for (int a = 0; a < Animators; ++a)
            f.manager.getBlock(db, clip, start(a) + shift, current[a]);
        benchmark::DoNotOptimize(current.data());
    }
    current.clear();
    all.clear();
    cpuTasks().m_RunInPlace = 0;
    state.SetLabel("peer=BM_PlainLinkedCrossing");
}
BENCHMARK(BM_GetBlockAcrossSegments);

// The crossing as a plain loop: 100 linked segments, each counted by its
// holders and held by a list as well as by the animators; an animator whose
// time leaves its segment takes a mutex, walks the links to the segment that
// covers the time, takes a reference to it and gives up the old one (deciding,
// as the manager does, whether only the list holds it now).
void BM_PlainLinkedCrossing(benchmark::State& state)
{
    struct SNode
    {
        std::int32_t start, end;
        SNode* next = nullptr;
        SNode* previous = nullptr;
        std::atomic<std::int32_t> references{2};
        bool covers(std::int32_t t) const { return start <= t && t <= end; }
    };
    std::vector<SNode> nodes(Segments);
    for (int s = 0; s < Segments; ++s) {
        nodes[s].start = 100 * s;
        nodes[s].end = 100 * s + 99;
        nodes[s].next = s + 1 < Segments ? &nodes[s + 1] : nullptr;
        nodes[s].previous = s > 0 ? &nodes[s - 1] : nullptr;
    }
    std::mutex lock;
    std::int32_t listOnly = 0;
    const auto start = [](int a) { return 100 * (a % (Segments - 1)) + 50; };
    std::vector<SNode*> current(Animators);
    for (int a = 0; a < Animators; ++a) {
        current[a] = &nodes[static_cast<std::size_t>(start(a) / 100)];
        current[a]->references.fetch_add(1, std::memory_order_relaxed);
    }
    int step = 0;
    for (auto _ : state) {
        const std::int32_t shift = (++step % 2) ? 100 : 0;
        for (int a = 0; a < Animators; ++a) {
            const std::int32_t time = start(a) + shift;
            SNode* old = current[a];
            if (old->covers(time))
                continue;
            std::lock_guard<std::mutex> guard(lock);
            SNode* visited = old;
            for (std::size_t steps = Segments + 1; visited && steps > 0 && !visited->covers(time); --steps)
                visited = time < visited->start ? visited->previous : visited->next;
            if (!visited)
                continue;
            visited->references.fetch_add(1, std::memory_order_relaxed);
            current[a] = visited;
            if (old->references.fetch_sub(1, std::memory_order_acq_rel) == 2)
                ++listOnly;
        }
        benchmark::DoNotOptimize(current.data());
        benchmark::DoNotOptimize(listOnly);
    }
}
BENCHMARK(BM_PlainLinkedCrossing);

void BM_PlainArrayLookup(benchmark::State& state)
{
    std::vector<std::vector<std::uint8_t>> data(Segments, std::vector<std::uint8_t>(16));
    std::vector<const std::uint8_t*> table;
    for (auto& segment : data)
        table.push_back(segment.data());
    std::vector<const std::uint8_t*> current(Animators);
    std::int32_t shift = 0;
    for (auto _ : state) {
        shift = (shift + 7) % 40;
        for (int a = 0; a < Animators; ++a)
            current[a] = table[static_cast<std::size_t>((timeOf(a) + shift) / 100) % Segments];
        benchmark::DoNotOptimize(current.data());
    }
}
BENCHMARK(BM_PlainArrayLookup);

// Loads every segment through a CPU task run in place (opening the streaming
// file per segment), then lets the blocks go, which frees the data.
void BM_StreamSegmentsThroughTasks(benchmark::State& state)
{
    SFiles& f = files();
    cpuTasks().m_RunInPlace = 1;
    const collada::CColladaDatabase db("streamed.bsdb");
    const res::SRecord clip = db.getAnimationClip(0);
    std::vector<BlockPtr> blocks(Segments);
    for (auto _ : state) {
        for (int s = 0; s < Segments; ++s)
            f.manager.getBlock(db, clip, 100 * s + 50, blocks[s]);
        benchmark::DoNotOptimize(blocks[Segments - 1]->getKeyData());
        for (BlockPtr& block : blocks)
            block.reset();
    }
    cpuTasks().m_RunInPlace = 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Segments * SegmentBytes);
    state.SetLabel("check=BM_PlainSegmentReads");
}
BENCHMARK(BM_StreamSegmentsThroughTasks);

void BM_PlainSegmentReads(benchmark::State& state)
{
    SFiles& f = files();
    std::vector<std::unique_ptr<std::uint8_t[]>> buffers(Segments);
    for (auto _ : state) {
        const io::IReadFilePtr file = f.fileSystem->createAndOpenFile("streamed.stream");
        for (int s = 0; s < Segments; ++s) {
            buffers[s].reset(new std::uint8_t[f.sizes[s]]);
            file->seek(static_cast<std::int32_t>(f.offsets[s]));
            file->read(buffers[s].get(), f.sizes[s]);
        }
        benchmark::DoNotOptimize(buffers[Segments - 1].get());
        for (auto& buffer : buffers)
            buffer.reset();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Segments * SegmentBytes);
}
BENCHMARK(BM_PlainSegmentReads);

} // namespace
