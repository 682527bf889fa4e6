#include "AnimationStreamingFixtures.h"

#include "brum/Tweakable.h"

#include <algorithm>
#include <thread>

using namespace zanith;
using namespace streamingtest;
using collada::CAnimationBlock;
using collada::CAnimationSegmentData;
using collada::CAnimationStreamingManager;
using collada::CColladaDatabase;
using BlockPtr = boost::intrusive_ptr<CAnimationBlock>;

namespace {

using AnimationStreaming = AnimationStreamingFixture;

std::vector<AnimationSegment> threeSegments()
{
    return {segment(0, 99, 1), segment(100, 199, 2), segment(200, 299, 3)};
}

} // namespace

TEST_F(AnimationStreaming, ListIsSortedAndTheLockIsRecursive)
{
    EXPECT_EQ(CAnimationStreamingManager::Instance, &manager);
    EXPECT_EQ(manager.MaxCacheSize, 0);

    const CColladaDatabase db = open("a.bsdb", threeSegments(), {{0, 299}, {0, 299}});
    std::vector<BlockPtr> held(6);
    const std::pair<int, int> requests[] = {{1, 250}, {0, 150}, {1, 50}, {0, 250}, {0, 50}, {1, 150}};
    for (int i = 0; i < 6; ++i)
        manager.getBlock(db, db.getAnimationClip(requests[i].first), requests[i].second, held[i]);
    const std::vector<CAnimationBlock*> blocks = manager.getBlocks();
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_TRUE(std::is_sorted(blocks.begin(), blocks.end(), [](const CAnimationBlock* a, const CAnimationBlock* b) {
        const void* x = a->getClip().getData();
        const void* y = b->getClip().getData();
        return x != y ? std::less<const void*>()(x, y) : a->getSegmentStart() < b->getSegmentStart();
    }));
    for (const BlockPtr& block : held)
        EXPECT_EQ(block->getReferenceCount(), 2); // the list and the holder

    // Owner and depth: a second thread waits until the owner let go of every level.
    manager.lock();
    manager.lock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        manager.lock();
        taken = true;
        manager.unlock();
    });
    manager.unlock();
    EXPECT_TRUE(manager.isLockedByCaller());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    manager.unlock();
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(manager.isLockedByCaller());
}

TEST_F(AnimationStreaming, GetBlockKeepsFollowsAndFinds)
{
    const CColladaDatabase db = open("a.bsdb", threeSegments(), {{0, 299}});
    const res::SRecord clip = db.getAnimationClip(0);
    BlockPtr current;
    manager.getBlock(db, clip, 50, current);
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->isLoaded());
    EXPECT_EQ(marker(current.get()), 1u);
    CAnimationBlock* first = current.get();

    // Inside the segment, or outside the clip: the same block.
    for (std::int32_t t : {0, 99, -5, 300}) {
        manager.getBlock(db, clip, t, current);
        EXPECT_EQ(current.get(), first) << t;
    }

    // The next segment through the prefetched successor, without a new block.
    current->prefetchNext();
    CAnimationBlock* second = current->getNext();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getPrevious(), first);
    EXPECT_EQ(marker(second), 2u);
    EXPECT_EQ(manager.getBlockCount(), 2u);
    manager.getBlock(db, clip, 150, current);
    EXPECT_EQ(current.get(), second);
    // The first block went with its last user; its successor is in use and stays.
    EXPECT_EQ(manager.getBlockCount(), 1u);
    EXPECT_EQ(second->getPrevious(), nullptr);

    // Back to a time no link leads to: looked up and made anew.
    manager.getBlock(db, clip, 10, current);
    EXPECT_EQ(marker(current.get()), 1u);
    EXPECT_EQ(manager.getBlockCount(), 1u);

    // A null clip is the whole animation; it is another clip record.
    BlockPtr whole;
    manager.getBlock(db, res::SRecord(), 250, whole);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getClip(), db.getRoot().advance(24, 12));
    EXPECT_EQ(marker(whole.get()), 3u);

    // A database without animation records gives no block.
    SceneDatabaseBuilder plain;
    folder.write("plain.bsdb", plain.buildText());
    const CColladaDatabase none("plain.bsdb");
    BlockPtr kept = whole;
    manager.getBlock(none, res::SRecord(), 10, kept);
    EXPECT_EQ(kept, whole);
    BlockPtr empty;
    manager.getBlock(none, res::SRecord(), 10, empty);
    EXPECT_FALSE(empty);
}

// How a new block loads: a CPU task run in place, a queued task, or at once.
TEST_F(AnimationStreaming, NewBlocksLoadByTaskOrAtOnce)
{
    const CColladaDatabase db = open("a.bsdb", threeSegments(), {{0, 299}});
    struct SCase
    {
        bool runInPlace;
        bool task;
        bool loadedAtOnce;
    };
    const SCase cases[] = {{true, true, true}, {false, true, false}, {false, false, true}};
    for (const SCase& c : cases) {
        cpuTasks().m_RunInPlace = c.runInPlace ? 1 : 0;
        CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = c.task;
        BlockPtr block;
        manager.getBlock(db, db.getAnimationClip(0), 50, block);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->isLoaded(), c.loadedAtOnce);
        EXPECT_EQ(cpuTasks().GetTaskCount(), c.loadedAtOnce ? 0u : 1u);
        while (brum::TaskHandlerConsumeSingle::ExecuteOne(cpuTasks()))
            ;
        EXPECT_TRUE(block->isLoaded());
        EXPECT_EQ(block->getReferenceCount(), 2);
    }

    // The flag is a boolean tweakable of the unit, named once.
    brum::debugger::Tweakable::Group& group = CAnimationBlock::getTweakables().GetCurrentGroup();
    EXPECT_EQ(std::count(group.names.begin(), group.names.end(), "CreateTaskThatWillStreamAnimationBlock"), 1);
    const brum::debugger::Tweakable::Variable& entry = group.entries["CreateTaskThatWillStreamAnimationBlock"];
    EXPECT_EQ(entry.kind, 4);
    EXPECT_EQ(entry.address, &CAnimationBlock::CreateTaskThatWillStreamAnimationBlock);
}

TEST_F(AnimationStreaming, StreamedDataIsSharedAndResidentDataStays)
{
    std::vector<AnimationSegment> segments = threeSegments();
    segments[2] = segment(200, 299, 7, 16, true);
    const CColladaDatabase db = open("a.bsdb", segments, {{0, 299}, {0, 299}});
    manager.MaxCacheSize = 1000;

    BlockPtr a, b;
    manager.getBlock(db, db.getAnimationClip(0), 50, a);
    manager.getBlock(db, db.getAnimationClip(1), 60, b);
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(fileSystem->counters.opens, 1);
    EXPECT_EQ(a->getKeyData(), b->getKeyData());
    EXPECT_EQ(a->getKeyDataSize(), 16u);
    EXPECT_EQ(a->getDataSize(), 20u); // one fix-up entry and the key data
    // Blocks, plus the cache entry of the first load.
    EXPECT_EQ(a->getSegmentData()->getHoldCount(), 3);
    // The fixed-up field keeps its self-relative value and resolves through the block.
    EXPECT_EQ(a->resolve(4, 4), a->getKeyData() + 8);
    EXPECT_EQ(a->resolve(4, 9), nullptr);
    EXPECT_EQ(a->resolve(12, 4), nullptr);

    // A resident segment: no file, size word 1 once taken, never freed or cached.
    const int opens = fileSystem->counters.opens;
    BlockPtr r;
    manager.getBlock(db, db.getAnimationClip(0), 250, r);
    ASSERT_TRUE(r && r->isLoaded());
    EXPECT_EQ(marker(r.get()), 7u);
    EXPECT_EQ(r->resolve(4, 4), r->getKeyData() + 8);
    EXPECT_EQ(r->getDataSize(), 1u);
    EXPECT_EQ(fileSystem->counters.opens, opens);
    CAnimationSegmentData* resident = r->getSegmentData();
    EXPECT_EQ(resident->getHoldCount(), 2);
    r.reset();
    EXPECT_EQ(resident->getHoldCount(), 1);
    EXPECT_NE(resident->getData(), nullptr);
    EXPECT_EQ(manager.getCacheEntryCount(), 1u);

    // A block made for a given segment loads at once, listed but not cached.
    BlockPtr direct(new CAnimationBlock(db, res::SRecord(), db.getAnimationSegment(150)));
    EXPECT_TRUE(direct->isLoaded());
    EXPECT_EQ(marker(direct.get()), 2u);
    EXPECT_EQ(direct->getReferenceCount(), 2);
    EXPECT_EQ(manager.getCacheEntryCount(), 1u);
    CAnimationSegmentData* directData = direct->getSegmentData();
    direct.reset();
    EXPECT_EQ(directData->getData(), nullptr);
}

// Segments whose data cannot be read or does not check out leave the block
// without data, with one error line per attempt; a later load tries again.
TEST_F(AnimationStreaming, UnreadableSegmentsLeaveTheBlockEmpty)
{
    using Record = SceneDatabaseBuilder::Record;
    struct SCase
    {
        const char* name;
        std::string streamName;
        Edit edit;
        std::function<void(AnimationSegment&)> change;
        bool failOpen;
        bool shortRead;
    };
    const SCase cases[] = {
        {"no streaming file", "", nullptr, nullptr, false, false},
        {"name leaving the folder", "../anim.stream", nullptr, nullptr, false, false},
        {"open fails", "anim.stream", nullptr, nullptr, true, false},
        {"short read", "anim.stream", nullptr, nullptr, false, true},
        {"field outside the key data", "anim.stream", nullptr, [](AnimationSegment& s) { s.relocated = {16}; }, false,
         false},
        {"reference outside the key data", "anim.stream", nullptr,
         [](AnimationSegment& s) { test::set32(s.keyData, 4, 0x1000); }, false, false},
        {"entries larger than the segment", "anim.stream",
         [](SceneDatabaseBuilder& b, Record first) { b.i32(first, 12, 1000); }, nullptr, false, false},
        {"negative fix-up count", "anim.stream", [](SceneDatabaseBuilder& b, Record first) { b.i32(first, 12, -1); },
         nullptr, false, false},
        {"size not a multiple of 4", "anim.stream", [](SceneDatabaseBuilder& b, Record first) { b.u32(first, 20, 14); },
         nullptr, false, false},
        {"segment beyond the file", "anim.stream",
         [](SceneDatabaseBuilder& b, Record first) { b.u32(first, 16, 0x7ffffff0); }, nullptr, false, false},
    };
    int round = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationSegment s = segment(0, 99, 5);
        if (c.change)
            c.change(s);
        const std::string name = "bad" + std::to_string(round++) + ".bsdb";
        const CColladaDatabase db = open(name, {s}, {}, c.streamName, c.edit);
        fileSystem->counters.failOpen = c.failOpen;
        fileSystem->counters.shortRead = c.shortRead;
        log.lines.clear();

        BlockPtr block;
        manager.getBlock(db, res::SRecord(), 50, block);
        ASSERT_TRUE(block);
        EXPECT_FALSE(block->isLoaded());
        EXPECT_EQ(block->getKeyData(), nullptr);
        EXPECT_EQ(linesAtLeast(3), 1u);
        EXPECT_EQ(linesAtLeast(3, "Animation segment refused"), 1u);
        // Nobody is left waiting: the next load tries again and fails the same way.
        block->load();
        EXPECT_FALSE(block->isLoaded());
        EXPECT_EQ(linesAtLeast(3), 2u);
        EXPECT_EQ(block->getSegmentData()->getHoldCount(), 0);

        if (c.failOpen || c.shortRead) {
            fileSystem->counters.failOpen = false;
            fileSystem->counters.shortRead = false;
            block->load();
            EXPECT_TRUE(block->isLoaded());
            EXPECT_EQ(marker(block.get()), 5u);
        }
    }
}

TEST_F(AnimationStreaming, PrefetchLoopsAndStopsAtOneSegment)
{
    // One segment covering the clip: its own successor, no second block.
    {
        const CColladaDatabase db = open("one.bsdb", {segment(0, 99, 1)}, {{0, 99}});
        BlockPtr only;
        manager.getBlock(db, db.getAnimationClip(0), 10, only);
        only->prefetchNext();
        EXPECT_EQ(only->getNext(), only.get());
        EXPECT_EQ(manager.getBlockCount(), 1u);
        manager.getBlock(db, db.getAnimationClip(0), 99, only);
        EXPECT_EQ(only->getNext(), only.get());
    }
    EXPECT_EQ(manager.getBlockCount(), 0u);

    // Three segments played past the clip's end: back to the block at its start.
    const CColladaDatabase db = open("three.bsdb", threeSegments(), {{0, 299}, {120, 299}});
    BlockPtr first;
    manager.getBlock(db, db.getAnimationClip(0), 0, first);
    first->prefetchNext();
    BlockPtr second(first->getNext());
    second->prefetchNext();
    BlockPtr third(second->getNext());
    ASSERT_TRUE(third);
    EXPECT_EQ(marker(third.get()), 3u);
    third->prefetchNext();
    EXPECT_EQ(third->getNext(), first.get());
    EXPECT_EQ(first->getPrevious(), third.get());
    EXPECT_EQ(manager.getBlockCount(), 3u);

    // A clip starting inside a segment loops to the segment of its start.
    BlockPtr late;
    manager.getBlock(db, db.getAnimationClip(1), 299, late);
    late->prefetchNext();
    ASSERT_TRUE(late->getNext());
    EXPECT_EQ(late->getNext()->getSegmentStart(), 100);
}

TEST_F(AnimationStreaming, ReleaseKeepsBlocksTheirPredecessorWillPlay)
{
    const CColladaDatabase db = open("a.bsdb", threeSegments(), {{0, 299}});
    BlockPtr playing;
    manager.getBlock(db, db.getAnimationClip(0), 0, playing);
    playing->prefetchNext();
    BlockPtr second(playing->getNext());
    second->prefetchNext();
    CAnimationBlock* third = second->getNext();
    ASSERT_TRUE(third);
    EXPECT_EQ(manager.getBlockCount(), 3u);

    // The second block's last user goes; the first still plays, so the second
    // stays, but what it prefetched goes.
    second.reset();
    EXPECT_EQ(manager.getBlockCount(), 2u);
    CAnimationBlock* kept = playing->getNext();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getNext(), nullptr);

    // The first block's last user goes: it goes, and its unused successor with it.
    playing.reset();
    EXPECT_EQ(manager.getBlockCount(), 0u);
}

// A manager that goes gives up its list's references: a block only the list
// kept (a prefetched successor) goes with it, a block still played stays with
// its player, unlinked, until its last reference goes (checked for leaks).
TEST_F(AnimationStreaming, AGoingManagerFreesWhatOnlyItsListHeld)
{
    const CColladaDatabase db = open("a.bsdb", threeSegments(), {{0, 299}});
    BlockPtr playing;
    {
        CAnimationStreamingManager own;
        own.getBlock(db, db.getAnimationClip(0), 0, playing);
        playing->prefetchNext();
        ASSERT_TRUE(playing->getNext());
        EXPECT_EQ(own.getBlockCount(), 2u);
        EXPECT_EQ(playing->getReferenceCount(), 2);
    }
    EXPECT_EQ(CAnimationStreamingManager::Instance, nullptr);
    EXPECT_EQ(playing->getReferenceCount(), 1);
    EXPECT_EQ(playing->getNext(), nullptr);
    EXPECT_EQ(marker(playing.get()), 1u);
    playing.reset();
    CAnimationStreamingManager::Instance = &manager;
}

TEST_F(AnimationStreaming, CacheKeepsFreesAndForgets)
{
    // Sizes 60, 32 and 48 bytes (a fix-up entry each).
    const std::vector<AnimationSegment> segments = {segment(0, 99, 1, 56), segment(100, 199, 2, 28),
                                                    segment(200, 299, 3, 44)};
    CColladaDatabase db = open("a.bsdb", segments, {{0, 299}});
    const res::SRecord clip = db.getAnimationClip(0);

    // No limit: nothing is cached, data goes with its last block.
    BlockPtr block;
    manager.getBlock(db, clip, 0, block);
    CAnimationSegmentData* first = block->getSegmentData();
    block.reset();
    EXPECT_EQ(manager.getCacheEntryCount(), 0u);
    EXPECT_EQ(first->getData(), nullptr);

    // Caching switched off on this thread: the same.
    manager.MaxCacheSize = 100;
    CAnimationStreamingManager::setCachingEnabled(false);
    manager.getBlock(db, clip, 0, block);
    block.reset();
    EXPECT_EQ(manager.getCacheEntryCount(), 0u);
    EXPECT_EQ(first->getData(), nullptr);
    CAnimationStreamingManager::setCachingEnabled(true);

    // 60 in use and 32 unused, then 48 more: 140, the unused 32 goes (108),
    // the 60 in use stays, the warning is logged and the 48 joins (108).
    BlockPtr inUse;
    manager.getBlock(db, clip, 0, inUse);
    BlockPtr unused;
    manager.getBlock(db, clip, 150, unused);
    CAnimationSegmentData* second = unused->getSegmentData();
    unused.reset();
    EXPECT_EQ(manager.getCacheEntryCount(), 2u);
    EXPECT_EQ(manager.getCacheUsage(), 92);
    EXPECT_NE(second->getData(), nullptr);
    const int opens = fileSystem->counters.opens;
    manager.getBlock(db, clip, 120, unused); // from the cache, no file
    EXPECT_EQ(fileSystem->counters.opens, opens);
    unused.reset();

    log.lines.clear();
    BlockPtr third;
    manager.getBlock(db, clip, 250, third);
    EXPECT_EQ(manager.getCacheUsage(), 108);
    EXPECT_EQ(manager.getCacheEntryCount(), 2u);
    EXPECT_EQ(second->getData(), nullptr);
    EXPECT_EQ(linesAtLeast(2, "AnimationStreamingManager : Memory usage exceed maximum cache size"), 1u);

    // The resource manager's unload drops the file's entries.
    inUse.reset();
    third.reset();
    EXPECT_EQ(manager.getCacheEntryCount(), 2u);
    resFiles->unload("a.bsdb", true);
    EXPECT_EQ(manager.getCacheEntryCount(), 0u);
    EXPECT_EQ(manager.getCacheUsage(), 0);
}

// The last database handle on a file drops the file's cached segments.
TEST_F(AnimationStreaming, ClosingTheDatabaseEmptiesItsCache)
{
    manager.MaxCacheSize = 1000;
    {
        const CColladaDatabase other = open("b.bsdb", threeSegments(), {{0, 299}}, "b.stream");
        BlockPtr keep;
        manager.getBlock(other, res::SRecord(), 0, keep);
        {
            const CColladaDatabase db = open("a.bsdb", threeSegments(), {{0, 299}});
            BlockPtr block;
            manager.getBlock(db, res::SRecord(), 0, block);
            manager.getBlock(db, res::SRecord(), 150, block);
            EXPECT_EQ(manager.getCacheEntryCount(), 3u);
        }
        // Only the other file's entry is left.
        EXPECT_EQ(manager.getCacheEntryCount(), 1u);
        EXPECT_EQ(manager.getCacheUsage(), 20);
    }
    EXPECT_EQ(manager.getCacheEntryCount(), 0u);
}
