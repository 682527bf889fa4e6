// Streamed animation blocks loaded and released on several threads: a segment
// two threads need is read once and shared, a load run at once inside the
// manager lock waits for a worker reading the same segment without deadlock,
// and players moving through clips on several threads with a small cache keep
// consistent data.

#include "AnimationStreamingFixtures.h"

#include "brum/TaskHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <thread>
#include <vector>

using namespace zanith;
using namespace streamingtest;
using collada::CAnimationBlock;
using collada::CColladaDatabase;
using BlockPtr = boost::intrusive_ptr<CAnimationBlock>;

namespace {

using AnimationStreamingThreads = AnimationStreamingFixture;

std::vector<AnimationSegment> segments(int count)
{
    std::vector<AnimationSegment> out;
    for (int i = 0; i < count; ++i)
        out.push_back(segment(100 * i, 100 * i + 99, static_cast<std::uint32_t>(i + 1), 64));
    return out;
}

// The engine log taken from several threads.
class LockedLogger : public test::RecordingLogger
{
public:
    using RecordingLogger::log;
    void log(const char* text, std::int32_t level) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        RecordingLogger::log(text, level);
    }
    void vlogf(std::int32_t level, const char* format, std::va_list arguments) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        RecordingLogger::vlogf(level, format, arguments);
    }

private:
    std::mutex m_lock;
};

bool runOneTask()
{
    return brum::TaskHandlerConsumeSingle::ExecuteOne(AnimationStreamingFixture::cpuTasks());
}

} // namespace

TEST_F(AnimationStreamingThreads, TwoLoadersReadTheSegmentOnce)
{
    cpuTasks().m_RunInPlace = 0;
    const CColladaDatabase db = open("a.bsdb", segments(2), {{0, 199}, {0, 199}});
    BlockPtr a, b;
    manager.getBlock(db, db.getAnimationClip(0), 50, a);
    manager.getBlock(db, db.getAnimationClip(1), 50, b);
    ASSERT_EQ(cpuTasks().GetTaskCount(), 2u);

    // The first worker's read is held until the second worker has started.
    fileSystem->counters.hold();
    std::thread first(runOneTask);
    ASSERT_TRUE(fileSystem->counters.waitForHeld(1));
    std::thread second(runOneTask);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fileSystem->counters.release();
    first.join();
    second.join();

    EXPECT_EQ(fileSystem->counters.opens, 1);
    ASSERT_TRUE(a->isLoaded() && b->isLoaded());
    EXPECT_EQ(a->getKeyData(), b->getKeyData());
    EXPECT_EQ(a->getSegmentData()->getHoldCount(), 2);
}

// Lock order: the main thread holds the manager lock and loads at once while a
// worker reads the same segment; the worker finishes its read, wakes the main
// thread, and only then needs the manager lock to release its block.
TEST_F(AnimationStreamingThreads, InPlaceLoadInsideTheManagerLockWaitsForTheWorker)
{
    cpuTasks().m_RunInPlace = 0;
    const CColladaDatabase db = open("a.bsdb", segments(2), {{0, 199}, {0, 199}});
    BlockPtr queued;
    manager.getBlock(db, db.getAnimationClip(0), 50, queued);
    cpuTasks().m_RunInPlace = 1;

    fileSystem->counters.hold();
    std::thread worker(runOneTask);
    ASSERT_TRUE(fileSystem->counters.waitForHeld(1));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        fileSystem->counters.release();
    });

    BlockPtr inPlace;
    manager.lock();
    manager.getBlock(db, db.getAnimationClip(1), 50, inPlace);
    EXPECT_TRUE(inPlace->isLoaded());
    manager.unlock();
    releaser.join();
    worker.join();

    EXPECT_EQ(fileSystem->counters.opens, 1);
    EXPECT_TRUE(queued->isLoaded());
    EXPECT_EQ(queued->getKeyData(), inPlace->getKeyData());
}

// Players on four threads walk two clips forward through eight segments, with
// two workers loading and a cache smaller than two segments.
TEST_F(AnimationStreamingThreads, PlayersAcrossSegmentsWithWorkersAndCache)
{
    cpuTasks().m_RunInPlace = 0;
    LockedLogger lockedLog;
    const CColladaDatabase db = open("a.bsdb", segments(8), {{0, 799}, {150, 649}});
    manager.MaxCacheSize = 100;

    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i)
        workers.emplace_back([&] {
            while (!stop)
                if (!runOneTask())
                    std::this_thread::yield();
        });

    std::atomic<int> wrong{0};
    std::vector<std::thread> players;
    for (int p = 0; p < 4; ++p)
        players.emplace_back([&, p] {
            const res::SRecord clip = db.getAnimationClip(static_cast<std::uint32_t>(p % 2));
            const std::int32_t start = clip.i32(4);
            const std::int32_t end = clip.i32(8);
            BlockPtr current;
            std::int32_t t = start;
            for (int step = 0; step < 600; ++step) {
                manager.getBlock(db, clip, t, current);
                if (!current)
                    continue;
                if (!current->isLoaded())
                    current->load();
                else if (!current->getNext())
                    current->prefetchNext();
                if (current->isLoaded() &&
                    AnimationStreamingFixture::marker(current.get()) !=
                        static_cast<std::uint32_t>(current->getSegmentStart() / 100 + 1))
                    ++wrong;
                t = t + 37 > end ? start : t + 37;
            }
        });
    for (std::thread& player : players)
        player.join();
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    while (runOneTask())
        ;

    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(manager.getBlockCount(), 0u);
    // Once nothing is in use, a trim brings the cache within its limit.
    manager.trimCache();
    EXPECT_LE(manager.getCacheUsage(), 100);
}
