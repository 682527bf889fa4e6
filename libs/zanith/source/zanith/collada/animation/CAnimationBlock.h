#pragma once

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <limits>

namespace brum {
namespace debugger {
class Tweakable;
}
} // namespace brum

namespace zanith {
namespace collada {

class CAnimationBlock;
class CAnimationSegmentData;
class CAnimationStreamingManager;

void intrusive_ptr_add_ref(CAnimationBlock* block);
void intrusive_ptr_release(CAnimationBlock* block);

// One segment of a database's key data as played through one clip: a hold on
// the segment's data once loaded, and the block that follows it in playback
// (made ahead of time by prefetchNext). Blocks are made and shared through the
// streaming manager, which lists every live block, and destroyed when nobody
// but the list uses them. A block is identified by its clip record's address
// and its segment's start time.
class CAnimationBlock
{
public:
    // When false, a new block loads at once on the creating thread instead of
    // through a CPU task.
    static bool CreateTaskThatWillStreamAnimationBlock;
    // The unit's tweakable group, holding the flag above.
    static brum::debugger::Tweakable& getTweakables();
    // The clip a request names, or the whole-animation clip for a null one.
    static res::SRecord clipOrWhole(const CColladaDatabase& database, const res::SRecord& clip);

    // The block of D's segment for time t seen through clip (the whole-animation
    // clip when null), listed in the manager; loading starts with startLoading.
    CAnimationBlock(const CColladaDatabase& database, const res::SRecord& clip, std::int32_t time);
    // The block of a given segment, listed and loaded at once through the
    // streaming file (no task, no cache).
    CAnimationBlock(const CColladaDatabase& database, const res::SRecord& clip, const res::SRecord& segment);
    ~CAnimationBlock();
    CAnimationBlock(const CAnimationBlock&) = delete;
    CAnimationBlock& operator=(const CAnimationBlock&) = delete;

    // Makes the data present: at once when the segment is resident or held,
    // else read from the streaming file once while other callers wait. A segment
    // that cannot be read leaves the block without data; a later call retries.
    void load();
    // Finds or makes the block that plays after this one: the next segment, the
    // clip's start when this one reaches the clip's end, or this block itself
    // when the clip has one segment.
    void prefetchNext();

    // Links change under the manager lock; players read them without it.
    CAnimationBlock* getNext() const { return m_next.load(std::memory_order_acquire); }
    CAnimationBlock* getPrevious() const { return m_previous.load(std::memory_order_acquire); }
    // The segment's size word; 0 without a segment.
    std::uint32_t getDataSize() const;
    bool isLoaded() const;
    // The key data while loaded, else null; its references stay self-relative
    // and resolve() follows one (see CAnimationSegmentData).
    const std::uint8_t* getKeyData() const;
    std::uint32_t getKeyDataSize() const;
    const std::uint8_t* resolve(std::uint32_t fieldOffset, std::uint32_t size) const;

    const CColladaDatabase& getDatabase() const { return m_database; }
    const res::SRecord& getClip() const { return m_clip; }
    const res::SRecord& getSegment() const { return m_segment; }
    CAnimationSegmentData* getSegmentData() const { return m_holder.get(); }
    std::int32_t getReferenceCount() const { return m_referenceCount.load(std::memory_order_acquire); }

    // Segment bounds, read once from the segment record; a block without a
    // segment covers every time.
    std::int32_t getSegmentStart() const { return m_segmentStart; }
    std::int32_t getSegmentEnd() const { return m_segmentEnd; }
    bool covers(std::int32_t time) const { return getSegmentStart() <= time && time <= getSegmentEnd(); }

private:
    friend class CAnimationStreamingManager;
    friend void intrusive_ptr_add_ref(CAnimationBlock* block);
    friend void intrusive_ptr_release(CAnimationBlock* block);

    void init(const res::SRecord& clip, const res::SRecord& segment);
    // Queues the load as a CPU task (run at once in run-in-place mode), or
    // loads at once when the flag is off.
    void startLoading();
    // Makes a taken hold the block's data, or gives it back when another
    // thread was first.
    void adoptHold();
    // The load; a segment read from the file joins the cache when cache is set.
    void load(bool cache);

    std::atomic<std::int32_t> m_referenceCount{0};
    CColladaDatabase m_database;
    res::SRecord m_clip;
    res::SRecord m_segment;
    std::int32_t m_segmentStart = std::numeric_limits<std::int32_t>::min();
    std::int32_t m_segmentEnd = std::numeric_limits<std::int32_t>::max();
    // The segment's holder; the block holds its data once m_data is set.
    boost::intrusive_ptr<CAnimationSegmentData> m_holder;
    std::atomic<CAnimationSegmentData*> m_data{nullptr};
    std::atomic<CAnimationBlock*> m_next{nullptr};
    std::atomic<CAnimationBlock*> m_previous{nullptr};
    // The manager whose list holds the block (and one reference to it); null
    // once unlisted. Set and cleared under that manager's lock.
    CAnimationStreamingManager* m_listedBy = nullptr;
};

} // namespace collada
} // namespace zanith
