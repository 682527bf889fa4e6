#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orrel/Clock.h"
#include "orrel/Ostrel.h"
#include "support/FakeOrrelBackend.h"
#include "support/OrrelThreadDriver.h"

namespace ostreltest {

using orrel::Ostrel;
using orreltest::FakeOrrelAnswer;
using orreltest::FakeOrrelBackend;
using orreltest::OrrelThreadDriver;
using webmoortest::RecordedRequest;

std::atomic<std::uint64_t> g_nowMs{5000000};
std::uint64_t FakeNow()
{
    return g_nowMs.load();
}
void Advance(int seconds)
{
    g_nowMs += static_cast<std::uint64_t>(seconds) * 1000;
}

// A manager at the fake backend, ticked as "Orrel Thread" would.
struct DrivenOstrel
{
    DrivenOstrel(const FakeOrrelBackend& backend, const std::string& clientId)
        : ostrel(std::make_unique<Ostrel>(backend.Address(), clientId)),
          driver(std::make_unique<OrrelThreadDriver>([this] { ostrel->Update(); }))
    {
    }
    ~DrivenOstrel()
    {
        driver.reset();
        ostrel.reset();
    }
    std::unique_ptr<Ostrel> ostrel;
    std::unique_ptr<OrrelThreadDriver> driver;
};

class OstrelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_backend = orreltest::StartTrustedBackend(); }
    static void TearDownTestSuite() { orreltest::StopTrustedBackend(s_backend); }
    void SetUp() override
    {
        orrel::Clock::SetSource(FakeNow);
        s_backend->Script("/authorize", 200, "T1");
    }
    void TearDown() override
    {
        m_driven.reset();
        orrel::Clock::SetSource(nullptr);
    }
    Ostrel& Manager(const std::string& clientId = "1:2")
    {
        m_driven = std::make_unique<DrivenOstrel>(*s_backend, clientId);
        return *m_driven->ostrel;
    }
    // Authorises type 2 for the scope; the bodies of the token requests it made.
    static std::vector<std::string> AuthorizeScope(Ostrel& ostrel, const std::string& scope, int* result = nullptr)
    {
        const std::size_t before = s_backend->RequestCount();
        const int code = ostrel.Authorize("ann", "pw", 2, scope, "dev", true, "", 0);
        if (result)
            *result = code;
        std::vector<std::string> bodies;
        for (const RecordedRequest& request : s_backend->RequestsTo("/authorize", before))
            bodies.push_back(request.body);
        return bodies;
    }

    static FakeOrrelBackend* s_backend;
    std::unique_ptr<DrivenOstrel> m_driven;
};

FakeOrrelBackend* OstrelTest::s_backend = nullptr;

TEST_F(OstrelTest, AuthorizeBodies)
{
    const struct
    {
        const char* clientId;
        const char* forUsername;
        int forType;
        bool tokenOnly;
        const char* body;
    } cases[] = {
        {"1:2", "", 0, true,
         "client_id=1%3A2&username=orbnet%3Aann&password=p%26w&grant_type=password&scope=storage&device_id=dev"
         "&access_token_only=1"},
        {"1:2", "bob", 1, true,
         "client_id=1%3A2&username=orbnet%3Aann&password=p%26w&grant_type=password&scope=storage&device_id=dev"
         "&for_username=bob&for_credential_type=google&access_token_only=1"},
        {"", "", 0, false, "&username=orbnet%3Aann&password=p%26w&grant_type=password&scope=storage&device_id=dev"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Ostrel& ostrel = Manager(c.clientId);
        const std::size_t before = s_backend->RequestCount();
        EXPECT_EQ(0, ostrel.Authorize("ann", "p&w", 2, "storage", "dev", c.tokenOnly, c.forUsername, c.forType));
        const std::vector<RecordedRequest> sent = s_backend->RequestsTo("/authorize", before);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ("POST", sent[0].method);
        EXPECT_EQ("/authorize", sent[0].target);
        EXPECT_EQ(c.body, sent[0].body);
    }
    // A type without a credential name sends nothing.
    Ostrel& ostrel = Manager();
    const std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(Ostrel::kBadAccountType, ostrel.Authorize("ann", "pw", 15, "storage", "dev", true, "", 0));
    EXPECT_EQ(Ostrel::kBadAccountType, ostrel.Authorize("ann", "pw", -1, "storage", "dev", true, "", 0));
    EXPECT_EQ(Ostrel::kBadAccountType, ostrel.Authenticate("ann", "pw", 15));
    EXPECT_EQ(before, s_backend->RequestCount());
}

TEST_F(OstrelTest, ScopesStayFreshForTwentySeconds)
{
    Ostrel& ostrel = Manager();
    ASSERT_EQ(1u, AuthorizeScope(ostrel, "storage").size());
    EXPECT_EQ("T1", ostrel.GetAccessToken(2));

    // Each reuse restamps: 19 s, then 20 s (exactly the limit) after the last stamp.
    Advance(19);
    EXPECT_TRUE(AuthorizeScope(ostrel, "storage").empty());
    Advance(20);
    EXPECT_TRUE(AuthorizeScope(ostrel, "storage").empty());
    // 21 s after the last stamp: asked again, for that scope alone; the new token replaces the old.
    Advance(21);
    s_backend->Script("/authorize", 200, "T2");
    std::vector<std::string> sent = AuthorizeScope(ostrel, "storage");
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("&scope=storage&"));
    EXPECT_EQ("T2", ostrel.GetAccessToken(2));

    // A new scope goes with the fresh ones; only the new one is stamped.
    Advance(5);
    sent = AuthorizeScope(ostrel, "asset_upload");
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("&scope=asset_upload%20storage&"));
    Advance(16);
    // "storage" is 21 s old now, "asset_upload" 16 s.
    EXPECT_TRUE(AuthorizeScope(ostrel, "asset_upload").empty());
    sent = AuthorizeScope(ostrel, "storage");
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("&scope=storage%20asset_upload&"));

    // A scope holding a space is one key.
    sent = AuthorizeScope(ostrel, "a b");
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("&scope=a%20b%20asset_upload%20storage&"));
    EXPECT_TRUE(AuthorizeScope(ostrel, "a b").empty());
    sent = AuthorizeScope(ostrel, "a");
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("&scope=a%20a%20b%20asset_upload%20storage&"));

    // A stamp from the future (the clock stepped back) stays fresh.
    g_nowMs -= 60 * 1000;
    EXPECT_TRUE(AuthorizeScope(ostrel, "storage").empty());
}

TEST_F(OstrelTest, AnswersIntoTheCache)
{
    Ostrel& ostrel = Manager();
    EXPECT_EQ(Ostrel::kNoToken, ostrel.GetAccessToken(2));
    ASSERT_EQ(1u, AuthorizeScope(ostrel, "storage").size());

    // A refusal returns its status and leaves the token.
    Advance(21);
    s_backend->Script("/authorize", 401, "denied");
    int result = 0;
    EXPECT_EQ(1u, AuthorizeScope(ostrel, "storage", &result).size());
    EXPECT_EQ(401, result);
    EXPECT_EQ("T1", ostrel.GetAccessToken(2));
    // ... and does not stamp the scope: the next call asks again.
    s_backend->Script("/authorize", 200, "");
    EXPECT_EQ(1u, AuthorizeScope(ostrel, "storage", &result).size());
    EXPECT_EQ(0, result);
    EXPECT_EQ("", ostrel.GetAccessToken(2));

    // Without the flag the answer is JSON; one that is not changes nothing.
    const struct
    {
        int type;
        const char* body;
        const char* token;
    } cases[] = {
        {3, "{\"access_token\":\"t\",\"token_type\":\"bearer\"}", "t"},
        {4, "{\"token_type\":\"bearer\"}", ""},
        {5, "{\"access_token\":17}", ""},
        {6, "not json", Ostrel::kNoToken},
        {7, "[\"t\"]", Ostrel::kNoToken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        s_backend->Script("/authorize", 200, c.body);
        EXPECT_EQ(0, ostrel.Authorize("ann", "pw", c.type, "storage", "dev", false, "", 0));
        EXPECT_EQ(c.token, ostrel.GetAccessToken(c.type));
    }
    Ostrel::TokenEntry entry;
    ASSERT_TRUE(Ostrel::ReadAuthorizeAnswer("{\"access_token\":\"t\",\"token_type\":\"bearer\"}", false, entry));
    EXPECT_EQ("bearer", entry.tokenType);

    ostrel.ClearTokens();
    for (int type = 0; type <= 14; ++type)
        EXPECT_EQ(Ostrel::kNoToken, ostrel.GetAccessToken(type)) << type;
}

TEST_F(OstrelTest, AccountAndTokenRequests)
{
    Ostrel& ostrel = Manager();
    ASSERT_EQ(1u, AuthorizeScope(ostrel, "storage").size());
    for (const char* path : {"/orbnet:ann/authenticate", "/android:dev1/authenticate", "/orbnet/authenticate",
                             "/devices/mydevice", "/encrypt_token", "/verify"})
        s_backend->Script(path, 200, "ok");

    const struct
    {
        const char* username;
        int type;
        const char* target;
    } authenticate[] = {
        {"ann", 2, "/orbnet:ann/authenticate?password=p%26w"},
        {"dev1", 11, "/android:dev1/authenticate?password=p%26w"},
        {"", 2, "/orbnet/authenticate?password=p%26w"},
    };
    for (const auto& c : authenticate) {
        const std::size_t before = s_backend->RequestCount();
        EXPECT_EQ(0, ostrel.Authenticate(c.username, "p&w", c.type));
        const std::vector<RecordedRequest> sent = s_backend->RequestsTo("/", before);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ("GET", sent[0].method);
        EXPECT_EQ(c.target, sent[0].target);
    }
    s_backend->Script("/orbnet:ann/authenticate", 401, "wrong");
    EXPECT_EQ(401, ostrel.Authenticate("ann", "bad", 2));

    const struct
    {
        const char* token;
        const char* body;
    } device[] = {
        {"T", "access_token=T&model=m%20x&carrier=c&country=de&language=fr"},
        {"", "&model=m%20x&carrier=c&country=de&language=fr"},
    };
    for (const auto& c : device) {
        const std::size_t before = s_backend->RequestCount();
        EXPECT_EQ(0, ostrel.SetDeviceInfo(c.token, "m x", "c", "de", "fr"));
        const std::vector<RecordedRequest> sent = s_backend->RequestsTo("/devices/mydevice", before);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ("POST", sent[0].method);
        EXPECT_EQ(c.body, sent[0].body);
    }

    // Refresh, encrypt and verify hand their answers back and leave the cache alone.
    s_backend->Script("/authorize", 200, "refreshed");
    std::size_t before = s_backend->RequestCount();
    std::string answer;
    EXPECT_EQ(0, ostrel.RefreshToken(answer, "refresh_token", "r+1", "storage"));
    EXPECT_EQ("refreshed", answer);
    std::vector<RecordedRequest> sent = s_backend->RequestsTo("/authorize", before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("client_id=1%3A2&grant_type=refresh_token&refresh_token=r%2B1&scope=storage", sent[0].body);

    void* data = nullptr;
    int size = -1;
    before = s_backend->RequestCount();
    EXPECT_EQ(0, ostrel.EncryptToken("T1", "n1", &data, &size));
    ASSERT_EQ(2, size);
    EXPECT_EQ("ok", std::string(static_cast<char*>(data), 2));
    std::free(data);
    data = nullptr;
    EXPECT_EQ(0, ostrel.VerifyToken("T1", "n1", &data, &size));
    std::free(data);
    sent = s_backend->RequestsTo("/", before);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("POST", sent[0].method);
    EXPECT_EQ("access_token=T1&nonce=n1", sent[0].body);
    EXPECT_EQ("GET", sent[1].method);
    EXPECT_EQ("/verify?access_token=T1&nonce=n1", sent[1].target);
    EXPECT_EQ("T1", ostrel.GetAccessToken(2));
    EXPECT_TRUE(AuthorizeScope(ostrel, "storage").empty());
}

// Authorisations of one manager run one at a time: callers racing for one
// fresh scope send a single token request, and readers meanwhile see either
// no token or the whole one.
TEST_F(OstrelTest, RacingAuthorisationsAskOnce)
{
    Ostrel& ostrel = Manager();
    FakeOrrelAnswer slow;
    slow.body = "T-racing";
    slow.delayMs = 50;
    s_backend->Script("/authorize", slow);
    const std::size_t before = s_backend->RequestCount();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            if (ostrel.Authorize("ann", "pw", 2, "storage", "dev", true, "", 0) != 0)
                ++failures;
        });
        threads.emplace_back([&] {
            const std::string token = ostrel.GetAccessToken(2);
            if (token != Ostrel::kNoToken && token != "T-racing")
                ++failures;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(1u, s_backend->RequestsTo("/authorize", before).size());
    EXPECT_EQ("T-racing", ostrel.GetAccessToken(2));
}

// A manager that notes the operation of each request it starts, as queued.
class CodeNotingOstrel : public Ostrel
{
public:
    using Ostrel::Ostrel;
    bool StartRequest(orrel::ServiceRequest* request) override
    {
        lastCode = request->opCode;
        return Ostrel::StartRequest(request);
    }
    std::atomic<int> lastCode{0};
};

TEST_F(OstrelTest, AccountRequests)
{
    CodeNotingOstrel ostrel(s_backend->Address(), "1:2");
    OrrelThreadDriver driver([&] { ostrel.Update(); });
    for (const char* path : {"/iPhone:ann", "/orbnet:ann", "/orbnet", "/me/credentialsfacebook:ann",
                             "/me/credentialsandroid:d%2B1", "/orbnet:ann/password", "/me/permissions",
                             "/me/credentials"})
        s_backend->Script(path, 200, "");

    const struct
    {
        const char* name;
        std::function<int()> send;
        orrel::OpCodes code;
        const char* method;
        const char* target;
        const char* body;
    } cases[] = {
        {"check device name", [&] { return ostrel.CheckUsername("ann", 11); }, orrel::OSTREL_CHECK_USERNAME, "GET",
         "/iPhone:ann", ""},
        {"create", [&] { return ostrel.CreateAccount("ann", 2, "p&w", "a@b.c", "en"); },
         orrel::OSTREL_CREATE_ACCOUNT, "POST", "/orbnet:ann", "password=p%26w&contact_address=a%40b.c&language=en"},
        {"create without contact", [&] { return ostrel.CreateAccount("ann", 2, "p", "", "en"); },
         orrel::OSTREL_CREATE_ACCOUNT, "POST", "/orbnet:ann", "password=p&language=en"},
        {"create without name", [&] { return ostrel.CreateAccount("", 2, "p", "", ""); },
         orrel::OSTREL_CREATE_ACCOUNT, "POST", "/orbnet", "password=p"},
        {"change password", [&] { return ostrel.ChangeCredentials("ann", 0, "T", "np", "", "email"); },
         orrel::OSTREL_CHANGE_PASSWORD, "POST", "/me/credentialsfacebook:ann", "access_token=T&password=np"},
        {"change address", [&] { return ostrel.ChangeCredentials("ann", 0, "T", "", "a@b.c", "email"); },
         orrel::OSTREL_CHANGE_CONTACT_ADDRESS, "POST", "/me/credentialsfacebook:ann",
         "access_token=T&contact_address=a%40b.c"},
        {"change without token", [&] { return ostrel.ChangeCredentials("d+1", 11, "", "np", "", ""); },
         orrel::OSTREL_CHANGE_PASSWORD, "POST", "/me/credentialsandroid:d%2B1", "&password=np"},
        {"reset", [&] { return ostrel.ResetPassword("ann", 2); }, orrel::OSTREL_RESET_PASSWORD, "POST",
         "/orbnet:ann/password", ""},
        {"grant", [&] { return ostrel.GrantPermissions("bob", 1, "T", "storage auth"); },
         orrel::OSTREL_GRANT_PERMISSIONS, "POST", "/me/permissions",
         "username=bob&access_token=T&credential_type=google&scope=storage%20auth"},
        {"link", [&] { return ostrel.AddCredential("bob", "pw", 1, "T"); }, orrel::OSTREL_ADD_CREDENTIAL, "POST",
         "/me/credentials", "username=bob&password=pw&credential_type=google&access_token=T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = s_backend->RequestCount();
        EXPECT_EQ(0, c.send());
        EXPECT_EQ(c.code, ostrel.lastCode.load());
        const std::vector<RecordedRequest> sent = s_backend->RequestsTo("/", before);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(c.method, sent[0].method);
        EXPECT_EQ(c.target, sent[0].target);
        if (std::string(c.method) == "POST") {
            EXPECT_EQ(c.body, sent[0].body);
        }
    }

    // The service's refusals come back unchanged; the front end reads 404.
    s_backend->Script("/iPhone:ann", 404, "no such user");
    EXPECT_EQ(404, ostrel.CheckUsername("ann", 11));
    s_backend->Script("/orbnet:ann", 409, "taken");
    EXPECT_EQ(409, ostrel.CreateAccount("ann", 2, "p", "", "en"));

    // The user record comes back unread, in a new buffer; an empty answer
    // writes size 0 and leaves the out data alone.
    const std::string record = "{\"credentials\":[]}";
    s_backend->Script("/users/orbnet:ann", 200, record);
    std::size_t before = s_backend->RequestCount();
    void* data = nullptr;
    int size = -1;
    EXPECT_EQ(0, ostrel.GetUsers(2, &data, &size, "ann", "T"));
    ASSERT_EQ(static_cast<int>(record.size()), size);
    EXPECT_EQ(record, std::string(static_cast<char*>(data), record.size()));
    std::free(data);
    std::vector<RecordedRequest> sent = s_backend->RequestsTo("/users", before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("GET", sent[0].method);
    EXPECT_EQ("/users/orbnet:ann?access_token=T", sent[0].target);
    EXPECT_EQ(orrel::OSTREL_GET_USERS, ostrel.lastCode.load());
    s_backend->Script("/users/orbnet:ann", 200, "");
    int kept = 0;
    data = &kept;
    EXPECT_EQ(0, ostrel.GetUsers(2, &data, &size, "ann", "T"));
    EXPECT_EQ(0, size);
    EXPECT_EQ(&kept, data);

    // Types without a credential name send nothing.
    before = s_backend->RequestCount();
    EXPECT_EQ(Ostrel::kBadAccountType, ostrel.CheckUsername("ann", 15));
    EXPECT_EQ(Ostrel::kBadAccountType, ostrel.ChangeCredentials("ann", -1, "T", "np", "", ""));
    EXPECT_EQ(Ostrel::kBadAccountType, ostrel.GrantPermissions("bob", 15, "T", "s"));
    EXPECT_EQ(Ostrel::kBadAccountType, ostrel.GetUsers(15, &data, &size, "ann", "T"));
    EXPECT_EQ(before, s_backend->RequestCount());
}

} // namespace ostreltest
