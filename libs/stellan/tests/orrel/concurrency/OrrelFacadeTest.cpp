#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orrel/BaseServiceManager.h"
#include "orrel/Console.h"
#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/ThreadManager.h"
#include "orrel/Vardis.h"
#include "support/CallbackLog.h"
#include "support/FakeOrrelBackend.h"
#include "support/OrrelFacadeStart.h"

namespace orrelfacadetest {

using orrel::Orrel;
using orrel::Vardis;
using orreltest::FakeOrrelAnswer;
using orreltest::FakeOrrelBackend;
using orreltest::StartedFacade;
using orreltest::WaitFor;


struct Heard
{
    int opCode;
    std::string response;
    int result;
    std::thread::id thread;
};

// Callbacks record what they heard.
struct Listener : orreltest::CallbackLog<Heard>
{
    static void Callback(orrel::OpCodes code, const std::string& response, int result, void* self)
    {
        static_cast<Listener*>(self)->Add({code, response, result, std::this_thread::get_id()});
    }
};

std::string ConfigBody(FakeOrrelBackend& backend, const std::string& extra = "")
{
    return "{\"vardis\":\"" + backend.Url("") + "\",\"status\":\"optional\",\"storage\":\"127.0.0.1:4242\"" + extra +
           "}";
}

class OrrelFacadeTest : public ::testing::Test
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
    void SetUp() override
    {
        m_home = orreltest::ProgramFolder("orrel_home");
        std::remove((m_home + "/" + orrel::DeviceIdentity::kFileName).c_str());
        orrel::DeviceIdentity::SetFolder(m_home);
        Vardis::SetLocatorEndpoint(s_backend->Url(""));
        ScriptConfig(ConfigBody(*s_backend));
        // Init's device record then finds no authentication service, with
        // one locate request.
        ScriptLocate("gone", 404);
    }
    void TearDown() override
    {
        Orrel::DestroyInstance();
        orrel::DeviceIdentity::SetFolder("");
        orrel::Console::SetLogLevel(0);
    }
    static void ScriptConfig(const std::string& body, int status = 200, int delayMs = 0)
    {
        FakeOrrelAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.delayMs = delayMs;
        s_backend->Script("/config/1%3A2", answer);
    }
    static void ScriptLocate(const std::string& body, int status = 200, std::vector<std::string> headers = {})
    {
        FakeOrrelAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.headerLines = std::move(headers);
        s_backend->Script("/locate", answer);
    }

    static FakeOrrelBackend* s_backend;
    std::string m_home;
};

FakeOrrelBackend* OrrelFacadeTest::s_backend = nullptr;

TEST_F(OrrelFacadeTest, ConfigurationIsAskedAndApplied)
{
    Orrel* facade = Orrel::GetInstance();
    EXPECT_EQ(Orrel::kNotInitialized, facade->CheckAccountLoggedIn(11));
    std::string out = "kept";
    EXPECT_EQ(Orrel::kNotInitialized, facade->GetServiceUrl("storage", out, false, nullptr, nullptr));
    int time = 7;
    EXPECT_EQ(Orrel::kNotInitialized, facade->GetServerTime(&time, false, nullptr, nullptr));

    const std::size_t before = s_backend->RequestCount();
    ASSERT_EQ(0, facade->Init("1:2", false, nullptr, nullptr));
    EXPECT_TRUE(Orrel::IsInitialized());
    ASSERT_NE(nullptr, facade->GetVardis());
    EXPECT_EQ(facade->GetVardis(), facade->GetManager(10));
    EXPECT_EQ("optional", facade->GetVardis()->GetStatus());
    // The configuration, then the locate of the device record's "auth".
    EXPECT_EQ(before + 2, s_backend->RequestCount());
    EXPECT_EQ("/config/1%3A2", s_backend->Requests()[before].target);
    EXPECT_EQ("/locate?service=auth", s_backend->Requests().back().target);
    EXPECT_EQ("windows", facade->GetDeviceInfo().model);
    EXPECT_EQ("rr", facade->GetDeviceInfo().carrier);
    EXPECT_EQ("rr", facade->GetDeviceInfo().country);
    EXPECT_EQ("rr", facade->GetDeviceInfo().language);

    // A configured service is answered without a request.
    EXPECT_EQ(0, facade->GetServiceUrl("storage", out, false, nullptr, nullptr));
    EXPECT_EQ("127.0.0.1:4242", out);
    EXPECT_EQ(before + 2, s_backend->RequestCount());
    // Init again: nothing is asked.
    EXPECT_EQ(0, facade->Init("1:2", false, nullptr, nullptr));
    EXPECT_EQ(before + 2, s_backend->RequestCount());

    // Asynchronous: the configured address at once on this thread, then the locate.
    ScriptLocate("127.0.0.1:5555");
    Listener listener;
    EXPECT_EQ(0, facade->GetServiceUrl("storage", out, true, &Listener::Callback, &listener));
    ASSERT_EQ(1u, listener.Count());
    EXPECT_EQ(orrel::VARDIS_LOCATE_CACHED, listener.At(0).opCode);
    EXPECT_EQ("127.0.0.1:4242", listener.At(0).response);
    EXPECT_EQ(std::this_thread::get_id(), listener.At(0).thread);
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 2; }));
    EXPECT_EQ(orrel::VARDIS_LOCATE_STORAGE, listener.At(1).opCode);
    EXPECT_EQ("127.0.0.1:5555", listener.At(1).response);
    EXPECT_EQ(0, listener.At(1).result);
    EXPECT_EQ("/locate?service=storage", s_backend->Requests().back().target);
}

TEST_F(OrrelFacadeTest, UnusableConfigurationsLeaveNoLocator)
{
    // Not JSON: Init succeeds and nothing changes; without "vardis" or with a
    // refused one, locates fail with -4.
    const struct
    {
        std::string body;
        const char* status;
    } cases[] = {
        {"not json", "Info Unavailable"},
        {"{\"status\":\"required\"}", "required"},
        {"{\"vardis\":\"evil.test/x?\",\"status\":\"none\"}", "none"},
        {"{\"vardis\":\"user@evil.test\"}", "Info Unavailable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ScriptConfig(c.body);
        Orrel* facade = StartedFacade();
        EXPECT_EQ(c.status, facade->GetVardis()->GetStatus());
        std::string out = "kept";
        EXPECT_EQ(Vardis::kNoLocator, facade->GetServiceUrl("auth", out, false, nullptr, nullptr));
        EXPECT_EQ("kept", out);
        EXPECT_EQ(1, Orrel::DestroyInstance());
    }
}

TEST_F(OrrelFacadeTest, LocateAnswersAndCodes)
{
    Orrel* facade = StartedFacade();
    std::string out = "kept";
    EXPECT_EQ(Vardis::kEmptyName, facade->GetServiceUrl("", out, false, nullptr, nullptr));
    ScriptLocate("127.0.0.1:6000");
    EXPECT_EQ(0, facade->GetServiceUrl("auth", out, false, nullptr, nullptr));
    EXPECT_EQ("127.0.0.1:6000", out);
    EXPECT_EQ("/locate?service=auth", s_backend->Requests().back().target);

    // An accepted (202) answer is not success; a refused address fails as -4.
    out = "kept";
    ScriptLocate("127.0.0.1:6001", 202);
    EXPECT_EQ(202, facade->GetServiceUrl("auth", out, false, nullptr, nullptr));
    EXPECT_EQ("kept", out);
    ScriptLocate("evil.test/path");
    EXPECT_EQ(Vardis::kNoLocator, facade->GetServiceUrl("auth", out, false, nullptr, nullptr));
    EXPECT_EQ("kept", out);

    const struct
    {
        const char* name;
        orrel::OpCodes code;
    } codes[] = {{"lobby", orrel::VARDIS_LOCATE_MATCHMAKER},
                 {"matchmaker", orrel::VARDIS_LOCATE_MATCHMAKER},
                 {"xyz", orrel::ORREL_NO_OPERATION}};
    ScriptLocate("127.0.0.1:6002");
    for (const auto& c : codes) {
        Listener listener;
        EXPECT_EQ(0, facade->GetServiceUrl(c.name, out, true, &Listener::Callback, &listener));
        ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
        EXPECT_EQ(c.code, listener.At(0).opCode) << c.name;
    }
}

TEST_F(OrrelFacadeTest, ServerTimeIsUtc)
{
    const char* zones[] = {"UTC", "Europe/Paris"};
    for (const char* zone : zones) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(784111777, Vardis::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT")) << zone;
    }
    unsetenv("TZ");
    tzset();
    EXPECT_EQ(-1, Vardis::ParseHttpDate(""));
    EXPECT_EQ(-1, Vardis::ParseHttpDate("yesterday"));

    Orrel* facade = StartedFacade();
    ScriptLocate("127.0.0.1:1", 200, {"Date: Sun, 06 Nov 1994 08:49:37 GMT"});
    int time = 0;
    EXPECT_EQ(0, facade->GetServerTime(&time, false, nullptr, nullptr));
    EXPECT_EQ(784111777, time);
    ScriptLocate("", 500, {"Date: Sun, 06 Nov 1994 08:49:37 GMT"});
    EXPECT_EQ(500, facade->GetServerTime(&time, false, nullptr, nullptr));
    EXPECT_EQ(-1, time);

    // Asynchronously through a worker: the callback's text is empty.
    ScriptLocate("127.0.0.1:1", 200, {"Date: Sun, 06 Nov 1994 08:49:38 GMT"});
    Listener listener;
    EXPECT_EQ(0, facade->GetServerTime(&time, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
    EXPECT_EQ(orrel::VARDIS_GET_SERVER_TIME, listener.At(0).opCode);
    EXPECT_EQ(0, listener.At(0).result);
    EXPECT_EQ("", listener.At(0).response);
    EXPECT_EQ(784111778, time);
}

TEST_F(OrrelFacadeTest, InitForms)
{
    // Asynchronous: 0 at once, the callback after the configuration.
    Orrel* facade = Orrel::GetInstance();
    Listener listener;
    EXPECT_EQ(0, facade->Init("1:2", true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
    EXPECT_EQ(orrel::ORREL_INIT, listener.At(0).opCode);
    EXPECT_EQ("", listener.At(0).response);
    EXPECT_EQ(0, listener.At(0).result);
    EXPECT_TRUE(Orrel::IsInitialized());
    EXPECT_EQ(1, Orrel::DestroyInstance());

    // A failing configuration: its status, nothing left running.
    ScriptConfig("", 500);
    facade = Orrel::GetInstance();
    EXPECT_EQ(500, facade->Init("1:2", false, nullptr, nullptr));
    EXPECT_FALSE(Orrel::IsInitialized());
    EXPECT_EQ(nullptr, facade->GetVardis());
    // The same failure reached asynchronously: the worker shuts the layer down.
    Listener failed;
    EXPECT_EQ(0, facade->Init("1:2", true, &Listener::Callback, &failed));
    ASSERT_TRUE(WaitFor([&] { return failed.Count() == 1; }));
    EXPECT_EQ(500, failed.At(0).result);
    EXPECT_FALSE(Orrel::IsInitialized());

    // A second Init while the first waits for a slow configuration.
    ScriptConfig(ConfigBody(*s_backend), 200, 400);
    std::atomic<int> first{1};
    std::thread starter([&] { first = facade->Init("1:2", false, nullptr, nullptr); });
    ASSERT_TRUE(WaitFor([&] { return s_backend->RequestCount() > 0 && facade->GetVardis() != nullptr; }));
    EXPECT_EQ(Orrel::kInitRunning, facade->Init("1:2", false, nullptr, nullptr));
    starter.join();
    EXPECT_EQ(0, first.load());

    EXPECT_EQ(1, facade->Shutdown());
    EXPECT_EQ(1, facade->Shutdown());
    EXPECT_EQ(1, Orrel::DestroyInstance());
    EXPECT_EQ(0, Orrel::DestroyInstance());
    EXPECT_NE(nullptr, Orrel::GetInstance());
}

TEST_F(OrrelFacadeTest, AsyncRecordsAndDestructionLog)
{
    Orrel* facade = StartedFacade();
    orrel::Console::SetLogLevel(4);
    // An unknown code runs nothing and hears -1.
    Listener listener;
    auto* unknown = new orrel::AsyncRequest();
    unknown->opCode = static_cast<orrel::OpCodes>(999);
    unknown->callback = &Listener::Callback;
    unknown->userData = &listener;
    testing::internal::CaptureStdout();
    Orrel::PerformAsyncAction(nullptr, unknown);
    // No callback: the line, and the record is freed (the leak check sees it).
    auto* silent = new orrel::AsyncRequest();
    silent->opCode = static_cast<orrel::OpCodes>(999);
    Orrel::PerformAsyncAction(nullptr, silent);
    Orrel::DestroyInstance();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(1u, listener.Count());
    EXPECT_EQ(-1, listener.At(0).result);
    EXPECT_EQ("", listener.At(0).response);
    EXPECT_NE(std::string::npos, log.find("[Orrel] : Callback function is NULL"));
    EXPECT_NE(std::string::npos, log.find("Calling destructor on Webmoor before deintialization"));
    (void)facade;
}

// A manager whose address goes stale on request.
class StaleManager : public orrel::BaseServiceManager
{
public:
    StaleManager() : BaseServiceManager("1:2") {}
    bool IsServiceUrlExpired() override { return stale.load() || BaseServiceManager::IsServiceUrlExpired(); }
    std::atomic<bool> stale{false};
};

TEST_F(OrrelFacadeTest, ExpiredAddressesAreRelocated)
{
    Orrel* facade = StartedFacade();
    auto* manager = new StaleManager();
    manager->SetServiceUrl("127.0.0.1:1000");
    ASSERT_TRUE(facade->AdoptManager(Orrel::kStorage, manager));

    ScriptLocate("127.0.0.1:2000");
    const std::size_t before = s_backend->RequestCount();
    manager->stale = true;
    ASSERT_TRUE(WaitFor([&] { return s_backend->RequestCount() > before; }));
    manager->stale = false;
    ASSERT_TRUE(WaitFor([&] { return manager->GetServiceUrl() == "127.0.0.1:2000"; }));
    EXPECT_EQ("/locate?service=storage", s_backend->Requests().back().target);

    // A failed relocation keeps the address and leaves it stale, so that the
    // following ticks ask again.
    ScriptLocate("gone", 404);
    const std::size_t failedBefore = s_backend->RequestCount();
    manager->stale = true;
    ASSERT_TRUE(WaitFor([&] { return s_backend->RequestCount() > failedBefore; }));
    manager->stale = false;
    ASSERT_TRUE(WaitFor([&] { return s_backend->RequestCount() >= failedBefore + 3; }));
    EXPECT_EQ("127.0.0.1:2000", manager->GetServiceUrl());
    ScriptLocate("127.0.0.1:2001");
    ASSERT_TRUE(WaitFor([&] { return manager->GetServiceUrl() == "127.0.0.1:2001"; }));

    // Answers for other codes change nothing.
    Orrel::callbackRequestCompleted(orrel::VARDIS_LOCATE_CACHED, "127.0.0.1:3000", 0, facade);
    Orrel::callbackRequestCompleted(orrel::VARDIS_LOCATE_SOCIAL, "127.0.0.1:3000", 0, facade);
    EXPECT_EQ("127.0.0.1:2001", manager->GetServiceUrl());
    Orrel::callbackRequestCompleted(orrel::VARDIS_LOCATE_STORAGE, "127.0.0.1:3001", 0, facade);
    EXPECT_EQ("127.0.0.1:3001", manager->GetServiceUrl());
}

// A sender waiting for an answer when the layer shuts down wakes with 606;
// the managers go only after it has left.
TEST_F(OrrelFacadeTest, ShutdownWakesWaitingSenders)
{
    Orrel* facade = StartedFacade();
    FakeOrrelAnswer slow;
    slow.body = "127.0.0.1:1";
    slow.delayMs = 3000;
    s_backend->Script("/locate", slow);
    std::atomic<int> result{1};
    std::atomic<bool> done{false};
    const std::size_t before = s_backend->RequestCount();
    std::thread sender([&] {
        std::string out;
        result = facade->GetServiceUrl("auth", out, false, nullptr, nullptr);
        done = true;
    });
    ASSERT_TRUE(WaitFor([&] { return s_backend->RequestCount() > before; }));
    EXPECT_EQ(1, facade->Shutdown());
    sender.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(orrel::BaseServiceManager::kCancelled, result.load());
    EXPECT_FALSE(Orrel::IsInitialized());
    EXPECT_EQ(nullptr, facade->GetVardis());
}

TEST_F(OrrelFacadeTest, DeviceAccount)
{
    {
        std::ofstream file(m_home + "/" + orrel::DeviceIdentity::kFileName);
        file << orrel::DeviceIdentity::Format(std::vector<std::uint32_t>{0, 1, 2, 3}.data());
    }
    Orrel* facade = StartedFacade();
    std::string out;
    facade->GetCredentialDetails(11, 0, out);
    EXPECT_EQ("AAAAAAEAAAACAAAAAwAAAA==", out);
    facade->GetCredentialDetails(11, 1, out);
    EXPECT_EQ("abcd", out);
    facade->GetCredentialDetails(11, 2, out);
    EXPECT_EQ("android:AAAAAAEAAAACAAAAAwAAAA==", out);
    facade->GetCredentialDetails(11, 3, out);
    EXPECT_EQ("android", out);
    facade->GetCredentialDetails(11, 7, out);
    EXPECT_EQ("ERROR", out);
    out = "kept";
    facade->GetCredentialDetails(2, 0, out);
    EXPECT_EQ("kept", out);
    EXPECT_EQ(0, facade->CheckAccountLoggedIn(11));
    EXPECT_EQ(Orrel::kNotLoggedIn, facade->CheckAccountLoggedIn(2));
}

TEST_F(OrrelFacadeTest, DeviceIdentityIsMadeOnceAndKept)
{
    const std::string path = orrel::DeviceIdentity::FilePath();
    const orrel::DeviceIdentifiers first = orrel::DeviceIdentity::Get();
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    orrel::DeviceIdentity::SetFolder(m_home);
    const orrel::DeviceIdentifiers second = orrel::DeviceIdentity::Get();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(first.words[i], second.words[i]);
    EXPECT_EQ(first.text, second.text);

    orrel::DeviceIdentifiers parsed;
    EXPECT_FALSE(orrel::DeviceIdentity::Parse("0123", parsed));
    EXPECT_FALSE(orrel::DeviceIdentity::Parse(std::string(31, '0') + "g", parsed));
}

} // namespace orrelfacadetest
