#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/LeaderboardRecords.h"
#include "kolvane/Services.h"
#include "kolvane/api/Leaderboard.h"
#include "support/BuilderCases.h"
#include "support/BuilderHarness.h"
#include "support/LeaderboardPageBuilder.h"
#include "support/ServiceClient.h"
#include "support/WireCase.h"
#include "webmoor/Json.h"

using namespace kolvane;
using kolvanetest::BuilderCase;
using kolvanetest::BuilderHarness;
using kolvanetest::RefusedCase;
using kolvanetest::JsonAnswer;
using kolvanetest::WireCase;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using leaderboard::ReplaceScoreIf;

class LeaderboardBuilders : public kolvanetest::BuilderFixture<api::Leaderboard>
{
protected:
    // A sent row: "access_token" first, then the parameters.
    static BuilderCase Row(const char* name, std::function<Result()> call, const char* method, std::string target,
                           Pairs parameters = {})
    {
        parameters.insert(parameters.begin(), {"access_token", "t/k"});
        return kolvanetest::SentCase(name, std::move(call), method, std::move(target), std::move(parameters));
    }
    std::function<Result()> Post(std::uint32_t order, const leaderboard::PostEntryOptions& options,
                                 const char* score = "42")
    {
        return [this, order, options, score] {
            return m_api.PostEntry(m_at, "lb", "t%2Fk", order, webmoor::CustomArgument(score), options);
        };
    }
    std::function<Result()> Update(const char* account, const leaderboard::UpdatingOptions& options)
    {
        return [this, account, options] {
            return m_api.Updating(m_at, "lb", account, "t%2Fk", 1, webmoor::CustomArgument(std::int32_t{7}), options);
        };
    }
};

} // namespace

TEST_F(LeaderboardBuilders, ListPathsAndRanges)
{
    ASSERT_TRUE(m_harness.IsReady());
    leaderboard::RangeOptions both;
    both.offset.Set(20);
    both.limit.Set(0);
    leaderboard::RetrievalOptions account;
    account.account.Set("x:1/..");
    account.offset.Set(3);
    leaderboard::RetrievalOptions emptyAccount;
    emptyAccount.account.Set("");
    const std::string token = "?access_token=t%2Fk";
    Run({
        Row("ascending", [this] { return m_api.RetrieveTop(m_at, "lb", "t%2Fk", 0); }, "GET",
            "/leaderboards/asc/lb" + token),
        Row("order 1", [this] { return m_api.RetrieveTop(m_at, "lb", "t%2Fk", 1, {}); }, "GET",
            "/leaderboards/desc/lb" + token),
        Row("order 5, limit before offset", [&] { return m_api.RetrieveTop(m_at, "a b/c", "t%2Fk", 5, both); }, "GET",
            "/leaderboards/desc/a%20b%2Fc" + token + "&limit=0&offset=20", {{"limit", "0"}, {"offset", "20"}}),
        Row("friends", [&] { return m_api.RetrieveFriends(m_at, "lb", "t%2Fk", 1, both); }, "GET",
            "/leaderboards/desc/lb/me/friends" + token + "&limit=0&offset=20", {{"limit", "0"}, {"offset", "20"}}),
        Row("friends, short form", [this] { return m_api.RetrieveFriends(m_at, "lb", "t%2Fk", 0); }, "GET",
            "/leaderboards/asc/lb/me/friends" + token),
        Row("around, no account", [this] { return m_api.RetrieveAround(m_at, "lb", "t%2Fk", 1, {}); }, "GET",
            "/leaderboards/desc/lb/me" + token),
        Row("around an account", [&] { return m_api.RetrieveAround(m_at, "lb", "t%2Fk", 1, account); }, "GET",
            "/leaderboards/desc/lb/x:1%2F.." + token + "&offset=3", {{"offset", "3"}}),
        // The short form names the leaderboard alone.
        Row("around, short form", [this] { return m_api.RetrieveAround(m_at, "lb", "t%2Fk", 1); }, "GET",
            "/leaderboards/desc/lb" + token),
        RefusedCase("around, short form, no token", [this] { return m_api.RetrieveAround(m_at, "lb", "", 1); }),
        Row("retrieval, no account", [this] { return m_api.Retrieval(m_at, "lb", "t%2Fk", 1, {}); }, "GET",
            "/leaderboards/desc/lb" + token),
        Row("retrieval of an account", [&] { return m_api.Retrieval(m_at, "lb", "t%2Fk", 0, account); }, "GET",
            "/leaderboards/asc/lb/x:1%2F.." + token + "&offset=3", {{"offset", "3"}}),
        Row("clear", [this] { return m_api.Clear(m_at, "lb", "t%2Fk", 1); }, "POST", "/leaderboards/desc/lb/clear"),
        RefusedCase("an empty name", [this] { return m_api.RetrieveTop(m_at, "", "t%2Fk", 1); }),
        RefusedCase("a dot-dot name", [this] { return m_api.Clear(m_at, "..", "t%2Fk", 1); }),
        RefusedCase("an empty account", [&] { return m_api.RetrieveAround(m_at, "lb", "t%2Fk", 1, emptyAccount); }),
    });
}

TEST_F(LeaderboardBuilders, PostsAndUpdatesNameTheirOwnerAndKeepTheirParameterOrder)
{
    ASSERT_TRUE(m_harness.IsReady());
    leaderboard::PostEntryOptions full;
    full.replace_score_if.Set(ReplaceScoreIf::Lower);
    full.display_name.Set("Ann & Bo");
    full.account.Set("x:1");
    full.credential.Set("x:1");
    full.expiration_date.Set("2027-01-01");
    full.expiration_duration.Set(0);
    full.attributes.Add("zone", webmoor::CustomArgument("b"));
    full.attributes.Add("clan", webmoor::CustomArgument(std::uint32_t{4}));
    leaderboard::PostEntryOptions me;
    me.account.Set("me");
    me.credential.Set("x:1");
    me.replace_score_if.Set(static_cast<ReplaceScoreIf>(9));
    leaderboard::PostEntryOptions unsetAccount;
    unsetAccount.credential.Set("x:1");
    const auto with = [](leaderboard::PostEntryOptions options, auto change) {
        change(options);
        return options;
    };
    leaderboard::UpdatingOptions update;
    update.credential.Set("x:1");
    update.replace_score_if.Set(ReplaceScoreIf::Higher);
    update.attributes.Add("a", webmoor::CustomArgument("1"));
    leaderboard::UpdatingOptions shadowing;
    shadowing.attributes.Add("credential", webmoor::CustomArgument("y:2"));
    Run({
        Row("every option", Post(0, full), "POST", "/leaderboards/asc/lb/x:1",
            {{"score", "42"},
             {"replace_score_if", "lower"},
             {"display_name", "Ann & Bo"},
             {"expiration_date", "2027-01-01"},
             {"expiration_duration", "0"},
             {"credential", "x:1"},
             {"clan", "4"},
             {"zone", "b"}}),
        Row("account me: no credential", Post(1, me), "POST", "/leaderboards/desc/lb/me",
            {{"score", "42"}, {"replace_score_if", "higher"}}),
        Row("account unset: no credential", Post(1, unsetAccount), "POST", "/leaderboards/desc/lb/me",
            {{"score", "42"}}),
        Row("an empty score is sent", Post(1, {}, ""), "POST", "/leaderboards/desc/lb/me", {{"score", ""}}),
        Row("short form",
            [this] { return m_api.PostEntry(m_at, "lb", "t%2Fk", 1, webmoor::CustomArgument("9")); }, "POST",
            "/leaderboards/desc/lb/me", {{"score", "9"}}),
        RefusedCase("an empty display name", Post(1, with(full, [](auto& o) { o.display_name.Set(""); }))),
        RefusedCase("an empty expiration date", Post(1, with(full, [](auto& o) { o.expiration_date.Set(""); }))),
        RefusedCase("an empty credential", Post(1, with(full, [](auto& o) { o.credential.Set(""); }))),
        RefusedCase("an empty account", Post(1, with(full, [](auto& o) { o.account.Set(""); }))),
        RefusedCase("an attribute named score",
                Post(1, with(full, [](auto& o) { o.attributes.Add("score", webmoor::CustomArgument("1")); }))),
        RefusedCase("an attribute named access_token",
                Post(1, with(full, [](auto& o) { o.attributes.Add("access_token", webmoor::CustomArgument("1")); }))),
        RefusedCase("an attribute without a name",
                Post(1, with(full, [](auto& o) { o.attributes.Add("", webmoor::CustomArgument("1")); }))),
        Row("update another account", Update("x:1", update), "POST", "/leaderboards/desc/lb/x:1",
            {{"score", "7"}, {"replace_score_if", "higher"}, {"credential", "x:1"}, {"a", "1"}}),
        Row("update me: never a credential", Update("me", update), "POST", "/leaderboards/desc/lb/me",
            {{"score", "7"}, {"replace_score_if", "higher"}, {"a", "1"}}),
        Row("update, short form",
            [this] { return m_api.Updating(m_at, "lb", "Me", "t%2Fk", 0, webmoor::CustomArgument("3")); }, "POST",
            "/leaderboards/asc/lb/Me", {{"score", "3"}}),
        RefusedCase("update an attribute named credential", Update("me", shadowing)),
        RefusedCase("update an empty account", Update("", update)),
    });
}

TEST(LeaderboardBuildersIdle, EveryBuilderChecksTheConnectionFirst)
{
    kolvanetest::ServiceBackend backend;
    BuilderHarness<api::Leaderboard> idle(backend, false);
    ASSERT_TRUE(idle.IsReady());
    api::Leaderboard& api = idle.GetApi();
    EXPECT_EQ(kErrorInvalidState, api.RetrieveTop(idle.Address(), "", "t", 1));
    EXPECT_EQ(kErrorInvalidState, api.Clear(idle.Address(), "lb", "t", 1));
    EXPECT_TRUE(backend.Wire().empty());
}

namespace {

class LeaderboardOperations : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        m_leaderboard = m_client.GetLeaderboard();
        ASSERT_TRUE(m_leaderboard.IsInitialized());
        // The token every request of the service carries.
        m_token = SentToken(m_leaderboard, [this] { return m_leaderboard.Retrieval("warmup", 1); });
        ASSERT_FALSE(m_token.empty());
    }
    void TearDown() override
    {
        m_leaderboard.Release();
        ServiceClient::TearDown();
    }

    WireCase Row(const char* name, std::function<Result()> call, const char* method,
                 std::vector<std::string> segments, Pairs parameters, const std::string& body)
    {
        WireCase row;
        row.name = name;
        row.call = std::move(call);
        row.method = method;
        row.segments = std::move(segments);
        row.parameters = {{"access_token", m_token}};
        row.parameters.insert(row.parameters.end(), parameters.begin(), parameters.end());
        row.body = body;
        return row;
    }

    Leaderboard m_leaderboard;
    std::string m_token;
};

} // namespace

// Every handle call reaches its builder with copies of its arguments, and the
// game's read of a list answer gives the page's entries in order.
TEST_F(LeaderboardOperations, EveryCallSendsItsArgumentsAndAListAnswerReads)
{
    const std::string page = kolvanetest::LeaderboardPage(3, 3);
    for (const char* path : {"/leaderboards/desc/kills", "/leaderboards/desc/kills/me/friends",
                             "/leaderboards/desc/kills/me", "/leaderboards/asc/kills/x:1"})
        m_backend.Script(path, JsonAnswer(page));
    leaderboard::RangeOptions range;
    range.limit.Set(10);
    leaderboard::RetrievalOptions around;
    around.account.Set("x:1");
    leaderboard::PostEntryOptions post;
    post.display_name.Set("d");
    leaderboard::UpdatingOptions update;
    update.credential.Set("c");
    const webmoor::CustomArgument score("5");
    const std::vector<std::string> top = {"leaderboards", "desc", "kills"};
    const std::vector<std::string> me = {"leaderboards", "desc", "kills", "me"};
    const std::vector<std::string> friends = {"leaderboards", "desc", "kills", "me", "friends"};
    const std::vector<std::string> other = {"leaderboards", "asc", "kills", "x:1"};
    std::vector<WireCase> cases = {
        Row("top", [&] { return m_leaderboard.RetrieveTop("kills", 1, range); }, "GET", top, {{"limit", "10"}}, page),
        Row("top, short", [&] { return m_leaderboard.RetrieveTop("kills", 1); }, "GET", top, {}, page),
        Row("friends", [&] { return m_leaderboard.RetrieveFriends("kills", 1, range); }, "GET", friends,
            {{"limit", "10"}}, page),
        Row("friends, short", [&] { return m_leaderboard.RetrieveFriends("kills", 1); }, "GET", friends, {}, page),
        Row("around", [&] { return m_leaderboard.RetrieveAround("kills", 1); }, "GET", me, {}, page),
        Row("around an account", [&] { return m_leaderboard.RetrieveAround("kills", 0, around); }, "GET", other, {},
            page),
        Row("retrieval", [&] { return m_leaderboard.Retrieval("kills", 1); }, "GET", top, {}, page),
        Row("retrieval of an account", [&] { return m_leaderboard.Retrieval("kills", 0, around); }, "GET", other, {},
            page),
        Row("post", [&] { return m_leaderboard.PostEntry("kills", 1, score, post); }, "POST", me,
            {{"score", "5"}, {"display_name", "d"}}, page),
        Row("post, short", [&] { return m_leaderboard.PostEntry("kills", 1, score); }, "POST", me, {{"score", "5"}},
            page),
        Row("update", [&] { return m_leaderboard.Updating("kills", "x:1", 0, score, update); }, "POST", other,
            {{"score", "5"}, {"credential", "c"}}, page),
        Row("update, short", [&] { return m_leaderboard.Updating("kills", "me", 1, score); }, "POST", me,
            {{"score", "5"}}, page),
    };
    WireCase refused;
    refused.name = "an empty name";
    refused.call = [this] { return m_leaderboard.RetrieveTop("", 1); };
    refused.launched = kErrorInvalidArgument;
    refused.lastError = kErrorInvalidArgument;
    cases.push_back(refused);
    kolvanetest::RunWireCases(m_backend, Frame(), m_leaderboard, cases);

    ASSERT_EQ(kSuccess, m_leaderboard.RetrieveTop("kills", 1, range));
    ASSERT_TRUE(Settle(m_leaderboard));
    std::string text;
    ASSERT_EQ(kSuccess, m_leaderboard.GetResponse(text));
    webmoor::Json::Value value;
    ASSERT_EQ(webmoor::kSuccess, webmoor::ParseJson(text, value));
    leaderboard::EntryPage read;
    ASSERT_EQ(kSuccess, leaderboard::ReadEntryPage(value, read));
    ASSERT_EQ(3u, read.entries.size());
    EXPECT_EQ("p:2", read.entries[2].credential);
    EXPECT_EQ(3u, read.entries[2].attributes.Size());

    Leaderboard empty;
    EXPECT_EQ(kErrorInvalidHandle, empty.RetrieveTop("kills", 1));
    EXPECT_EQ(kErrorInvalidHandle, empty.PostEntry("kills", 1, score));
}
