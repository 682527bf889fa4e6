/*
 * Brings the key data of animation segments into memory on demand and links blocks in playback
 * order. Construction resolves clip and segment, fetches the segment's shared holder and lists the
 * block with the streaming manager; load() then supplies the data, from a task or on the calling
 * thread. The process-wide state in loading() lets one thread read a segment while others wait for
 * the result. A block keeps at most one hold on its holder, recorded in m_data and given back by
 * the destructor.
 */
#include "zanith/collada/animation/CAnimationBlock.h"

#include "zanith/collada/animation/CAnimationSegmentData.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/COnDemandReader.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/contentName.h"
#include "zanith/os/Printer.h"

#include "brum/Condition.h"
#include "brum/Mutex.h"
#include "brum/ReadWriteMutexLock.h"
#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/Tweakable.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace zanith {
namespace collada {

// The task payload: a reference to the block to load.
struct SAnimationBlockCacheData
{
    // Counted, so the block outlives its place in the task queue even if every player drops it
    // meanwhile.
    boost::intrusive_ptr<CAnimationBlock> block;
    void operator()() const { block->load(); }
};

namespace {

// The segments being read at the moment, and the lock every streaming-file
// read is made under (one segment at a time).
struct SLoading
{
    // Guards segments. The streaming lock is separate so that threads can check or wait for a
    // segment while another one is being read from the file.
    brum::Mutex mutex;
    brum::Condition condition{&mutex};
    // Plain pointers: an entry exists only between the push and the erase in load(), while the
    // reading block's m_holder keeps the segment alive.
    std::vector<const CAnimationSegmentData*> segments;
    brum::ReadWriteMutexLock streaming;

    bool isLoading(const CAnimationSegmentData* segment) const
    {
        return std::find(segments.begin(), segments.end(), segment) != segments.end();
    }
};

SLoading& loading()
{
    static SLoading instance;
    return instance;
}

constexpr const char* FlagName = "CreateTaskThatWillStreamAnimationBlock";

// The whole-animation clip record of the document (12 bytes at +24) stands for a null clip.
void registerFlag()
{
    // Runs for each block made, so the name may already be registered. When Register answers
    // false, the entry is written directly and ends up pointing at this flag either way.
    brum::debugger::Tweakable& tweakables = CAnimationBlock::getTweakables();
    void* flag = &CAnimationBlock::CreateTaskThatWillStreamAnimationBlock;
    if (!tweakables.Register(FlagName, brum::debugger::Tweakable::KIND_BOOL, flag)) {
        brum::debugger::Tweakable::Variable& entry = tweakables.GetCurrentGroup().entries[FlagName];
        entry.kind = brum::debugger::Tweakable::KIND_BOOL;
        entry.address = flag;
    }
}

} // namespace

bool CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = true;

brum::debugger::Tweakable& CAnimationBlock::getTweakables()
{
    static brum::debugger::Tweakable group;
    return group;
}

// Blocks are identified by their clip record's address, so mapping null to the one whole-animation
// record lets such requests share blocks with those that name that record.
res::SRecord CAnimationBlock::clipOrWhole(const CColladaDatabase& database, const res::SRecord& clip)
{
    return clip ? clip : database.getRoot().advance(24, 12);
}

CAnimationBlock::CAnimationBlock(const CColladaDatabase& database, const res::SRecord& clip, std::int32_t time)
    : m_database(database)
{
    init(clip, m_database.getAnimationSegment(time));
}

CAnimationBlock::CAnimationBlock(const CColladaDatabase& database, const res::SRecord& clip,
                                 const res::SRecord& segment)
    : m_database(database)
{
    // init() must come first: load() does nothing until m_holder is set. Passing false keeps a
    // segment read here out of the manager's cache.
    init(clip, segment);
    load(false);
}

void CAnimationBlock::init(const res::SRecord& clip, const res::SRecord& segment)
{
    m_clip = clipOrWhole(m_database, clip);
    CAnimationStreamingManager* manager = CAnimationStreamingManager::Instance;
    if (manager)
        manager->lock();
    registerFlag();
    m_segment = segment;
    // Without a segment record the bounds keep their defaults, so covers() accepts any time, and
    // m_holder stays null, so load() returns at once and the block has no data.
    if (m_segment) {
        m_segmentStart = m_segment.i32(0);
        m_segmentEnd = m_segment.i32(4);
    }
    if (m_segment && m_database.getResFile())
        m_holder = CAnimationSegmentData::getShared(*m_database.getResFile(), m_segment);
    if (manager) {
        // Listed last, under the manager lock, so that whoever finds the block in the list sees
        // its clip, bounds and holder already filled in.
        manager->insertBlock(this);
        manager->unlock();
    }
}

CAnimationBlock::~CAnimationBlock()
{
    // The hold belongs to m_data, not to m_holder: a block that was never loaded has null here and
    // gives nothing back. m_holder itself is still alive, since members are destroyed after this
    // body.
    if (CAnimationSegmentData* data = m_data.exchange(nullptr, std::memory_order_acq_rel))
        data->releaseHold();
}

void CAnimationBlock::startLoading()
{
    if (!CreateTaskThatWillStreamAnimationBlock) {
        load();
        return;
    }
    using Runnable = brum::task_detail::TRunnable<SAnimationBlockCacheData>;
    // The payload's counted pointer is taken here, before the task can run on another thread.
    brum::Task* task = new brum::Task(new Runnable(SAnimationBlockCacheData{this}), true);
    brum::TaskManager& tasks = brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
    // In run-in-place mode the task is run and deleted on this thread, so the load attempt is over
    // when startLoading() returns.
    if (tasks.m_RunInPlace) {
        task->Run();
        delete task;
        return;
    }
    tasks.PushTask(task);
}

// Read from the holder rather than from m_data, so the size is known before the data is loaded.
std::uint32_t CAnimationBlock::getDataSize() const { return m_holder ? m_holder->getSizeWord() : 0; }

bool CAnimationBlock::isLoaded() const
{
    // The acquire pairs with the exchange in adoptHold(): a thread that sees the pointer also sees
    // the data the loading thread put behind it.
    const CAnimationSegmentData* data = m_data.load(std::memory_order_acquire);
    return data && data->getData();
}

const std::uint8_t* CAnimationBlock::getKeyData() const
{
    const CAnimationSegmentData* data = m_data.load(std::memory_order_acquire);
    return data ? data->getData() : nullptr;
}

std::uint32_t CAnimationBlock::getKeyDataSize() const
{
    const CAnimationSegmentData* data = m_data.load(std::memory_order_acquire);
    return data ? data->getDataSize() : 0;
}

const std::uint8_t* CAnimationBlock::resolve(std::uint32_t fieldOffset, std::uint32_t size) const
{
    const CAnimationSegmentData* data = m_data.load(std::memory_order_acquire);
    return data ? data->resolve(fieldOffset, size) : nullptr;
}

// The caller must already have taken a hold on m_holder. Two threads may load the same block at
// once; the exchange lets the first keep its hold and the second give its own back, which matches
// the single release in the destructor.
void CAnimationBlock::adoptHold()
{
    CAnimationSegmentData* none = nullptr;
    if (!m_data.compare_exchange_strong(none, m_holder.get(), std::memory_order_acq_rel))
        m_holder->releaseHold();
}

void CAnimationBlock::load() { load(true); }

void CAnimationBlock::load(bool cache)
{
    if (isLoaded() || !m_holder)
        return;
    // Resident, or held by another block or the cache: no file.
    if (m_holder->acquireHeld()) {
        adoptHold();
        return;
    }

    // The slow path. The checks above are repeated under this mutex because another thread may
    // have finished the read in between.
    SLoading& state = loading();
    state.mutex.Lock();
    // Somebody else reads the segment: wait until they are done, then share it.
    while (state.isLoading(m_holder.get()))
        state.condition.Wait(0);
    // Reached after waiting, or at once if nobody was reading. If the other read failed, neither
    // this test nor the next one succeeds, and this thread becomes the reader and tries again.
    if (isLoaded()) {
        state.mutex.Unlock();
        return;
    }
    if (m_holder->acquireHeld()) {
        adoptHold();
        state.mutex.Unlock();
        return;
    }
    // Entered before the mutex is released, so that no second thread can pass the checks above and
    // read the same segment too.
    state.segments.push_back(m_holder.get());
    state.mutex.Unlock();

    state.streaming.WriteLock();
    const char* name = m_database.getRoot().string(4);
    io::IFileSystem* fileSystem = CResFileManager::Inst ? CResFileManager::Inst->getFileSystem() : nullptr;
    io::IReadFilePtr file;
    if (!name)
        os::Printer::log("Animation segment refused: the database names no streaming file", 3);
    else if (!io::isContainedName(name))
        os::Printer::logf(3, "Animation segment refused: streaming file name \"%s\" leaves the data folder", name);
    else if (!fileSystem || !(file = fileSystem->createAndOpenFile(name)))
        os::Printer::logf(3, "Animation segment refused: streaming file \"%s\" cannot be opened", name);
    bool loaded = false;
    if (file) {
        COnDemandReader reader(file.get());
        const std::int32_t fileSize = file->getSize();
        // A size of zero or below is passed as 0, so that a negative value does not turn into a
        // huge unsigned one.
        loaded = m_holder->acquireFromFile(&reader, fileSize > 0 ? static_cast<std::uint32_t>(fileSize) : 0, name);
        // The hold is taken and stored before the waiters are woken; they then find the data
        // through isLoaded() or acquireHeld().
        if (loaded)
            adoptHold();
    }

    // Waiters are woken whatever happened, so that nobody waits for a failed read.
    state.mutex.Lock();
    state.segments.erase(std::find(state.segments.begin(), state.segments.end(), m_holder.get()));
    state.condition.NotifyAll();
    state.mutex.Unlock();

    // Only a segment freshly read from the file gets here; the paths that share held data have
    // returned earlier.
    if (loaded && cache && CAnimationStreamingManager::Instance)
        CAnimationStreamingManager::Instance->addToCache(this);
    // Closed before the streaming lock goes, so the next reader does not open its file while this
    // one is still open.
    file.reset();
    state.streaming.WriteUnlock();
}

// For a clip from 0 to 100 with segments 0-49 and 50-100, the first block asks for time 50; the
// second reaches the clip's end and wraps to time 0. With a single segment 0-100 the block becomes
// its own successor.
void CAnimationBlock::prefetchNext()
{
    const std::int32_t clipStart = m_clip.i32(4);
    const std::int32_t clipEnd = m_clip.i32(8);
    std::int32_t next;
    if (clipEnd > getSegmentEnd()) {
        // Cannot overflow: the segment's end is below clipEnd here.
        next = getSegmentEnd() + 1;
    } else if (getSegmentStart() <= clipStart) {
        m_next.store(this, std::memory_order_release);
        return;
    } else {
        next = clipStart;
    }
    // Matters when the segment lies before the clip: with segment 0-9 and a clip from 30 to 80,
    // time 10 is raised to 30.
    next = std::max(clipStart, std::min(clipEnd, next));

    CAnimationStreamingManager* manager = CAnimationStreamingManager::Instance;
    if (!manager)
        return;
    manager->lock();
    boost::intrusive_ptr<CAnimationBlock> found = manager->findOrCreateBlock(m_database, m_clip, next);
    if (found) {
        m_next.store(found.get(), std::memory_order_release);
        found->m_previous.store(this, std::memory_order_release);
    }
    // The successor is linked before this reference goes, so that it is kept.
    found.reset();
    manager->unlock();
}

// Relaxed is enough for counting up; the ordering that destruction needs is on the releasing side.
void intrusive_ptr_add_ref(CAnimationBlock* block) { block->m_referenceCount.fetch_add(1, std::memory_order_relaxed); }

void intrusive_ptr_release(CAnimationBlock* block)
{
    if (CAnimationStreamingManager* manager = CAnimationStreamingManager::Instance) {
        // The manager acts only when the list alone or nobody holds the block:
        // a release that leaves two holders or more decides nothing and takes
        // no lock.
        std::int32_t count = block->m_referenceCount.load(std::memory_order_relaxed);
        // The count includes the list's own reference. Going from 3 to 2 is done here; at 2 or
        // less the manager decides under its lock. A failed exchange reloads count, so the limit
        // is tested again before each try.
        while (count > 2)
            if (block->m_referenceCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                              std::memory_order_relaxed))
                return;
        manager->releaseBlock(block);
        return;
    }
    // Without a manager nothing lists the block any more.
    if (block->m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete block;
}

} // namespace collada
} // namespace zanith
