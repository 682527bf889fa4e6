#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "orrel/BaseServiceManager.h"
#include "orrel/Clock.h"
#include "orrel/Console.h"
#include "support/FakeOrrelBackend.h"
#include "support/OrrelThreadDriver.h"

namespace {

using orrel::BaseServiceManager;
using orrel::ServiceRequest;
using orreltest::FakeOrrelAnswer;
using orreltest::FakeOrrelBackend;
using orreltest::WaitFor;
using orreltest::OrrelThreadDriver;

class TestServiceManager : public BaseServiceManager
{
public:
    TestServiceManager() : BaseServiceManager("test-client") {}
    explicit TestServiceManager(const webmoor::UrlConnection::CreationSettings& settings)
        : BaseServiceManager("test-client", settings)
    {
    }
};

std::atomic<std::uint64_t> g_nowMs{1000000};
std::uint64_t FakeNow()
{
    return g_nowMs.load();
}

// A send takes over its caller's reference; the test keeps one more so that
// it can read the record afterwards, and drops it with Release.
ServiceRequest* NewRequest(const std::string& url)
{
    auto* request = new ServiceRequest();
    request->url = url;
    request->AddRef();
    return request;
}


class ServiceManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_backend = orreltest::StartTrustedBackend();
    }
    static void TearDownTestSuite()
    {
        orreltest::StopTrustedBackend(s_backend);
    }
    void TearDown() override
    {
        m_driver.reset();
        m_manager.reset();
        orrel::Clock::SetSource(nullptr);
        orrel::Console::SetLogLevel(0);
    }

    void Drive()
    {
        TestServiceManager* manager = m_manager.get();
        m_driver = std::make_unique<OrrelThreadDriver>([manager] { manager->Update(); });
    }

    static FakeOrrelBackend* s_backend;
    std::unique_ptr<TestServiceManager> m_manager = std::make_unique<TestServiceManager>();
    std::unique_ptr<OrrelThreadDriver> m_driver;
};

FakeOrrelBackend* ServiceManagerTest::s_backend = nullptr;

TEST_F(ServiceManagerTest, AnswersBecomeResults)
{
    const struct
    {
        int status;
        const char* body;
        int result;
        const char* response;
    } cases[] = {{200, "a", 0, "a"}, {202, "b", 0, "b"}, {201, "c", 201, "c"}, {204, "", 204, ""},
                 {404, "nf", 404, "nf404"}, {500, "", 500, "500"}};
    for (const auto& c : cases) {
        const std::string path = "/data/" + std::to_string(c.status);
        FakeOrrelAnswer answer;
        answer.status = c.status;
        answer.body = c.body;
        s_backend->Script(path, answer);
    }
    Drive();
    for (const auto& c : cases) {
        ServiceRequest* request = NewRequest(s_backend->Url("/data/" + std::to_string(c.status)));
        std::string response = "stale";
        EXPECT_EQ(c.result, m_manager->SendAndWaitForString(request, response)) << c.status;
        EXPECT_EQ(c.response, response) << c.status;
        request->Release();
    }
}

TEST_F(ServiceManagerTest, TransferFailureGivesTheLibraryCode)
{
    std::uint16_t port = 0;
    const int listener = webmoortest::ListenOnLoopback(1, port);
    close(listener);
    Drive();
    ServiceRequest* request = NewRequest("https://127.0.0.1:" + std::to_string(port) + "/locate");
    std::string response;
    EXPECT_EQ(static_cast<int>(0x80000105), m_manager->SendAndWaitForString(request, response));
    EXPECT_EQ("", response);
    request->Release();

    // The failed transfer does not keep the connection from the next request.
    FakeOrrelAnswer answer;
    answer.body = "fine";
    s_backend->Script("/locate", answer);
    request = NewRequest(s_backend->Url("/locate"));
    EXPECT_EQ(0, m_manager->SendAndWaitForString(request, response));
    EXPECT_EQ("fine", response);
    request->Release();
}

TEST_F(ServiceManagerTest, CapturesRegisteredHeaders)
{
    FakeOrrelAnswer answer;
    answer.headerLines = {"ETAG: abc", "Date: Tue, 01 Jan 2030 00:00:00 GMT"};
    answer.body = "{}";
    s_backend->Script("/assets/file", answer);
    Drive();
    ServiceRequest* request = NewRequest(s_backend->Url("/assets/file"));
    request->requestHeaders["Range"] = "bytes=0-1";
    request->responseHeaders["Etag"] = "old";
    request->responseHeaders["X-Absent"] = "kept";
    EXPECT_EQ(0, m_manager->SendAndWait(request));
    EXPECT_EQ("abc", request->responseHeaders["Etag"]);
    EXPECT_EQ("kept", request->responseHeaders["X-Absent"]);
    const auto recorded = s_backend->Requests();
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(1, recorded.back().Count("Range"));
    request->Release();
}

TEST_F(ServiceManagerTest, SendersHandBackCopies)
{
    FakeOrrelAnswer answer;
    answer.body = std::string("ab\0cd", 5);
    s_backend->Script("/data/zero", answer);
    FakeOrrelAnswer empty;
    empty.status = 204;
    s_backend->Script("/data/none", empty);
    Drive();

    ServiceRequest* request = NewRequest(s_backend->Url("/data/zero"));
    void* data = nullptr;
    int size = -1;
    EXPECT_EQ(0, m_manager->SendAndWaitForData(request, &data, &size));
    ASSERT_EQ(5, size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(std::string("ab\0cd", 5), std::string(static_cast<char*>(data), 5));
    std::free(data);
    request->Release();

    request = NewRequest(s_backend->Url("/data/zero"));
    std::string text;
    EXPECT_EQ(0, m_manager->SendAndWaitForString(request, text));
    EXPECT_EQ("ab", text);
    request->Release();

    // No answer bytes: the size is written, the data slot left alone.
    request = NewRequest(s_backend->Url("/data/none"));
    int marker = 0;
    data = &marker;
    size = -1;
    EXPECT_EQ(204, m_manager->SendAndWaitForData(request, &data, &size));
    EXPECT_EQ(0, size);
    EXPECT_EQ(&marker, data);
    request->Release();
}

TEST_F(ServiceManagerTest, SendOnTheLayerThreadIsRefused)
{
    Drive();
    orrel::Console::SetLogLevel(1);
    ::testing::internal::CaptureStdout();
    int result = 0;
    std::size_t queued = 1;
    m_driver->RunOnThread([&] {
        ServiceRequest* request = NewRequest(s_backend->Url("/data/200"));
        result = m_manager->SendAndWait(request);
        queued = m_manager->GetQueueLength();
        request->Release();
    });
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(-1, result);
    EXPECT_EQ(0u, queued);
    EXPECT_NE(std::string::npos, output.find("[ORREL]:: synchronous request refused on Orrel Thread"));
}

TEST_F(ServiceManagerTest, LogsShowNoSecrets)
{
    s_backend->Script("/p", FakeOrrelAnswer());
    orrel::Console::SetLogLevel(5);
    ::testing::internal::CaptureStdout();
    Drive();
    ServiceRequest* request = NewRequest(s_backend->Url("/p") + "?password=s3cret");
    request->isGet = false;
    request->body = "password=s3cret&x=1";
    void* data = nullptr;
    int size = 0;
    EXPECT_EQ(0, m_manager->SendAndWaitForData(request, &data, &size));
    std::free(data);
    request->Release();
    m_driver.reset();
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find(" URL: " + s_backend->Url("/p") + "\n"));
    EXPECT_NE(std::string::npos, output.find(" BODY 19\n"));
    EXPECT_EQ(std::string::npos, output.find("s3cret"));
    const auto recorded = s_backend->Requests();
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ("POST", recorded.back().method);
    EXPECT_EQ("password=s3cret&x=1", recorded.back().body);
}

TEST_F(ServiceManagerTest, CancelWakesPendingSenders)
{
    // Nothing ticks: the request stays pending.
    ServiceRequest* request = NewRequest(s_backend->Url("/data/200"));
    std::string response;
    int result = 0;
    std::thread sender([&] { result = m_manager->SendAndWaitForString(request, response); });
    ASSERT_TRUE(WaitFor([&] { return m_manager->GetQueueLength() == 1; }));
    EXPECT_EQ(0, m_manager->CancelRequests(1));
    sender.join();
    EXPECT_EQ(606, result);
    EXPECT_EQ("606", response);
    EXPECT_EQ(0u, m_manager->GetQueueLength());
    request->Release();
}

TEST_F(ServiceManagerTest, CancelInFlightCompletesWith606)
{
    for (int mode : {1, 0}) {
        FakeOrrelAnswer slow;
        slow.delayMs = 3000;
        slow.body = "late";
        s_backend->Script("/data/slow", slow);
        const std::size_t before = s_backend->RequestCount();
        Drive();
        ServiceRequest* request = NewRequest(s_backend->Url("/data/slow"));
        ServiceRequest* behind = NewRequest(s_backend->Url("/data/200"));
        std::string response;
        std::string behindResponse;
        int result = 0;
        int behindResult = 0;
        std::thread sender([&] { result = m_manager->SendAndWaitForString(request, response); });
        EXPECT_TRUE(WaitFor([&] { return s_backend->RequestCount() > before; })) << mode;
        std::thread second([&] { behindResult = m_manager->SendAndWaitForString(behind, behindResponse); });
        EXPECT_TRUE(WaitFor([&] { return m_manager->GetQueueLength() == 2; })) << mode;
        m_manager->CancelRequests(mode);
        if (mode == 0) {
            EXPECT_EQ(2u, m_manager->GetQueueLength());
        }
        sender.join();
        second.join();
        EXPECT_EQ(606, result) << mode;
        EXPECT_EQ("606", response) << mode;
        // Mode 1 cancels the pending one too; mode 0 only the front.
        EXPECT_EQ(mode == 1 ? 606 : 0, behindResult) << mode;
        request->Release();
        behind->Release();
        m_driver.reset();
    }
}

struct Heard
{
    std::atomic<int> calls{0};
    int result = 0;
    std::string response;
    int opCode = 0;
};

void Hear(orrel::OpCodes opCode, const std::string& response, int result, void* userData)
{
    auto* heard = static_cast<Heard*>(userData);
    heard->opCode = opCode;
    heard->response = response;
    heard->result = result;
    ++heard->calls;
}

// A short answer wait for the time-out tests.
std::unique_ptr<TestServiceManager> ImpatientManager(std::uint32_t waitMs)
{
    webmoor::UrlConnection::CreationSettings settings;
    settings.answerWaitMs = waitMs;
    return std::make_unique<TestServiceManager>(settings);
}

TEST_F(ServiceManagerTest, SenderGivesUpOnAnAnswerThatNeverComes)
{
    FakeOrrelAnswer never;
    never.body = "late";
    never.delayMs = 600000;
    s_backend->Script("/never", never);
    FakeOrrelAnswer fine;
    fine.body = "fine";
    s_backend->Script("/fine", fine);
    m_manager = ImpatientManager(300);

    // Nothing ticks the queue yet: the queued record gives up and leaves it.
    ServiceRequest* request = NewRequest(s_backend->Url("/never"));
    std::string response = "stale";
    EXPECT_EQ(BaseServiceManager::kTimedOut, m_manager->SendAndWaitForString(request, response));
    EXPECT_EQ("", response);
    EXPECT_EQ(0u, m_manager->GetQueueLength());
    request->Release();

    // In flight: the transfer is cancelled, and the next request is served.
    Drive();
    request = NewRequest(s_backend->Url("/never"));
    EXPECT_EQ(BaseServiceManager::kTimedOut, m_manager->SendAndWait(request));
    request->Release();
    // The next one waits for the cancelled transfer to end, longer than the
    // short wait: it is heard asynchronously.
    Heard next;
    request = NewRequest(s_backend->Url("/fine"));
    request->callback = Hear;
    request->userData = &next;
    m_manager->SendAsync(request);
    EXPECT_TRUE(WaitFor([&next] { return next.calls.load() == 1; }));
    EXPECT_EQ(0, next.result);
    EXPECT_EQ("fine", next.response);
    EXPECT_TRUE(WaitFor([this] { return m_manager->GetQueueLength() == 0; }));
    request->Release();
}

// An answer that keeps arriving is waited for past the wait, which bounds the
// silence between its bytes, not the whole transfer.
TEST_F(ServiceManagerTest, AnAnswerThatKeepsComingIsTaken)
{
    FakeOrrelAnswer slow;
    slow.drips.assign(30, "x");
    slow.dripPauseMs = 100;
    slow.body = "end";
    s_backend->Script("/slow", slow);
    m_manager = ImpatientManager(2000);
    Drive();
    ServiceRequest* request = NewRequest(s_backend->Url("/slow"));
    std::string response;
    EXPECT_EQ(0, m_manager->SendAndWaitForString(request, response));
    EXPECT_EQ(std::string(30, 'x') + "end", response);
    request->Release();
}

TEST_F(ServiceManagerTest, AsynchronousRequestsHearTheirCallback)
{
    FakeOrrelAnswer answer;
    answer.body = "{\"vardis\":\"x\"}";
    s_backend->Script("/locate", answer);

    // Cancelled while pending: the callback hears 606 once.
    Heard cancelled;
    ServiceRequest* pending = NewRequest(s_backend->Url("/locate"));
    pending->callback = Hear;
    pending->userData = &cancelled;
    m_manager->SendAsync(pending);
    m_manager->CancelRequests(1);
    EXPECT_EQ(1, cancelled.calls.load());
    EXPECT_EQ(606, cancelled.result);
    EXPECT_EQ("606", cancelled.response);
    pending->Release();

    Drive();
    Heard heard;
    ServiceRequest* request = NewRequest(s_backend->Url("/locate"));
    request->opCode = static_cast<orrel::OpCodes>(3002);
    request->callback = Hear;
    request->userData = &heard;
    m_manager->SendAsync(request);
    ASSERT_TRUE(WaitFor([&] { return heard.calls.load() == 1; }));
    m_driver.reset();
    EXPECT_EQ(3002, heard.opCode);
    EXPECT_EQ(0, heard.result);
    EXPECT_EQ("{\"vardis\":\"x\"}", heard.response);
    // Destroying the manager does not call a finished record back again.
    m_manager.reset();
    EXPECT_EQ(1, heard.calls.load());
    request->Release();
}

TEST_F(ServiceManagerTest, DestructionWakesEverySender)
{
    ServiceRequest* first = NewRequest(s_backend->Url("/data/200"));
    ServiceRequest* second = NewRequest(s_backend->Url("/data/200"));
    int results[2] = {0, 0};
    std::thread a([&] { results[0] = m_manager->SendAndWait(first); });
    std::thread b([&] { results[1] = m_manager->SendAndWait(second); });
    ASSERT_TRUE(WaitFor([&] { return m_manager->GetQueueLength() == 2; }));
    // The destructor returns only once both senders are done with the manager
    // (ASan reports a sender that touched it afterwards).
    m_manager.reset();
    a.join();
    b.join();
    EXPECT_EQ(606, results[0]);
    EXPECT_EQ(606, results[1]);
    EXPECT_EQ("606", first->response);
    first->Release();
    second->Release();
}

TEST_F(ServiceManagerTest, AddressExpiresAfterFifteenAnswersOrSixteenSeconds)
{
    orrel::Clock::SetSource(FakeNow);
    m_manager->SetServiceUrl("127.0.0.1:1");
    for (int i = 0; i < 14; ++i)
        m_manager->ProcessResponse("", 0);
    m_manager->Update();
    EXPECT_FALSE(m_manager->IsServiceUrlExpired());
    m_manager->ProcessResponse("", 0);
    EXPECT_FALSE(m_manager->IsServiceUrlExpired());
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsServiceUrlExpired());

    // One answer: stale after 16 seconds, not after 15.
    m_manager->SetServiceUrl("127.0.0.1:2");
    EXPECT_FALSE(m_manager->IsServiceUrlExpired());
    m_manager->ProcessResponse("", 0);
    g_nowMs += 15999;
    m_manager->Update();
    EXPECT_FALSE(m_manager->IsServiceUrlExpired());
    g_nowMs += 1;
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsServiceUrlExpired());

    // Without answers the address never goes stale by time.
    EXPECT_EQ(g_nowMs / 1000, m_manager->ResetUrlExpiry());
    g_nowMs += 3600 * 1000;
    m_manager->Update();
    EXPECT_FALSE(m_manager->IsServiceUrlExpired());
    EXPECT_EQ("127.0.0.1:2", m_manager->GetServiceUrl());
}

} // namespace
