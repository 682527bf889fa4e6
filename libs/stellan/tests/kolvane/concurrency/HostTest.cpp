#include <gtest/gtest.h>

#include <string>

#include "BackendFixture.h"
#include "kolvane/HostCore.h"
#include "kolvane/HostManager.h"

using namespace kolvane;
using kolvanetest::FakeAnswer;
using kolvanetest::FakeBackend;
using kolvanetest::kClientId;

namespace {

class HostLocation : public kolvanetest::BackendFixture
{
protected:
    explicit HostLocation(bool secure = true) : BackendFixture(secure) {}

    void SetUp() override
    {
        BackendFixture::SetUp();
        AnswerVardis(m_backend.Url());
        ASSERT_EQ(kSuccess, m_hosts.Initialize(kClientId, &m_library));
    }

    void TearDown() override
    {
        m_hosts.Clear();
        BackendFixture::TearDown();
    }

    void AnswerVardis(const std::string& vardis, const std::string& more = "")
    {
        m_backend.AnswerConfiguration(
            kClientId, FakeAnswer{200, "application/json", R"({"vardis":")" + vardis + "\"" + more + "}"});
    }

    Host MakeHost(const std::string& service = "leaderboard", bool locateOnly = true)
    {
        ServiceSettings settings;
        settings.serviceName = service;
        settings.locateOnly = locateOnly;
        settings.clientId.Set(kClientId);
        settings.credential.Set("x:abc");
        return m_hosts.CreateHost(settings);
    }

    // Updates until the host has stopped locating.
    bool Settle(const Host& host)
    {
        return Pump([this] { m_hosts.UpdateAll(); }, [&] { return !host.IsLocating(); });
    }

    std::uint32_t State(const Host& host) const { return host.GetCore()->GetState(); }

    HostManager m_hosts;
};

} // namespace

TEST_F(HostLocation, WaitsForTheEnvironmentThenAsksTheLocator)
{
    m_backend.AnswerLocate(FakeAnswer{200, "text/plain", "127.0.0.1:7001", 400});
    Host host = MakeHost();
    ASSERT_TRUE(host.IsInitialized());
    std::string address = "unchanged";
    EXPECT_EQ(kErrorInvalidState, host.GetAddress(address));

    ASSERT_EQ(kSuccess, host.Locate());
    EXPECT_EQ(HostCore::kWaiting, State(host));
    EXPECT_TRUE(host.IsLocating());
    EXPECT_EQ(kErrorPending, host.Locate());
    EXPECT_EQ(kErrorPending, host.GetAddress(address));
    // The update in which the configuration arrives sends the locate request.
    ASSERT_TRUE(Pump([this] { m_hosts.UpdateAll(); }, [this] { return !m_hosts.GetEnvironment().IsLoading(); }));
    EXPECT_EQ(HostCore::kRunning, State(host));
    EXPECT_TRUE(host.IsLocating());

    ASSERT_TRUE(Settle(host));
    EXPECT_TRUE(host.IsLocated());
    EXPECT_EQ(kSuccess, host.GetAddress(address));
    EXPECT_EQ("127.0.0.1:7001", address);
    EXPECT_EQ(kSuccess, host.Locate());
    const auto requests = m_backend.Requests("/locate");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/locate?service=leaderboard&client_id=1%3A2&credential=x%3Aabc", requests[0].target);
}

TEST_F(HostLocation, JudgesTheLocatorsAnswer)
{
    const struct {
        FakeAnswer answer;
        Result error;
        const char* address;
    } cases[] = {
        {{200, "application/json", R"(["host.test:443","other:1"])"}, kSuccess, "host.test:443"},
        {{200, "application/json", "[]"}, kErrorLocatorAnswer, ""},
        {{200, "application/json", "[443]"}, kErrorLocatorAnswer, ""},
        {{200, "application/json", "{\"a\":1"}, kErrorLocatorAnswer, ""},
        {{200, "", "127.0.0.1:7001"}, kErrorLocatorAnswer, ""},
        {{404, "text/plain", "127.0.0.1:7001"}, 0x80003194, ""},
        // Addresses that would redirect the client or smuggle a user part.
        {{200, "text/plain", "evil.test/x?"}, kErrorLocatorAnswer, ""},
        {{200, "text/plain", "a@b:1"}, kErrorLocatorAnswer, ""},
        {{200, "text/plain", "127.0.0.1:70001"}, kErrorLocatorAnswer, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer.status) + " " + c.answer.body);
        m_backend.AnswerLocate(c.answer);
        Host host = MakeHost();
        ASSERT_EQ(kSuccess, host.Locate());
        ASSERT_TRUE(Settle(host));
        std::string address;
        if (c.error == kSuccess) {
            EXPECT_EQ(kSuccess, host.GetAddress(address));
            EXPECT_EQ(c.address, address);
        } else {
            EXPECT_TRUE(host.HasError());
            EXPECT_EQ(c.error, host.GetLastError());
            EXPECT_EQ(kErrorInvalidState, host.GetAddress(address));
            EXPECT_EQ(kErrorInvalidState, host.Locate());
        }
    }
}

TEST_F(HostLocation, ALocatorThatDoesNotAnswerFailsTheHost)
{
    AnswerVardis("https://" + FakeBackend::DeadAddress());
    Host host = MakeHost();
    ASSERT_EQ(kSuccess, host.Locate());
    ASSERT_TRUE(Settle(host));
    EXPECT_EQ(kErrorLocatorStatusBase, host.GetLastError());

    // Reset makes it idle; Locate then starts again and succeeds.
    AnswerVardis(m_backend.Url());
    ASSERT_EQ(kSuccess, m_hosts.GetEnvironment().Refresh());
    m_backend.AnswerLocate(FakeAnswer{200, "text/plain", "127.0.0.1:7001"});
    EXPECT_EQ(kSuccess, host.Reset());
    EXPECT_FALSE(host.HasError());
    EXPECT_EQ(HostCore::kIdle, State(host));
    ASSERT_EQ(kSuccess, host.Locate());
    EXPECT_TRUE(host.IsLocating());
    ASSERT_TRUE(Settle(host));
    EXPECT_TRUE(host.IsLocated());
}

TEST_F(HostLocation, ALocatedAddressLastsThirtySeconds)
{
    m_backend.AnswerLocate(FakeAnswer{200, "text/plain", "127.0.0.1:7001"});
    Host host = MakeHost();
    ASSERT_EQ(kSuccess, host.Locate());
    ASSERT_TRUE(Settle(host));
    std::string address;
    Advance(30);
    EXPECT_EQ(kSuccess, host.GetAddress(address));
    EXPECT_EQ("127.0.0.1:7001", address);
    Advance(1);
    address = "old";
    EXPECT_EQ(kSuccess, host.GetAddress(address));
    EXPECT_EQ("", address);
    EXPECT_EQ(HostCore::kIdle, State(host));
    EXPECT_FALSE(host.IsLocated());
    EXPECT_EQ(kErrorInvalidState, host.GetAddress(address));
}

TEST_F(HostLocation, TakesAConfiguredAddressAtOnce)
{
    AnswerVardis(m_backend.Url(), R"(,"leaderboard":"https://127.0.0.1:7002","social":"a@b:1")");
    Host waiting = MakeHost("leaderboard", false);
    // Before the configuration is there the host waits for it like any other.
    ASSERT_EQ(kSuccess, waiting.Locate());
    ASSERT_TRUE(Settle(waiting));
    std::string address;
    EXPECT_EQ(kSuccess, waiting.GetAddress(address));
    EXPECT_EQ("127.0.0.1:7002", address);

    Host host = MakeHost("leaderboard", false);
    ASSERT_EQ(kSuccess, host.Locate());
    EXPECT_TRUE(host.IsLocated());
    EXPECT_EQ(kSuccess, host.GetAddress(address));
    EXPECT_EQ("127.0.0.1:7002", address);
    EXPECT_EQ(kSuccess, host.GetCore()->GetDate(address));
    EXPECT_EQ(FakeBackend::kDate, address);

    Host refused = MakeHost("social", false);
    EXPECT_EQ(kErrorLocatorAnswer, refused.Locate());
    EXPECT_EQ(HostCore::kIdle, State(refused));
    EXPECT_EQ(0u, m_backend.Count("/locate"));
}

TEST_F(HostLocation, RefusesAConfiguredLocatorItCannotTrust)
{
    AnswerVardis("https://evil.test/path?");
    Host host = MakeHost();
    ASSERT_EQ(kSuccess, host.Locate());
    ASSERT_TRUE(Settle(host));
    EXPECT_EQ(kErrorLocatorAnswer, host.GetLastError());
    EXPECT_EQ(0u, m_backend.Count("/locate"));
}

TEST_F(HostLocation, HandlesAndSettings)
{
    Host empty;
    std::string address = "unchanged";
    EXPECT_EQ(kErrorInvalidHandle, empty.Locate());
    EXPECT_EQ(kErrorInvalidHandle, empty.GetAddress(address));
    EXPECT_EQ(kErrorInvalidHandle, empty.Reset());
    EXPECT_EQ(kErrorInvalidHandle, empty.GetLastError());
    EXPECT_FALSE(empty.IsInitialized() || empty.IsLocating() || empty.IsLocated() || empty.HasError());
    EXPECT_EQ("unchanged", address);

    EXPECT_FALSE(m_hosts.CreateHost(ServiceSettings()).IsValid());
    EXPECT_EQ(kErrorInvalidState, m_hosts.Initialize(kClientId, &m_library));
    HostCore core;
    EXPECT_EQ(kErrorInvalidState, core.Locate());
    EXPECT_EQ(kErrorInvalidState, core.Reset());
    EXPECT_EQ(kErrorInvalidState, core.SetCredential("x:abc"));
    EXPECT_EQ(kErrorMissingValue, core.Initialize(ServiceSettings(), nullptr, nullptr));

    // The credential a manager hands on replaces the settings' one.
    m_backend.AnswerLocate(FakeAnswer{200, "text/plain", "127.0.0.1:7001"});
    Host host = MakeHost("auth");
    ASSERT_EQ(kSuccess, host.GetCore()->SetCredential("kind:us&er"));
    ASSERT_EQ(kSuccess, host.Locate());
    ASSERT_TRUE(Settle(host));
    const auto requests = m_backend.Requests("/locate");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/locate?service=auth&client_id=1%3A2&credential=kind%3Aus%26er", requests[0].target);

    // After Clear the handle no longer resolves.
    ASSERT_EQ(kSuccess, m_hosts.Clear());
    EXPECT_FALSE(host.IsValid());
    EXPECT_EQ(kErrorInvalidHandle, host.Locate());
}

namespace {

class PlainHttpHostLocation : public HostLocation
{
protected:
    PlainHttpHostLocation() : HostLocation(false) {}
};

} // namespace

// Where the build allows it, configuration and locator are asked over http.
TEST_F(PlainHttpHostLocation, LocatesOverHttp)
{
    m_backend.AnswerLocate(FakeAnswer{200, "application/json", R"(["127.0.0.1:7001"])"});
    Host host = MakeHost();
    ASSERT_EQ(kSuccess, host.Locate());
    ASSERT_TRUE(Settle(host));
    std::string address;
    EXPECT_EQ(kSuccess, host.GetAddress(address));
    EXPECT_EQ("127.0.0.1:7001", address);
}
