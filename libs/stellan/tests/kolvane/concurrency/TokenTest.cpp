#include <gtest/gtest.h>

#include <string>

#include "BackendFixture.h"
#include "kolvane/HostManager.h"
#include "kolvane/TokenCore.h"
#include "kolvane/TokenManager.h"

using namespace kolvane;
using kolvanetest::FakeAnswer;
using kolvanetest::FakeBackend;
using kolvanetest::kClientId;

namespace {

class Tokens : public kolvanetest::HostsFixture
{
protected:
    void SetUp() override
    {
        HostsFixture::SetUp();
        ASSERT_EQ(kSuccess, m_tokens.Initialize(kClientId, "dev1", m_authHost, &m_library));
        ASSERT_EQ(kSuccess, m_tokens.SetCredentials("user", kPassword, "kind"));
    }

    void TearDown() override
    {
        m_tokens.Clear();
        HostsFixture::TearDown();
    }

    Token MakeToken(const std::string& scope)
    {
        TokenSettings settings;
        settings.scope = scope;
        return m_tokens.CreateToken(settings);
    }

    void Frame()
    {
        m_hosts.UpdateAll();
        m_tokens.UpdateAll();
    }

    bool Settle(const Token& token)
    {
        return Pump([this] { Frame(); }, [&] { return !token.IsAuthorizing(); });
    }

    static std::uint32_t State(const Token& token) { return token.GetCore()->GetState(); }

    // Every character that would change a form when sent as it is.
    static constexpr const char* kPassword = "p&ss=+%";

    TokenManager m_tokens;
};

} // namespace

TEST_F(Tokens, ObtainsATokenWithAnEncodedForm)
{
    m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"ab/cd","token_type":"x"})"});
    m_tokens.SetCredential("kind:user");
    Token token = MakeToken("leaderboard social");
    ASSERT_TRUE(token.IsInitialized());
    std::string text = "unchanged";
    EXPECT_EQ(kErrorInvalidState, token.GetAccessToken(text));

    ASSERT_EQ(kSuccess, token.Authorize());
    EXPECT_EQ(TokenCore::kWaiting, State(token));
    EXPECT_TRUE(token.IsAuthorizing());
    EXPECT_EQ(kErrorPending, token.Authorize());
    EXPECT_EQ(kErrorPending, token.GetAccessToken(text));
    EXPECT_EQ(kErrorPending, token.AppendEncodedAccessToken(text));
    // Being obtained, it cannot be reset.
    EXPECT_EQ(kErrorInvalidState, token.Reset());
    EXPECT_EQ(TokenCore::kWaiting, State(token));
    EXPECT_EQ("unchanged", text);

    ASSERT_TRUE(Settle(token));
    ASSERT_TRUE(token.IsAuthorized());
    EXPECT_EQ(kSuccess, token.GetAccessToken(text));
    EXPECT_EQ("ab/cd", text);
    text = "token=";
    EXPECT_EQ(kSuccess, token.AppendEncodedAccessToken(text));
    EXPECT_EQ("token=ab%2Fcd", text);
    EXPECT_EQ(kSuccess, token.Authorize());

    const auto posts = m_backend.Requests("/authorize");
    ASSERT_EQ(1u, posts.size());
    EXPECT_EQ("POST", posts[0].method);
    EXPECT_EQ("client_id=1%3A2&username=kind%3Auser&password=p%26ss%3D%2B%25&scope=leaderboard%20social&device_id=dev1",
              posts[0].body);
    // The locator heard who is asking, from the manager.
    const auto locates = m_backend.Requests("/locate");
    ASSERT_EQ(1u, locates.size());
    EXPECT_EQ("/locate?service=auth&client_id=1%3A2&credential=kind%3Auser", locates[0].target);
}

TEST_F(Tokens, ScopesResetOnlyWhenTheyChange)
{
    m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t1"})"});
    Token token = MakeToken("leaderboard social");
    ASSERT_EQ(kSuccess, token.Authorize());
    ASSERT_TRUE(Settle(token));
    ASSERT_TRUE(token.IsAuthorized());

    EXPECT_EQ(kSuccess, token.AddScopes("social  leaderboard"));
    EXPECT_TRUE(token.IsAuthorized());
    EXPECT_EQ(kSuccess, token.AddScopes("stats social stats"));
    EXPECT_EQ(TokenCore::kIdle, State(token));
    EXPECT_EQ("leaderboard social stats", token.GetCore()->GetScopeText());

    Token single = MakeToken("");
    EXPECT_EQ(kSuccess, single.AddScopes("social social"));
    EXPECT_EQ("social", single.GetCore()->GetScopeText());

    // ClearScopes of an obtained token empties the list and resets it; a reset
    // of the idle token is then refused.
    ASSERT_EQ(kSuccess, token.Authorize());
    ASSERT_TRUE(Settle(token));
    ASSERT_TRUE(token.IsAuthorized());
    EXPECT_EQ(kSuccess, token.ClearScopes());
    EXPECT_EQ("", token.GetCore()->GetScopeText());
    EXPECT_EQ(TokenCore::kIdle, State(token));
    EXPECT_EQ(kErrorInvalidState, token.Reset());
}

TEST_F(Tokens, JudgesTheServicesAnswer)
{
    const struct {
        FakeAnswer answer;
        Result error;
    } cases[] = {
        {{200, "application/json", R"({"token_type":"bearer"})"}, kErrorAccessTokenAnswer},
        {{200, "application/json", R"({"access_token":""})"}, kErrorAccessTokenAnswer},
        {{200, "application/json", R"({"access_token":42})"}, kErrorAccessTokenAnswer},
        {{200, "text/plain", "not json"}, kErrorAccessTokenAnswer},
        {{403, "application/json", R"({"access_token":"t"})"}, 0x80005193},
        {{200, "application/json", R"({"access_token":"t"})", 0, 5}, kErrorAccessTokenAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer.status) + " " + c.answer.body);
        m_backend.AnswerAuthorize(c.answer);
        Token token = MakeToken("auth");
        ASSERT_EQ(kSuccess, token.Authorize());
        ASSERT_TRUE(Settle(token));
        EXPECT_TRUE(token.HasError());
        EXPECT_EQ(c.error, token.GetLastError());
        std::string text;
        EXPECT_EQ(kErrorInvalidState, token.GetAccessToken(text));
        EXPECT_EQ(kErrorInvalidState, token.Authorize());
        // A failed token is reset to be obtained again.
        EXPECT_EQ(kSuccess, token.Reset());
        EXPECT_EQ(TokenCore::kIdle, State(token));
        EXPECT_EQ(kSuccess, token.GetLastError());
    }
}

TEST_F(Tokens, AFailedAuthenticationHostIsLocatedAgain)
{
    m_backend.AnswerLocate(FakeAnswer{404, "text/plain", "missing"});
    ASSERT_EQ(kSuccess, m_authHost.Locate());
    ASSERT_TRUE(Pump([this] { Frame(); }, [this] { return !m_authHost.IsLocating(); }));
    ASSERT_TRUE(m_authHost.HasError());

    // While the host keeps failing, the token fails with it.
    Token token = MakeToken("auth");
    ASSERT_EQ(kSuccess, token.Authorize());
    EXPECT_EQ(TokenCore::kWaiting, State(token));
    EXPECT_TRUE(m_authHost.IsLocating());
    ASSERT_TRUE(Settle(token));
    EXPECT_EQ(kErrorAuthenticationHost, token.GetLastError());

    m_backend.AnswerLocate(FakeAnswer{200, "text/plain", m_backend.Address()});
    m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t2"})"});
    ASSERT_EQ(kSuccess, token.Reset());
    ASSERT_EQ(kSuccess, token.Authorize());
    EXPECT_EQ(TokenCore::kWaiting, State(token));
    ASSERT_TRUE(Settle(token));
    EXPECT_TRUE(token.IsAuthorized());
}

TEST_F(Tokens, RefusesIncompleteSettings)
{
    TokenInfo complete;
    complete.clientId = kClientId;
    complete.username = "user";
    complete.password = "pw";
    complete.credentialKind = "kind";
    complete.deviceId = "dev1";
    const struct {
        const char* name;
        void (*change)(TokenInfo&);
    } cases[] = {
        {"no client id", [](TokenInfo& info) { info.clientId.clear(); }},
        {"no user name", [](TokenInfo& info) { info.username.clear(); }},
        {"no password", [](TokenInfo& info) { info.password.clear(); }},
        {"no credential kind", [](TokenInfo& info) { info.credentialKind.clear(); }},
        {"user without type", [](TokenInfo& info) { info.forUsername.Set("other"); }},
        {"type without user", [](TokenInfo& info) { info.forCredentialType.Set("kind"); }},
        {"both, one empty",
         [](TokenInfo& info) {
             info.forUsername.Set("other");
             info.forCredentialType.Set("");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TokenInfo info = complete;
        c.change(info);
        TokenCore core;
        EXPECT_EQ(kErrorMissingValue, core.Initialize(info));
        EXPECT_EQ(TokenCore::kNotInitialized, core.GetState());
        EXPECT_EQ(kErrorInvalidState, core.Authorize());
    }
    TokenSettings settings;
    settings.forUsername.Set("other");
    EXPECT_FALSE(m_tokens.CreateToken(settings).IsValid());
    settings.forCredentialType.Set("kind");
    EXPECT_TRUE(m_tokens.CreateToken(settings).IsValid());
}

TEST_F(Tokens, NewCredentialsTerminateEveryToken)
{
    Token token = MakeToken("auth");
    ASSERT_TRUE(token.IsInitialized());
    ASSERT_EQ(kSuccess, m_tokens.SetCredentials("", "", ""));
    EXPECT_TRUE(token.IsValid());
    EXPECT_FALSE(token.IsInitialized());
    EXPECT_FALSE(token.IsAuthorized());
    EXPECT_EQ(kErrorInvalidState, token.Authorize());
    // Without credentials no token can be made.
    EXPECT_FALSE(MakeToken("auth").IsValid());

    Token empty;
    std::string text = "unchanged";
    EXPECT_EQ(kErrorInvalidHandle, empty.GetAccessToken(text));
    EXPECT_EQ(kErrorInvalidHandle, empty.AppendEncodedAccessToken(text));
    EXPECT_EQ(kErrorInvalidHandle, empty.AddScopes("a"));
    EXPECT_EQ(kErrorInvalidHandle, empty.ClearScopes());
    EXPECT_FALSE(empty.IsInitialized() || empty.IsAuthorizing() || empty.IsAuthorized() || empty.HasError());
    EXPECT_EQ("unchanged", text);
    TokenManager uninitialised;
    EXPECT_EQ(kErrorInvalidState, uninitialised.SetCredentials("u", "p", "k"));
    EXPECT_FALSE(uninitialised.CreateToken(TokenSettings()).IsValid());
}

TEST_F(Tokens, TheAuthorizeBuilderSendsEveryOptionEncoded)
{
    m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t"})"});
    api::Authentication api;
    api::AuthorizeOptions options;
    const std::string address = m_backend.Address();
    EXPECT_EQ(kErrorInvalidState, api.Authorize(address, kClientId, "u", "p", "k", "s", "dev", options));
    ASSERT_EQ(kSuccess, api.Initialize(m_library));
    EXPECT_EQ(kErrorInvalidArgument, api.Authorize(address, kClientId, "u", "p", "k", "s", "dev 1", options));
    EXPECT_EQ(kErrorInvalidArgument, api.Authorize(address, kClientId, "u", "p", "k", "s", "", options));

    options.accessTokenOnly.Set(false);
    options.forUsername.Set("a b");
    options.forCredentialType.Set("k");
    options.deviceModel.Set("m");
    options.deviceCarrier.Set("c");
    options.deviceCountry.Set("de");
    options.deviceLanguage.Set("de-DE");
    options.grantType.Set("password");
    options.redirectUri.Set("https://r/?x=1");
    options.refreshToken.Set("r&t");
    ASSERT_EQ(kSuccess, api.Authorize(address, "1:2", "u", "p", "k", "s", "dev%201", options));
    ASSERT_TRUE(Pump([] {}, [&] { return !api.IsRunning(); }));
    const auto posts = m_backend.Requests("/authorize");
    ASSERT_EQ(1u, posts.size());
    EXPECT_EQ("client_id=1%3A2&username=k%3Au&password=p&scope=s&device_id=dev%201&access_token_only=false"
              "&for_username=a%20b&for_credential_type=k&device_model=m&device_carrier=c&device_country=de"
              "&device_language=de-DE&grant_type=password&redirect_uri=https%3A%2F%2Fr%2F%3Fx%3D1"
              "&refresh_token=r%26t",
              posts[0].body);
    std::string token;
    const void* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(kSuccess, api.GetResponseData(data, size));
    EXPECT_EQ(kSuccess, api::Authentication::ReadAccessToken(data, size, token));
    EXPECT_EQ("t", token);
}
