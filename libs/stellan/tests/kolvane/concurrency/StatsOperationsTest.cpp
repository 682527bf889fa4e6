#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kolvane/Services.h"
#include "support/ServiceClient.h"
#include "support/WireCase.h"

using namespace kolvane;
using kolvanetest::JsonAnswer;
using kolvanetest::ScriptedAnswer;
using kolvanetest::WireRecord;

namespace {

class StatsOperations : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        m_stats = m_client.GetStats();
        ASSERT_TRUE(m_stats.IsInitialized());
    }
    void TearDown() override
    {
        m_stats.Release();
        ServiceClient::TearDown();
    }

    Stats m_stats;
};

const char kPath[] = "/stats/mygame/online_user_count";

} // namespace

TEST_F(StatsOperations, OnlineUserCountAsksWithTheTokenOnly)
{
    EXPECT_EQ(kErrorInvalidHandle, Stats().OnlineUserCount());
    m_backend.Script(kPath, JsonAnswer(R"({"count":7})"));
    ASSERT_EQ(kSuccess, m_stats.OnlineUserCount());
    ASSERT_TRUE(Settle(m_stats));
    ASSERT_TRUE(m_stats.IsResponseReady());
    const std::vector<WireRecord> wire = m_backend.Wire();
    ASSERT_EQ(1u, wire.size());
    EXPECT_EQ("GET", wire[0].method);
    EXPECT_EQ((std::vector<std::string>{"stats", "mygame", "online_user_count"}), wire[0].segments);
    ASSERT_EQ(1u, wire[0].parameters.size());
    EXPECT_EQ("access_token", wire[0].parameters[0].key);
    // The token as the runtime keeps it, percent-encoded once.
    EXPECT_EQ(std::string(kPath) + "?access_token=t%2Fk" + std::to_string(m_backend.Grants()), wire[0].target);
    std::string body;
    EXPECT_EQ(kSuccess, m_stats.GetResponse(body));
    EXPECT_EQ(R"({"count":7})", body);
}

TEST_F(StatsOperations, OnlyTheSecondOfTwoCallsInARowIsAnswered)
{
    m_backend.Script(kPath, JsonAnswer(R"({"count":1})", 1500));
    ASSERT_EQ(kSuccess, m_stats.OnlineUserCount());
    ASSERT_TRUE(Pump([&] { return m_backend.Wire().size() == 1; }));
    m_backend.Script(kPath, JsonAnswer(R"({"count":2})"));
    ASSERT_EQ(kSuccess, m_stats.OnlineUserCount());
    ASSERT_TRUE(Settle(m_stats));
    ASSERT_TRUE(m_stats.IsResponseReady());
    std::string body;
    EXPECT_EQ(kSuccess, m_stats.GetResponse(body));
    EXPECT_EQ(R"({"count":2})", body);
    EXPECT_EQ(2u, m_backend.Wire().size());
}
