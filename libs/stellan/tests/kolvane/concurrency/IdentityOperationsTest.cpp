#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/Services.h"
#include "kolvane/api/Authentication.h"
#include "support/BuilderHarness.h"
#include "support/ServiceClient.h"
#include "support/WireCase.h"

using namespace kolvane;
using kolvanetest::BuilderHarness;
using kolvanetest::JsonAnswer;
using kolvanetest::ScriptedAnswer;
using kolvanetest::WireCase;
using kolvanetest::WireRecord;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

identity::DeviceInfo Device(const char* model, const char* carrier, const char* country, const char* language)
{
    identity::DeviceInfo device;
    for (const auto& member : {std::make_pair(&device.model, model), std::make_pair(&device.carrier, carrier),
                               std::make_pair(&device.country, country),
                               std::make_pair(&device.language, language)})
        if (member.second)
            member.first->Set(member.second);
    return device;
}

class IdentityOperations : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        m_identity = m_client.GetIdentity();
        ASSERT_TRUE(m_identity.IsInitialized());
        m_backend.Script("/devices/mydevice", JsonAnswer("{}"));
        m_backend.Script("/me/credentials", JsonAnswer(R"({"credential":"x"})"));
    }
    void TearDown() override
    {
        m_identity.Release();
        ServiceClient::TearDown();
    }

    Identity m_identity;
};

WireCase Posted(const char* name, std::function<Result()> call, std::vector<std::string> segments, Pairs parameters,
                std::string body)
{
    WireCase row;
    row.name = name;
    row.call = std::move(call);
    row.method = "POST";
    row.segments = std::move(segments);
    row.parameters = std::move(parameters);
    row.body = std::move(body);
    return row;
}

} // namespace

TEST_F(IdentityOperations, DeviceAndCredentialCallsSendTheTokenThenTheirFields)
{
    // The game's own call: the language only.
    ASSERT_EQ(kSuccess, m_identity.SetDeviceInfo(Device(nullptr, nullptr, nullptr, "fr")));
    ASSERT_TRUE(Settle(m_identity));
    ASSERT_EQ(kSuccess, m_identity.GetLastError());
    ASSERT_EQ(1u, m_backend.Wire().size());
    const WireRecord first = m_backend.Wire().front();
    EXPECT_EQ("POST", first.method);
    EXPECT_EQ((std::vector<std::string>{"devices", "mydevice"}), first.segments);
    ASSERT_EQ(2u, first.parameters.size());
    EXPECT_EQ("access_token", first.parameters[0].key);
    const std::string token = first.parameters[0].value;
    EXPECT_EQ("t/k", token.substr(0, 3));
    EXPECT_EQ((std::pair<std::string, std::string>("language", "fr")), first.Pairs()[1]);

    const std::vector<std::string> device = {"devices", "mydevice"};
    const std::vector<std::string> credentials = {"me", "credentials"};
    WireCase refused;
    refused.name = "an empty carrier";
    refused.call = [this] { return m_identity.SetDeviceInfo(Device("m", "", "c", "l")); };
    refused.launched = kErrorInvalidArgument;
    refused.lastError = kErrorInvalidArgument;
    const std::vector<WireCase> cases = {
        Posted("every member", [this] { return m_identity.SetDeviceInfo(Device("m", "k", "c", "de")); }, device,
               {{"access_token", token}, {"model", "m"}, {"carrier", "k"}, {"country", "c"}, {"language", "de"}},
               "{}"),
        Posted("no member", [this] { return m_identity.SetDeviceInfo(identity::DeviceInfo()); }, device,
               {{"access_token", token}}, "{}"),
        refused,
        Posted("a credential", [this] { return m_identity.AddCredential("U&V", "p=w", "T"); }, credentials,
               {{"access_token", token}, {"username", "U&V"}, {"password", "p=w"}, {"credential_type", "T"}},
               R"({"credential":"x"})"),
        Posted("an empty user name", [this] { return m_identity.AddCredential("", "p", "T"); }, credentials,
               {{"access_token", token}, {"username", ""}, {"password", "p"}, {"credential_type", "T"}},
               R"({"credential":"x"})"),
    };
    kolvanetest::RunWireCases(m_backend, Frame(), m_identity, cases);
    Identity empty;
    EXPECT_EQ(kErrorInvalidHandle, empty.SetDeviceInfo(identity::DeviceInfo()));
    EXPECT_EQ(kErrorInvalidHandle, empty.AddCredential("u", "p", "t"));
}

// The identity calls that no request uses, on the call object itself: a
// credential's path is one segment, whatever its kind and name hold.
TEST(IdentityBuilders, CredentialCallsNameTheCredentialInOneSegment)
{
    kolvanetest::ServiceBackend backend;
    BuilderHarness<api::Authentication> idle(backend, false);
    ASSERT_TRUE(idle.IsReady());
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().GetCredential(idle.Address(), "u", "t"));
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().GetDeviceInfo(idle.Address(), "a"));

    BuilderHarness<api::Authentication> harness(backend);
    ASSERT_TRUE(harness.IsReady());
    api::Authentication& api = harness.GetApi();
    const std::string at = harness.Address();
    struct Case
    {
        const char* name;
        std::function<Result()> call;
        std::string method;
        // The raw target, byte for byte.
        std::string target;
        Pairs parameters;
    };
    const Case cases[] = {
        {"read the device", [&] { return api.GetDeviceInfo(at, "t%2Fk"); }, "GET",
         "/devices/mydevice?access_token=t%2Fk", {{"access_token", "t/k"}}},
        {"read a credential", [&] { return api.GetCredential(at, "U V/..", "T"); }, "GET", "/T:U%20V%2F..", {}},
        {"an empty kind and name", [&] { return api.GetCredential(at, "", ""); }, "GET", "/:", {}},
        {"update without a contact", [&] { return api.UpdateCredential(at, "U", "T", "tk", "P", ""); }, "POST",
         "/me/credentials/T:U", {{"access_token", "tk"}, {"password", "P"}}},
        {"update with a contact", [&] { return api.UpdateCredential(at, "U", "T", "tk", "P", "a@b"); }, "POST",
         "/me/credentials/T:U",
         {{"access_token", "tk"}, {"password", "P"}, {"contact_address", "a@b"}, {"contact_address_type", "email"}}},
        {"update, short form", [&] { return api.UpdateCredential(at, "U", "T", "tk"); }, "POST",
         "/me/credentials/T:U", {{"access_token", "tk"}}},
        {"register with a language", [&] { return api.RegisterCredential(at, "U", "T", "P", "", "de"); }, "POST",
         "/T:U", {{"password", "P"}, {"language", "de"}}},
        {"register with a contact", [&] { return api.RegisterCredential(at, "U", "T", "P", "c", ""); }, "POST",
         "/T:U", {{"password", "P"}, {"contact_address", "c"}, {"contact_address_type", "email"}}},
        {"post to the password", [&] { return api.PostCredentialPassword(at, "U", "T"); }, "POST", "/T:U/password",
         {}},
        {"add a permission", [&] { return api.AddPermission(at, "U", "T", "tk", "s"); }, "POST", "/me/permissions",
         {{"username", "U"}, {"credential_type", "T"}, {"access_token", "tk"}, {"scope", "s"}}},
        {"delete a permission", [&] { return api.DeletePermission(at, "U", "T", "tk", "s"); }, "POST",
         "/T:U/permissions/delete", {{"access_token", "tk"}, {"scope", "s"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireRecord sent;
        ASSERT_EQ(kSuccess, harness.Run(c.call, sent));
        EXPECT_EQ(c.method, sent.method);
        EXPECT_EQ(c.target, sent.target);
        EXPECT_EQ(c.parameters, sent.Pairs());
    }
}
