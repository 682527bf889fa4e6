// The asset fetcher's thread against the online layer (started for real over a
// loopback locator) and its asset front end (a stand-in that answers when the
// test lets it), and the analytics front.

#include <gtest/gtest.h>

#include "brum/Thread.h"
#include "shell/AssetFetcher.h"
#include "shell/BITrackingManager.h"
#include "orrel/Orrel.h"
#include "orrel/Vardis.h"
#include "standin/Orrel_Quelm.h"
#include "support/FakeOrrelBackend.h"

#include <cstring>
#include <string>

namespace {

// The layer started (over a loopback locator that answers its configuration)
// or not, and the asset front end reset; the layer is stopped afterwards.
struct AssetFacade
{
    explicit AssetFacade(bool initialised)
    {
        if (initialised) {
            static orreltest::FakeOrrelBackend* backend = orreltest::StartTrustedBackend();
            orreltest::FakeOrrelAnswer config;
            config.body = "{\"vardis\":\"" + backend->Url("") + "\",\"status\":\"none\"}";
            backend->Script("/config/assets", config);
            orrel::Vardis::SetLocatorEndpoint(backend->Url(""));
            EXPECT_EQ(0, orrel::Orrel::GetInstance()->Init("assets", false, nullptr, nullptr));
        }
        quelm().result = 0;
        quelm().bytes.clear();
        quelm().answeredSize = orrel::Orrel_Quelm::kOwnSize;
        quelm().answerNull = false;
        quelm().stackUse = 0;
        quelm().hold = false;
        quelm().requests = 0;
    }
    ~AssetFacade()
    {
        quelm().hold = false;
        orrel::Orrel::DestroyInstance();
    }
    static orrel::Orrel_Quelm& quelm() { return orrel::Orrel_Quelm::GetInstance(); }
};

void WaitForFetcher(const AssetFetcher& fetcher)
{
    for (int i = 0; i < 5000 && !fetcher.IsFinished(); ++i)
        brum::Thread::Sleep(1);
    ASSERT_TRUE(fetcher.IsFinished());
}

// A download that is held shows neither bytes nor size; once it answers the
// bytes are there, read under the lock; the fetcher frees them itself (the
// leak check of the sanitizer build sees the block go).
TEST(AssetFetcher, NothingIsReadableUntilTheDownloadHasSucceeded)
{
    AssetFacade facade(true);
    AssetFacade::quelm().bytes = std::string("[\"https://example.com\"]");
    AssetFacade::quelm().hold = true;
    AssetFetcher fetcher("links_AKW");
    for (int i = 0; i < 5000 && fetcher.GetState() != AssetFetcher::STATE_FETCHING; ++i)
        brum::Thread::Sleep(1);
    ASSERT_EQ(AssetFetcher::STATE_FETCHING, fetcher.GetState());
    EXPECT_FALSE(fetcher.IsSucceeded());
    EXPECT_FALSE(AssetFetcher::IsSucceeded(&fetcher));
    EXPECT_EQ(nullptr, fetcher.GetData());
    EXPECT_EQ(-1, fetcher.GetSize());
    EXPECT_FALSE(fetcher.IsFinished());

    AssetFacade::quelm().hold = false;
    WaitForFetcher(fetcher);
    ASSERT_TRUE(fetcher.IsSucceeded());
    EXPECT_TRUE(AssetFetcher::IsSucceeded(&fetcher));
    ASSERT_EQ(23, fetcher.GetSize());
    EXPECT_EQ(0, std::memcmp(fetcher.GetData(), "[\"https://example.com\"]", 23));
    EXPECT_EQ("links_AKW", AssetFacade::quelm().lastName);
    EXPECT_EQ(1, AssetFacade::quelm().requests.load()) << "fetched once";
    EXPECT_FALSE(AssetFetcher::IsSucceeded(nullptr));
}

// The download runs on a thread with room for a TLS handshake: a request
// that takes 160 KiB of its caller's stack completes.
TEST(AssetFetcher, TheThreadRunsWithAStackLargeEnoughForTheDownload)
{
    AssetFacade facade(true);
    AssetFacade::quelm().bytes = "{}";
    AssetFacade::quelm().stackUse = 160u * 1024u;
    AssetFetcher fetcher("update_messages_AKW.json");
    EXPECT_EQ(AssetFetcher::kStackSize, fetcher.GetStackSize());
    WaitForFetcher(fetcher);
    EXPECT_TRUE(fetcher.IsSucceeded());
    EXPECT_EQ(2, fetcher.GetSize());
}

// Without an initialised layer the thread starts and returns: state 1, no
// request. A failed request, a missing asset service, or a success without
// bytes leave state 3 with nothing to read.
TEST(AssetFetcher, FailuresLeaveNoData)
{
    {
        AssetFacade facade(false);
        AssetFetcher fetcher("links_AKW");
        EXPECT_EQ(AssetFetcher::STATE_LAYER_NOT_READY, fetcher.GetState());
        WaitForFetcher(fetcher);
        brum::Thread::Sleep(20);
        EXPECT_EQ(AssetFetcher::STATE_LAYER_NOT_READY, fetcher.GetState());
        EXPECT_FALSE(AssetFetcher::IsSucceeded(&fetcher));
        EXPECT_EQ(0, AssetFacade::quelm().requests.load());
        EXPECT_EQ(nullptr, fetcher.GetData());
        EXPECT_EQ(-1, fetcher.GetSize());
    }
    struct Case
    {
        const char* what;
        std::int32_t result;
        bool answerNull;
        std::int32_t answeredSize;
    };
    constexpr std::int32_t own = orrel::Orrel_Quelm::kOwnSize;
    const Case cases[] = {
        {"an error result", -3, false, own},
        {"no asset service (its manager did not start)", -1, false, own},
        {"success without a block", 0, true, own},
        {"success with a negative size", 0, false, -5},
    };
    for (const Case& c : cases) {
        AssetFacade facade(true);
        AssetFacade::quelm().bytes = "abc";
        AssetFacade::quelm().result = c.result;
        AssetFacade::quelm().answerNull = c.answerNull;
        AssetFacade::quelm().answeredSize = c.answeredSize;
        AssetFetcher fetcher("links_AKW");
        WaitForFetcher(fetcher);
        EXPECT_EQ(AssetFetcher::STATE_FAILED, fetcher.GetState()) << c.what;
        EXPECT_FALSE(AssetFetcher::IsSucceeded(&fetcher)) << c.what;
        EXPECT_EQ(nullptr, fetcher.GetData()) << c.what;
        EXPECT_EQ(-1, fetcher.GetSize()) << c.what;
    }
}

// Deleting a fetcher whose download still runs waits for the thread before
// the bytes go (no use after free on the thread's side).
TEST(AssetFetcher, TheDestructorWaitsForTheThread)
{
    AssetFacade facade(true);
    AssetFacade::quelm().bytes = "late";
    AssetFacade::quelm().hold = true;
    auto* fetcher = new AssetFetcher("links_AKW");
    for (int i = 0; i < 5000 && fetcher->GetState() != AssetFetcher::STATE_FETCHING; ++i)
        brum::Thread::Sleep(1);
    struct Release : brum::Runnable
    {
        void Run() override
        {
            brum::Thread::Sleep(30);
            AssetFacade::quelm().hold = false;
        }
    } release;
    brum::Thread thread(0);
    thread.Start(&release, brum::Thread::GetNormalPriority());
    delete fetcher;
    thread.Join();
    EXPECT_EQ(1, AssetFacade::quelm().requests.load());
}

TEST(BITrackingManager, AFailureIsOneLineOnStandardOutputAndShutdownIsIdle)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, BITrackingManager::TrackFailure(-1));
    EXPECT_EQ(0, BITrackingManager::TrackFailure(262357));
    BITrackingManager::Shutdown();
    BITrackingManager::Shutdown();
    EXPECT_EQ("FAIL Reason: -1FAIL Reason: 262357", ::testing::internal::GetCapturedStdout());
}

} // namespace
