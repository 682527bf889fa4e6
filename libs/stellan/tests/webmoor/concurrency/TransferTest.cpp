/*
 * Runs whole transfers through the library against HTTP and TLS servers on the loopback address.
 * The fixture starts a server and a library with a short update period; a test then gives the
 * server its routes, sets a URL on a request, starts it on a connection and polls until the
 * connection stops running. Only then are the error code, the response and the requests recorded
 * by the server compared. The cases cover request data, error codes, cancelling, time and size
 * limits, downloads, redirects, certificate checks and event streams.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackHttpServer.h"
#include "support/TestCa.h"
#include "webmoor/Thread.h"
#include "webmoor/UrlResponse.h"
#include "webmoor/Webmoor.h"

using namespace webmoor;
using webmoortest::LoopbackHttpServer;
using webmoortest::Route;

namespace {

// Generous: only a transfer that never ends reaches it.
bool WaitDone(const UrlConnection& connection, int seconds = 60)
{
    // 200 polls of 5 ms make one second, so the default bound is 12000 polls.
    for (int i = 0; i < seconds * 200 && connection.IsRunning(); ++i)
        SleepMs(5);
    return !connection.IsRunning();
}

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, which differs from each content the
    // tests expect.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Transfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Webmoor::CreationSettings settings;
        // Started requests are dispatched by an update, so a short period keeps the tests quick.
        settings.updatePeriodMs = 5;
        ASSERT_EQ(kSuccess, m_library.Initialize(settings));
    }

    // One transfer of a GET to path, waited for.
    UrlConnection Get(const std::string& path, UrlRequest& request)
    {
        UrlConnection::CreationSettings settings;
        return Get(path, request, settings);
    }
    UrlConnection Get(const std::string& path, UrlRequest& request, UrlConnection::CreationSettings& settings)
    {
        UrlConnection connection = m_library.CreateUrlConnection(settings);
        // The URL is set on each call because a request that ended as kFailed cannot be started
        // again without it. The checks are EXPECT, as ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(kSuccess, request.SetUrl(m_server.Url(path)));
        EXPECT_EQ(kSuccess, connection.StartRequest(request));
        EXPECT_TRUE(WaitDone(connection));
        return connection;
    }

    // Declared before the library, so it is destroyed after it: transfers still running at the end
    // of a test do not lose their server first.
    LoopbackHttpServer m_server;
    Webmoor m_library;
};

} // namespace

TEST_F(Transfer, RequestDataBecomesQueryOrBody)
{
    m_server.SetRoute("/p", Route{});
    UrlRequest request = m_library.CreateUrlRequest();
    ASSERT_TRUE(request.IsValid());
    ASSERT_EQ(kSuccess, request.AddData("a", "1"));
    ASSERT_EQ(kSuccess, request.AddData(std::string("b"), std::string("x&y=z")));
    UrlConnection connection = Get("/p", request);
    EXPECT_EQ(kSuccess, connection.GetLastError());
    // After a success the request is back at kReady and can be started again without a new SetUrl.
    EXPECT_EQ(UrlRequest::kReady, request.GetState());
    // Started again: the same URL and data, one User-Agent line.
    ASSERT_EQ(kSuccess, connection.StartRequest(request));
    ASSERT_TRUE(WaitDone(connection));

    UrlRequest post = m_library.CreateUrlRequest();
    // A POST without data still has to send a Content-Length line with an empty body.
    post.SetMethod(UrlRequest::kPost);
    Get("/p", post);
    UrlRequest map = m_library.CreateUrlRequest();
    // std::map is ordered by key, so the body becomes "a=1&b=2" whatever the order given here.
    map.SetData(std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}});
    map.SetMethod(UrlRequest::kPost);
    Get("/p", map);
    UrlRequest queried = m_library.CreateUrlRequest();
    queried.AddData("a", "1");
    UrlConnection again = m_library.CreateUrlConnection();
    queried.SetUrl(m_server.Url("/p?q=1"));
    again.StartRequest(queried);
    WaitDone(again);
    UrlRequest bare = m_library.CreateUrlRequest();
    Get("/p", bare);

    const auto requests = m_server.Requests();
    // In order: the first GET, its repeat, the empty POST, the POST from the map, the URL with its
    // own query, and the request without data.
    ASSERT_EQ(6u, requests.size());
    // Data is joined as given: the value "x&y=z" goes into the target without percent encoding.
    EXPECT_EQ("/p?a=1&b=x&y=z", requests[0].target);
    EXPECT_EQ("/p?a=1&b=x&y=z", requests[1].target);
    // The second start must build its header lines afresh; lines kept from the first would be sent
    // twice.
    EXPECT_EQ(1, requests[1].Count("User-Agent"));
    EXPECT_EQ("POST", requests[2].method);
    EXPECT_EQ("", requests[2].body);
    EXPECT_EQ(1, requests[2].Count("Content-Length"));
    EXPECT_EQ("a=1&b=2", requests[3].body);
    EXPECT_EQ("/p?q=1?a=1", requests[4].target);
    EXPECT_EQ("/p", requests[5].target);
    bool agent = false;
    for (const std::string& line : requests[0].headerLines)
        agent = agent || line == "User-Agent: AndroidApp/0.0 Webmoor/2.0 linux/0.0 (linux)";
    EXPECT_TRUE(agent);
}

// A 404 counts as a completed transfer: the connection has not failed and holds kSuccess. The
// status shows in the response, and in the request, which ends as kFailed.
TEST_F(Transfer, HttpErrorIsAnAnswerNotAFailure)
{
    Route route;
    route.status = 404;
    route.reason = "Not Found";
    // The same odd header lines as in the callback test, this time sent over a real connection.
    route.headerLines = {"Empty:", "  Sp  :   v", "K::v", ":skipped", "X-Twice: 1", "x-twice: 2"};
    route.body = "nothing here";
    m_server.SetRoute("/gone", route);
    UrlRequest request = m_library.CreateUrlRequest();
    UrlConnection connection = Get("/gone", request);
    EXPECT_FALSE(connection.IsRunning());
    EXPECT_FALSE(connection.HasFailed());
    EXPECT_TRUE(connection.IsIdle());
    EXPECT_EQ(kSuccess, connection.GetLastError());
    EXPECT_EQ(UrlRequest::kFailed, request.GetState());

    UrlResponse response = connection.GetUrlResponse();
    UrlConnection second = m_library.CreateUrlConnection();
    EXPECT_EQ(kErrorInvalidState, second.StartRequest(request)); // needs SetUrl first
    // Assigning an empty connection drops the test's last handle to it, yet code, headers and body
    // must stay readable through the response.
    connection = UrlConnection(); // the response keeps the core
    EXPECT_TRUE(response.HasResponse());
    EXPECT_EQ(404, response.GetResponseCode());
    EXPECT_TRUE(response.IsHttpError());
    EXPECT_EQ(nullptr, response.GetHeaderField("Empty"));
    EXPECT_STREQ("v", response.GetHeaderField("sp"));
    EXPECT_STREQ("v", response.GetHeaderField("K"));
    EXPECT_STREQ("2", response.GetHeaderField("X-TWICE"));
    std::string text;
    EXPECT_EQ(kSuccess, response.GetDataAsString(text));
    // The second call shows that the text is appended, so it ends up holding the body twice.
    EXPECT_EQ(kSuccess, response.GetDataAsString(text));
    EXPECT_EQ("nothing herenothing here", text);
}

TEST_F(Transfer, FailuresAreReportedByCode)
{
    // A port nobody listens on.
    LoopbackHttpServer closed;
    const std::string deadUrl = closed.Url("/x");
    closed.Stop();
    UrlRequest request = m_library.CreateUrlRequest();
    UrlConnection connection = m_library.CreateUrlConnection();
    request.SetUrl(deadUrl);
    ASSERT_EQ(kSuccess, connection.StartRequest(request));
    ASSERT_TRUE(WaitDone(connection));
    EXPECT_TRUE(connection.HasFailed());
    EXPECT_EQ(kErrorConnectFailed, connection.GetLastError());
    EXPECT_FALSE(connection.GetUrlResponse().HasResponse());

    // The .invalid domain is reserved and never resolves. A resolver that answers unknown names
    // with an address of its own leads to a connect failure instead, so both codes are accepted.
    request.SetUrl("http://nowhere.invalid/");
    ASSERT_EQ(kSuccess, connection.StartRequest(request));
    ASSERT_TRUE(WaitDone(connection));
    const Result unresolved = connection.GetLastError();
    EXPECT_TRUE(unresolved == kErrorHostNotResolved || unresolved == kErrorConnectFailed) << std::hex << unresolved;

    UrlRequest never = m_library.CreateUrlRequest();
    // A request that never got a URL is refused before any transfer begins, and both it and the
    // connection are left as kFailed.
    EXPECT_EQ(kErrorInvalidState, connection.StartRequest(never));
    EXPECT_EQ(UrlRequest::kFailed, never.GetState());
    EXPECT_EQ(UrlConnection::kFailed, connection.GetState());
    // With nothing running there is nothing to cancel, and that is reported as an error.
    EXPECT_EQ(kErrorInvalidState, connection.CancelRequest());

    UrlRequest::CreationSettings toFile;
    // The folder does not exist, so the output file cannot be created and StartRequest itself
    // fails.
    toFile.outputFilePath = "/nonexistent-folder-for-webmoor/x.bin";
    UrlRequest download = m_library.CreateUrlRequest(toFile);
    download.SetUrl(m_server.Url("/x"));
    EXPECT_EQ(kErrorInvalidState, connection.StartRequest(download));

    UrlConnection::CreationSettings nope;
    nope.taskGroupName = "nope";
    EXPECT_FALSE(m_library.CreateUrlConnection(nope).IsValid());
    UrlConnection::CreationSettings listener;
    listener.serverSideEventListener = true;
    EXPECT_TRUE(m_library.CreateUrlConnection(listener).IsServerSideEventListener());
}

TEST_F(Transfer, CancelWhileRunningAndBeforeDispatch)
{
    Route slow;
    slow.body = "late";
    // The long pause keeps the transfer open while the test acts on it.
    slow.pauseMs = 20000;
    m_server.SetRoute("/slow", slow);
    UrlRequest request = m_library.CreateUrlRequest();
    UrlConnection connection = m_library.CreateUrlConnection();
    request.SetUrl(m_server.Url("/slow"));
    ASSERT_EQ(kSuccess, connection.StartRequest(request));
    // One connection carries one transfer at a time.
    EXPECT_EQ(kErrorInvalidState, connection.StartRequest(request));
    // Waits until the server has seen the request; otherwise the cancel might meet a request that
    // was only queued, which is the second half of this test.
    for (int i = 0; i < 6000 && m_server.RequestCount() == 0; ++i)
        SleepMs(5);
    ASSERT_EQ(1u, m_server.RequestCount());
    EXPECT_EQ(kSuccess, connection.CancelRequest());
    ASSERT_TRUE(WaitDone(connection));
    EXPECT_TRUE(connection.HasFailed());
    EXPECT_EQ(kErrorTransferFailed, connection.GetLastError());

    // Without an update thread nothing is dispatched: the cancel finishes it.
    Webmoor manual;
    Webmoor::CreationSettings settings;
    settings.startUpdateThread = false;
    ASSERT_EQ(kSuccess, manual.Initialize(settings));
    UrlRequest queued = manual.CreateUrlRequest();
    UrlConnection waiting = manual.CreateUrlConnection();
    queued.SetUrl(m_server.Url("/slow"));
    ASSERT_EQ(kSuccess, waiting.StartRequest(queued));
    // A queued request already counts as running, before anything was sent.
    EXPECT_TRUE(waiting.IsRunning());
    EXPECT_EQ(kSuccess, waiting.CancelRequest());
    EXPECT_TRUE(waiting.HasFailed());
    EXPECT_EQ(kErrorTransferFailed, waiting.GetLastError());
    EXPECT_EQ(UrlRequest::kFailed, queued.GetState());
    // An update after the cancel must not send the cancelled request. The pause gives a wrongly
    // started one time to arrive, and the server's count has to stay at 1.
    manual.Update();
    SleepMs(50);
    EXPECT_EQ(1u, m_server.RequestCount());
}

TEST_F(Transfer, StallLimitEndsASilentTransfer)
{
    Route silent;
    silent.body = "eventually";
    // An idle transfer gets a progress call about once a second. With a limit of 2 the third one
    // without data ends it, before the 4 seconds of silence are over.
    silent.pauseMs = 4000;
    m_server.SetRoute("/silent", silent);
    UrlConnection::CreationSettings strict;
    strict.stallLimit = 2;
    UrlRequest request = m_library.CreateUrlRequest();
    EXPECT_EQ(kErrorTransferFailed, Get("/silent", request, strict).GetLastError());

    UrlConnection::CreationSettings patient;
    // With 0 there is no count, so the same silence is waited out and the body arrives.
    patient.stallLimit = 0;
    UrlConnection survivor = Get("/silent", request, patient);
    EXPECT_EQ(kSuccess, survivor.GetLastError());
    std::string text;
    survivor.GetUrlResponse().GetDataAsString(text);
    EXPECT_EQ("eventually", text);
}

// An answer whose body stops coming is abandoned after stallSeconds of less
// than a byte a second, with the time-out code; the progress count is off so
// that only the time bound can end it.
TEST_F(Transfer, StallSecondsEndAnAnswerThatStops)
{
    Route stopped;
    stopped.body = "never";
    // The pause of ten minutes is far beyond the 60 seconds of WaitDone, so the test passes only
    // if the one-second bound ends the transfer.
    stopped.pauseMs = 600000;
    m_server.SetRoute("/stopped", stopped);
    UrlConnection::CreationSettings bounded;
    bounded.stallLimit = 0;
    bounded.stallSeconds = 1;
    UrlRequest request = m_library.CreateUrlRequest();
    EXPECT_EQ(kErrorTimedOut, Get("/stopped", request, bounded).GetLastError());

    // A listener's stream idles between events: the bound leaves it alone.
    Route stream;
    stream.headerLines = {"Content-Type: text/event-stream; charset=utf-8", "Connection: close"};
    // No length is announced, so the body ends when the connection closes.
    stream.contentLength = false;
    // Three seconds of silence against a bound of one: an ordinary transfer with these settings
    // would time out.
    stream.pauseMs = 3000;
    stream.drips = {"data: one\n\n"};
    stream.closeAfterBytes = 0;
    m_server.SetRoute("/events", stream);
    bounded.serverSideEventListener = true;
    UrlConnection listener = Get("/events", request, bounded);
    EXPECT_EQ(kSuccess, listener.GetLastError());
    ServerSideEvent event;
    EXPECT_EQ(kSuccess, listener.PopServerSideEvent(event));
}

// The old file has to survive an error status and a broken connection, and only a complete answer
// may replace it. The last check also rules out leftovers from the attempts that failed.
TEST_F(Transfer, DownloadsReplaceTheFileOnlyWhenComplete)
{
    // The process number in the name keeps test runs on the same machine apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("webmoor_download_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / "content.bin";
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // transfer starts.
    std::ofstream(target, std::ios::binary) << "previous";

    Route good;
    good.body = std::string(100000, 'n');
    m_server.SetRoute("/good", good);
    Route bad = good;
    // The full body arrives here, so only the status can keep it out of the target file.
    bad.status = 500;
    m_server.SetRoute("/bad", bad);
    Route cut = good;
    // The connection closes after 5000 of the 100000 announced bytes, so the status is good but
    // the body is incomplete.
    cut.closeAfterBytes = 5000;
    m_server.SetRoute("/cut", cut);

    UrlRequest::CreationSettings settings;
    settings.outputFilePath = target.string();
    UrlRequest request = m_library.CreateUrlRequest(settings);
    for (const char* path : {"/bad", "/cut"}) {
        UrlConnection connection = Get(path, request);
        EXPECT_EQ("previous", ReadFile(target)) << path;
    }
    UrlConnection connection = Get("/good", request);
    EXPECT_EQ(kSuccess, connection.GetLastError());
    EXPECT_EQ(good.body, ReadFile(target));
    // Both variables start with values that cannot be results, so that a GetData that wrote
    // nothing would be noticed. The size is 0 because the body went to the file, while
    // GetBytesReceived still counts it.
    const void* data = reinterpret_cast<const void*>(1);
    std::uint32_t size = 9;
    EXPECT_EQ(kSuccess, connection.GetUrlResponse().GetData(data, size));
    EXPECT_EQ(0u, size);
    EXPECT_EQ(100000u, connection.GetBytesReceived());
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1u, files); // no temporary file left
    std::filesystem::remove_all(folder);
}

TEST_F(Transfer, BodyLimitAndRedirectLimit)
{
    Route big;
    // 1.5 MiB against a limit of 1 MiB. The transfer fails in the middle of the body, and the part
    // already received is not offered as a response.
    big.body = std::string(1536 * 1024, 'b');
    m_server.SetRoute("/big", big);
    UrlConnection::CreationSettings small;
    small.maxBodyBytes = 1024 * 1024;
    UrlConnection connection = m_library.CreateUrlConnection(small);
    UrlRequest request = m_library.CreateUrlRequest();
    request.SetUrl(m_server.Url("/big"));
    ASSERT_EQ(kSuccess, connection.StartRequest(request));
    ASSERT_TRUE(WaitDone(connection));
    EXPECT_EQ(kErrorTransferFailed, connection.GetLastError());
    EXPECT_FALSE(connection.GetUrlResponse().HasResponse());

    Route loop;
    loop.status = 302;
    loop.reason = "Found";
    // The route redirects to itself, so only the limit on hops can end the transfer.
    loop.headerLines = {"Location: /loop"};
    m_server.SetRoute("/loop", loop);
    UrlConnection redirected = m_library.CreateUrlConnection();
    request.SetUrl(m_server.Url("/loop"));
    ASSERT_EQ(kSuccess, redirected.StartRequest(request));
    ASSERT_TRUE(WaitDone(redirected));
    EXPECT_EQ(kErrorTooManyRedirects, redirected.GetLastError());
    // One request is taken off for /big. What remains is 1 + 30 = 31.
    EXPECT_EQ(31u, m_server.RequestCount() - 1); // the first request and 30 hops
}

// Starts 32 transfers without waiting in between and polls them from two threads. One takes the
// even indexes and the other the odd ones, so no connection is polled by both.
TEST_F(Transfer, ManyConnectionsPolledFromTwoThreads)
{
    Route route;
    route.body = std::string(2048, 'm');
    m_server.SetRoute("/m", route);
    std::vector<UrlConnection> connections;
    std::vector<UrlRequest> requests;
    for (int i = 0; i < 32; ++i) {
        // The vector may move its elements as it grows, so the handles have to stay usable while
        // their transfers are running.
        connections.push_back(m_library.CreateUrlConnection());
        requests.push_back(m_library.CreateUrlRequest());
        requests.back().SetUrl(m_server.Url("/m"));
        ASSERT_EQ(kSuccess, connections.back().StartRequest(requests.back()));
    }
    // Atomic because both polling threads add to it.
    std::atomic<int> done{0};
    auto poll = [&](int first) {
        for (int i = first; i < 32; i += 2)
            if (WaitDone(connections[static_cast<std::size_t>(i)]) &&
                connections[static_cast<std::size_t>(i)].GetUrlResponse().GetResponseCode() == 200)
                ++done;
    };
    std::thread other(poll, 1);
    poll(0);
    other.join();
    EXPECT_EQ(32, done.load());
}

TEST_F(Transfer, ReleasingTheLibraryDuringATransferCancelsIt)
{
    Route slow;
    slow.pauseMs = 20000;
    m_server.SetRoute("/slow", slow);
    UrlRequest request = m_library.CreateUrlRequest();
    UrlConnection connection = m_library.CreateUrlConnection();
    request.SetUrl(m_server.Url("/slow"));
    ASSERT_EQ(kSuccess, connection.StartRequest(request));
    // The request has to reach the server first, so that the handles are dropped during a live
    // transfer.
    for (int i = 0; i < 6000 && m_server.RequestCount() == 0; ++i)
        SleepMs(5);
    // The test gives up both handles while the server is still pausing, so Release has to end the
    // transfer by itself and also stop the update thread.
    connection = UrlConnection();
    request = UrlRequest();
    EXPECT_EQ(kSuccess, m_library.Release());
    EXPECT_FALSE(Thread::Exists("WebmoorThread"));
}

// Four cases in turn: a certificate from the given authority is accepted, the same one is refused
// without that authority, a wrong host name is refused, and a redirect to http is not followed.
TEST_F(Transfer, HttpsIsVerifiedAgainstTheGivenAuthority)
{
    webmoortest::TestCa ca;
    LoopbackHttpServer secure(LoopbackHttpServer::Mode::kTls,
                              webmoortest::TlsFiles{ca.Localhost().certificate, ca.Localhost().key});
    Route route;
    route.body = "secret";
    secure.SetRoute("/s", route);

    UrlConnection::CreationSettings trusting;
    // The authority is set per connection, so connections made with default settings do not trust
    // it.
    trusting.caBundlePath = ca.CaPath();
    UrlConnection connection = m_library.CreateUrlConnection(trusting);
    UrlRequest request = m_library.CreateUrlRequest();
    // The URL uses the name localhost because the host name is compared with the one in the
    // certificate.
    request.SetUrl(secure.Url("/s", "localhost"));
    ASSERT_EQ(kSuccess, connection.StartRequest(request));
    ASSERT_TRUE(WaitDone(connection));
    ASSERT_EQ(kSuccess, connection.GetLastError());
    std::string text;
    connection.GetUrlResponse().GetDataAsString(text);
    EXPECT_EQ("secret", text);

    // The system store does not know the test authority.
    UrlConnection untrusting = m_library.CreateUrlConnection();
    request.SetUrl(secure.Url("/s", "localhost"));
    ASSERT_EQ(kSuccess, untrusting.StartRequest(request));
    ASSERT_TRUE(WaitDone(untrusting));
    EXPECT_EQ(kErrorTlsFailed, untrusting.GetLastError());

    // A leaf for another name is refused even with the authority trusted.
    const webmoortest::PemPair other = ca.MakeLeaf("elsewhere", {"DNS:elsewhere.example"});
    LoopbackHttpServer misnamed(LoopbackHttpServer::Mode::kTls, webmoortest::TlsFiles{other.certificate, other.key});
    misnamed.SetRoute("/s", route);
    UrlConnection checking = m_library.CreateUrlConnection(trusting);
    request.SetUrl(misnamed.Url("/s", "localhost"));
    ASSERT_EQ(kSuccess, checking.StartRequest(request));
    ASSERT_TRUE(WaitDone(checking));
    EXPECT_EQ(kErrorTlsFailed, checking.GetLastError());
    // The check fails during the handshake, before any HTTP request is sent.
    EXPECT_EQ(0u, misnamed.RequestCount());

    // Redirects never leave https for http.
    Route down;
    down.status = 302;
    down.reason = "Found";
    // Points at the plain server of the fixture, which has had no request in this test; its count
    // must still be 0 at the end.
    down.headerLines = {"Location: " + m_server.Url("/plain")};
    secure.SetRoute("/down", down);
    m_server.SetRoute("/plain", route);
    UrlConnection redirected = m_library.CreateUrlConnection(trusting);
    request.SetUrl(secure.Url("/down", "localhost"));
    ASSERT_EQ(kSuccess, redirected.StartRequest(request));
    ASSERT_TRUE(WaitDone(redirected));
    EXPECT_TRUE(redirected.HasFailed());
    EXPECT_EQ(0u, m_server.RequestCount());
}

// However the request URL spells https, the redirect rule reads the scheme
// the transfer speaks: a redirect to http, or to a scheme-relative address on
// a plain server, never sends the request in clear.
TEST_F(Transfer, RedirectsFromAnyHttpsSpellingStayOnHttps)
{
    webmoortest::TestCa ca;
    LoopbackHttpServer secure(LoopbackHttpServer::Mode::kTls,
                              webmoortest::TlsFiles{ca.Localhost().certificate, ca.Localhost().key});
    Route plain;
    plain.body = "in clear";
    m_server.SetRoute("/plain", plain);
    const std::string plainPort = std::to_string(m_server.Port());
    Route toHttp;
    toHttp.status = 302;
    toHttp.reason = "Found";
    toHttp.headerLines = {"Location: " + m_server.Url("/plain")};
    secure.SetRoute("/down", toHttp);
    Route toSchemeRelative = toHttp;
    // An address without a scheme takes that of the request, so this leads to a TLS attempt on a
    // port that speaks plain HTTP.
    toSchemeRelative.headerLines = {"Location: //127.0.0.1:" + plainPort + "/plain"};
    secure.SetRoute("/relative", toSchemeRelative);

    const std::string hostAndPort = "localhost:" + std::to_string(secure.Port());
    // The spellings vary the number of slashes, the letter case and leading blanks. SetUrl has to
    // accept each of them, and the last entry uses the scheme-relative redirect.
    const std::string urls[] = {
        "https:/" + hostAndPort + "/down",
        "HTTPS://" + hostAndPort + "/down",
        "hTtPs:/" + hostAndPort + "/down",
        "  https://" + hostAndPort + "/down",
        "https://" + hostAndPort + "/relative",
    };
    UrlConnection::CreationSettings trusting;
    trusting.caBundlePath = ca.CaPath();
    // A TLS hello to the plain server is never answered.
    trusting.connectTimeoutSeconds = 2;
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        // Taken anew for each URL, so the comparison below concerns this one transfer only.
        const std::size_t before = m_server.RequestCount();
        UrlConnection connection = m_library.CreateUrlConnection(trusting);
        UrlRequest request = m_library.CreateUrlRequest();
        ASSERT_EQ(kSuccess, request.SetUrl(url));
        ASSERT_EQ(kSuccess, connection.StartRequest(request));
        ASSERT_TRUE(WaitDone(connection));
        EXPECT_TRUE(connection.HasFailed());
        EXPECT_EQ(before, m_server.RequestCount()) << "the plain server was asked in clear";
    }
}

TEST_F(Transfer, ASilentTlsPeerTimesOut)
{
    // This server never answers the TLS handshake. The connect time limit covers the handshake
    // too, so the transfer ends after about a second with the time-out code.
    LoopbackHttpServer silent(LoopbackHttpServer::Mode::kSilent);
    UrlConnection::CreationSettings quick;
    quick.connectTimeoutSeconds = 1;
    UrlConnection connection = m_library.CreateUrlConnection(quick);
    UrlRequest request = m_library.CreateUrlRequest();
    request.SetUrl("https://127.0.0.1:" + std::to_string(silent.Port()) + "/");
    ASSERT_EQ(kSuccess, connection.StartRequest(request));
    ASSERT_TRUE(WaitDone(connection));
    EXPECT_EQ(kErrorTimedOut, connection.GetLastError());
}

TEST_F(Transfer, ListenerTakesEventsWhileTheStreamRuns)
{
    Route stream;
    stream.headerLines = {"Content-Type: text/event-stream; charset=utf-8", "Connection: close"};
    stream.contentLength = false;
    // The empty line ends an event, so each entry is one complete event. The first has no event
    // name, the second is named "tick".
    stream.drips = {"data: one\n\n", "event: tick\ndata: two\n\n"};
    // The gap leaves the test time to take the first event while the connection is still running.
    stream.dripPauseMs = 400;
    stream.closeAfterBytes = 0;
    m_server.SetRoute("/events", stream);

    UrlConnection::CreationSettings settings;
    settings.serverSideEventListener = true;
    UrlConnection listener = m_library.CreateUrlConnection(settings);
    ASSERT_TRUE(listener.IsServerSideEventListener());
    UrlRequest request = m_library.CreateUrlRequest();
    request.SetUrl(m_server.Url("/events"));
    ASSERT_EQ(kSuccess, listener.StartRequest(request));
    // The first event arrives while the stream still runs.
    for (int i = 0; i < 12000 && !listener.HasServerSideEvent(); ++i)
        SleepMs(5);
    ServerSideEvent event;
    ASSERT_EQ(kSuccess, listener.PopServerSideEvent(event));
    EXPECT_EQ("one", event.GetData());
    // The second event is still to come at this point, which shows that events are handed out
    // before the stream ends.
    EXPECT_TRUE(listener.IsRunning());
    ASSERT_TRUE(WaitDone(listener));
    // Queued before the server closed: still there.
    ASSERT_EQ(kSuccess, listener.PopServerSideEvent(event));
    EXPECT_EQ("tick", event.GetEvent());
    // Both events have been taken; popping from an empty queue is an error and does not wait.
    EXPECT_EQ(kErrorInvalidState, listener.PopServerSideEvent(event));

    UrlConnection plain = m_library.CreateUrlConnection();
    // A connection made without the listener setting reports no events and refuses to pop one.
    EXPECT_FALSE(plain.HasServerSideEvent());
    EXPECT_EQ(kErrorInvalidState, plain.PopServerSideEvent(event));
}

// The answer is JSON in both halves and the status is 500 in both. Only the chunked one fails the
// transfer; the one with a known length is delivered like any other body.
TEST_F(Transfer, ListenerRefusesAChunkedAnswerOfAnotherType)
{
    Route chunked;
    chunked.status = 500;
    chunked.headerLines = {"Content-Type: application/json", "Transfer-Encoding: chunked"};
    // The chunked framing marks the end of the body, so no length is announced beside it.
    chunked.contentLength = false;
    // The chunk size is hexadecimal: b stands for the 11 bytes of {"error":1}, and the chunk of
    // size 0 ends the body.
    chunked.body = "b\r\n{\"error\":1}\r\n0\r\n\r\n";
    m_server.SetRoute("/chunked", chunked);
    Route plainError;
    plainError.status = 500;
    plainError.headerLines = {"Content-Type: application/json"};
    plainError.body = "{\"error\":2}";
    m_server.SetRoute("/plain", plainError);

    UrlConnection::CreationSettings settings;
    settings.serverSideEventListener = true;
    UrlConnection listener = m_library.CreateUrlConnection(settings);
    UrlRequest request = m_library.CreateUrlRequest();
    request.SetUrl(m_server.Url("/chunked"));
    ASSERT_EQ(kSuccess, listener.StartRequest(request));
    ASSERT_TRUE(WaitDone(listener));
    EXPECT_EQ(kErrorTransferFailed, listener.GetLastError());

    // The same listener and request are used again, so a refused answer must not leave the
    // connection unusable.
    request.SetUrl(m_server.Url("/plain"));
    ASSERT_EQ(kSuccess, listener.StartRequest(request));
    ASSERT_TRUE(WaitDone(listener));
    EXPECT_EQ(kSuccess, listener.GetLastError());
    std::string text;
    listener.GetUrlResponse().GetDataAsString(text);
    EXPECT_EQ("{\"error\":2}", text);
}
