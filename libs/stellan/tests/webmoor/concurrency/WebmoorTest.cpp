#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "support/RefusedThreads.h"
#include "webmoor/WebmoorCore.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/internal/webmoor_thread.h"

using namespace webmoor;

namespace {

class TestLiveCore : public LiveCore
{
public:
    explicit TestLiveCore(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~TestLiveCore() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    bool IsDeletable() override { return m_referenceCount <= 0; }

private:
    bool* m_destroyed;
};

class TestHandle : public HandleBase<TestLiveCore>
{
public:
    using HandleBase::HandleBase;
};

Webmoor::CreationSettings WithoutThread()
{
    Webmoor::CreationSettings settings;
    settings.startUpdateThread = false;
    return settings;
}

} // namespace

TEST(Webmoor, InitialiseOnceAndOnlyWhenInitialisedOperate)
{
    Webmoor library;
    EXPECT_FALSE(library.IsInitialized());
    EXPECT_EQ(kErrorInvalidHandle, library.Update());
    EXPECT_EQ(kErrorInvalidHandle, library.CancelAllRequests());
    EXPECT_EQ(kErrorInvalidHandle, library.CreateTaskGroup("x"));
    EXPECT_EQ(kErrorInvalidHandle, library.Terminate());

    ASSERT_EQ(kSuccess, library.Initialize(WithoutThread()));
    WebmoorCore* core = library.GetCore();
    EXPECT_EQ(kErrorInvalidState, library.Initialize(WithoutThread()));
    EXPECT_EQ(core, library.GetCore());
    EXPECT_EQ("AndroidApp/0.0 Webmoor/2.0 linux/0.0 (linux)", core->GetUserAgent());
    EXPECT_FALSE(Thread::Exists("WebmoorThread"));
    EXPECT_EQ(kSuccess, library.Update());
    EXPECT_NE(nullptr, core->FindTaskGroup("Webmoor Default TaskGroup"));
    EXPECT_EQ(nullptr, core->FindTaskGroup("nope"));
    EXPECT_EQ(kSuccess, library.Release());
    EXPECT_FALSE(library.IsInitialized());
}

TEST(Webmoor, FailedInitialisationLeavesNoCore)
{
    Webmoor library;
    SetThreadCreateForTesting(&webmoor_test::RefuseCreate);
    EXPECT_EQ(kErrorPlatformSetup, library.Initialize());
    SetThreadCreateForTesting(nullptr);
    EXPECT_EQ(nullptr, library.GetCore());
    Webmoor::CreationSettings settings = WithoutThread();
    settings.minThreads = settings.maxThreads = 0;
    EXPECT_EQ(kErrorPoolSettings, library.Initialize(settings));
    EXPECT_EQ(nullptr, library.GetCore());
    ASSERT_EQ(kSuccess, library.Initialize());
    EXPECT_TRUE(Thread::Exists("WebmoorThread"));
    library.Release();
    EXPECT_FALSE(Thread::Exists("WebmoorThread"));
}

TEST(Webmoor, TaskGroupsByName)
{
    Webmoor library;
    ASSERT_EQ(kSuccess, library.Initialize(WithoutThread()));
    ASSERT_EQ(kSuccess, library.CreateTaskGroup("mine")); // {1, 3, 1, 5000}: one worker at once
    TaskGroup* mine = library.GetCore()->FindTaskGroup("mine");
    ASSERT_NE(nullptr, mine);
    EXPECT_EQ(1u, mine->GetRunnerCount());
    EXPECT_EQ(kErrorInvalidArgument, library.CreateTaskGroup("mine", {0, 9, 1, 0}));
    EXPECT_EQ(mine, library.GetCore()->FindTaskGroup("mine"));
    EXPECT_EQ(1u, mine->GetRunnerCount());
    EXPECT_EQ(kErrorPoolSettings, library.CreateTaskGroup("empty", {0, 0, 1, 0}));
    EXPECT_EQ(nullptr, library.GetCore()->FindTaskGroup("empty"));
}

TEST(Webmoor, LiveCoresArePurgedAndRefusedWhileShuttingDown)
{
    Webmoor library;
    ASSERT_EQ(kSuccess, library.Initialize(WithoutThread()));
    WebmoorCore* core = library.GetCore();
    bool destroyed = false;
    const std::uint32_t id = core->AddRequest(ExternalAlloc::New<TestLiveCore>(&destroyed));
    ASSERT_NE(0u, id);
    {
        TestHandle handle(id);
        EXPECT_TRUE(handle.IsValid());
        ASSERT_EQ(kSuccess, library.Update());
        EXPECT_FALSE(destroyed); // still referenced
        EXPECT_FALSE(core->IsDeletable());
        EXPECT_EQ(kErrorInvalidState, WebmoorCore::Destroy(core));
    }
    // A pass that finds the core busy does nothing and does not wait.
    core->GetMutex().Lock();
    EXPECT_EQ(kSuccess, core->Update());
    core->GetMutex().Unlock();
    EXPECT_FALSE(destroyed);
    ASSERT_EQ(kSuccess, library.Update());
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(TestHandle(id).IsValid());

    ASSERT_EQ(kSuccess, library.CancelAllRequests());
    EXPECT_TRUE(library.IsShuttingDown());
    EXPECT_EQ(0u, core->AddRequest(ExternalAlloc::New<TestLiveCore>()));
    EXPECT_EQ(0u, core->AddConnection(ExternalAlloc::New<TestLiveCore>()));

    // Only a new initialisation creates again.
    ASSERT_EQ(kSuccess, library.Terminate());
    ASSERT_EQ(kSuccess, library.Initialize(WithoutThread()));
    const std::uint32_t again = library.GetCore()->AddConnection(ExternalAlloc::New<TestLiveCore>());
    EXPECT_NE(0u, again);
    EXPECT_EQ(WebmoorCore::s_urlConnectionHandleTypeId, again & 127);
}

TEST(Webmoor, SharedHandlesAndTheLastRelease)
{
    Webmoor first;
    ASSERT_EQ(kSuccess, first.Initialize());
    {
        Webmoor second(first);
        EXPECT_EQ(kErrorInvalidState, first.Terminate());
        EXPECT_TRUE(first.IsInitialized());
        Webmoor& alias = second;
        second = alias;
        EXPECT_TRUE(second.IsInitialized());
    }
    // A referenced object outlives the release: the wait is bounded.
    // Held from registration on, so the running update thread cannot purge it first.
    TestLiveCore* core = ExternalAlloc::New<TestLiveCore>();
    const std::uint32_t id = first.GetCore()->AddRequest(core, true);
    TestHandle held(id);
    core->Release();
    EXPECT_EQ(kSuccess, first.Terminate(50));
    EXPECT_FALSE(first.IsInitialized());
    EXPECT_FALSE(held.IsValid());
    EXPECT_FALSE(Thread::Exists("WebmoorThread"));
}

TEST(Webmoor, UpdateThreadDispatchesAndSettingsCarryTheCaBundle)
{
    setenv("ARKWARDEN_CA_BUNDLE", "/tmp/test-ca.pem", 1);
    Webmoor::CreationSettings settings;
    unsetenv("ARKWARDEN_CA_BUNDLE");
    EXPECT_EQ("/tmp/test-ca.pem", settings.caBundlePath);
    EXPECT_TRUE(Webmoor::CreationSettings().caBundlePath.empty());
    settings.updatePeriodMs = 5;
    Webmoor library;
    ASSERT_EQ(kSuccess, library.Initialize(settings));
    EXPECT_EQ("/tmp/test-ca.pem", library.GetCore()->GetSettings().caBundlePath);

    struct Flag
    {
        std::atomic<bool> ran{false};
        static void Entry(void* flag, void*) { static_cast<Flag*>(flag)->ran = true; }
    } flag;
    std::uint32_t ticket = 0;
    TaskGroup* group = library.GetCore()->FindTaskGroup("Webmoor Default TaskGroup");
    ASSERT_EQ(kSuccess, group->PostJob(Job{&Flag::Entry, &flag, nullptr}, 0, &ticket));
    for (int tries = 0; tries < 30000 && !flag.ran; ++tries)
        SleepMs(1);
    EXPECT_TRUE(flag.ran);
}
