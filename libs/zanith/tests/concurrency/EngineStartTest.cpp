/*
 * Checks how starting and ending the engine drives the registered hooks and the scratch heap that
 * each thread has for itself. The fixture makes the test's thread the main thread, and the tests
 * then allocate on it, on framework threads, on a plain std::thread and on a task worker. Starts
 * are counted, so the heap and hooks follow the first start and the last end. Leaks are made on
 * purpose and recognised by the exact lines they leave in the recording logger.
 */
#include "RecordingLogger.h"
#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/TaskThread.h"
#include "brum/Thread.h"
#include "brum/ThreadRegistry.h"
#include "zanith/Initialization.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/core/SProcessBufferHeap.h"
#include "zanith/thread/this_thread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace core = zanith::core;

namespace {

// Shared by both hooks and emptied before each test, because the hooks stay registered for the
// whole process and would otherwise add to an earlier test's calls.
std::vector<std::string> g_hookCalls;

void firstHook(bool start)
{
    g_hookCalls.push_back(start ? "first start" : "first end");
}

void secondHook(bool start)
{
    g_hookCalls.push_back(start ? "second start" : "second end");
}

// Registered during static initialisation, before a test can start the engine. Objects in one
// source file are initialised in the order they are written, so the first hook gets the lower
// number, which SetUp checks.
const std::uint32_t g_firstHook = zanith::registerInitializationHook(&firstHook);
const std::uint32_t g_secondHook = zanith::registerInitializationHook(&secondHook);

// The framework's thread registry with the test's thread as its main thread.
class EngineStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_LT(g_firstHook, g_secondHook);
        g_hookCalls.clear();
        registry.StartThread();
    }
    void TearDown() override
    {
        // Ends whatever starts a test left open, for example the restart that closes the first
        // test or a start followed by a failed assertion. This has to happen before the registry
        // lets go of the main thread.
        while (zanith::InitializationCount > 0)
            zanith::uninitialize();
        registry.EndThread();
    }

    brum::ThreadRegistry registry;
};

// A framework thread running a function.
class FunctionThread : public brum::Thread
{
public:
    explicit FunctionThread(std::function<void()> body) : brum::Thread(65536), m_body(std::move(body)) {}
    // Joins here rather than leaving it to the base class, since m_body is destroyed before the
    // base destructor runs and Run may still be using it. Leaving the scope of such a thread
    // therefore also waits for it.
    ~FunctionThread() override { Join(); }
    void Run() override { m_body(); }

private:
    std::function<void()> m_body;
};

} // namespace

TEST_F(EngineStart, OnlyTheFirstStartAndTheLastEndRunTheHooks)
{
    EXPECT_TRUE(zanith::initialize());
    EXPECT_EQ(g_hookCalls, (std::vector<std::string>{"first start", "second start"}));
    EXPECT_EQ(core::getProcessBufferHeapSize(), 137216u);

    EXPECT_FALSE(zanith::initialize());
    EXPECT_EQ(g_hookCalls.size(), 2u);
    EXPECT_FALSE(zanith::uninitialize());
    EXPECT_EQ(g_hookCalls.size(), 2u);

    EXPECT_TRUE(zanith::uninitialize());
    // The end hooks run in reverse order of registration, so a later hook can still rely on what
    // an earlier one set up.
    EXPECT_EQ(g_hookCalls, (std::vector<std::string>{"first start", "second start", "second end", "first end"}));
    EXPECT_EQ(core::getProcessBufferHeapSize(), 0u);

    // An end without a start changes nothing and a new start works again.
    EXPECT_FALSE(zanith::uninitialize());
    EXPECT_TRUE(zanith::initialize());
    EXPECT_EQ(core::getProcessBufferHeapSize(), 137216u);
}

TEST_F(EngineStart, ContainersTakeScratchMemoryThroughTheAllocator)
{
    ASSERT_TRUE(zanith::initialize());
    {
        // The inner scope destroys the vector before the second report, so the count falls from 1
        // to 0 only if the allocator gave its block back.
        std::vector<double, core::SProcessBufferAllocator<double>> values(100, 1.5);
        EXPECT_TRUE(zanith::thread::this_thread::getContext()->contains(values.data()));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % 16, 0u);
        EXPECT_EQ(core::reportProcessBufferBlocks(nullptr, 3), 1u);
    }
    EXPECT_EQ(core::reportProcessBufferBlocks(nullptr, 3), 0u);
}

TEST_F(EngineStart, EngineEndReportsAndFreesLeakedBlocks)
{
    zanith::test::RecordingLogger logger;
    ASSERT_TRUE(zanith::initialize());
    void* leaked = core::allocProcessBuffer(10);
    ASSERT_EQ(core::reportProcessBufferBlocks(nullptr, 3), 1u);
    // Resizing is refused with 1 while a block is live; a resize that works returns 0, as the
    // adopted thread's does below.
    EXPECT_EQ(core::resizeProcessBufferHeap(0), 1);

    EXPECT_TRUE(zanith::uninitialize());
    char block[64];
    // The report shows the block's address and 16 bytes, not the 10 that were asked for.
    std::snprintf(block, sizeof block, "0x%08lx: %8d", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(leaked)), 16);
    using Line = std::pair<std::string, std::int32_t>;
    const std::vector<Line> expected{{"Freeing process buffer heap would fail due to the following allocated blocks:", 3},
                                     {block, 3},
                                     {"Freeing anyways (at Zanith exit)", 3}};
    EXPECT_EQ(logger.lines, expected);
    EXPECT_EQ(core::getProcessBufferHeapSize(), 0u);
}

TEST_F(EngineStart, LaterThreadsGetAnEmptyContextThatIsReportedAtTheirEnd)
{
    zanith::test::RecordingLogger logger;
    ASSERT_TRUE(zanith::initialize());

    void* leaked = nullptr;
    bool hadContext = false, fellBack = false;
    // Starts at 1 so that the expected 0 can only come from the thread itself.
    std::uint32_t sizeAtStart = 1, sizeAfterResize = 0;
    {
        FunctionThread thread([&] {
            hadContext = zanith::thread::this_thread::getContext() != nullptr;
            sizeAtStart = core::getProcessBufferHeapSize();
            void* general = core::allocProcessBuffer(10);
            // With a heap of size 0 the request is still met, but from memory outside the context.
            // It is released before the resize, and the next block is left for the report at the
            // thread's end.
            fellBack = general && !zanith::thread::this_thread::getContext()->contains(general);
            core::releaseProcessBuffer(general);
            core::resizeProcessBufferHeap(1024);
            sizeAfterResize = core::getProcessBufferHeapSize();
            leaked = core::allocProcessBuffer(10);
        });
        thread.Start(brum::Thread::PRIORITY_NORM);
    }
    EXPECT_TRUE(hadContext);
    EXPECT_EQ(sizeAtStart, 0u);
    EXPECT_TRUE(fellBack);
    EXPECT_EQ(sizeAfterResize, 1024u);

    char block[64];
    std::snprintf(block, sizeof block, "0x%08lx: %8d", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(leaked)), 16);
    using Line = std::pair<std::string, std::int32_t>;
    const std::vector<Line> expected{{"Destroying process buffer heap with allocated blocks:", 3}, {block, 3}};
    EXPECT_EQ(logger.lines, expected);

    // The main thread's heap is untouched by all this.
    EXPECT_EQ(core::getProcessBufferHeapSize(), 137216u);
}

TEST_F(EngineStart, AdoptedPlatformThreadsDropTheirContextAtExit)
{
    zanith::test::RecordingLogger logger;
    ASSERT_TRUE(zanith::initialize());
    void* leaked = nullptr;
    std::thread platformThread([&] {
        // Adopted on first use, which gives it a context; it sizes a heap and leaks a block.
        EXPECT_EQ(core::resizeProcessBufferHeap(512), 0);
        EXPECT_NE(zanith::thread::this_thread::getContext(), nullptr);
        leaked = core::allocProcessBuffer(1);
    });
    platformThread.join();
    // Reported and freed at its exit (ASan's leak check sees the rest).
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0].first, "Destroying process buffer heap with allocated blocks:");
}

// A static object that ends the engine at process exit runs after the main
// thread's thread-local objects, its heap's guard among them, are gone.
TEST_F(EngineStart, AnEngineEndedAfterTheMainThreadsExitFindsNoHeap)
{
    // The child starts afresh: a copy forked from a process whose other
    // tests left threads waiting (the framework's read thread) would wait
    // for them for ever at its exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(zanith::initialize());
    ASSERT_NE(zanith::thread::this_thread::getContext(), nullptr);
    // In this style the child runs the test again from its beginning, so it makes its own start,
    // which the exit handler then ends. The parent's start is left for TearDown.
    EXPECT_EXIT(
        {
            std::atexit([] { zanith::uninitialize(); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineStart, TaskThreadsSizeTheirHeapWhenTheirLoopStarts)
{
    ASSERT_TRUE(zanith::initialize());
    // The constructor's 4096 is the heap size the body later sees on the worker.
    brum::TaskThread<brum::CPU_TASK, brum::null_t> worker(4096);
    worker.Start(brum::Thread::PRIORITY_NORM);

    std::uint32_t size = 0;
    bool fromHeap = false;
    std::function<void()> body = [&] {
        size = core::getProcessBufferHeapSize();
        void* p = core::allocProcessBuffer(100);
        fromHeap = zanith::thread::this_thread::getContext()->contains(p);
        core::releaseProcessBuffer(p);
    };
    brum::Task task(new brum::task_detail::TRunnable<std::function<void()>>(body));
    brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance.PushTask(&task);
    // The worker writes size and fromHeap through references, so they may be read only after the
    // wait has succeeded.
    ASSERT_TRUE(task.Wait(10000));
    EXPECT_EQ(size, 4096u);
    EXPECT_TRUE(fromHeap);

    worker.Stop();
    worker.Join();
}

TEST_F(EngineStart, BlocksOfAnotherThreadsHeapAreRefused)
{
    zanith::test::RecordingLogger logger;
    ASSERT_TRUE(zanith::initialize());
    void* mainBlock = core::allocProcessBuffer(32);
    {
        // The release from the wrong thread logs one line and leaves the block counted on the main
        // thread, whose own release then brings the count to 0.
        FunctionThread thread([&] { core::releaseProcessBuffer(mainBlock); });
        thread.Start(brum::Thread::PRIORITY_NORM);
    }
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].second, 3);
    EXPECT_EQ(core::reportProcessBufferBlocks(nullptr, 3), 1u);
    core::releaseProcessBuffer(mainBlock);
    EXPECT_EQ(core::reportProcessBufferBlocks(nullptr, 3), 0u);
}
