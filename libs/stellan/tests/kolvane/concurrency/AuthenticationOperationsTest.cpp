#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kolvane/Client.h"
#include "kolvane/Services.h"
#include "kolvane/api/Authentication.h"
#include "support/BuilderHarness.h"
#include "support/ServiceClient.h"
#include "support/WireCase.h"

using namespace kolvane;
using kolvanetest::BuilderHarness;
using kolvanetest::JsonAnswer;
using kolvanetest::Refused;
using kolvanetest::ScriptedAnswer;
using kolvanetest::WireCase;
using kolvanetest::WireRecord;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const char kToken[] = R"({"access_token":"a","token_type":"b","refresh_token":"c"})";

// The client's tokens are granted; from here on every "/authorize" is one of
// the authentication service's own calls.
class AuthenticationOperations : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        m_auth = m_client.GetAuthentication();
        ASSERT_TRUE(m_auth.IsValid());
        m_backend.Script("/authorize", JsonAnswer(kToken));
        m_backend.WireAuthorize();
    }
    void TearDown() override
    {
        m_auth.Release();
        ServiceClient::TearDown();
    }

    Authentication m_auth;
};

WireCase Sent(const char* name, std::string path, std::function<Result()> call, std::vector<std::string> segments,
              Pairs parameters, const std::string& body = kToken)
{
    WireCase row;
    row.name = name;
    row.path = std::move(path);
    row.answer = JsonAnswer(body);
    row.call = std::move(call);
    row.method = "POST";
    row.segments = std::move(segments);
    row.parameters = std::move(parameters);
    row.body = body;
    return row;
}

} // namespace

TEST_F(AuthenticationOperations, AuthorizeSendsItsFieldsThenTheSetOptionsInListOrder)
{
    const Pairs required = {{"client_id", "c"}, {"username", "T:U"}, {"password", "P"}, {"scope", "S"},
                            {"device_id", "D"}};
    // Set in the reverse of the list's order.
    api::AuthorizeOptions every;
    every.refreshToken.Set("r");
    every.redirectUri.Set("https://x/y?z");
    every.grantType.Set("g");
    every.deviceLanguage.Set("fr");
    every.deviceCountry.Set("FR");
    every.deviceCarrier.Set("k");
    every.deviceModel.Set("m");
    every.forCredentialType.Set("ft");
    every.forUsername.Set("fu");
    every.accessTokenOnly.Set(true);
    Pairs all = required;
    all.insert(all.end(), {{"access_token_only", "true"}, {"for_username", "fu"}, {"for_credential_type", "ft"},
                           {"device_model", "m"}, {"device_carrier", "k"}, {"device_country", "FR"},
                           {"device_language", "fr"}, {"grant_type", "g"}, {"redirect_uri", "https://x/y?z"},
                           {"refresh_token", "r"}});
    api::AuthorizeOptions tokenOnlyFalse;
    tokenOnlyFalse.accessTokenOnly.Set(false);
    Pairs withFalse = required;
    withFalse.emplace_back("access_token_only", "false");
    api::AuthorizeOptions emptyGrant;
    emptyGrant.grantType.Set("");

    const auto authorize = [this](const std::string& type, const std::string& user, const std::string& device,
                                  const api::AuthorizeOptions& options) {
        return [=] { return m_auth.Authorize("c", user, "P", type, "S", device, options); };
    };
    const std::vector<WireCase> cases = {
        Sent("no options", "/authorize", [this] { return m_auth.Authorize("c", "U", "P", "T", "S", "D"); },
             {"authorize"}, required),
        Sent("every option", "/authorize", authorize("T", "U", "D", every), {"authorize"}, all),
        Sent("access_token_only false", "/authorize", authorize("T", "U", "D", tokenOnlyFalse), {"authorize"},
             withFalse),
        Sent("empty kind and name", "/authorize", authorize("", "", "D", {}), {"authorize"},
             {{"client_id", "c"}, {"username", ":"}, {"password", "P"}, {"scope", "S"}, {"device_id", "D"}}),
        Sent("a tab in the device id", "/authorize", authorize("T", "U", "a\tb", {}), {"authorize"},
             {{"client_id", "c"}, {"username", "T:U"}, {"password", "P"}, {"scope", "S"}, {"device_id", "a\tb"}}),
        Refused("an empty grant type", authorize("T", "U", "D", emptyGrant)),
        Refused("an empty device id", authorize("T", "U", "", {})),
        Refused("a space in the device id", authorize("T", "U", "a b", {})),
    };
    kolvanetest::RunWireCases(m_backend, Frame(), m_auth, cases);
}

TEST_F(AuthenticationOperations, TheOtherCallsSendTheirFieldsAndKeepPasswordsOutOfTheUrl)
{
    authentication::RefreshOptions clientOnly;
    clientOnly.clientId.Set("id");
    authentication::RefreshOptions both;
    both.scope.Set("s t");
    both.clientId.Set("id");
    const std::vector<WireCase> cases = {
        Sent("authenticate", "/T:U%20V/authenticate", [this] { return m_auth.Authenticate("U V", "p&w=1", "T"); },
             {"T:U V", "authenticate"}, {{"password", "p&w=1"}}, "{}"),
        Sent("refresh with a client id", "/authorize",
             [&] { return m_auth.RefreshAccessToken("g", "r", clientOnly); }, {"authorize"},
             {{"grant_type", "g"}, {"refresh_token", "r"}, {"client_id", "id"}}),
        Sent("refresh with both", "/authorize", [&] { return m_auth.RefreshAccessToken("g", "r", both); },
             {"authorize"}, {{"grant_type", "g"}, {"refresh_token", "r"}, {"scope", "s t"}, {"client_id", "id"}}),
        Sent("refresh without options", "/authorize", [this] { return m_auth.RefreshAccessToken("", ""); },
             {"authorize"}, {{"grant_type", ""}, {"refresh_token", ""}}),
        Sent("encrypt without a nonce", "/encrypt_token", [this] { return m_auth.EncryptToken("a/b"); },
             {"encrypt_token"}, {{"access_token", "a/b"}}, R"(["E"])"),
        Sent("encrypt with a nonce", "/encrypt_token",
             [this] { return m_auth.EncryptToken("a", Optional<std::string>("n")); }, {"encrypt_token"},
             {{"access_token", "a"}, {"nonce", "n"}}, R"(["E"])"),
        Refused("an empty nonce", [this] { return m_auth.EncryptToken("a", Optional<std::string>("")); }),
    };
    kolvanetest::RunWireCases(m_backend, Frame(), m_auth, cases);

    // The password went in the body: the URL holds the path only.
    const std::vector<WireRecord> wire = m_backend.Wire();
    ASSERT_FALSE(wire.empty());
    EXPECT_EQ("/T:U%20V/authenticate", wire.front().target);
}

TEST_F(AuthenticationOperations, ANewCallReplacesTheRunningOneWhoseAnswerIsNeverRead)
{
    Authentication empty;
    EXPECT_EQ(kErrorInvalidHandle, empty.Authenticate("u", "p", "t"));
    EXPECT_EQ(kErrorInvalidHandle, empty.EncryptToken("a"));

    m_backend.Script("/t:slow/authenticate", JsonAnswer(R"({"n":1})", 1500));
    m_backend.Script("/encrypt_token", JsonAnswer(R"({"n":2})"));
    ASSERT_EQ(kSuccess, m_auth.Authenticate("slow", "p", "t"));
    ASSERT_TRUE(Pump([&] { return m_backend.Wire().size() == 1; }));
    EXPECT_TRUE(m_auth.IsRequestRunning());
    ASSERT_EQ(kSuccess, m_auth.EncryptToken("a"));
    ASSERT_TRUE(Settle(m_auth));
    ASSERT_TRUE(m_auth.IsResponseReady());
    std::string body;
    EXPECT_EQ(kSuccess, m_auth.GetResponse(body));
    EXPECT_EQ(R"({"n":2})", body);
    EXPECT_EQ(2u, m_backend.Wire().size());
}

// The builders that no request uses, called on the call object itself.
TEST(AuthenticationBuilders, ShortFormsSendTheirRequiredFieldsOnly)
{
    kolvanetest::ServiceBackend backend;
    for (const char* path : {"/authorize", "/encrypt_token"})
        backend.Script(path, JsonAnswer("{}"));
    backend.WireAuthorize();
    BuilderHarness<api::Authentication> idle(backend, false);
    ASSERT_TRUE(idle.IsReady());
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().Authorize(idle.Address(), "c", "u", "p", "t", "s", "d"));
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().EncryptToken(idle.Address(), "a"));

    BuilderHarness<api::Authentication> harness(backend);
    ASSERT_TRUE(harness.IsReady());
    api::Authentication& api = harness.GetApi();
    const std::string at = harness.Address();
    struct Case
    {
        const char* name;
        std::function<Result()> call;
        Pairs parameters;
    };
    const Case cases[] = {
        {"authorize", [&] { return api.Authorize(at, "c", "U", "P", "T", "S", "D"); },
         {{"client_id", "c"}, {"username", "T:U"}, {"password", "P"}, {"scope", "S"}, {"device_id", "D"}}},
        {"refresh", [&] { return api.RefreshAccessToken(at, "g", "r"); }, {{"grant_type", "g"}, {"refresh_token", "r"}}},
        {"encrypt", [&] { return api.EncryptToken(at, "a"); }, {{"access_token", "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireRecord sent;
        ASSERT_EQ(kSuccess, harness.Run(c.call, sent));
        EXPECT_EQ("POST", sent.method);
        EXPECT_EQ(c.parameters, sent.Pairs());
    }
    EXPECT_EQ(kErrorInvalidArgument, api.Authorize(at, "c", "U", "P", "T", "S", " "));
}
