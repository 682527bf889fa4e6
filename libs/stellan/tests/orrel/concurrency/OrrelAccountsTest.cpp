#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "orrel/BaseJSONServiceResponse.h"
#include "orrel/Console.h"
#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/ThreadManager.h"
#include "support/CallbackLog.h"
#include "support/FakeOrrelBackend.h"
#include "support/OrrelFacadeStart.h"
#include "webmoor/Json.h"
#include "webmoor/TextEncoding.h"

namespace orrelaccountstest {

using orrel::BaseJSONServiceResponse;
using orrel::Orrel;
using orreltest::FakeOrrelBackend;
using orreltest::WaitFor;
using webmoortest::RecordedRequest;
using Responses = std::vector<BaseJSONServiceResponse>;

struct Listener : orreltest::CallbackLog<std::pair<int, int>>
{
    static void Callback(orrel::OpCodes code, const std::string&, int result, void* self)
    {
        static_cast<Listener*>(self)->Add({code, result});
    }
};

// A user record listing the credentials ("kind:user" each).
std::string UserRecord(const std::vector<std::string>& credentials)
{
    Json::Value list(Json::arrayValue);
    for (const std::string& credential : credentials) {
        Json::Value entry(Json::objectValue);
        const std::size_t colon = credential.find(':');
        entry["type"] = credential.substr(0, colon);
        entry["username"] = credential.substr(colon + 1);
        list.append(entry);
    }
    Json::Value record(Json::objectValue);
    record["credentials"] = list;
    return webmoor::WriteJson(record);
}

class OrrelAccountsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_backend = orreltest::StartTrustedBackend(); }
    static void TearDownTestSuite() { orreltest::StopTrustedBackend(s_backend); }
    void SetUp() override
    {
        orreltest::PrepareFacadeStart(*s_backend, "orrel_accounts");
        for (const char* credential : {"/orbnet:ann", "/google:bob", "/facebook:ann"})
            s_backend->Script(std::string(credential) + "/authenticate", 200, "");
        m_facade = Orrel::GetInstance();
        ASSERT_EQ(0, m_facade->Init("1:2", false, nullptr, nullptr));
        m_facade->GetCredentialDetails(11, 2, m_deviceKey);
        std::string user;
        m_facade->GetCredentialDetails(11, 0, user);
        ASSERT_TRUE(webmoor::EncodeRfc3986(user, m_deviceUserPath));
        m_deviceUserPath = "/users/android:" + m_deviceUserPath;
    }
    void TearDown() override
    {
        Orrel::DestroyInstance();
        orrel::DeviceIdentity::SetFolder("");
        orrel::Console::SetLogLevel(0);
    }
    void LogIn(int type, const std::string& user)
    {
        ASSERT_EQ(0, m_facade->Login(type, user, "pw", false, nullptr, nullptr));
    }
    // The one request since `before` whose target starts with the prefix.
    static RecordedRequest OnlyRequest(const std::string& prefix, std::size_t before)
    {
        const std::vector<RecordedRequest> sent = s_backend->RequestsTo(prefix, before);
        EXPECT_EQ(1u, sent.size()) << prefix;
        return sent.empty() ? RecordedRequest() : sent[0];
    }

    static FakeOrrelBackend* s_backend;
    Orrel* m_facade = nullptr;
    std::string m_deviceKey;
    std::string m_deviceUserPath;
};

FakeOrrelBackend* OrrelAccountsTest::s_backend = nullptr;

TEST_F(OrrelAccountsTest, AccountRequestsCarryTheStoredAccountAndItsToken)
{
    // A known name is 0, an unknown one -2; the device account's check names it "iPhone".
    s_backend->Script("/iPhone:ann", 200, "");
    std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, m_facade->CheckUsername("ann", 11, false, nullptr, nullptr));
    EXPECT_EQ("/iPhone:ann", OnlyRequest("/iPhone", before).target);
    s_backend->Script("/iPhone:ann", 404, "");
    EXPECT_EQ(-2, m_facade->CheckUsername("ann", 11, false, nullptr, nullptr));
    s_backend->Script("/iPhone:ann", 500, "");
    EXPECT_EQ(500, m_facade->CheckUsername("ann", 11, false, nullptr, nullptr));

    s_backend->Script("/orbnet:ann", 200, "");
    s_backend->Script("/orbnet:ann/password", 200, "");
    before = s_backend->RequestCount();
    EXPECT_EQ(0, m_facade->CreateAccount("ann", 2, "p", "", "en", false, nullptr, nullptr));
    EXPECT_EQ(0, m_facade->ResetPassword("ann", 2, false, nullptr, nullptr));
    std::vector<RecordedRequest> sent = s_backend->RequestsTo("/orbnet:ann", before);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("POST", sent[0].method);
    EXPECT_EQ("password=p&language=en", sent[0].body);
    EXPECT_EQ("POST", sent[1].method);
    EXPECT_EQ("/orbnet:ann/password", sent[1].target);
    EXPECT_EQ("", sent[1].body);

    // Changes use the logged-in account's name and a token for "auth_credentials";
    // the facade keeps the password it logged in with.
    LogIn(0, "ann");
    s_backend->Script("/me/credentialsfacebook:ann", 200, "");
    before = s_backend->RequestCount();
    EXPECT_EQ(0, m_facade->ChangePassword(0, "np", false, nullptr, nullptr));
    EXPECT_NE(std::string::npos, OnlyRequest("/authorize", before).body.find("&scope=auth_credentials&"));
    RecordedRequest change = OnlyRequest("/me/", before);
    EXPECT_EQ("/me/credentialsfacebook:ann", change.target);
    EXPECT_EQ("access_token=T&password=np", change.body);
    before = s_backend->RequestCount();
    EXPECT_EQ(0, m_facade->ChangeContactAddress(0, "a@b.c", "email", false, nullptr, nullptr));
    EXPECT_EQ("access_token=T&contact_address=a%40b.c", OnlyRequest("/me/", before).body);
    std::string password;
    m_facade->GetCredentialDetails(0, 1, password);
    EXPECT_EQ("pw", password);

    // Linking and granting use the token of the account linked to.
    LogIn(1, "bob");
    LogIn(2, "ann");
    s_backend->Script("/authorize", 200, "T2");
    s_backend->Script("/me/permissions", 200, "");
    s_backend->Script("/me/credentials", 200, "");
    before = s_backend->RequestCount();
    EXPECT_EQ(0, m_facade->GrantPermissions("bob", 1, 2, "storage", false, nullptr, nullptr));
    EXPECT_EQ("username=bob&access_token=T2&credential_type=google&scope=storage",
              OnlyRequest("/me/permissions", before).body);
    EXPECT_EQ(0, m_facade->AddCredential("bob", "pw", 1, 2, false, nullptr, nullptr));
    EXPECT_EQ("username=bob&password=pw&credential_type=google&access_token=T2",
              OnlyRequest("/me/credentials", before).body);
    EXPECT_NE(std::string::npos, OnlyRequest("/authorize", before).body.find("username=orbnet%3Aann&"));

    // The user record: one entry of kind 8, an array staying whole; not JSON is -22.
    s_backend->Script("/users/orbnet:ann", 200, "[1,2]");
    before = s_backend->RequestCount();
    Responses list;
    EXPECT_EQ(0, m_facade->GetUsers(2, list, false, nullptr, nullptr));
    EXPECT_EQ("/users/orbnet:ann?access_token=T2", OnlyRequest("/users", before).target);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(8, list[0].GetMessageType());
    EXPECT_EQ(2u, list[0].GetMessage().size());
    for (const char* body : {"not json", ""}) {
        s_backend->Script("/users/orbnet:ann", 200, body);
        EXPECT_EQ(-22, m_facade->GetUsers(2, list, false, nullptr, nullptr)) << body;
    }
    s_backend->Script("/users/orbnet:ann", 401, "");
    EXPECT_EQ(401, m_facade->GetUsers(2, list, false, nullptr, nullptr));
    EXPECT_EQ(1u, list.size());
}

TEST_F(OrrelAccountsTest, TokenRequests)
{
    s_backend->Script("/encrypt_token", 200, "sealed");
    s_backend->Script("/verify", 200, "[{\"ok\":true},{\"ok\":false}]");
    std::size_t before = s_backend->RequestCount();
    void* buffer = nullptr;
    int size = 0;
    EXPECT_EQ(0, m_facade->EncryptToken("T", "n", buffer, size, false, nullptr, nullptr));
    ASSERT_EQ(6, size);
    EXPECT_EQ("sealed", std::string(static_cast<char*>(buffer), 6));
    std::free(buffer);
    EXPECT_EQ("access_token=T&nonce=n", OnlyRequest("/encrypt_token", before).body);

    Responses list;
    EXPECT_EQ(0, m_facade->VerifyToken(list, "T", "n", false, nullptr, nullptr));
    EXPECT_EQ("/verify?access_token=T&nonce=n", OnlyRequest("/verify", before).target);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(7, list[1].GetMessageType());
    // An answer that is not JSON adds nothing and is still the request's success.
    s_backend->Script("/verify", 200, "plain");
    EXPECT_EQ(0, m_facade->VerifyToken(list, "T", "n", false, nullptr, nullptr));
    EXPECT_EQ(2u, list.size());
    s_backend->Script("/verify", 403, "{}");
    EXPECT_EQ(403, m_facade->VerifyToken(list, "T", "n", false, nullptr, nullptr));
    EXPECT_EQ(2u, list.size());

    s_backend->Script("/authorize", 200, "fresh");
    before = s_backend->RequestCount();
    std::string answer;
    EXPECT_EQ(0, m_facade->RefreshToken(answer, "password", "r1", "storage", false, nullptr, nullptr));
    EXPECT_EQ("fresh", answer);
    EXPECT_EQ("client_id=1%3A2&grant_type=refresh_token&refresh_token=r1&scope=storage",
              OnlyRequest("/authorize", before).body);
}

TEST_F(OrrelAccountsTest, DistinctAccounts)
{
    // Only the device account: its key, valued 11, and no user record asked.
    std::size_t before = s_backend->RequestCount();
    Responses list;
    ASSERT_EQ(0, m_facade->GetCredentials(list, false, nullptr, nullptr));
    EXPECT_TRUE(s_backend->RequestsTo("/users", before).empty());
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(8, list[0].GetMessageType());
    Json::Value only(Json::objectValue);
    only[m_deviceKey] = 11;
    EXPECT_EQ(only, list[0].GetMessage());

    // Types 1 and 2 are one account: the smaller key names it. The device
    // account's record does not list them, so it stays an account of its own.
    LogIn(2, "ann");
    LogIn(1, "bob");
    s_backend->Script(m_deviceUserPath, 200, UserRecord({m_deviceKey}));
    s_backend->Script("/users/google:bob", 200, UserRecord({"google:bob", "orbnet:ann", "weibo:x"}));
    before = s_backend->RequestCount();
    list.clear();
    ASSERT_EQ(0, m_facade->GetCredentials(list, false, nullptr, nullptr));
    EXPECT_EQ(2u, s_backend->RequestsTo("/users", before).size());
    EXPECT_TRUE(s_backend->RequestsTo("/users/orbnet", before).empty());
    ASSERT_EQ(1u, list.size());
    Json::Value expected(Json::objectValue);
    expected["google:bob"] = 1;
    expected[m_deviceKey] = 11;
    EXPECT_EQ(expected, list[0].GetMessage());

    // A wrong record shape is -22; the first failing account's result is
    // returned and the list stays as it was.
    const struct
    {
        int status;
        const char* body;
        int result;
    } failures[] = {
        {200, "{\"credentials\":{\"type\":\"google\",\"username\":\"bob\"}}", -22},
        {200, "{\"credentials\":[{\"type\":\"google\",\"username\":7}]}", -22},
        {200, "[]", -22},
        {200, "{credentials", -22},
        {503, "", 503},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.body);
        s_backend->Script(m_deviceUserPath, c.status, c.body);
        before = s_backend->RequestCount();
        EXPECT_EQ(c.result, m_facade->GetCredentials(list, false, nullptr, nullptr));
        EXPECT_EQ(1u, s_backend->RequestsTo("/users", before).size());
        EXPECT_EQ(1u, list.size());
    }
}

TEST_F(OrrelAccountsTest, ChecksComeBeforeAnyRequest)
{
    std::size_t before = s_backend->RequestCount();
    Listener listener;
    Responses list;
    EXPECT_EQ(Orrel::kNotLoggedIn, m_facade->ChangePassword(2, "np", false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotLoggedIn, m_facade->ChangePassword(2, "np", true, &Listener::Callback, &listener));
    EXPECT_EQ(Orrel::kNotLoggedIn, m_facade->ChangeContactAddress(2, "a@b.c", "", false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotLoggedIn, m_facade->GetUsers(2, list, true, &Listener::Callback, &listener));
    EXPECT_EQ(Orrel::kNotLoggedIn, m_facade->AddCredential("bob", "pw", 1, 2, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotLoggedIn, m_facade->GrantPermissions("bob", 1, 11, "s", false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, m_facade->CheckUsername("ann", 15, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, m_facade->GrantPermissions("bob", 11, -1, "s", false, nullptr, nullptr));
    EXPECT_TRUE(orrel::ThreadManager::GetInstance()->GetQueuedOpCodes().empty());
    EXPECT_EQ(before, s_backend->RequestCount());
    EXPECT_EQ(0u, listener.Count());

    Orrel::DestroyInstance();
    m_facade = Orrel::GetInstance();
    std::string text;
    void* buffer = nullptr;
    int size = 0;
    EXPECT_EQ(Orrel::kNotInitialized, m_facade->GetCredentials(list, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, m_facade->CheckUsername("ann", 2, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, m_facade->ChangePassword(11, "np", false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, m_facade->EncryptToken("T", "n", buffer, size, true, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, m_facade->RefreshToken(text, "", "r", "", false, nullptr, nullptr));
    EXPECT_EQ(before, s_backend->RequestCount());
}

TEST_F(OrrelAccountsTest, AsynchronousForms)
{
    LogIn(2, "ann");
    s_backend->Script("/encrypt_token", 200, "sealed");
    s_backend->Script("/authorize", 200, "fresh");
    s_backend->Script("/users/orbnet:ann", 200, UserRecord({"orbnet:ann"}));
    s_backend->Script("/me/credentialsorbnet:ann", 401, "");
    Listener listener;
    void* buffer = nullptr;
    int size = 0;
    std::string answer;
    Responses users;
    Responses accounts;
    EXPECT_EQ(0, m_facade->EncryptToken("T", "n", buffer, size, true, &Listener::Callback, &listener));
    EXPECT_EQ(0, m_facade->RefreshToken(answer, "password", "r1", "", true, &Listener::Callback, &listener));
    EXPECT_EQ(0, m_facade->GetUsers(2, users, true, &Listener::Callback, &listener));
    EXPECT_EQ(0, m_facade->ChangePassword(2, "np", true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 4; }));
    std::vector<std::pair<int, int>> heard = listener.heard;
    std::sort(heard.begin(), heard.end());
    const std::vector<std::pair<int, int>> expected = {{orrel::OSTREL_GET_USERS, 0},
                                                       {orrel::OSTREL_CHANGE_PASSWORD, 401},
                                                       {orrel::OSTREL_ENCRYPT_TOKEN, 0},
                                                       {orrel::OSTREL_REFRESH_TOKEN, 0}};
    EXPECT_EQ(expected, heard);
    ASSERT_EQ(6, size);
    EXPECT_EQ("sealed", std::string(static_cast<char*>(buffer), 6));
    std::free(buffer);
    EXPECT_EQ("fresh", answer);
    ASSERT_EQ(1u, users.size());
    EXPECT_EQ(8, users[0].GetMessageType());

    s_backend->Script(m_deviceUserPath, 200, UserRecord({m_deviceKey, "orbnet:ann"}));
    EXPECT_EQ(0, m_facade->GetCredentials(accounts, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 5; }));
    EXPECT_EQ(0, listener.heard[4].second);
    ASSERT_EQ(1u, accounts.size());
    Json::Value device(Json::objectValue);
    device[m_deviceKey] = 11;
    EXPECT_EQ(device, accounts[0].GetMessage());
}

// Each queued operation sends what its synchronous form sends, with the same result.
TEST_F(OrrelAccountsTest, QueuedOperationsSendWhatTheSynchronousFormsSend)
{
    LogIn(1, "bob");
    LogIn(2, "ann");
    for (const char* path : {"/iPhone:ann", "/orbnet:ann", "/orbnet:ann/password", "/me/credentialsorbnet:ann",
                             "/me/credentials", "/me/permissions", "/encrypt_token", "/verify"})
        s_backend->Script(path, 200, "{}");
    s_backend->Script("/users/orbnet:ann", 200, UserRecord({"orbnet:ann"}));
    s_backend->Script("/users/google:bob", 200, UserRecord({"google:bob", "orbnet:ann"}));
    s_backend->Script(m_deviceUserPath, 200, UserRecord({m_deviceKey}));
    Responses list;
    void* buffer = nullptr;
    int size = 0;
    std::string text;
    using Callback = orrel::RequestCallback;
    using Operation = std::function<int(bool async, Callback callback, void* userData)>;
    const struct
    {
        const char* name;
        Operation run;
    } operations[] = {
        {"credentials", [&](bool a, Callback c, void* u) { return m_facade->GetCredentials(list, a, c, u); }},
        {"users", [&](bool a, Callback c, void* u) { return m_facade->GetUsers(2, list, a, c, u); }},
        {"check", [&](bool a, Callback c, void* u) { return m_facade->CheckUsername("ann", 11, a, c, u); }},
        {"create",
         [&](bool a, Callback c, void* u) {
             return m_facade->CreateAccount("ann", 2, "p", "a@b.c", "en", a, c, u);
         }},
        {"password", [&](bool a, Callback c, void* u) { return m_facade->ChangePassword(2, "np", a, c, u); }},
        {"address",
         [&](bool a, Callback c, void* u) {
             return m_facade->ChangeContactAddress(2, "a@b.c", "email", a, c, u);
         }},
        {"reset", [&](bool a, Callback c, void* u) { return m_facade->ResetPassword("ann", 2, a, c, u); }},
        {"link",
         [&](bool a, Callback c, void* u) { return m_facade->AddCredential("cy", "pw", 5, 2, a, c, u); }},
        {"grant",
         [&](bool a, Callback c, void* u) {
             return m_facade->GrantPermissions("bob", 1, 2, "storage", a, c, u);
         }},
        {"encrypt",
         [&](bool a, Callback c, void* u) {
             std::free(buffer);
             buffer = nullptr;
             return m_facade->EncryptToken("T", "n", buffer, size, a, c, u);
         }},
        {"verify", [&](bool a, Callback c, void* u) { return m_facade->VerifyToken(list, "T", "n", a, c, u); }},
        {"refresh",
         [&](bool a, Callback c, void* u) { return m_facade->RefreshToken(text, "x", "r", "s", a, c, u); }},
    };
    // The requests since `before`, without the tokens asked for (the second
    // run finds them cached) and the relocations "Orrel Thread" makes meanwhile.
    const auto sentSince = [](std::size_t before) {
        std::vector<std::string> sent;
        for (const RecordedRequest& request : s_backend->RequestsTo("/", before)) {
            const bool token = request.target == "/authorize" &&
                               request.body.find("grant_type=refresh_token") == std::string::npos;
            if (!token && request.target.compare(0, 7, "/locate") != 0)
                sent.push_back(request.method + " " + request.target + " " + request.body);
        }
        return sent;
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        std::size_t before = s_backend->RequestCount();
        const int result = operation.run(false, nullptr, nullptr);
        const std::vector<std::string> direct = sentSince(before);
        EXPECT_FALSE(direct.empty());
        Listener listener;
        before = s_backend->RequestCount();
        ASSERT_EQ(0, operation.run(true, &Listener::Callback, &listener));
        ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
        EXPECT_EQ(result, listener.heard[0].second);
        EXPECT_EQ(direct, sentSince(before));
    }
    std::free(buffer);
}

TEST_F(OrrelAccountsTest, SecretsStayOutOfTheLog)
{
    LogIn(2, "ann");
    s_backend->Script("/authorize", 200, "tok-s3cr3t");
    for (const char* path : {"/orbnet:ann", "/me/credentialsorbnet:ann", "/me/credentials", "/encrypt_token"})
        s_backend->Script(path, 500, "");
    orrel::Console::SetLogLevel(9);
    testing::internal::CaptureStdout();
    void* buffer = nullptr;
    int size = 0;
    EXPECT_EQ(500, m_facade->CreateAccount("ann", 2, "pw-s3cr3t", "", "en", false, nullptr, nullptr));
    EXPECT_EQ(500, m_facade->ChangePassword(2, "pw-s3cr3t", false, nullptr, nullptr));
    EXPECT_EQ(500, m_facade->AddCredential("bob", "pw-s3cr3t", 1, 2, false, nullptr, nullptr));
    EXPECT_EQ(500, m_facade->EncryptToken("tok-s3cr3t", "n", buffer, size, false, nullptr, nullptr));
    // A failed request hands back the service's error text too.
    std::free(buffer);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("/me/credentialsorbnet:ann"));
    EXPECT_EQ(std::string::npos, log.find("s3cr3t"));
}

} // namespace orrelaccountstest
