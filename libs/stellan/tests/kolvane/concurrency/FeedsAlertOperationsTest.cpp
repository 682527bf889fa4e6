#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kolvane/FeedsRequests.h"
#include "kolvane/Services.h"
#include "support/BuilderHarness.h"
#include "support/OperationClient.h"
#include "support/WireCase.h"
#include "webmoor/ServerSideEvent.h"

using namespace kolvane;
using kolvanetest::JsonAnswer;
using kolvanetest::Refused;
using kolvanetest::ScriptedAnswer;
using kolvanetest::Sent;
using kolvanetest::WireCase;
using kolvanetest::WireRecord;

namespace {

class FeedsOperations : public kolvanetest::OperationClient<Feeds, &Client::GetFeeds>
{
protected:
    void SetUp() override
    {
        OperationClient::SetUp();
        LearnToken("/feeds", [this] { return m_service.GameNews(); });
    }
};

// A row whose answer is text of another media type, passed on as it came.
WireCase Passed(const char* name, const std::string& contentType, const std::string& body, Feeds& feeds,
                const std::vector<std::pair<std::string, std::string>>& parameters)
{
    WireCase row = kolvanetest::Sent(name, [&feeds] { return feeds.GameNews(); }, "GET", "/feeds", parameters);
    row.answer.contentType = contentType;
    row.answer.body = body;
    row.body = body;
    return row;
}

} // namespace

TEST_F(FeedsOperations, NewsPathsAndParameters)
{
    feeds::GameNewsOptions every;
    every.offset.Set(20);
    every.limit.Set(10);
    every.lang.Set("de");
    every.qpi.Set("4711");
    feeds::GameNewsOptions twoSegments;
    twoSegments.segment1.Set(7);
    twoSegments.segment2.Set(3);
    feeds::GameNewsOptions zero;
    zero.segment1.Set(0);
    feeds::GameNewsOptions gap;
    gap.segment1.Set(7);
    gap.segment3.Set(1);
    feeds::GameNewsOptions noFirst;
    noFirst.segment2.Set(3);
    feeds::GameNewsOptions emptyLang;
    emptyLang.lang.Set("");
    Run({
        Sent("no options", [this] { return m_service.GameNews(feeds::GameNewsOptions()); }, "GET", "/feeds",
             With({})),
        Sent("every parameter", [this, every] { return m_service.GameNews(every); }, "GET", "/feeds",
             With({{"offset", "20"}, {"limit", "10"}, {"lang", "de"}, {"qpi", "4711"}})),
        Sent("two segments", [this, twoSegments] { return m_service.GameNews(twoSegments); }, "GET", "/feeds/7/3",
             With({})),
        Sent("a zero segment", [this, zero] { return m_service.GameNews(zero); }, "GET", "/feeds/0", With({})),
        Refused("a third segment without the second", [this, gap] { return m_service.GameNews(gap); }),
        Refused("a second segment without the first", [this, noFirst] { return m_service.GameNews(noFirst); }),
        Refused("an empty language", [this, emptyLang] { return m_service.GameNews(emptyLang); }),
        Passed("plain text byte for byte", "text/plain", "a \"quoted\" line\n\\ and, more", m_service, With({})),
        Passed("an Atom feed unchanged", "application/atom+xml", "<feed><title>N</title></feed>", m_service,
               With({})),
    });
}

TEST_F(FeedsOperations, Promotions)
{
    feeds::GamePromosOptions both;
    both.limit.Set(5);
    both.lang.Set("fr");
    feeds::GamePromosOptions emptyLang;
    emptyLang.lang.Set("");
    Run({
        Sent("empty texts are sent", [this] { return m_service.GamePromos("", "", ""); }, "GET", "/promos",
             With({{"client_id", ""}, {"credential", ""}, {"endpoint", ""}})),
        Sent("language before limit", [this, both] { return m_service.GamePromos("c&1", "t:n", "e", both); }, "GET",
             "/promos", With({{"client_id", "c&1"}, {"credential", "t:n"}, {"endpoint", "e"}, {"lang", "fr"},
                              {"limit", "5"}})),
        Refused("an empty language", [this, emptyLang] { return m_service.GamePromos("c", "t:n", "e", emptyLang); }),
    });
}

namespace {

class AlertStream : public kolvanetest::OperationClient<Alert, &Client::GetAlert>
{
protected:
    // Pumps the client until done() holds or the stream has ended, taking
    // every event that arrives; the deadline leaves room for the streams'
    // pauses on a busy machine.
    template <typename Done>
    bool Take(Done done)
    {
        const auto step = [&] {
            webmoor::ServerSideEvent event;
            while (m_service.HasServerSideEvent() && m_service.PopServerSideEvent(event) == kSuccess)
                m_events.push_back(event.GetData());
            return done() || !m_service.IsRequestRunning();
        };
        for (int round = 0; round < 3; ++round)
            if (Pump(step))
                return true;
        return false;
    }

    // Events written a few bytes at a time, then the pause after each drip.
    static ScriptedAnswer Stream(const std::string& text, std::size_t dripBytes, int pauseMs)
    {
        ScriptedAnswer answer;
        answer.contentType = "text/event-stream";
        for (std::size_t at = 0; at < text.size(); at += dripBytes)
            answer.events.push_back(text.substr(at, dripBytes));
        answer.eventPauseMs = pauseMs;
        return answer;
    }

    bool HasHeader(const WireRecord& record, const std::string& line) const
    {
        return std::find(record.headerLines.begin(), record.headerLines.end(), line) != record.headerLines.end();
    }

    std::vector<std::string> m_events;
};

} // namespace

TEST_F(AlertStream, EventsArriveInOrderWhileTheStreamRuns)
{
    std::string text;
    for (int i = 1; i <= 7; ++i)
        text += "id: " + std::to_string(i) + "\ndata: alert " + std::to_string(i) + "\n\n";
    std::vector<std::string> expected;
    for (int i = 1; i <= 7; ++i)
        expected.push_back("alert " + std::to_string(i));
    // Drips of 1 to 7 bytes: every event is split across writes.
    for (std::size_t drip = 1; drip <= 7; drip += 3) {
        SCOPED_TRACE(drip);
        m_events.clear();
        m_backend.Script("/alerts/me", Stream(text, drip, 1));
        const std::size_t before = m_backend.Wire().size();
        ASSERT_EQ(kSuccess, m_service.GetAlerts());
        bool seenRunning = false;
        ASSERT_TRUE(Take([&] {
            seenRunning = seenRunning || (m_service.IsRequestRunning() && !m_events.empty());
            return false;
        }));
        EXPECT_TRUE(seenRunning);
        EXPECT_EQ(expected, m_events);
        const std::vector<WireRecord> wire = m_backend.Wire();
        ASSERT_EQ(before + 1, wire.size());
        const WireRecord& sent = wire.back();
        EXPECT_EQ("GET", sent.method);
        EXPECT_EQ((std::vector<std::string>{"alerts", "me"}), sent.segments);
        ASSERT_FALSE(sent.parameters.empty());
        EXPECT_EQ("access_token", sent.parameters[0].key);
        EXPECT_EQ("t/k", sent.parameters[0].value.substr(0, 3));
        m_token = sent.parameters[0].value;
        EXPECT_EQ(With({{"content_type", "event-stream"}, {"push_method", "streaming"}}), sent.Pairs());
        EXPECT_TRUE(HasHeader(sent, "Cache-Control: no-cache"));
        for (const std::string& line : sent.headerLines)
            EXPECT_NE(0u, line.rfind("Last-Event-ID", 0)) << line;
    }
}

TEST_F(AlertStream, LastEventId)
{
    alert::GetAlertsOptions options;
    options.last_event_id.Set("I");
    m_backend.Script("/alerts/me", Stream("data: x\n\n", 16, 0));
    ASSERT_EQ(kSuccess, m_service.GetAlerts(options));
    ASSERT_TRUE(Take([] { return false; }));
    ASSERT_FALSE(m_backend.Wire().empty());
    EXPECT_TRUE(HasHeader(m_backend.Wire().back(), "Last-Event-ID: I"));

    options.last_event_id.Set("");
    const std::size_t before = m_backend.Wire().size();
    EXPECT_EQ(kErrorInvalidArgument, m_service.GetAlerts(options));
    ASSERT_TRUE(Settle(m_service));
    EXPECT_EQ(before, m_backend.Wire().size());
}

// With a limit, a stream that stays silent ends with the connection's code;
// without one it waits for the next event however long it takes.
TEST_F(AlertStream, ProgressLimit)
{
    alert::GetAlertsOptions limited;
    limited.progress_limit.Set(2);
    m_backend.Script("/alerts/me", Stream("data: a\n\n", 64, 5000));
    ASSERT_EQ(kSuccess, m_service.GetAlerts(limited));
    ASSERT_TRUE(Take([] { return false; }));
    EXPECT_NE(kSuccess, m_service.GetLastError());
    EXPECT_FALSE(m_service.IsResponseReady());

    m_events.clear();
    m_backend.Script("/alerts/me", Stream("data: again\n\n", 64, 0));
    ASSERT_EQ(kSuccess, m_service.GetAlerts());
    ASSERT_TRUE(Take([] { return false; }));
    EXPECT_EQ(std::vector<std::string>{"again"}, m_events);

    m_events.clear();
    alert::GetAlertsOptions unlimited;
    unlimited.progress_limit.Set(0);
    ScriptedAnswer paused = Stream("data: a\n\n", 64, 5000);
    paused.events.push_back("data: b\n\n");
    m_backend.Script("/alerts/me", paused);
    ASSERT_EQ(kSuccess, m_service.GetAlerts(unlimited));
    ASSERT_TRUE(Take([&] { return m_events.size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), m_events);
}

// An unset limit leaves the library's default of the connection in place.
TEST(AlertRequest, LimitOnlyWhenSet)
{
    struct Probe : alert::GetAlerts
    {
        const api::ConnectionOptions& Options() const { return m_connectionOptions; }
    };
    Probe probe;
    probe.SetProgressLimit(Optional<std::uint32_t>());
    EXPECT_FALSE(probe.Options().hasStallLimit);
    probe.SetProgressLimit(Optional<std::uint32_t>(0));
    EXPECT_TRUE(probe.Options().hasStallLimit);
    EXPECT_EQ(0u, probe.Options().stallLimit);
}

// The short forms have no request class: they send what the long forms send
// with every option unset.
TEST(FeedsBuilders, ShortForms)
{
    kolvanetest::ServiceBackend backend;
    kolvanetest::BuilderHarness<api::Feeds> harness(backend);
    ASSERT_TRUE(harness.IsReady());
    api::Feeds& api = harness.GetApi();
    const std::string host = harness.Address();
    WireRecord record;
    ASSERT_EQ(kSuccess, harness.Run([&] { return api.GameNews(host, "t%2Fk"); }, record));
    EXPECT_EQ("GET", record.method);
    EXPECT_EQ("/feeds?access_token=t%2Fk", record.target);
    ASSERT_EQ(kSuccess, harness.Run([&] { return api.GamePromos(host, "t", "c", "", "e"); }, record));
    EXPECT_EQ("/promos?access_token=t&client_id=c&credential=&endpoint=e", record.target);

    kolvanetest::BuilderHarness<api::Feeds> idle(backend, false);
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().GameNews(host, "t"));
}
