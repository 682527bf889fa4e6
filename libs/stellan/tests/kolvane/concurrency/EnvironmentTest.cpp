#include <gtest/gtest.h>

#include <string>

#include "BackendFixture.h"
#include "kolvane/EnvironmentCore.h"

using namespace kolvane;
using kolvanetest::FakeAnswer;
using kolvanetest::FakeBackend;
using kolvanetest::kClientId;

namespace {

class Environment : public kolvanetest::BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        ASSERT_EQ(kSuccess, m_environment.Initialize(kClientId, &m_library));
    }

    void TearDown() override
    {
        m_environment.Terminate();
        BackendFixture::TearDown();
    }

    // Starts loading with a lookup and updates until the load has ended.
    bool Load()
    {
        std::string ignored;
        if (m_environment.Lookup("vardis", ignored) != kErrorPending)
            return false;
        return Pump([this] { m_environment.Update(); }, [this] { return !m_environment.IsLoading(); });
    }

    EnvironmentCore m_environment;
};

const char* const kConfiguration = R"({"vardis":"https://127.0.0.1:4433","status":"ok","port":20001})";

} // namespace

TEST_F(Environment, LoadsFromTheDefaultEndpointOnFirstLookup)
{
    m_backend.AnswerConfiguration(kClientId, FakeAnswer{200, "application/json", kConfiguration, 300});
    std::string value = "unchanged";
    EXPECT_EQ(kErrorPending, m_environment.Lookup("vardis", value));
    EXPECT_EQ(kErrorPending, m_environment.Lookup("vardis", value));
    EXPECT_EQ("unchanged", value);
    EXPECT_EQ(EnvironmentCore::kLoading, m_environment.GetState());
    ASSERT_TRUE(Pump([this] { m_environment.Update(); }, [this] { return !m_environment.IsLoading(); }));

    EXPECT_EQ(EnvironmentCore::kLoaded, m_environment.GetState());
    EXPECT_EQ(kSuccess, m_environment.Lookup("vardis", value));
    EXPECT_EQ("https://127.0.0.1:4433", value);
    EXPECT_EQ(kSuccess, m_environment.GetStatus(value));
    EXPECT_EQ("ok", value);
    // A member that is not a string reads as empty text.
    EXPECT_EQ(kSuccess, m_environment.Lookup("port", value));
    EXPECT_EQ("", value);
    value = "unchanged";
    EXPECT_EQ(kErrorInvalidArgument, m_environment.Lookup("absent", value));
    EXPECT_EQ("unchanged", value);
    EXPECT_EQ(kSuccess, m_environment.GetDate(value));
    EXPECT_EQ(FakeBackend::kDate, value);

    // One request for both lookups, to the client's configuration path.
    const auto requests = m_backend.Requests(FakeBackend::ConfigurationPath(kClientId));
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("/config/1%3A2", requests[0].target);
    EXPECT_EQ(1u, m_backend.Total());
}

TEST_F(Environment, ReadsTheBodyByMediaType)
{
    const struct {
        const char* mediaType;
        const char* body;
        bool hasEntries;
    } cases[] = {
        {"application/json", kConfiguration, true},
        {"text/plain", kConfiguration, true},
        {"application/json; charset=utf-8", kConfiguration, true},
        // Parsed, but not an object: loaded with no entries.
        {"application/json", R"(["vardis","https://h:1"])", false},
        // Any other media type arrives in the array form.
        {"text/html", kConfiguration, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mediaType) + " " + c.body);
        m_backend.AnswerConfiguration(kClientId, FakeAnswer{200, c.mediaType, c.body});
        ASSERT_EQ(kSuccess, m_environment.Refresh());
        ASSERT_TRUE(Load());
        EXPECT_EQ(EnvironmentCore::kLoaded, m_environment.GetState());
        EXPECT_EQ(c.hasEntries, m_environment.HasConfiguration());
        std::string value;
        EXPECT_EQ(c.hasEntries ? kSuccess : kErrorInvalidArgument, m_environment.Lookup("vardis", value));
        EXPECT_EQ(kSuccess, m_environment.GetLastError());
    }
    // Only the default endpoint was asked: a parsed answer is final.
    EXPECT_EQ(0u, m_backend.Count(FakeBackend::PortalPath("1_2")));
}

TEST_F(Environment, FallsBackToTheGamePortal)
{
    m_backend.AnswerConfiguration(kClientId, FakeAnswer{500, "application/json", "{}"});
    m_backend.AnswerPortal("1_2", FakeAnswer{404, "text/plain", "missing"});
    ASSERT_TRUE(Load());
    EXPECT_EQ(EnvironmentCore::kLoaded, m_environment.GetState());
    EXPECT_FALSE(m_environment.HasConfiguration());
    EXPECT_EQ(0x80002194u, m_environment.GetLastError());
    const auto portal = m_backend.Requests(FakeBackend::PortalPath("1_2"));
    ASSERT_EQ(1u, portal.size());
    EXPECT_NE(std::string::npos, portal[0].target.find("//config/1_2.json"));

    // A stored failure does not outlive a refresh: the next lookup loads again,
    // from the default endpoint first, and a portal answer that does not parse
    // is stored as such.
    m_backend.AnswerPortal("1_2", FakeAnswer{200, "application/json", "{not json"});
    ASSERT_EQ(kSuccess, m_environment.Refresh());
    EXPECT_EQ(kSuccess, m_environment.GetLastError());
    ASSERT_TRUE(Load());
    EXPECT_EQ(2u, m_backend.Count(FakeBackend::ConfigurationPath(kClientId)));
    EXPECT_EQ(kErrorPortalAnswer, m_environment.GetLastError());

    // A default endpoint that cannot be reached falls back too.
    m_backend.AnswerPortal("1_2", FakeAnswer{200, "text/plain", kConfiguration});
    BackendEndpoints endpoints = m_backend.Endpoints();
    endpoints.environment = "https://" + FakeBackend::DeadAddress();
    BackendEndpoints::Set(endpoints);
    EnvironmentCore unreachable;
    ASSERT_EQ(kSuccess, unreachable.Initialize(kClientId, &m_library));
    std::string value;
    EXPECT_EQ(kErrorPending, unreachable.Lookup("vardis", value));
    ASSERT_TRUE(Pump([&] { unreachable.Update(); }, [&] { return !unreachable.IsLoading(); }));
    EXPECT_EQ(kSuccess, unreachable.Lookup("vardis", value));
    EXPECT_EQ("https://127.0.0.1:4433", value);
}

TEST_F(Environment, RefreshCancelsARunningLoad)
{
    m_backend.AnswerConfiguration(kClientId, FakeAnswer{200, "application/json", kConfiguration, 20000});
    std::string value;
    ASSERT_EQ(kErrorPending, m_environment.Lookup("vardis", value));
    ASSERT_TRUE(Pump([] {}, [this] { return m_backend.Total() == 1; }));
    ASSERT_EQ(kSuccess, m_environment.Refresh());
    EXPECT_EQ(EnvironmentCore::kIdle, m_environment.GetState());
    m_environment.Update();
    EXPECT_EQ(EnvironmentCore::kIdle, m_environment.GetState());

    m_backend.AnswerConfiguration(kClientId, FakeAnswer{200, "application/json", kConfiguration});
    ASSERT_TRUE(Load());
    EXPECT_EQ(kSuccess, m_environment.Lookup("vardis", value));
    EXPECT_EQ(2u, m_backend.Count(FakeBackend::ConfigurationPath(kClientId)));
    EXPECT_EQ(0u, m_backend.Count(FakeBackend::PortalPath("1_2")));
}

TEST_F(Environment, RefusesWhatItCannotDo)
{
    EnvironmentCore fresh;
    std::string value = "unchanged";
    EXPECT_EQ(kErrorInvalidState, fresh.Lookup("vardis", value));
    EXPECT_EQ(kErrorInvalidState, fresh.Refresh());
    EXPECT_EQ(kErrorMissingValue, fresh.Initialize("", &m_library));
    EXPECT_EQ(EnvironmentCore::kNotInitialized, fresh.GetState());
    EXPECT_EQ(kErrorInvalidState, m_environment.Initialize(kClientId, &m_library));
    EXPECT_EQ("unchanged", value);

    // Without a library nothing can load.
    EnvironmentCore orphan;
    ASSERT_EQ(kSuccess, orphan.Initialize(kClientId, nullptr));
    EXPECT_EQ(kErrorInvalidHandle, orphan.Lookup("vardis", value));
    EXPECT_EQ(EnvironmentCore::kIdle, orphan.GetState());
    EXPECT_EQ(0u, m_backend.Total());
}
