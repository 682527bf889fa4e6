#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orrel/BaseServiceManager.h"
#include "orrel/Console.h"
#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/Ostrel.h"
#include "orrel/ThreadManager.h"
#include "orrel/Vardis.h"
#include "support/CallbackLog.h"
#include "support/FakeOrrelBackend.h"
#include "support/OrrelFacadeStart.h"
#include "webmoor/TextEncoding.h"

namespace orrellogintest {

using orrel::Orrel;
using orrel::Ostrel;
using orrel::Vardis;
using orreltest::FakeOrrelAnswer;
using orreltest::FakeOrrelBackend;
using orreltest::StartedFacade;
using orreltest::WaitFor;
using webmoortest::RecordedRequest;

// What a callback heard, and whether the account was logged in by then.
struct Heard
{
    int opCode = 0;
    std::string response;
    int result = 0;
    void* userData = nullptr;
    bool loggedIn = false;
};

struct Listener : orreltest::CallbackLog<Heard>
{
    static void Callback(orrel::OpCodes code, const std::string& response, int result, void* self)
    {
        const bool loggedIn = Orrel::GetInstance()->IsLoggedIn(2);
        static_cast<Listener*>(self)->Add({code, response, result, self, loggedIn});
    }
};

class OrrelLoginTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_backend = orreltest::StartTrustedBackend(); }
    static void TearDownTestSuite() { orreltest::StopTrustedBackend(s_backend); }
    void SetUp() override
    {
        m_home = orreltest::PrepareFacadeStart(*s_backend, "orrel_login");
        s_backend->Script("/orbnet:ann/authenticate", 200, "");
    }
    void TearDown() override
    {
        Orrel::DestroyInstance();
        orrel::DeviceIdentity::SetFolder("");
        orrel::Console::SetLogLevel(0);
    }

    static FakeOrrelBackend* s_backend;
    std::string m_home;
};

FakeOrrelBackend* OrrelLoginTest::s_backend = nullptr;

TEST_F(OrrelLoginTest, InitSendsTheDeviceRecord)
{
    Orrel* facade = Orrel::GetInstance();
    EXPECT_EQ("Orrel not Initialized", facade->GetAccessToken(11));
    EXPECT_EQ(Orrel::kNotInitialized, facade->CheckAccountLoggedIn(11));
    EXPECT_EQ(Orrel::kNotInitialized, facade->Login(2, "ann", "pw", false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, facade->Authorize("auth", 11, false, nullptr, nullptr));

    std::size_t before = s_backend->RequestCount();
    ASSERT_EQ(0, facade->Init("1:2", false, nullptr, nullptr));
    std::vector<RecordedRequest> token = s_backend->RequestsTo("/authorize", before);
    ASSERT_EQ(1u, token.size());
    std::string username;
    facade->GetCredentialDetails(11, 0, username);
    std::string encoded;
    ASSERT_TRUE(webmoor::EncodeRfc3986("android:" + username, encoded));
    EXPECT_EQ(0u, token[0].body.find("client_id=1%3A2&username=" + encoded + "&password="));
    EXPECT_NE(std::string::npos, token[0].body.find("&scope=auth&device_id=unknown-device&access_token_only=1"));
    std::vector<RecordedRequest> device = s_backend->RequestsTo("/devices/mydevice", before);
    ASSERT_EQ(1u, device.size());
    EXPECT_EQ("POST", device[0].method);
    EXPECT_EQ("access_token=T&model=windows&carrier=rr&country=rr&language=rr", device[0].body);
    EXPECT_EQ("T", facade->GetAccessToken(11));
    EXPECT_EQ(Ostrel::kNoToken, facade->GetAccessToken(2));

    // An empty token drops its key.
    EXPECT_EQ(1, Orrel::DestroyInstance());
    s_backend->Script("/authorize", 200, "");
    before = s_backend->RequestCount();
    StartedFacade();
    device = s_backend->RequestsTo("/devices/mydevice", before);
    ASSERT_EQ(1u, device.size());
    EXPECT_EQ("&model=windows&carrier=rr&country=rr&language=rr", device[0].body);
}

TEST_F(OrrelLoginTest, AuthenticationManagerStartsOnFirstUse)
{
    // Init's device record finds no authentication service: the layer works,
    // and the slot stays empty.
    s_backend->Script("/locate", 500, "");
    orrel::Console::SetLogLevel(1);
    testing::internal::CaptureStdout();
    Orrel* facade = StartedFacade();
    EXPECT_EQ(Orrel::kManagerNotStarted, facade->StartOstrel());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("[ORREL_FATAL] [ORREL]:: Ostrel could not be Initialized"));
    EXPECT_EQ(nullptr, facade->GetManager(Orrel::kAuth));
    EXPECT_EQ(Ostrel::kNoToken, facade->GetAccessToken(11));
    EXPECT_EQ(Orrel::kManagerNotStarted, facade->Authorize("auth", 11, false, nullptr, nullptr));

    // Located once, then reused.
    s_backend->Script("/locate", 200, s_backend->Address());
    const std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, facade->StartOstrel());
    orrel::BaseServiceManager* manager = facade->GetManager(Orrel::kAuth);
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(facade->GetOstrel(), manager);
    EXPECT_EQ(0, facade->StartAndAuthorize(11, "auth"));
    EXPECT_EQ(0, facade->StartOstrel());
    EXPECT_EQ(manager, facade->GetManager(Orrel::kAuth));
    EXPECT_EQ(1u, s_backend->RequestsTo("/locate?service=auth", before).size());
}

TEST_F(OrrelLoginTest, LoginLogoutAndAuthorisation)
{
    Orrel* facade = StartedFacade();
    EXPECT_EQ(0, facade->CheckAccountLoggedIn(11));
    EXPECT_EQ(Orrel::kNotLoggedIn, facade->CheckAccountLoggedIn(2));
    EXPECT_EQ(Orrel::kNotLoggedIn, facade->Authorize("storage", 2, false, nullptr, nullptr));

    std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, facade->Login(2, "ann", "pw", false, nullptr, nullptr));
    std::vector<RecordedRequest> sent = s_backend->RequestsTo("/orbnet:ann/", before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("GET", sent[0].method);
    EXPECT_EQ("/orbnet:ann/authenticate?password=pw", sent[0].target);
    EXPECT_TRUE(facade->IsLoggedIn(2));
    std::string detail;
    facade->GetCredentialDetails(2, 2, detail);
    EXPECT_EQ("orbnet:ann", detail);
    // Login proves the password; the token comes with the first authorisation.
    EXPECT_EQ(Ostrel::kNoToken, facade->GetAccessToken(2));
    s_backend->Script("/authorize", 200, "ann-token");
    before = s_backend->RequestCount();
    EXPECT_EQ(0, facade->Authorize("storage", 2, false, nullptr, nullptr));
    sent = s_backend->RequestsTo("/authorize", before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].body.find("client_id=1%3A2&username=orbnet%3Aann&password=pw&grant_type=password"
                                    "&scope=storage&device_id=unknown-device&access_token_only=1"));
    EXPECT_EQ("ann-token", facade->GetAccessToken(2));

    // On behalf of another user: the cache empties, later tokens name the user.
    EXPECT_EQ(0, facade->SetForUser(1, "bob"));
    EXPECT_EQ(Ostrel::kNoToken, facade->GetAccessToken(2));
    before = s_backend->RequestCount();
    EXPECT_EQ(0, facade->Authorize("storage", 2, false, nullptr, nullptr));
    sent = s_backend->RequestsTo("/authorize", before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].body.find("&for_username=bob&for_credential_type=google&access_token_only=1"));
    EXPECT_EQ(0, facade->ClearForUser());
    EXPECT_EQ(Ostrel::kNoToken, facade->GetAccessToken(2));

    // Logging a type in again logs it out first, even when the new login fails.
    EXPECT_EQ(0, facade->Authorize("storage", 2, false, nullptr, nullptr));
    s_backend->Script("/orbnet:ann/authenticate", 401, "");
    EXPECT_EQ(401, facade->Login(2, "ann", "other", false, nullptr, nullptr));
    EXPECT_FALSE(facade->IsLoggedIn(2));
    EXPECT_EQ(Ostrel::kNoToken, facade->GetAccessToken(2));
    detail = "kept";
    facade->GetCredentialDetails(2, 0, detail);
    EXPECT_EQ("kept", detail);

    // The device account needs no login; logging out a type never logged in
    // still empties the whole cache.
    EXPECT_EQ(0, facade->Authorize("auth", 11, false, nullptr, nullptr));
    EXPECT_EQ("ann-token", facade->GetAccessToken(11));
    facade->Logout(5);
    EXPECT_EQ(Ostrel::kNoToken, facade->GetAccessToken(11));

    // Types without a credential name are refused before anything is sent.
    before = s_backend->RequestCount();
    EXPECT_EQ(Orrel::kBadArgument, facade->Login(15, "ann", "pw", false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, facade->Authorize("auth", -1, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, facade->Authenticate("ann", "pw", 15, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, facade->SetForUser(99, "bob"));
    EXPECT_EQ(before, s_backend->RequestCount());
}

TEST_F(OrrelLoginTest, AsynchronousForms)
{
    Orrel* facade = StartedFacade();
    // A logged-in-only operation for a logged-out type is refused at once.
    Listener refused;
    EXPECT_EQ(Orrel::kNotLoggedIn, facade->Authorize("storage", 2, true, &Listener::Callback, &refused));
    EXPECT_TRUE(orrel::ThreadManager::GetInstance()->GetQueuedOpCodes().empty());

    Listener listener;
    EXPECT_EQ(0, facade->Login(2, "ann", "pw", true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
    Heard login = listener.heard[0];
    EXPECT_EQ(orrel::ORREL_LOGIN, login.opCode);
    EXPECT_EQ("", login.response);
    EXPECT_EQ(0, login.result);
    EXPECT_EQ(&listener, login.userData);
    EXPECT_TRUE(login.loggedIn);

    s_backend->Script("/authorize", 200, "async-token");
    EXPECT_EQ(0, facade->Authorize("storage", 2, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 2; }));
    EXPECT_EQ(orrel::OSTREL_AUTHORIZE, listener.heard[1].opCode);
    EXPECT_EQ(0, listener.heard[1].result);
    EXPECT_EQ("async-token", facade->GetAccessToken(2));

    s_backend->Script("/orbnet:ann/authenticate", 403, "");
    EXPECT_EQ(0, facade->Authenticate("ann", "pw", 2, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 3; }));
    EXPECT_EQ(orrel::OSTREL_AUTHENTICATE, listener.heard[2].opCode);
    EXPECT_EQ(403, listener.heard[2].result);
    EXPECT_EQ(0u, refused.Count());

    // Without a callback the operation still runs.
    facade->Logout(2);
    s_backend->Script("/orbnet:ann/authenticate", 200, "");
    EXPECT_EQ(0, facade->Login(2, "ann", "pw", true, nullptr, nullptr));
    EXPECT_TRUE(WaitFor([&] { return facade->IsLoggedIn(2); }));
}

TEST_F(OrrelLoginTest, SecretsStayOutOfTheLog)
{
    s_backend->Script("/orbnet:ann/authenticate", 200, "");
    s_backend->Script("/authorize", 200, "tok-s3cr3t");
    orrel::Console::SetLogLevel(9);
    testing::internal::CaptureStdout();
    Orrel* facade = StartedFacade();
    EXPECT_EQ(0, facade->Login(2, "ann", "pw-s3cr3t", false, nullptr, nullptr));
    EXPECT_EQ(0, facade->Authorize("storage", 2, false, nullptr, nullptr));
    // A failure is logged with its URL up to the query.
    s_backend->Script("/orbnet:ann/authenticate", 500, "");
    EXPECT_EQ(500, facade->Login(2, "ann", "pw-s3cr3t", false, nullptr, nullptr));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("/orbnet:ann/authenticate"));
    EXPECT_EQ(std::string::npos, log.find("s3cr3t"));
}

// Several threads log in, log out, authorise and read the credential table and
// the for-user pair at once (the ThreadSanitizer run checks the locks).
TEST_F(OrrelLoginTest, AccountsFromSeveralThreads)
{
    Orrel* facade = StartedFacade();
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 3; ++i) {
            if (facade->Login(2, "ann", "pw", false, nullptr, nullptr) != 0)
                ++unexpected;
            facade->Logout(2);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 3; ++i) {
            if (facade->Authorize("auth", 11, false, nullptr, nullptr) != 0)
                ++unexpected;
            const int code = facade->Authorize("storage", 2, false, nullptr, nullptr);
            if (code != 0 && code != Orrel::kNotLoggedIn)
                ++unexpected;
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            std::string detail;
            facade->GetCredentialDetails(2, i % 4, detail);
            facade->IsLoggedIn(2);
            facade->GetAccessToken(2);
            facade->SetForUser(1, i % 2 ? "bob" : "");
            webmoor::SleepMs(1);
        }
        facade->ClearForUser();
    });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, unexpected.load());
    EXPECT_FALSE(facade->IsLoggedIn(2));
}

} // namespace orrellogintest
