// The experience leaderboard against the leaderboard service of the loopback
// backend: the service's scope, the friends' pages and their merge, the
// menus' answer on the top movie's stage, failures, the pending slot and the
// manager's life cycle.

#include "online/LeaderboardManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ConsoleCapture.h"
#include "support/MenuStage.h"
#include "support/OnlinePages.h"
#include "support/ServiceClient.h"

namespace {

using gametest::FriendsPage;

// Each page of the friends' ranking is asked for on this path; the pages differ by their "offset"
// parameter alone.
constexpr const char* kFriendsPath = "/leaderboards/desc/AKW_XP/me/friends";

// Lets a test describe a whole series of pages by one function of the offset. A request without an
// offset is passed on as -1, which can't be mistaken for the first page at 0.
webmoortest::Route PagesByOffset(std::function<std::string(int offset)> page)
{
    webmoortest::Route route;
    route.headerLines = {"Content-Type: application/json"};
    route.makeBody = [page](const webmoortest::RecordedRequest& request) {
        const kolvanetest::WireRecord record = kolvanetest::WireRecord::From(request);
        const kolvanetest::WireParameter* offset = record.Find("offset");
        return page(offset ? std::stoi(offset->value) : -1);
    };
    return route;
}

// Each test starts with an initialised, idle manager and an empty stage. Requests are started
// through the manager, RunUntilIdle() carries them to their end, and the wire, the stage and
// GetPage() show what came of them.
class LeaderboardManagerTest : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        ASSERT_TRUE(m_stage.IsReady());
        m_leaderboards.Initialize(m_client);
        ASSERT_EQ(LeaderboardManager::kIdle, m_leaderboards.GetState());
    }
    void TearDown() override
    {
        m_leaderboards.Uninitialize();
        ServiceClient::TearDown();
    }

    // Frames of the client and the manager until the manager is idle.
    bool RunUntilIdle()
    {
        // The manager is updated before its state is read, so an answer that has already arrived
        // is taken in first.
        return Pump([this] {
            m_leaderboards.Update();
            return m_leaderboards.GetState() == LeaderboardManager::kIdle;
        });
    }
    std::vector<kolvanetest::WireRecord> Requests(const std::string& path) const
    {
        std::vector<kolvanetest::WireRecord> matching;
        // The path has to match as a whole once the query is cut off. The top list's path is the
        // beginning of the two others, and a test by prefix would count their requests as well.
        for (const kolvanetest::WireRecord& record : m_backend.Wire())
            if (record.target.substr(0, record.target.find('?')) == path)
                matching.push_back(record);
        return matching;
    }
    std::vector<std::string> Offsets() const
    {
        std::vector<std::string> offsets;
        // A request without an offset is kept as "-", so the positions in this list still match
        // the requests.
        for (const kolvanetest::WireRecord& record : Requests(kFriendsPath))
            offsets.push_back(record.Find("offset") ? record.Find("offset")->value : "-");
        return offsets;
    }
    const std::vector<gametest::StageAnswers::Answer>& Answers() const { return m_stage.Answers(); }

    gametest::MenuStage m_stage{{"USER_TOP_FRIENDS_READY"}};
    LeaderboardManager m_leaderboards;
};

TEST_F(LeaderboardManagerTest, TheFriendsRankingAsksItsServiceAndAnswersTheFirstTenEntries)
{
    // Twelve entries: more than the ten the menus get, and few enough for the retrieval to stop
    // after one page.
    m_backend.Script(kFriendsPath, kolvanetest::JsonAnswer(FriendsPage(0, 12)));
    m_leaderboards.LeaderboardRetrievalTopFriends();
    ASSERT_TRUE(RunUntilIdle());

    // The service's token was asked for the read-only scope.
    bool scoped = false;
    // The whole record is searched because the token is asked for separately from the ranking.
    for (const webmoortest::RecordedRequest& request : m_backend.All()) {
        const kolvanetest::WireRecord record = kolvanetest::WireRecord::From(request);
        if (record.target == "/authorize" && record.Find("scope") &&
            record.Find("scope")->value == "leaderboard_ro social")
            scoped = true;
    }
    EXPECT_TRUE(scoped);

    const std::vector<kolvanetest::WireRecord> sent = Requests(kFriendsPath);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("GET", sent[0].method);
    ASSERT_NE(nullptr, sent[0].Find("offset"));
    ASSERT_NE(nullptr, sent[0].Find("limit"));
    // The first page starts at 0 and asks for up to 100 entries, although the menus show ten,
    // because the friend manager needs the ranks of the others too.
    EXPECT_EQ("0", sent[0].Find("offset")->value);
    EXPECT_EQ("100", sent[0].Find("limit")->value);

    ASSERT_EQ(1u, Answers().size());
    const webmoor::Json::Value& data = Answers()[0].data;
    EXPECT_TRUE(Answers()[0].success.asBool());
    ASSERT_TRUE(data.isArray());
    ASSERT_EQ(10u, data.size()) << "the first ten of twelve";
    // The fourth entry is checked field by field. Its place counts from 0 and its rank from 1, so
    // "p:3" has rank 4.
    EXPECT_EQ("p:3", data[3]["id"].asString());
    EXPECT_EQ("Player 3", data[3]["friendName"].asString());
    EXPECT_EQ(4997.0, data[3]["score"].asDouble());
    EXPECT_EQ(4.0, data[3]["rank"].asDouble());
    EXPECT_EQ(3.0, data[3]["rankIcon"].asDouble());
    EXPECT_EQ("p:9", data[9]["id"].asString());
    // The friend manager reads the whole page.
    EXPECT_EQ(12u, m_leaderboards.GetPage().entries.size());
}

TEST_F(LeaderboardManagerTest, FullPagesAskForTheNextUntilAPageIsShortAddsNothingOrTheLastPageIsRead)
{
    struct Case
    {
        const char* name;
        std::function<std::string(int)> page;
        std::size_t requests;
        std::size_t entries;
    };
    // The offset grows by 95 per page, so neighbouring pages overlap. In the first case page one
    // brings 0 to 98, page two 95 to 193 and page three 190 to 239, which makes 240 different
    // entries. Pages of 99 entries lead to another request here, while those of 100 and 98 end the
    // retrieval.
    const Case cases[] = {
        // 99, 99 (four of them seen before), then 50: three pages.
        {"a short third page", [](int offset) { return FriendsPage(offset, offset < 190 ? 99 : 50); }, 3, 240},
        {"a first page of 100", [](int offset) { return FriendsPage(offset, 100); }, 1, 100},
        {"a first page of 98", [](int offset) { return FriendsPage(offset, 98); }, 1, 98},
        // The same 99 entries again and again: the repeat adds nothing.
        {"a server that repeats its page", [](int) { return FriendsPage(0, 99); }, 2, 99},
        // New full pages for ever: the retrieval stops after its most pages.
        {"a server that never ends", [](int offset) { return FriendsPage(offset * 2, 99); }, 100, 100 * 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_stage.Clear();
        // The wire keeps the requests of the earlier cases, so each case counts from here.
        const std::size_t before = Requests(kFriendsPath).size();
        m_backend.Script(kFriendsPath, PagesByOffset(c.page));
        m_leaderboards.LeaderboardRetrievalTopFriends();
        ASSERT_TRUE(RunUntilIdle());
        const std::vector<std::string> offsets = Offsets();
        ASSERT_EQ(before + c.requests, offsets.size());
        // Checks the steps 0, 95, 190 and so on. They are the same in each case, as the offset
        // doesn't depend on how many entries a page brought.
        for (std::size_t i = 0; i < c.requests; ++i)
            EXPECT_EQ(std::to_string(95 * i), offsets[before + i]);
        EXPECT_EQ(c.entries, m_leaderboards.GetPage().entries.size());
        // Only the first page is answered.
        ASSERT_EQ(1u, Answers().size());
        // The menus get their ten from the first page, even where up to 99 further pages follow.
        EXPECT_EQ(10u, Answers()[0].data.size());
        EXPECT_EQ("p:0", Answers()[0].data[0]["id"].asString());
    }
    // Each credential once, in the order the pages brought them.
    const auto& entries = m_leaderboards.GetPage().entries;
    EXPECT_EQ("p:0", entries.front().credential);
    // The last case doubles the offset, so its pages never overlap. The hundredth page is asked
    // for at 95 * 99 = 9405 and starts at entry 18810; its 99th entry is "p:18908".
    EXPECT_EQ("p:" + std::to_string(95 * 99 * 2 + 98), entries.back().credential);
}

TEST_F(LeaderboardManagerTest, FailedAnswersAreLoggedAndAnErrorStatusStillAnswersTheMenus)
{
    // An error status answers with what the page holds: nothing.
    webmoortest::Route failed;
    failed.status = 500;
    failed.reason = "Internal Server Error";
    failed.body = "{}";
    m_backend.Script(kFriendsPath, failed);
    // LoggedLines runs the function and returns what was logged meanwhile. An ASSERT inside it
    // leaves the lambda only, so the checks after it still run.
    std::string lines = gametest::LoggedLines(AKLP_LEADERBOARD, 0, [this] {
        m_leaderboards.LeaderboardRetrievalTopFriends();
        ASSERT_TRUE(RunUntilIdle());
    });
    EXPECT_NE(std::string::npos, lines.find("Retrieval top friend request failed with code : 500")) << lines;
    // The answer is marked as a success in spite of the status, with an empty list. The menus
    // can't tell a server error from a player without ranked friends.
    ASSERT_EQ(1u, Answers().size());
    EXPECT_EQ(0u, Answers()[0].data.size());
    EXPECT_TRUE(Answers()[0].success.asBool());

    // A body that is not JSON: logged, idle, no answer.
    m_stage.Clear();
    // The status is a success this time and only the body is unreadable. Unlike the error status
    // above, this leaves the menus without an answer.
    m_backend.Script(kFriendsPath, kolvanetest::JsonAnswer("<html>busy</html>"));
    lines = gametest::LoggedLines(AKLP_LEADERBOARD, 3, [this] {
        m_leaderboards.LeaderboardRetrievalTopFriends();
        ASSERT_TRUE(RunUntilIdle());
    });
    EXPECT_NE(std::string::npos, lines.find("Failed to read the leaderboard")) << lines;
    EXPECT_TRUE(Answers().empty());

    // A long body is quoted in the log by its start and its length only.
    const std::string page = FriendsPage(0, 40);
    m_backend.Script(kFriendsPath, kolvanetest::JsonAnswer(page));
    lines = gametest::LoggedLines(AKLP_LEADERBOARD, 0, [this] {
        m_leaderboards.LeaderboardRetrievalTopFriends();
        ASSERT_TRUE(RunUntilIdle());
    });
    EXPECT_NE(std::string::npos, lines.find("Retrieval top friend request sucessful : "));
    EXPECT_NE(std::string::npos, lines.find("... (" + std::to_string(page.size()) + " bytes)")) << lines;
    // Entry 39 is the last of the forty, so finding it would mean the body had been logged to its
    // end.
    EXPECT_EQ(std::string::npos, lines.find("p:39")) << "the page's end stays out of the log";
}

TEST_F(LeaderboardManagerTest, ASecondRequestInTheSameFrameReplacesTheFirstAndOnlyItIsAnswered)
{
    m_backend.Script(kFriendsPath, kolvanetest::JsonAnswer(FriendsPage(0, 5)));
    // Both calls come without an update in between, so the second one finds the first still
    // waiting.
    const std::string warnings = gametest::LoggedLines(AKLP_LEADERBOARD, 2, [this] {
        m_leaderboards.LeaderboardRetrievalTopFriends();
        m_leaderboards.LeaderboardRetrievalTopFriends();
    });
    EXPECT_NE(std::string::npos,
              warnings.find("LeaderboardManager::AddRequest -- a request is currently running... ignoring current "
                            "request and start a new one"))
        << warnings;
    ASSERT_TRUE(RunUntilIdle());
    // Both retrievals reach the service, but the menus hear of one. A caller can't count on one
    // answer per call.
    EXPECT_EQ(2u, Requests(kFriendsPath).size()) << "the retrieval ran twice";
    ASSERT_EQ(1u, Answers().size());
    EXPECT_EQ(5u, Answers()[0].data.size());
    // Five and not ten: the second retrieval doesn't add its entries to those of the first.
    EXPECT_EQ(5u, m_leaderboards.GetPage().entries.size());
}

// These two kinds are started through AddRequest with their request code. They fill the same page
// as the friends' ranking, so each one replaces what GetPage() held before.
TEST_F(LeaderboardManagerTest, TheTopAndTheEntriesAroundThePlayerFillThePageWithoutAnAnswer)
{
    struct Case
    {
        const char* name;
        std::int32_t kind;
        const char* path;
    };
    const Case cases[] = {
        {"top", LeaderboardManager::kTopRequested, "/leaderboards/desc/AKW_XP"},
        {"around", LeaderboardManager::kAroundRequested, "/leaderboards/desc/AKW_XP/me"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page starts at entry 20, so the check of the first credential shows that the entries
        // are taken as the service sent them and not numbered anew.
        m_backend.Script(c.path, kolvanetest::JsonAnswer(FriendsPage(20, 10)));
        m_leaderboards.AddRequest(c.kind);
        ASSERT_TRUE(RunUntilIdle());
        const std::vector<kolvanetest::WireRecord> sent = Requests(c.path);
        ASSERT_EQ(1u, sent.size());
        ASSERT_NE(nullptr, sent[0].Find("limit"));
        // Ten entries and no offset: these retrievals take a single page, without the paging of
        // the friends' ranking.
        EXPECT_EQ("10", sent[0].Find("limit")->value);
        EXPECT_EQ(nullptr, sent[0].Find("offset"));
        ASSERT_EQ(10u, m_leaderboards.GetPage().entries.size());
        EXPECT_EQ("p:20", m_leaderboards.GetPage().entries[0].credential);
    }
    // Checked after both cases. The stage was ready for the friends' answer all along, so silence
    // means neither kind tells the menus anything.
    EXPECT_TRUE(Answers().empty());
}

TEST_F(LeaderboardManagerTest, InitializingAndUninitializingTwiceChangeNothingTheSecondTime)
{
    // Initialised again: the client is taken, the service and state stay.
    std::string lines = gametest::LoggedLines(AKLP_LEADERBOARD, 3, [this] { m_leaderboards.Initialize(m_client); });
    EXPECT_NE(std::string::npos, lines.find("The leaderboard is already initialized")) << lines;
    EXPECT_EQ(LeaderboardManager::kIdle, m_leaderboards.GetState());

    m_leaderboards.Uninitialize();
    EXPECT_EQ(LeaderboardManager::kNotInitialized, m_leaderboards.GetState());
    // A second call changes no state and logs one line. TearDown relies on this in tests that have
    // already shut the manager down.
    lines = gametest::LoggedLines(AKLP_LEADERBOARD, 3, [this] { m_leaderboards.Uninitialize(); });
    EXPECT_EQ("LeaderboardManager::Uninitialize - The leaderboard is not initialized, please initialize it before.\n",
              lines);
    EXPECT_EQ(LeaderboardManager::kNotInitialized, m_leaderboards.GetState());

    // A request before the next initialisation is dropped by it.
    m_leaderboards.LeaderboardRetrievalTopFriends();
    // Initialising puts the manager into its idle state, so a request made too early is lost and
    // has to be made again afterwards.
    lines = gametest::LoggedLines(AKLP_LEADERBOARD, 0, [this] { m_leaderboards.Initialize(m_client); });
    EXPECT_NE(std::string::npos, lines.find("LeaderboardManager::Initialize - Xp leaderboard is now initialized"))
        << lines;
    EXPECT_EQ(LeaderboardManager::kIdle, m_leaderboards.GetState());
    // A request that had survived would be started by these updates and show up on the wire.
    for (int frame = 0; frame < 3; ++frame)
        m_leaderboards.Update();
    EXPECT_TRUE(Requests(kFriendsPath).empty());
}

} // namespace
