// The asset fetcher's thread against the online layer, started for real over
// a loopback backend that answers its configuration, the asset service's
// locate and the assets; and the analytics front.

#include <gtest/gtest.h>

#include "brum/Thread.h"
#include "shell/AssetFetcher.h"
#include "shell/BITrackingManager.h"
#include "orrel/Orrel.h"
#include "orrel/Vardis.h"
#include "support/FakeOrrelBackend.h"
#include "support/ProgramBackend.h"

#include <cstring>
#include <string>

namespace {

const char* const kLinksPath = "/assets/assets/links_AKW";

// One backend for the program's tests, stopped (its certificates' folder
// removed with it) when the program ends.
orreltest::FakeOrrelBackend& Backend()
{
    static orreltest::FakeOrrelBackend* backend = orreltest::StartProgramBackend();
    return *backend;
}

// The asset's answer at the backend.
void ScriptAsset(const char* path, int status, const std::string& body, int delayMs = 0)
{
    orreltest::FakeOrrelAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.delayMs = delayMs;
    Backend().Script(path, answer);
}

// The layer started (over the loopback backend) or not; it is stopped
// afterwards.
struct AssetFacade
{
    explicit AssetFacade(bool initialised)
    {
        orreltest::FakeOrrelBackend& backend = Backend();
        backend.Script("/config/assets", 200, "{\"vardis\":\"" + backend.Url("") + "\",\"status\":\"none\"}");
        backend.Script("/locate", 200, backend.Address());
        orrel::Vardis::SetLocatorEndpoint(backend.Url(""));
        if (initialised) {
            EXPECT_EQ(0, orrel::Orrel::GetInstance()->Init("assets", false, nullptr, nullptr));
        }
    }
    ~AssetFacade() { orrel::Orrel::DestroyInstance(); }
    // The requests for the path since the facade was made.
    std::size_t Fetches(const char* path) { return Backend().RequestsTo(path, m_before).size(); }

    std::size_t m_before = Backend().RequestCount();
};

void WaitForFetcher(const AssetFetcher& fetcher)
{
    for (int i = 0; i < 30000 && !fetcher.IsFinished(); ++i)
        brum::Thread::Sleep(1);
    ASSERT_TRUE(fetcher.IsFinished());
}

void WaitForFetching(const AssetFetcher& fetcher)
{
    for (int i = 0; i < 30000 && fetcher.GetState() == AssetFetcher::STATE_READY; ++i)
        brum::Thread::Sleep(1);
}

// A download that is still running shows neither bytes nor size; once it
// answers, the bytes are the backend's, read under the lock; the fetcher frees
// them itself (the leak check of the sanitizer build sees the block go).
TEST(AssetFetcher, NothingIsReadableUntilTheDownloadHasSucceeded)
{
    const std::string links = "[\"https://example.com\"]";
    ScriptAsset(kLinksPath, 200, links, 1500);
    AssetFacade facade(true);
    AssetFetcher fetcher("links_AKW");
    WaitForFetching(fetcher);
    ASSERT_EQ(AssetFetcher::STATE_FETCHING, fetcher.GetState());
    EXPECT_FALSE(fetcher.IsSucceeded());
    EXPECT_FALSE(AssetFetcher::IsSucceeded(&fetcher));
    EXPECT_EQ(nullptr, fetcher.GetData());
    EXPECT_EQ(-1, fetcher.GetSize());
    EXPECT_FALSE(fetcher.IsFinished());

    WaitForFetcher(fetcher);
    ASSERT_EQ(AssetFetcher::STATE_SUCCEEDED, fetcher.GetState());
    EXPECT_TRUE(AssetFetcher::IsSucceeded(&fetcher));
    ASSERT_EQ(static_cast<std::int32_t>(links.size()), fetcher.GetSize());
    EXPECT_EQ(0, std::memcmp(fetcher.GetData(), links.data(), links.size()));
    EXPECT_EQ(1u, facade.Fetches(kLinksPath)) << "fetched once";
    EXPECT_FALSE(AssetFetcher::IsSucceeded(nullptr));
}

// The download runs on a thread with room for the layer's synchronous work.
TEST(AssetFetcher, TheThreadRunsWithAStackLargeEnoughForTheDownload)
{
    ScriptAsset("/assets/assets/update_messages_AKW.json", 200, "{}");
    AssetFacade facade(true);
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
        ScriptAsset(kLinksPath, 200, "abc");
        AssetFacade facade(false);
        AssetFetcher fetcher("links_AKW");
        EXPECT_EQ(AssetFetcher::STATE_LAYER_NOT_READY, fetcher.GetState());
        WaitForFetcher(fetcher);
        brum::Thread::Sleep(20);
        EXPECT_EQ(AssetFetcher::STATE_LAYER_NOT_READY, fetcher.GetState());
        EXPECT_FALSE(AssetFetcher::IsSucceeded(&fetcher));
        EXPECT_EQ(0u, facade.Fetches("/"));
        EXPECT_EQ(nullptr, fetcher.GetData());
        EXPECT_EQ(-1, fetcher.GetSize());
    }
    struct Case
    {
        const char* what;
        int status;
        const char* body;
        bool located;
    };
    const Case cases[] = {
        {"an error answer", 500, "broken", true},
        {"no asset service (its manager did not start)", 200, "abc", false},
        {"success without a block", 200, "", true},
    };
    for (const Case& c : cases) {
        ScriptAsset(kLinksPath, c.status, c.body);
        AssetFacade facade(true);
        if (!c.located)
            Backend().Script("/locate", 404, "");
        AssetFetcher fetcher("links_AKW");
        WaitForFetcher(fetcher);
        EXPECT_EQ(AssetFetcher::STATE_FAILED, fetcher.GetState()) << c.what;
        EXPECT_FALSE(AssetFetcher::IsSucceeded(&fetcher)) << c.what;
        EXPECT_EQ(nullptr, fetcher.GetData()) << c.what;
        EXPECT_EQ(-1, fetcher.GetSize()) << c.what;
        EXPECT_EQ(c.located ? 1u : 0u, facade.Fetches(kLinksPath)) << c.what;
    }
}

// Deleting a fetcher whose download still runs waits for the thread before
// the bytes go (no use after free on the thread's side).
TEST(AssetFetcher, TheDestructorWaitsForTheThread)
{
    ScriptAsset(kLinksPath, 200, "late", 300);
    AssetFacade facade(true);
    auto* fetcher = new AssetFetcher("links_AKW");
    WaitForFetching(*fetcher);
    delete fetcher;
    EXPECT_EQ(1u, facade.Fetches(kLinksPath));
}

TEST(BITrackingManager, AFailureIsOneLineOnStandardOutputAndShutdownIsIdle)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, BITrackingManager::TrackFailure(-1));
    EXPECT_EQ(0, BITrackingManager::TrackFailure(262357));
    BITrackingManager::Shutdown();
    BITrackingManager::Shutdown();
    EXPECT_EQ("FAIL Reason: -1\nFAIL Reason: 262357\n", ::testing::internal::GetCapturedStdout());
}

} // namespace
