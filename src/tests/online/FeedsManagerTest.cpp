// The news feed against the feeds service of the loopback backend: the
// request's parameters, pages of Atom entries kept and answered together
// newest first, the items' shape, answers without a feed, error pages, no
// menu movie, a refused start; and the shaping rules on their own.

#include "online/FeedsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/MenuStage.h"
#include "support/OnlinePages.h"
#include "support/ServiceClient.h"

namespace {

using gametest::AtomEntry;
using gametest::AtomFeed;

// One page of entries for a day, with an hour for each. The titles read n<day>-<hour>, so Page(4,
// 10) runs from n4-10 to n4-19, oldest first.
std::vector<AtomEntry> Page(int day, int firstHour)
{
    return gametest::AtomDay(day, firstHour);
}

// Every body goes out as Atom, even the JSON and HTML ones below, so the content type cannot be
// what tells a feed from something else.
kolvanetest::ScriptedAnswer AtomAnswer(const std::string& body, int status = 200)
{
    kolvanetest::ScriptedAnswer answer;
    answer.status = status;
    answer.contentType = "application/atom+xml";
    answer.body = body;
    return answer;
}

// Drives one feeds manager over the logged-in client and looks at it from both ends: the requests
// as the backend received them, and the answers as the menu stage recorded them.
class FeedsManagerTest : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        // The base must come first, since Init needs the client it logs in; a manager over a
        // client that is not logged in cannot start.
        ServiceClient::SetUp();
        ASSERT_TRUE(m_stage.IsReady());
        m_feeds.Init(m_client);
    }
    // The menus' request for a page (the first restarts the feed from
    // empty), then frames until it was handled.
    bool Ask(int index)
    {
        if (index == 0)
            m_feeds.ClearFeeds();
        m_feeds.RequestFeeds(FeedsManager::kNewsRequest);
        return Run();
    }
    // Both conditions are needed, so that the wait covers a waiting request as well as one being
    // retrieved. Any state other than kRetrieving ends it, a failure too, so a test still has to
    // check the answers.
    bool Run()
    {
        return Pump([this] {
            m_feeds.Update(16);
            return m_feeds.GetQueuedRequests() == 0 && m_feeds.GetState() != FeedsManager::kRetrieving;
        });
    }
    // The wire also holds what was sent to other services; rfind from position 0 keeps only
    // targets that begin with "/feeds".
    std::vector<kolvanetest::WireRecord> News() const
    {
        std::vector<kolvanetest::WireRecord> sent;
        for (const kolvanetest::WireRecord& record : m_backend.Wire())
            if (record.target.rfind("/feeds", 0) == 0)
                sent.push_back(record);
        return sent;
    }
    // A missing parameter gives "-", which keeps it apart from one sent with an empty value.
    static std::string Parameter(const kolvanetest::WireRecord& record, const char* key)
    {
        return record.Find(key) ? record.Find(key)->value : "-";
    }
    const std::vector<gametest::StageAnswers::Answer>& Answers() const { return m_stage.Answers(); }
    std::vector<std::string> Titles(std::size_t answer) const
    {
        std::vector<std::string> titles;
        for (const webmoor::Json::Value& item : Answers().at(answer).data["items"])
            titles.push_back(item["title"].asString());
        return titles;
    }

    gametest::MenuStage m_stage{{"VANTOREL_FEED_READY"}};
    FeedsManager m_feeds;
};

TEST_F(FeedsManagerTest, PagesOfNewsAreAskedForInTheLanguageAndAnsweredTogetherNewestFirst)
{
    // The value is static and outlives the test, so it is kept here and put back on the last line.
    const std::int32_t qpi = Application::s_qpi;
    Application::s_qpi = 4711;
    StringTable strings;
    strings.LoadLanguage(StringTable::LANG_FR);

    // The first page: ten entries, shuffled by the server.
    std::vector<AtomEntry> first = Page(2, 0);
    // The server's order now starts with n2-7 and has n2-0 in eighth place, so n2-9 in front and
    // n2-0 at the back can only come from sorting.
    std::swap(first[0], first[7]);
    m_backend.Script("/feeds", AtomAnswer(AtomFeed(first)));
    ASSERT_TRUE(Ask(0));
    ASSERT_EQ(1u, News().size());
    EXPECT_EQ("GET", News()[0].method);
    EXPECT_EQ("0", Parameter(News()[0], "offset"));
    EXPECT_EQ("10", Parameter(News()[0], "limit"));
    EXPECT_EQ("fr", Parameter(News()[0], "lang"));
    EXPECT_EQ("4711", Parameter(News()[0], "qpi"));
    ASSERT_EQ(1u, Answers().size());
    EXPECT_TRUE(Answers()[0].success.asBool());
    EXPECT_EQ(10.0, Answers()[0].data["size"].asDouble());
    EXPECT_EQ("n2-9", Titles(0).front());
    EXPECT_EQ("n2-0", Titles(0).back());
    // The offset follows the entries answered so far and becomes the next request's offset
    // parameter.
    EXPECT_EQ(10, m_feeds.GetOffset());

    // The next page skips what is held; the answer carries every entry,
    // sorted together (the newer day first).
    m_backend.Script("/feeds", AtomAnswer(AtomFeed(Page(3, 0))));
    // A non-zero index only means that nothing is cleared; the page asked for follows from the
    // manager's own offset.
    ASSERT_TRUE(Ask(1));
    ASSERT_EQ(2u, News().size());
    EXPECT_EQ("10", Parameter(News()[1], "offset"));
    ASSERT_EQ(2u, Answers().size());
    EXPECT_EQ(20.0, Answers()[1].data["size"].asDouble());
    EXPECT_EQ("n3-9", Titles(1)[0]);
    // Day 3 fills places 0 to 9, so the newest entry of day 2 comes at 10.
    EXPECT_EQ("n2-9", Titles(1)[10]);
    EXPECT_EQ(20, m_feeds.GetOffset());

    // A feed without entries after them: everything held again.
    m_backend.Script("/feeds", AtomAnswer(AtomFeed({})));
    ASSERT_TRUE(Ask(2));
    // An empty feed is still a feed, so the answer repeats the 20 entries; an answer that is no
    // feed gives none after the first page.
    EXPECT_EQ(20.0, Answers().back().data["size"].asDouble());

    // Index 0 drops them and asks from the start again.
    m_backend.Script("/feeds", AtomAnswer(AtomFeed(Page(4, 10))));
    ASSERT_TRUE(Ask(0));
    EXPECT_EQ("0", Parameter(News().back(), "offset"));
    EXPECT_EQ(10.0, Answers().back().data["size"].asDouble());
    EXPECT_EQ("n4-19", Titles(Answers().size() - 1).front());

    // Any language without a code of its own asks in English.
    strings.LoadLanguage(StringTable::kNoLanguage);
    // No new answer is scripted, as only the language of the request matters here.
    ASSERT_TRUE(Ask(0));
    EXPECT_EQ("en", Parameter(News().back(), "lang"));
    Application::s_qpi = qpi;
}

TEST_F(FeedsManagerTest, ItemsCarryTheTitleACutDescriptionAReadableTimeAndTheLink)
{
    const std::string exact(150, 'a');
    const std::string over(151, 'b');
    // A two-byte character across the 147-byte cut stays whole.
    const std::string wide = std::string(146, 'c') + "\xC3\xA9" + std::string(10, 'c');
    // The fields are title, updated, published, description and link. The updated dates fall from
    // one entry to the next, so sorting keeps this order and the items can be checked by index;
    // the time shown is the published one.
    std::vector<AtomEntry> entries = {
        {"exact", "2013-04-05T00:00:00Z", "2013-04-02T09:30:00Z", exact},
        {"over", "2013-04-04T00:00:00Z", "2013-04-02 09:30", over},
        {"wide", "2013-04-03T00:00:00Z", "2013-04-02T09:30:00ZT", wide, ""},
    };
    m_backend.Script("/feeds", AtomAnswer(AtomFeed(entries)));
    ASSERT_TRUE(Ask(0));
    ASSERT_EQ(1u, Answers().size());
    const webmoor::Json::Value& items = Answers()[0].data["items"];
    ASSERT_EQ(3u, items.size());
    // 150 bytes is the longest text left whole. At 151 it is cut to 147 and three dots, which
    // makes 150 again.
    EXPECT_EQ(exact, items[0]["desc"].asString());
    EXPECT_EQ(std::string(147, 'b') + "...", items[1]["desc"].asString());
    // The text has 158 bytes, and its two-byte character takes the 147th and 148th. The cut moves
    // back to 146 and drops that character whole, as half of it would be invalid UTF-8.
    EXPECT_EQ(std::string(146, 'c') + "...", items[2]["desc"].asString());
    // The first T becomes a space and the Z is dropped; a time with neither is passed on
    // unchanged.
    EXPECT_EQ("2013-04-02 09:30:00", items[0]["time"].asString());
    EXPECT_EQ("2013-04-02 09:30", items[1]["time"].asString());
    EXPECT_EQ("2013-04-02 09:30:00T", items[2]["time"].asString()) << "the second T stays";
    EXPECT_EQ("https://news.example/item", items[0]["link"].asString());
    EXPECT_EQ("", items[2]["link"].asString());
}

TEST_F(FeedsManagerTest, AnswersWithoutAFeedGiveThePlaceholderOnTheFirstPageOnlyAndErrorPagesAreRead)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"not XML", 200, "{\"feeds\":[]}"},
        {"another root element", 200, "<rss><entry/></rss>"},
        {"an error page", 404, "<html>missing</html>"},
        {"nested too deep", 200, nullptr},
    };
    // The case with a null body uses this text of seventy nested elements.
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<feed>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers of the case before are dropped, so that exactly one is expected each time.
        m_stage.Clear();
        m_backend.Script("/feeds", AtomAnswer(c.body ? c.body : deep, c.status));
        const std::string lines = gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [this] { ASSERT_TRUE(Ask(0)); });
        // An error page is logged with its status and body, but the menu gets the same placeholder
        // as for the other cases.
        if (c.status != 200) {
            EXPECT_NE(std::string::npos, lines.find("Retrieving feeds request failed [404] : <html>missing</html>"))
                << lines;
        }
        ASSERT_EQ(1u, Answers().size());
        const webmoor::Json::Value& data = Answers()[0].data;
        // The placeholder is a single item with an empty title, a text from the string table as
        // its description and no link at all. It does not count as an entry, so the offset stays
        // 0.
        EXPECT_EQ(1.0, data["size"].asDouble());
        ASSERT_EQ(1u, data["items"].size());
        EXPECT_EQ("", data["items"][0]["title"].asString());
        EXPECT_EQ(StringTable::GetInstance() ? StringTable::GetInstance()->GetString(131297) : "",
                  data["items"][0]["desc"].asString());
        EXPECT_FALSE(data["items"][0].isMember("link"));
        EXPECT_EQ(0, m_feeds.GetOffset());
    }

    // After a first page the same answer holds nothing.
    m_backend.Script("/feeds", AtomAnswer(AtomFeed(Page(2, 0))));
    ASSERT_TRUE(Ask(0));
    m_stage.Clear();
    m_backend.Script("/feeds", AtomAnswer("<html>busy</html>", 503));
    ASSERT_TRUE(Ask(1));
    ASSERT_EQ(1u, Answers().size());
    // With entries already held there is no placeholder: the answer is empty, and the offset of 10
    // stays, so the same page can be asked for again.
    EXPECT_EQ(0.0, Answers()[0].data["size"].asDouble());
    EXPECT_EQ(10, m_feeds.GetOffset());
}

TEST_F(FeedsManagerTest, WithoutAMenuMovieTheEntriesStayAndTheSamePageIsAskedAgain)
{
    m_stage.Unload();
    m_backend.Script("/feeds", AtomAnswer(AtomFeed(Page(2, 0))));
    ASSERT_TRUE(Ask(0));
    // The entries are read and held, but the offset moves on only when the menu could be answered.
    EXPECT_EQ(10u, m_feeds.GetEntries().size());
    EXPECT_EQ(0, m_feeds.GetOffset());
    // Ask(0) would clear the feed first, so the request is made directly.
    m_feeds.RequestFeeds(FeedsManager::kNewsRequest);
    ASSERT_TRUE(Run());
    EXPECT_EQ("0", Parameter(News().back(), "offset"));
    // The same page is added to the entries held without a check for duplicates: 10 + 10 = 20.
    EXPECT_EQ(20u, m_feeds.GetEntries().size());
}

TEST_F(FeedsManagerTest, ARefusedStartFailsAndLeavesTheRequestsWaitingUntilTheNextInit)
{
    // A feeds manager over a client that is not logged in cannot start.
    FeedsManager offline;
    offline.Init(kolvane::Client());
    // Two requests, so that one is still waiting after the refused start has used up the other.
    offline.RequestFeeds(FeedsManager::kNewsRequest);
    offline.RequestFeeds(FeedsManager::kNewsRequest);
    const std::string lines = gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [&] { offline.Update(16); });
    EXPECT_NE(std::string::npos, lines.find("Failed to start retrieving feeds")) << lines;
    EXPECT_EQ(FeedsManager::kFailed, offline.GetState());
    // In the failed state an update takes no further request from the queue.
    offline.Update(16);
    EXPECT_EQ(1u, offline.GetQueuedRequests());

    // Initialised over the logged-in client, the waiting request runs.
    m_backend.Script("/feeds", AtomAnswer(AtomFeed(Page(2, 0))));
    // Init ends the failed state but keeps the queue, so no new request is needed.
    offline.Init(m_client);
    ASSERT_TRUE(Pump([&] {
        offline.Update(16);
        return offline.GetQueuedRequests() == 0 && offline.GetState() == FeedsManager::kReady;
    }));
    EXPECT_EQ(10u, offline.GetEntries().size());
    offline.Reset();
    EXPECT_EQ(FeedsManager::kNotStarted, offline.GetState());
    EXPECT_TRUE(offline.GetEntries().empty());
}

TEST(FeedsManagerRules, TheLanguageCodesAndTheOrderOfEntries)
{
    // Index 10 is a known language that asks in English too; -1 and 11 lie outside the table and
    // fall back to it.
    const char* const codes[] = {"en", "fr", "de", "it", "es", "ja", "ko", "zh", "pt", "ru", "en"};
    for (std::int32_t index = 0; index < 11; ++index)
        EXPECT_STREQ(codes[index], FeedsManager::LanguageCode(index));
    EXPECT_STREQ("en", FeedsManager::LanguageCode(-1));
    EXPECT_STREQ("en", FeedsManager::LanguageCode(11));

    // Updated first, then published; entries whose dates agree keep their
    // order.
    std::vector<FeedEntry> entries(5);
    // Each pair is updated, published. Entry 1 has the newest update; 3, 0 and 2 share theirs, and
    // 3 was published last of them; 0 and 2 agree fully and keep their order; empty dates sort
    // last. That gives 13024.
    const char* const dates[][2] = {{"2013-01", "2013-05"}, {"2013-03", "2013-01"}, {"2013-01", "2013-05"},
                                    {"2013-01", "2013-09"}, {"", ""}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].id = std::to_string(i);
        entries[i].updated = dates[i][0];
        entries[i].published = dates[i][1];
    }
    FeedsManager::SortEntries(entries);
    std::string order;
    for (const FeedEntry& entry : entries)
        order += entry.id;
    EXPECT_EQ("13024", order);
}

TEST(FeedsManagerRules, DeepDocumentsAreRefusedAndTheEntriesHeldAreBounded)
{
    // Wraps the inner text in the given number of elements. Each has "/>" inside a quoted
    // attribute, so a scan that ignored quotes would take it for self-closing and count too few.
    const auto nested = [](int depth, const std::string& inner) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e a=\"/>\">";
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    // Only elements that open count: closed, self-closing, comments,
    // character data, declarations and a quoted "/>" do not.
    const std::string noise = "<!-- <a><a> --><![CDATA[<b><b>]]><?pi <c>?><!DOCTYPE d><f/><g></g>";
    EXPECT_FALSE(FeedsManager::NestsDeeperThan(nested(63, noise), 64)) << "<g> is the 64th";
    EXPECT_TRUE(FeedsManager::NestsDeeperThan(nested(65, ""), 64));
    // The closed b and c no longer count, and neither does a, so the deepest point is 60.
    EXPECT_FALSE(FeedsManager::NestsDeeperThan("<a><b></b><c></c></a>" + nested(60, ""), 64));

    // Entries beyond the limit are left out; the feed is still a feed.
    std::vector<FeedEntry> entries(2);
    EXPECT_TRUE(FeedsManager::ReadFeed(gametest::AtomFeed(gametest::AtomDay(2, 0, 5)), entries, 4));
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("n2-1", entries[3].title);
    EXPECT_FALSE(FeedsManager::ReadFeed("<feed><entry>", entries, 100)) << "text that is not XML holds no feed";
    // A failed read leaves the list as it was.
    EXPECT_EQ(4u, entries.size());
}

} // namespace
