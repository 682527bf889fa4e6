/*
 * Exercises the machinery shared by service calls, using a small probe operation in place of a
 * real one. Two tests drive the builder directly and check its state, path and parameter rules.
 * The fixture tests run the probe on a statistics service, where a call may first have to locate
 * the host and obtain a token, and client updates then carry it to an answer or an error. They
 * follow the service's current request through replacement, failure, events and release, counting
 * live probe objects and the records on the backend's wire to show what was kept and what was
 * really sent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ProbeOperation.h"
#include "kolvane/BackendEndpoints.h"
#include "kolvane/Client.h"
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "support/BuilderHarness.h"
#include "support/ServiceBackend.h"
#include "support/ServiceClient.h"
#include "support/WireCase.h"
#include "webmoor/Json.h"

using namespace kolvane;
using kolvanetest::BuilderHarness;
using kolvanetest::JsonAnswer;
using kolvanetest::ProbeApi;
using kolvanetest::ProbeArguments;
using kolvanetest::ProbeOp;
using kolvanetest::ScriptedAnswer;
using kolvanetest::WireCase;
using kolvanetest::WireRecord;

namespace {

// Changes only the path segment and keeps the other defaults. Untouched arguments lead to
// /probe/p, the path scripted in SetUp.
ProbeArguments At(const std::string& segment)
{
    ProbeArguments arguments;
    arguments.segment = segment;
    return arguments;
}

// A logged-in client over the service backend and one statistics service,
// the service the probe operation runs on.
class Operations : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        m_backend.Script("/probe/p", JsonAnswer(R"({"probe":1})"));
        m_stats = m_client.GetStats();
        ASSERT_TRUE(m_stats.IsInitialized());
    }

    // The handle is released before the base class takes down what SetUp built first.
    void TearDown() override
    {
        m_stats.Release();
        ServiceClient::TearDown();
    }

    // Runs on m_stats unless another handle is passed, which lets tests try an empty, a stale or a
    // second service. The callback fills in the arguments of the new request.
    Result Probe(const ProbeArguments& arguments, Stats* on = nullptr)
    {
        return RunOperation<ProbeOp>(on ? *on : m_stats, [&](ProbeOp& request) { request.arguments = arguments; });
    }
    // Null when the service has no request or one of another type. The service core is used
    // unchecked, so m_stats must still refer to a live service.
    ProbeOp* Current() const { return dynamic_cast<ProbeOp*>(m_stats.GetServiceCore()->GetRequest()); }

    Stats m_stats;
};

} // namespace

TEST(BuilderShape, StateCheckThenPathThenParametersInAddingOrder)
{
    kolvanetest::ServiceBackend backend;
    backend.Script("/probe/slow", JsonAnswer("{}", 400));
    backend.Script("/probe/p", ScriptedAnswer{});
    BuilderHarness<ProbeApi> idle(backend, false);
    ASSERT_TRUE(idle.IsReady());
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().Probe(idle.Address(), "t", ProbeArguments()));

    BuilderHarness<ProbeApi> harness(backend);
    ASSERT_TRUE(harness.IsReady());
    ProbeApi& api = harness.GetApi();
    ASSERT_EQ(kSuccess, api.Probe(harness.Address(), "t", At("slow")));
    // The slow answer keeps the first call running, so a second one is turned away. The single
    // record checked below shows that the first call was not disturbed.
    EXPECT_EQ(kErrorInvalidState, api.Probe(harness.Address(), "t", ProbeArguments()));
    ASSERT_TRUE(harness.Wait());
    ASSERT_EQ(1u, backend.Wire().size());

    ProbeArguments ordered;
    // The names are deliberately out of alphabetical order, so sorting them would make the test
    // fail.
    ordered.parameters = {{"z", "1"}, {"a", "2"}, {"m", "3"}};
    ASSERT_EQ(kSuccess, api.Probe(harness.Address(), "t%2Fk", ordered));
    ASSERT_TRUE(harness.Wait());
    const WireRecord sent = backend.Wire().back();
    // Pairs holds decoded values, so the token reads t/k here, while the raw target below still
    // shows t%2Fk. The token comes before the added parameters.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"access_token", "t/k"}, {"z", "1"}, {"a", "2"},
                                                                 {"m", "3"}}),
              sent.Pairs());
    // The pre-encoded token goes out as it is.
    EXPECT_EQ("/probe/p?access_token=t%2Fk&z=1&a=2&m=3", sent.target);

    // A refused value after two added parameters: nothing reaches the server.
    ProbeArguments refused;
    refused.parameters = {{"a", "1"}, {"b", "2"}, {"c", ""}};
    EXPECT_EQ(kErrorInvalidArgument, api.Probe(harness.Address(), "t", refused));
    EXPECT_FALSE(api.IsRunning());
    // The two records are the slow call and the ordered one.
    EXPECT_EQ(2u, backend.Wire().size());
}

TEST(BuilderShape, APathPartIsOneSegmentAndNeverEmptyOrADotSegment)
{
    kolvanetest::ServiceBackend backend;
    // Scripts are keyed by the encoded path. In a segment / ? # and % must be escaped, as they
    // would otherwise split the path, end it or start an escape, while : and @ may stand as they
    // are.
    backend.Script("/probe/a%20b%2Fc%3Fd%23e%25", ScriptedAnswer{});
    backend.Script("/probe/x:abc@h", ScriptedAnswer{});
    BuilderHarness<ProbeApi> harness(backend);
    ASSERT_TRUE(harness.IsReady());
    ProbeApi& api = harness.GetApi();
    ASSERT_EQ(kSuccess, api.Probe(harness.Address(), "t", At("a b/c?d#e%")));
    ASSERT_TRUE(harness.Wait());
    ASSERT_EQ(kSuccess, api.Probe(harness.Address(), "t", At("x:abc@h")));
    ASSERT_TRUE(harness.Wait());
    const auto wire = backend.Wire();
    ASSERT_EQ(2u, wire.size());
    EXPECT_EQ("/probe/a%20b%2Fc%3Fd%23e%25?access_token=t", wire[0].target);
    // Decoding gives back the original text as one segment, so the slash inside it did not add a
    // path level.
    EXPECT_EQ((std::vector<std::string>{"probe", "a b/c?d#e%"}), wire[0].segments);
    EXPECT_EQ((std::vector<std::string>{"probe", "x:abc@h"}), wire[1].segments);
    // An empty segment or a dot segment would change which path is addressed, so these are refused
    // before anything is sent.
    for (const char* segment : {"", ".", ".."})
        EXPECT_EQ(kErrorInvalidArgument, api.Probe(harness.Address(), "t", At(segment))) << segment;
    EXPECT_EQ(2u, backend.Wire().size());
}

TEST_F(Operations, ARefusedValueFailsTheCallAtOnceOrAtTheUpdateThatSends)
{
    ProbeArguments refused;
    // The empty value of c is what gets refused; a and b are valid and come first, so the refusal
    // arrives with a partly built request.
    refused.parameters = {{"a", "1"}, {"b", "2"}, {"c", ""}};
    // The statistics host is still being located: the call waits, then fails
    // when it would send.
    ASSERT_EQ(kSuccess, Probe(refused));
    EXPECT_TRUE(m_stats.IsRequestRunning());
    ASSERT_TRUE(Settle(m_stats));
    EXPECT_EQ(kErrorInvalidArgument, m_stats.GetLastError());
    EXPECT_FALSE(m_stats.IsResponseReady());
    // Host and token at hand now: the refusal comes back from the call itself.
    EXPECT_EQ(kErrorInvalidArgument, Probe(refused));
    EXPECT_FALSE(m_stats.IsRequestRunning());
    EXPECT_EQ(kErrorInvalidArgument, m_stats.GetLastError());
    // A bad path part is refused in the same direct way as a bad parameter value.
    EXPECT_EQ(kErrorInvalidArgument, Probe(At("..")));
    EXPECT_TRUE(m_backend.Wire().empty());

    // The token the backend granted, as the runtime keeps it.
    ASSERT_EQ(kSuccess, Probe(ProbeArguments()));
    ASSERT_TRUE(Settle(m_stats));
    const auto wire = m_backend.Wire();
    ASSERT_EQ(1u, wire.size());
    // The runtime keeps the token encoded. If the backend has granted one token so far, the target
    // ends in t%2Fk1.
    EXPECT_EQ("/probe/p?access_token=t%2Fk" + std::to_string(m_backend.Grants()), wire[0].target);
}

TEST_F(Operations, EachCallReplacesTheServicesRequest)
{
    // The counts below are relative to this number, so the test does not depend on probes alive
    // before it.
    const int live = ProbeOp::s_live;
    Stats empty;
    EXPECT_EQ(kErrorInvalidHandle, Probe(ProbeArguments(), &empty));
    // A call on an empty handle creates no request object, and it leaves the other service
    // untouched.
    EXPECT_EQ(live, ProbeOp::s_live);
    EXPECT_EQ(kSuccess, m_stats.GetLastError());
    EXPECT_FALSE(m_stats.IsRequestRunning() || m_stats.IsResponseReady());

    // The first call is still transferring when the second replaces it.
    m_backend.Script("/probe/slow", JsonAnswer(R"({"n":1})", 1500));
    m_backend.Script("/probe/fast", JsonAnswer(R"({"n":2})"));
    ASSERT_EQ(kSuccess, Probe(At("slow")));
    // Waiting for the first request to reach the backend makes sure it is replaced in mid-transfer
    // and not before it was sent.
    ASSERT_TRUE(Pump([&] { return m_backend.Wire().size() == 1; }));
    EXPECT_TRUE(m_stats.IsRequestRunning());
    ASSERT_EQ(kSuccess, Probe(At("fast")));
    // Only one more probe is alive than at the start: replacing the request destroyed the slow
    // one. The body read below is therefore the answer of the second call.
    EXPECT_EQ(live + 1, ProbeOp::s_live);
    ASSERT_TRUE(Settle(m_stats));
    ASSERT_TRUE(m_stats.IsResponseReady());
    std::string body;
    EXPECT_EQ(kSuccess, m_stats.GetResponse(body));
    EXPECT_EQ(R"({"n":2})", body);

    // A token that no longer resolves: the set-up's code comes back, the new
    // request stays current without being launched, and the next call
    // replaces it.
    StatsCore* core = m_stats.GetServiceCore();
    const ServiceInfo info = core->GetInfo();
    ServiceInfo stale = info;
    // Flipping one bit of the id gives a token that no longer resolves. The assertion confirms
    // this before the rest relies on it.
    stale.token = Token(info.token.GetId() ^ 0x00800000u);
    ASSERT_FALSE(stale.token.IsValid());
    ASSERT_EQ(kSuccess, core->SetInfo(stale));
    const std::size_t sent = m_backend.Wire().size();
    EXPECT_EQ(kErrorInvalidArgument, Probe(ProbeArguments()));
    ASSERT_NE(nullptr, Current());
    EXPECT_FALSE(m_stats.IsRequestRunning() || m_stats.IsResponseReady());
    // The error was returned by the call itself and is not recorded as the service's last error.
    EXPECT_EQ(kSuccess, m_stats.GetLastError());
    EXPECT_EQ(live + 1, ProbeOp::s_live);
    // The valid info has to be back before the next call, or its set-up would fail in the same
    // way.
    ASSERT_EQ(kSuccess, core->SetInfo(info));
    ASSERT_EQ(kSuccess, Probe(ProbeArguments()));
    ASSERT_TRUE(Settle(m_stats));
    EXPECT_TRUE(m_stats.IsResponseReady());
    // One record more than before the stale token, so the failed call sent nothing.
    EXPECT_EQ(sent + 1, m_backend.Wire().size());
    EXPECT_EQ(live + 1, ProbeOp::s_live);
}

TEST_F(Operations, AnswersReachTheGameAsTheFrameworkReadsThem)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The service's token is obtained by its first call.
    ASSERT_EQ(kSuccess, Probe(ProbeArguments()));
    ASSERT_TRUE(Settle(m_stats));
    const auto call = [this](const char* segment) {
        return [this, segment] { return Probe(At(segment)); };
    };
    const auto answer = [](const std::string& type, const std::string& body) {
        ScriptedAnswer scripted;
        scripted.contentType = type;
        scripted.body = body;
        return scripted;
    };
    // Builds a table row for a GET of one probe segment. The name in the path and in the expected
    // segments is the same text, so it must need no encoding.
    auto row = [&](const char* name, const char* segment, const ScriptedAnswer& scripted, Result response,
                   const std::string& text) {
        WireCase wire;
        wire.name = name;
        wire.path = std::string("/probe/") + segment;
        wire.answer = scripted;
        wire.call = call(segment);
        wire.method = "GET";
        wire.segments = {"probe", segment};
        wire.parameters = Pairs{{"access_token", "t/k" + std::to_string(m_backend.Grants())}};
        wire.response = response;
        wire.body = text;
        return wire;
    };
    ScriptedAnswer unauthorized = answer("application/json", R"({"error":"expired"})");
    unauthorized.status = 401;
    // JSON and Atom bodies are handed over unchanged. Plain text is wrapped as a JSON array with
    // one string, so abc becomes ["abc"] and inner quotation marks are escaped, but an empty text
    // stays empty. Without a content type the response cannot be read and gives kErrorFailed.
    std::vector<WireCase> rows = {
        row("json with a character set", "json", answer("application/json; charset=utf-8", R"({"a":1})"), kSuccess,
            R"({"a":1})"),
        row("atom", "atom", answer("application/atom+xml", "<feed/>"), kSuccess, "<feed/>"),
        row("text", "text", answer("text/plain", "abc"), kSuccess, R"(["abc"])"),
        row("a quotation mark", "quote", answer("text/plain", "say \"hi\""), kSuccess, R"(["say \"hi\""])"),
        row("empty text", "empty", answer("text/plain", ""), kSuccess, ""),
        row("no content type", "bare", answer("", "x"), kErrorFailed, ""),
    };
    WireCase denied = row("401 is an answer", "denied", unauthorized, kSuccess, R"({"error":"expired"})");
    denied.status = 401;
    // The 401 row must stay last. A call after it obtains a new token, which would not match the
    // token the other rows were built with.
    rows.push_back(denied);
    kolvanetest::RunWireCases(m_backend, [this] { m_client.Update(); }, m_stats, rows);

    // After the 401 the next call obtains a new token first and sends it.
    const int grants = m_backend.Grants();
    ASSERT_EQ(kSuccess, Probe(ProbeArguments()));
    ASSERT_TRUE(Settle(m_stats));
    EXPECT_TRUE(m_stats.IsResponseReady());
    EXPECT_EQ(grants + 1, m_backend.Grants());
    const WireRecord last = m_backend.Wire().back();
    const kolvanetest::WireParameter* token = last.Find("access_token");
    ASSERT_NE(nullptr, token);
    EXPECT_EQ("t/k" + std::to_string(grants + 1), token->value);

    // Entity tags: none leaves the text, a header of any letter case is found.
    std::string tag = "kept";
    // A missing tag is no error: the call succeeds and does not touch the text passed in.
    EXPECT_EQ(kSuccess, m_stats.GetResponseETag(tag));
    EXPECT_EQ("kept", tag);
    ScriptedAnswer tagged = answer("application/json", "{}");
    tagged.headerLines = {"eTaG: \"v2\""};
    m_backend.Script("/probe/tagged", tagged);
    ASSERT_EQ(kSuccess, Probe(At("tagged")));
    ASSERT_TRUE(Settle(m_stats));
    EXPECT_EQ(kSuccess, m_stats.GetResponseETag(tag));
    // The quotation marks belong to the tag's value and are kept.
    EXPECT_EQ("\"v2\"", tag);
}

TEST_F(Operations, ATransferWithoutAnAnswerFailsAndTheNextCallLocatesTheHostAgain)
{
    ScriptedAnswer dropped;
    // The server takes the request and closes the connection, so there is no status or body to
    // report.
    dropped.closeWithoutAnswer = true;
    m_backend.Script("/probe/drop", dropped);
    ASSERT_EQ(kSuccess, Probe(At("drop")));
    ASSERT_TRUE(Settle(m_stats));
    const Result failure = m_stats.GetLastError();
    EXPECT_NE(kSuccess, failure);
    // The failed request stays current, so its error can still be asked for, and the service
    // reports that same code.
    ASSERT_NE(nullptr, Current());
    EXPECT_EQ(Current()->GetApiLastError(), failure);
    EXPECT_FALSE(m_stats.IsRequestRunning());
    EXPECT_FALSE(m_stats.IsResponseReady());

    // Counted after the failure, so the one extra lookup belongs to the next call. A failed
    // transfer makes the service give up the address it had.
    const std::size_t locates = m_backend.Locates();
    ASSERT_EQ(kSuccess, Probe(ProbeArguments()));
    ASSERT_TRUE(Settle(m_stats));
    EXPECT_TRUE(m_stats.IsResponseReady());
    EXPECT_EQ(locates + 1, m_backend.Locates());
}

TEST_F(Operations, EventsArePoppedOnlyWhenTheyWait)
{
    webmoor::ServerSideEvent event;
    // The id serves as a marker: if it is still there after a failed pop, the event was not
    // overwritten.
    ASSERT_EQ(kSuccess, event.SetId("mark"));
    EXPECT_EQ(kErrorInvalidState, m_stats.PopServerSideEvent(event));
    ScriptedAnswer stream;
    stream.contentType = "text/event-stream";
    stream.events = {"data: one\n\n"};
    // The pauses leave time in which the service already listens but no event has arrived, which
    // the next pop relies on.
    stream.eventPauseMs = 300;
    stream.delayMs = 300;
    m_backend.Script("/probe/events", stream);
    // Listening is switched on while the request is being set up, before it is launched.
    ASSERT_EQ(kSuccess, RunOperation<ProbeOp>(m_stats, [](ProbeOp& request) {
                  request.arguments.segment = "events";
                  request.ListenForEvents();
              }));
    ASSERT_TRUE(m_stats.IsServerSideEventListener());
    EXPECT_EQ(kErrorInvalidState, m_stats.PopServerSideEvent(event));
    EXPECT_EQ("mark", event.GetId());
    EXPECT_FALSE(event.HasData());
    ASSERT_TRUE(Pump([&] { return m_stats.HasServerSideEvent(); }));
    EXPECT_EQ(kSuccess, m_stats.PopServerSideEvent(event));
    // The blank line ends the event, and only the text after "data: " is its data.
    EXPECT_EQ("one", event.GetData());
    // The single event has been taken, so a second pop fails as it did before the first event
    // came.
    EXPECT_EQ(kErrorInvalidState, m_stats.PopServerSideEvent(event));
    ASSERT_TRUE(Settle(m_stats));
}

TEST_F(Operations, ALaunchWithoutALibraryFailsAtTheNextUpdate)
{
    StatsCore* core = m_stats.GetServiceCore();
    ServiceInfo info = core->GetInfo();
    // Only the library is removed; the rest of the info stays valid, so the failure comes from the
    // launch.
    info.library = nullptr;
    ASSERT_EQ(kSuccess, core->SetInfo(info));
    // Two codes appear at two moments: the call returns kErrorInvalidHandle while the last error
    // is still kSuccess, and the following update sets the last error to kErrorInvalidState.
    EXPECT_EQ(kErrorInvalidHandle, Probe(ProbeArguments()));
    EXPECT_FALSE(m_stats.IsRequestRunning());
    EXPECT_EQ(kSuccess, m_stats.GetLastError());
    m_client.Update();
    EXPECT_EQ(kErrorInvalidState, m_stats.GetLastError());
    EXPECT_FALSE(m_stats.IsRequestRunning() || m_stats.IsResponseReady());
    EXPECT_TRUE(m_backend.Wire().empty());
}

TEST_F(Operations, AReleasedServiceGoesAtTheNextUpdateWithItsRequest)
{
    const int live = ProbeOp::s_live;
    Stats other = m_client.GetStats();
    // The id is noted while the handle is valid, to build a handle to the same service after it is
    // gone.
    const std::uint32_t id = other.GetId();
    m_backend.Script("/probe/slow", JsonAnswer("{}", 1000));
    ASSERT_EQ(kSuccess, Probe(At("slow"), &other));
    EXPECT_EQ(live + 1, ProbeOp::s_live);
    EXPECT_EQ(kSuccess, other.Release());
    // Release does not destroy anything yet: the running request is still alive until the client
    // updates.
    EXPECT_EQ(live + 1, ProbeOp::s_live);
    m_client.Update();
    EXPECT_EQ(live, ProbeOp::s_live);
    Stats stale(id);
    // After the update the id finds no service, so a handle kept from earlier gives a null core
    // and its calls return kErrorInvalidHandle.
    EXPECT_EQ(nullptr, stale.GetServiceCore());
    EXPECT_EQ(kErrorInvalidHandle, Probe(ProbeArguments(), &stale));
}
