#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "orrel/ThreadManager.h"
#include "webmoor/Thread.h"

namespace {

using orrel::AsyncRequest;
using orrel::ThreadManager;

// Records whose operation blocks until the test opens its latch; the test's
// performer notes which codes run at once and frees each record as the
// facade's performer does.
struct Latches
{
    std::mutex mutex;
    std::condition_variable changed;
    std::set<int> open;
    std::vector<int> running;
    std::vector<int> started;
    bool overlap1000 = false;
    std::vector<std::pair<int, int>> callbacks;

    void Open(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        open.insert(code);
        changed.notify_all();
    }
    bool WaitRunning(int code)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] {
            return std::find(running.begin(), running.end(), code) != running.end();
        });
    }
    bool WaitFinished(int code)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] {
            return std::find(started.begin(), started.end(), code) != started.end() &&
                   std::find(running.begin(), running.end(), code) == running.end();
        });
    }
};

Latches* g_latches = nullptr;

void Perform(void*, void* record)
{
    auto* request = static_cast<AsyncRequest*>(record);
    const int code = request->opCode;
    {
        std::unique_lock<std::mutex> lock(g_latches->mutex);
        for (int other : g_latches->running)
            if (ThreadManager::GetGroup(other) == ThreadManager::GetGroup(code))
                g_latches->overlap1000 = true;
        g_latches->running.push_back(code);
        g_latches->started.push_back(code);
        g_latches->changed.notify_all();
        g_latches->changed.wait(lock, [&] { return g_latches->open.count(code) != 0; });
        g_latches->running.erase(std::find(g_latches->running.begin(), g_latches->running.end(), code));
        g_latches->changed.notify_all();
    }
    delete request;
}

void Heard(orrel::OpCodes opCode, const std::string& response, int result, void* userData)
{
    EXPECT_TRUE(response.empty());
    static_cast<Latches*>(userData)->callbacks.emplace_back(opCode, result);
}

AsyncRequest* Record(int code, Latches& latches)
{
    auto* request = new AsyncRequest();
    request->opCode = static_cast<orrel::OpCodes>(code);
    request->callback = Heard;
    request->userData = &latches;
    return request;
}

class ThreadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_latches = &m_latches;
        m_manager = ThreadManager::GetInstance();
        m_manager->SetPerformer(Perform);
    }
    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> lock(m_latches.mutex);
            for (int code : m_latches.started)
                m_latches.open.insert(code);
            m_latches.changed.notify_all();
        }
        if (m_manager)
            m_manager->Release();
        g_latches = nullptr;
    }

    // Waits until the worker of the code has returned, so that the next
    // Update reaps it.
    void Finish(int code)
    {
        const int before = m_manager->GetWorkerCount();
        m_latches.Open(code);
        ASSERT_TRUE(m_latches.WaitFinished(code));
        for (int i = 0; i < 30000 && m_manager->GetWorkerCount() >= before; ++i)
            webmoor::SleepMs(1);
        ASSERT_LT(m_manager->GetWorkerCount(), before);
    }

    Latches m_latches;
    ThreadManager* m_manager = nullptr;
};

TEST_F(ThreadManagerTest, OneOperationPerGroupAtATime)
{
    m_manager->PushTask(Record(1001, m_latches));
    m_manager->PushTask(Record(1007, m_latches));
    m_manager->PushTask(Record(4501, m_latches));
    m_manager->Update();
    // The storage and the asset operation start in the same update.
    ASSERT_TRUE(m_latches.WaitRunning(1001));
    ASSERT_TRUE(m_latches.WaitRunning(4501));
    EXPECT_EQ(std::vector<int>{1007}, m_manager->GetQueuedOpCodes());

    // 1007 waits until 1001's worker is reaped at the start of an update.
    Finish(1001);
    webmoor::SleepMs(20);
    EXPECT_EQ(std::vector<int>{1007}, m_manager->GetQueuedOpCodes());
    m_manager->Update();
    ASSERT_TRUE(m_latches.WaitRunning(1007));
    EXPECT_TRUE(m_manager->GetQueuedOpCodes().empty());
    std::lock_guard<std::mutex> lock(m_latches.mutex);
    EXPECT_FALSE(m_latches.overlap1000);
}

TEST_F(ThreadManagerTest, SevenWorkersAtMost)
{
    const int codes[] = {1, 501, 1001, 1501, 2001, 2501, 3001, 3501};
    for (int code : codes)
        m_manager->PushTask(Record(code, m_latches));
    m_manager->Update();
    EXPECT_EQ(7, m_manager->GetWorkerCount());
    ASSERT_EQ(1u, m_manager->GetQueuedOpCodes().size());
    const int waiting = m_manager->GetQueuedOpCodes()[0];
    for (int code : codes) {
        if (code != waiting) {
            ASSERT_TRUE(m_latches.WaitRunning(code));
        }
    }

    // A finished worker's slot is reused only after the next update reaps it.
    const int first = codes[0] == waiting ? codes[1] : codes[0];
    Finish(first);
    EXPECT_EQ(1u, m_manager->GetQueuedOpCodes().size());
    m_manager->Update();
    ASSERT_TRUE(m_latches.WaitRunning(waiting));
    EXPECT_EQ(7, m_manager->GetWorkerCount());
}

TEST_F(ThreadManagerTest, StartedRecordIsReplacedByTheLastQueued)
{
    m_manager->PushTask(Record(1003, m_latches));
    m_manager->Update();
    ASSERT_TRUE(m_latches.WaitRunning(1003));
    m_manager->PushTask(Record(1001, m_latches));
    m_manager->PushTask(Record(4501, m_latches));
    m_manager->PushTask(Record(1002, m_latches));
    m_manager->Update();
    ASSERT_TRUE(m_latches.WaitRunning(4501));
    EXPECT_EQ((std::vector<int>{1001, 1002}), m_manager->GetQueuedOpCodes());
}

TEST_F(ThreadManagerTest, CancelGroupTellsTheRemovedAndFreesThem)
{
    m_manager->PushTask(Record(1001, m_latches));
    m_manager->Update();
    ASSERT_TRUE(m_latches.WaitRunning(1001));
    m_manager->PushTask(Record(1002, m_latches));
    m_manager->PushTask(Record(4501, m_latches));
    m_manager->PushTask(Record(1500, m_latches));
    m_manager->CancelGroup(1000);
    EXPECT_EQ(std::vector<int>{4501}, m_manager->GetQueuedOpCodes());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1002, 606}, {1500, 606}}), m_latches.callbacks);
    std::lock_guard<std::mutex> lock(m_latches.mutex);
    EXPECT_EQ(std::vector<int>{1001}, m_latches.running);
}

TEST_F(ThreadManagerTest, ReleaseToZeroJoinsWorkersAndCancelsTheQueue)
{
    m_manager->AddRef();
    m_manager->PushTask(Record(1001, m_latches));
    m_manager->Update();
    ASSERT_TRUE(m_latches.WaitRunning(1001));
    m_manager->PushTask(Record(1002, m_latches));
    m_manager->Release();
    EXPECT_EQ(m_manager, ThreadManager::GetInstance());

    std::thread opener([this] {
        webmoor::SleepMs(50);
        m_latches.Open(1001);
    });
    m_manager->Release();
    m_manager = nullptr;
    opener.join();
    EXPECT_FALSE(webmoor::Thread::Exists(ThreadManager::kWorkerName));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1002, 606}}), m_latches.callbacks);
    // A new instance starts empty.
    m_manager = ThreadManager::GetInstance();
    EXPECT_EQ(0, m_manager->GetWorkerCount());
    EXPECT_TRUE(m_manager->GetQueuedOpCodes().empty());
}

} // namespace
