#pragma once

#include "zanith/res/SRecord.h"

#include "brum/Mutex.h"
#include "brum/SpinLock.h"
#include "brum/TlsNode.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace zanith {
namespace collada {

class CAnimationBlock;
class CAnimationSegmentData;
class CColladaDatabase;

// The manager of streamed animation blocks, one per device: the list of live
// blocks sorted by (clip record address, segment start) and a cache that keeps
// loaded segment data for a while after its last block is gone, bounded by a
// byte limit (0, nothing cached, until the game sets one).
//
// Locks, outermost first: the manager lock (recursive; guards the list and the
// blocks' successor links, held while a block is made, so that a load run at
// once runs inside it), the loading mutex of the blocks, the streaming lock
// (never held while waiting for another loader), the cache lock (innermost,
// only tried by trimCache).
class CAnimationStreamingManager
{
public:
    CAnimationStreamingManager();
    virtual ~CAnimationStreamingManager();
    CAnimationStreamingManager(const CAnimationStreamingManager&) = delete;
    CAnimationStreamingManager& operator=(const CAnimationStreamingManager&) = delete;

    static CAnimationStreamingManager* Instance;
    // Per thread: when false on the loading thread, newly loaded data is not cached.
    static const bool CachingEnabled_sDefaultValue;
    static brum::TlsNode CachingEnabled;
    static bool isCachingEnabled();
    static void setCachingEnabled(bool enabled);

    // Bytes the cache may keep; 0 or less caches nothing. Call trimCache after a change.
    std::int32_t MaxCacheSize = 0;

    // Makes current the block that covers time in clip of database (callers
    // clamp the time into the clip; a null clip is the whole animation). Takes
    // no lock when current already covers it, or when time lies outside
    // current's clip; otherwise follows current's successor links, then looks
    // the block up or makes it. current stays as it is when the database has no
    // animations.
    void getBlock(const CColladaDatabase& database, const res::SRecord& clip, std::int32_t time,
                  boost::intrusive_ptr<CAnimationBlock>& current);
    // The listed block for (clip, time), or a new one (whose load has started);
    // none when the database has no animation records.
    boost::intrusive_ptr<CAnimationBlock> findOrCreateBlock(const CColladaDatabase& database,
                                                            const res::SRecord& clip, std::int32_t time);
    // The list holds one reference to each listed block.
    void insertBlock(CAnimationBlock* block);
    void removeBlock(CAnimationBlock* block);

    void addToCache(CAnimationBlock* block);
    // Drops entries nobody else holds, oldest first, while the usage is above
    // the limit; does nothing when the cache is busy.
    void trimCache();
    // Drops the entries of the resource file of that identity.
    virtual void removeFileFromCache(std::uint32_t fileIdentity);

    // The recursive manager lock.
    void lock();
    void unlock();

    std::size_t getBlockCount();
    // A copy of the block list, in its order.
    std::vector<CAnimationBlock*> getBlocks();
    std::size_t getCacheEntryCount();
    std::int64_t getCacheUsage();
    // Whether the calling thread holds the manager lock.
    bool isLockedByCaller() const { return m_lockOwner.load(std::memory_order_acquire) == std::this_thread::get_id(); }

private:
    friend class CAnimationBlock;
    friend void intrusive_ptr_release(CAnimationBlock* block);

    struct SCacheEntry
    {
        std::int64_t size;
        boost::intrusive_ptr<CAnimationSegmentData> data;
        std::uint32_t file;
    };

    // The release decision, under the manager lock.
    void releaseBlock(CAnimationBlock* block);
    // Unlists and frees a block, and with it its unused successors.
    void destroyBlock(CAnimationBlock* block);

    std::vector<CAnimationBlock*> m_blocks;
    std::vector<SCacheEntry> m_cache;
    std::int64_t m_cacheUsage = 0;
    std::atomic<std::thread::id> m_lockOwner{};
    std::int32_t m_lockDepth = 0;
    brum::Mutex m_lockMutex;
    brum::SpinLock m_cacheLock;
};

} // namespace collada
} // namespace zanith
