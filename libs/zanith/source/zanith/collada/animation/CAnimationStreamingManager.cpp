#include "zanith/collada/animation/CAnimationStreamingManager.h"

#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/animation/CAnimationSegmentData.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/os/Printer.h"

#include <algorithm>
#include <functional>

namespace zanith {
namespace collada {

namespace {

// Holds the manager lock for a scope.
class SManagerGuard
{
public:
    explicit SManagerGuard(CAnimationStreamingManager& manager) : m_manager(manager) { m_manager.lock(); }
    ~SManagerGuard() { m_manager.unlock(); }
    SManagerGuard(const SManagerGuard&) = delete;
    SManagerGuard& operator=(const SManagerGuard&) = delete;

private:
    CAnimationStreamingManager& m_manager;
};

const void* address(const res::SRecord& record) { return record.getData(); }

bool outsideClip(const res::SRecord& clip, std::int32_t time) { return time < clip.i32(4) || time > clip.i32(8); }

// Whether a listed block sorts before a new one under (clip address, segment start).
bool listedBefore(const CAnimationBlock* listed, const CAnimationBlock* added)
{
    const void* a = address(listed->getClip());
    const void* b = address(added->getClip());
    return a != b ? std::less<const void*>()(a, b) : listed->getSegmentStart() < added->getSegmentStart();
}

} // namespace

CAnimationStreamingManager* CAnimationStreamingManager::Instance = nullptr;
const bool CAnimationStreamingManager::CachingEnabled_sDefaultValue = true;
brum::TlsNode CAnimationStreamingManager::CachingEnabled(&CAnimationStreamingManager::CachingEnabled_sDefaultValue,
                                                         sizeof(bool));

CAnimationStreamingManager::CAnimationStreamingManager() : m_lockMutex(0) { Instance = this; }

CAnimationStreamingManager::~CAnimationStreamingManager()
{
    if (Instance == this)
        Instance = nullptr;
    // The list gives up its own references. Blocks still played stay with
    // their users, unlinked (only the manager walks the links) and unlisted,
    // and go with their last reference; a block only the list kept (a
    // prefetched successor) goes now.
    for (CAnimationBlock* block : m_blocks) {
        block->m_next.store(nullptr, std::memory_order_release);
        block->m_previous.store(nullptr, std::memory_order_release);
        block->m_listedBy = nullptr;
    }
    for (CAnimationBlock* block : m_blocks)
        if (block->m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete block;
    for (SCacheEntry& entry : m_cache)
        entry.data->releaseHold();
    m_cache.clear();
    m_blocks.clear();
}

bool CAnimationStreamingManager::isCachingEnabled()
{
    const void* value = CachingEnabled.Get();
    return value ? *static_cast<const bool*>(value) : CachingEnabled_sDefaultValue;
}

void CAnimationStreamingManager::setCachingEnabled(bool enabled)
{
    if (void* value = CachingEnabled.Get())
        *static_cast<bool*>(value) = enabled;
}

void CAnimationStreamingManager::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_lockOwner.load(std::memory_order_acquire) == self) {
        ++m_lockDepth;
        return;
    }
    m_lockMutex.Lock();
    m_lockOwner.store(self, std::memory_order_release);
    m_lockDepth = 1;
}

void CAnimationStreamingManager::unlock()
{
    if (--m_lockDepth > 0)
        return;
    m_lockOwner.store(std::thread::id(), std::memory_order_release);
    m_lockMutex.Unlock();
}

void CAnimationStreamingManager::getBlock(const CColladaDatabase& database, const res::SRecord& requested,
                                          std::int32_t time, boost::intrusive_ptr<CAnimationBlock>& current)
{
    const res::SRecord clip = CAnimationBlock::clipOrWhole(database, requested);
    if (current && current->getClip() == clip && (current->covers(time) || outsideClip(clip, time)))
        return;

    SManagerGuard guard(*this);
    if (current && current->getClip() == clip) {
        // The walk is bounded by the list, so that links that circle without
        // passing their start again cannot hold it forever.
        CAnimationBlock* visited = current.get();
        for (std::size_t steps = m_blocks.size() + 1; visited && steps > 0; --steps) {
            if (visited->covers(time)) {
                current = visited;
                return;
            }
            visited = time < visited->getSegmentStart() ? visited->getPrevious() : visited->getNext();
            if (visited == current.get())
                break;
        }
    }
    boost::intrusive_ptr<CAnimationBlock> found = findOrCreateBlock(database, clip, time);
    if (found)
        current = found;
}

boost::intrusive_ptr<CAnimationBlock> CAnimationStreamingManager::findOrCreateBlock(const CColladaDatabase& database,
                                                                                    const res::SRecord& requested,
                                                                                    std::int32_t time)
{
    if (database.getRoot().table(36, 32).empty())
        return nullptr;
    const res::SRecord clip = CAnimationBlock::clipOrWhole(database, requested);
    SManagerGuard guard(*this);
    const auto found = std::lower_bound(m_blocks.begin(), m_blocks.end(), time,
                                        [&clip](const CAnimationBlock* listed, std::int32_t t) {
                                            const void* a = address(listed->getClip());
                                            if (a != address(clip))
                                                return std::less<const void*>()(a, address(clip));
                                            return listed->getSegmentEnd() < t;
                                        });
    if (found != m_blocks.end() && (*found)->getClip() == clip && ((*found)->covers(time) || outsideClip(clip, time)))
        return *found;
    boost::intrusive_ptr<CAnimationBlock> block(new CAnimationBlock(database, clip, time));
    block->startLoading();
    return block;
}

void CAnimationStreamingManager::insertBlock(CAnimationBlock* block)
{
    SManagerGuard guard(*this);
    m_blocks.insert(std::lower_bound(m_blocks.begin(), m_blocks.end(), block, listedBefore), block);
    intrusive_ptr_add_ref(block);
    block->m_listedBy = this;
}

void CAnimationStreamingManager::removeBlock(CAnimationBlock* block)
{
    SManagerGuard guard(*this);
    auto at = std::lower_bound(m_blocks.begin(), m_blocks.end(), block, listedBefore);
    while (at != m_blocks.end() && *at != block && !listedBefore(block, *at))
        ++at;
    if (at == m_blocks.end() || *at != block)
        at = std::find(m_blocks.begin(), m_blocks.end(), block);
    if (at == m_blocks.end())
        return;
    m_blocks.erase(at);
    block->m_listedBy = nullptr;
    block->m_referenceCount.fetch_sub(1, std::memory_order_acq_rel);
}

void CAnimationStreamingManager::releaseBlock(CAnimationBlock* block)
{
    SManagerGuard guard(*this);
    const std::int32_t count = block->m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        // Not listed here (made under another manager): nobody has it any more.
        delete block;
        return;
    }
    // A count of 1 means only the list holds it, for blocks this list holds
    // alone; a block another manager lists, or one its manager gave up on
    // when it went, is still held by someone else.
    if (count != 1 || block->m_listedBy != this)
        return;
    CAnimationBlock* previous = block->getPrevious();
    if (!previous || previous->getReferenceCount() == 1) {
        destroyBlock(block);
        return;
    }
    // The predecessor still plays and will need this block next: keep it, but
    // not what it prefetched itself.
    CAnimationBlock* next = block->getNext();
    if (next && next != block && next->getReferenceCount() == 1)
        destroyBlock(next);
}

void CAnimationStreamingManager::destroyBlock(CAnimationBlock* block)
{
    SManagerGuard guard(*this);
    // Unused successors go in a loop rather than by recursion: chains can be long.
    while (block) {
        removeBlock(block);
        CAnimationBlock* previous = block->getPrevious();
        if (previous && previous != block && previous->getNext() == block)
            previous->m_next.store(nullptr, std::memory_order_release);
        CAnimationBlock* next = block->getNext();
        CAnimationBlock* follow = nullptr;
        if (next && next != block) {
            if (next->getPrevious() == block)
                next->m_previous.store(nullptr, std::memory_order_release);
            if (next->getReferenceCount() == 1)
                follow = next;
        }
        delete block;
        block = follow;
    }
}

void CAnimationStreamingManager::addToCache(CAnimationBlock* block)
{
    if (MaxCacheSize <= 0 || !isCachingEnabled() || !block)
        return;
    CAnimationSegmentData* data = block->getSegmentData();
    const boost::intrusive_ptr<CResFile>& file = block->getDatabase().getResFile();
    if (!data || !file)
        return;
    const std::int64_t size = data->getSizeWord();
    m_cacheLock.Lock();
    m_cacheUsage += size;
    m_cacheLock.Unlock();
    trimCache();
    const bool held = data->acquireHeld();
    m_cacheLock.Lock();
    if (held)
        m_cache.push_back({size, data, file->getIdentity()});
    else
        m_cacheUsage -= size;
    m_cacheLock.Unlock();
}

void CAnimationStreamingManager::trimCache()
{
    if (!m_cacheLock.TryLock())
        return;
    bool stillOver = false;
    std::size_t at = 0;
    while (m_cacheUsage > MaxCacheSize) {
        if (at >= m_cache.size()) {
            stillOver = true;
            break;
        }
        SCacheEntry& entry = m_cache[at];
        if (entry.data->getHoldCount() != 1) {
            ++at;
            continue;
        }
        m_cacheUsage -= entry.size;
        entry.data->releaseHold();
        m_cache.erase(m_cache.begin() + static_cast<std::ptrdiff_t>(at));
    }
    m_cacheLock.Unlock();
    if (stillOver)
        os::Printer::log("AnimationStreamingManager : Memory usage exceed maximum cache size", 2);
}

void CAnimationStreamingManager::removeFileFromCache(std::uint32_t fileIdentity)
{
    m_cacheLock.Lock();
    for (std::size_t at = 0; at < m_cache.size();) {
        if (m_cache[at].file != fileIdentity) {
            ++at;
            continue;
        }
        m_cacheUsage -= m_cache[at].size;
        m_cache[at].data->releaseHold();
        m_cache.erase(m_cache.begin() + static_cast<std::ptrdiff_t>(at));
    }
    m_cacheLock.Unlock();
}

std::size_t CAnimationStreamingManager::getBlockCount()
{
    SManagerGuard guard(*this);
    return m_blocks.size();
}

std::vector<CAnimationBlock*> CAnimationStreamingManager::getBlocks()
{
    SManagerGuard guard(*this);
    return m_blocks;
}

std::size_t CAnimationStreamingManager::getCacheEntryCount()
{
    m_cacheLock.Lock();
    const std::size_t count = m_cache.size();
    m_cacheLock.Unlock();
    return count;
}

std::int64_t CAnimationStreamingManager::getCacheUsage()
{
    m_cacheLock.Lock();
    const std::int64_t usage = m_cacheUsage;
    m_cacheLock.Unlock();
    return usage;
}

} // namespace collada
} // namespace zanith
