#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/Services.h"
#include "kolvane/api/Social.h"
#include "support/BuilderHarness.h"
#include "support/ServiceClient.h"
#include "support/WireCase.h"

using namespace kolvane;
using kolvanetest::BuilderHarness;
using kolvanetest::JsonAnswer;
using kolvanetest::Refused;
using kolvanetest::Sent;
using kolvanetest::WireCase;
using kolvanetest::WireRecord;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const social::ConnectionType kFriend = social::ConnectionType::Friend;
const social::ConnectionType kNeighbor = social::ConnectionType::Neighbor;

template <typename T>
Optional<T> Set(const T& value)
{
    return Optional<T>(value);
}

class SocialOperations : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        m_social = m_client.GetSocial();
        ASSERT_TRUE(m_social.IsInitialized());
        // The game's friend list: the first call also brings the token.
        m_backend.Script("/accounts/me/connections/friend", JsonAnswer("[]"));
        ASSERT_EQ(kSuccess, m_social.ListConnections(kFriend));
        ASSERT_TRUE(Settle(m_social));
        ASSERT_EQ(kSuccess, m_social.GetLastError());
        const std::vector<WireRecord> wire = m_backend.Wire();
        ASSERT_EQ(1u, wire.size());
        EXPECT_EQ("GET", wire[0].method);
        EXPECT_EQ((std::vector<std::string>{"accounts", "me", "connections", "friend"}), wire[0].segments);
        ASSERT_EQ(1u, wire[0].parameters.size());
        EXPECT_EQ("access_token", wire[0].parameters[0].key);
        m_token = wire[0].parameters[0].value;
        EXPECT_EQ("t/k", m_token.substr(0, 3));
    }
    void TearDown() override
    {
        m_social.Release();
        ServiceClient::TearDown();
    }

    void Run(const std::vector<WireCase>& cases) { kolvanetest::RunWireCases(m_backend, Frame(), m_social, cases); }
    // The access token, then the call's own parameters.
    Pairs With(Pairs parameters) const
    {
        parameters.insert(parameters.begin(), {"access_token", m_token});
        return parameters;
    }

    Social m_social;
    std::string m_token;
};

} // namespace

TEST_F(SocialOperations, ProfilesAndAchievements)
{
    social::ProfileUpdate nameOnly;
    nameOnly.name.Set("N");
    social::ProfileUpdate emptyLanguage = nameOnly;
    emptyLanguage.language.Set("");
    social::ProfileUpdate every = nameOnly;
    every.language.Set("de");
    every.country.Set("AT");
    Run({
        Sent("a profile", [this] { return m_social.GetProfile("a"); }, "GET", "/accounts/a", With({})),
        Sent("an update of nothing", [this] { return m_social.UpdateProfile({}); }, "POST", "/accounts/me",
             With({})),
        Sent("an update of every member", [this, every] { return m_social.UpdateProfile(every); }, "POST",
             "/accounts/me", With({{"name", "N"}, {"language", "de"}, {"country", "AT"}})),
        Refused("an empty language after a name",
                [this, emptyLanguage] { return m_social.UpdateProfile(emptyLanguage); }),
        Sent("an empty status line", [this] { return m_social.UpdateStatusLine(""); }, "POST",
             "/accounts/me/status_line", With({{"status_line", ""}})),
        Sent("achievements of any game", [this] { return m_social.ListAchievements("a"); }, "GET",
             "/accounts/a/trophies", With({})),
        Sent("achievements of this game",
             [this] { return m_social.ListAchievements("a", Set(social::GameFilter::MyGame)); }, "GET",
             "/accounts/a/trophies", With({{"game", "mygame"}})),
        Sent("the game filter unset", [this] { return m_social.ListAchievements("a", {}); }, "GET",
             "/accounts/a/trophies", With({})),
        Sent("an achievement", [this] { return m_social.RecordAchievement("t:a b", "tr&1"); }, "POST",
             "/accounts/t:a%20b/trophies", With({{"trophy_id", "tr&1"}})),
        Refused("no account", [this] { return m_social.GetProfile(""); }),
        Refused("the parent of an account", [this] { return m_social.ListAchievements(".."); }),
    });
}

TEST_F(SocialOperations, Connections)
{
    social::ConnectionListOptions game;
    game.game.Set(static_cast<social::GameFilter>(5));
    social::ConnectionListOptions all;
    all.limit.Set(10);
    all.offset.Set(0);
    all.game.Set(social::GameFilter::MyGame);
    all.seconds_since_last_login.Set(3600);
    all.online.Set(static_cast<social::OnlineFilter>(2));
    social::ConnectionCountOptions count;
    count.game.Set(social::GameFilter::MyGame);
    count.seconds_since_last_login.Set(60);
    count.online.Set(social::OnlineFilter::Online);
    constexpr auto other = static_cast<social::ConnectionType>(2);
    Run({
        Sent("friends with the game", [this, game] { return m_social.ListConnections(kFriend, game); }, "GET",
             "/accounts/me/connections/friend", With({{"game", "mygame"}})),
        Sent("every list option", [this, all] { return m_social.ListConnections(kFriend, all); }, "GET",
             "/accounts/me/connections/friend",
             With({{"limit", "10"}, {"offset", "0"}, {"seconds_since_last_login", "3600"}, {"game", "mygame"},
                   {"online", "true"}})),
        Sent("a count of everything", [this, count] { return m_social.GetConnectionsCount(kNeighbor, count); },
             "GET", "/accounts/me/connections/neighbor/count",
             With({{"seconds_since_last_login", "60"}, {"game", "mygame"}, {"online", "true"}})),
        Sent("a plain count", [this] { return m_social.GetConnectionsCount(kFriend); }, "GET",
             "/accounts/me/connections/friend/count", With({})),
        Sent("a neighbour deleted", [this] { return m_social.DeleteConnection(kNeighbor, "C"); }, "POST",
             "/accounts/me/connections/neighbor/C/delete", With({})),
        Sent("a friend added", [this] { return m_social.AddConnection(kFriend, "t:C"); }, "POST",
             "/accounts/me/connections/friend", With({{"target_credential", "t:C"}})),
        Sent("an empty credential is a value", [this] { return m_social.AddConnection(kFriend, ""); }, "POST",
             "/accounts/me/connections/friend", With({{"target_credential", ""}})),
        Sent("a connection looked up", [this] { return m_social.ConnectionExists(kFriend, "a/b"); }, "GET",
             "/accounts/me/connections/friend/a%2Fb", With({})),
        Refused("a type without a text", [this] { return m_social.AddConnection(other, "C"); }),
        Refused("a type without a text, listed", [this] { return m_social.ListConnections(other); }),
        Refused("an empty credential deleted", [this] { return m_social.DeleteConnection(kFriend, ""); }),
        Refused("an empty credential looked up", [this] { return m_social.ConnectionExists(kFriend, ""); }),
        Refused("the current connection", [this] { return m_social.DeleteConnection(kFriend, "."); }),
    });
}

TEST_F(SocialOperations, RequestsAndImports)
{
    social::RequestListOptions approvals;
    approvals.request_type.Set("connection_approval");
    social::RequestListOptions rejected;
    rejected.status.Set(static_cast<social::RequestStatus>(9));
    social::RequestListOptions all = approvals;
    all.limit.Set(5);
    all.offset.Set(1);
    all.status.Set(social::RequestStatus::Rejected);
    social::SentRequestListOptions sent;
    sent.limit.Set(2);
    sent.request_type.Set("x");
    social::SentRequestListOptions emptyType;
    emptyType.request_type.Set("");
    Run({
        Sent("the game's pending friends", [this, approvals] { return m_social.ListRequests(approvals); }, "GET",
             "/accounts/me/requests", With({{"request_type", "connection_approval"}})),
        Sent("any status is rejected", [this, rejected] { return m_social.ListRequests(rejected); }, "GET",
             "/accounts/me/requests", With({{"status", "rejected"}})),
        Sent("every request option", [this, all] { return m_social.ListRequests(all); }, "GET",
             "/accounts/me/requests",
             With({{"limit", "5"}, {"offset", "1"}, {"status", "rejected"}, {"request_type", "connection_approval"}})),
        Sent("every request", [this] { return m_social.ListRequests(); }, "GET", "/accounts/me/requests", With({})),
        Sent("sent requests", [this, sent] { return m_social.ListSentRequests(sent); }, "GET",
             "/accounts/me/requests/sent", With({{"limit", "2"}, {"request_type", "x"}})),
        Sent("every sent request", [this] { return m_social.ListSentRequests(); }, "GET",
             "/accounts/me/requests/sent", With({})),
        Refused("an empty request type", [this, emptyType] { return m_social.ListSentRequests(emptyType); }),
        Sent("accepted", [this] { return m_social.AcceptRequest("R"); }, "POST", "/accounts/me/requests/R/accept",
             With({})),
        Sent("rejected", [this] { return m_social.RejectRequest("R"); }, "POST", "/accounts/me/requests/R/reject",
             With({})),
        Sent("ignored", [this] { return m_social.IgnoreRequest("R"); }, "POST", "/accounts/me/requests/R/ignore",
             With({})),
        Sent("cancelled", [this] { return m_social.CancelSentRequest("R"); }, "POST",
             "/accounts/me/requests/sent/R/cancel", With({})),
        Refused("an empty request id", [this] { return m_social.AcceptRequest(""); }),
        Refused("an empty sent request id", [this] { return m_social.CancelSentRequest(""); }),
        Sent("an import", [this] { return m_social.Import("fb:u", "s&=t"); }, "POST", "/accounts/me/import",
             With({{"from_credential", "fb:u"}, {"secret", "s&=t"}})),
        Sent("an import of friends", [this] { return m_social.Import("fb:u", "s", Set(social::ImportType::Friends)); },
             "POST", "/accounts/me/import/friends", With({{"from_credential", "fb:u"}, {"secret", "s"}})),
        Sent("an import of nothing named", [this] { return m_social.Import("fb:u", "s", {}); }, "POST",
             "/accounts/me/import", With({{"from_credential", "fb:u"}, {"secret", "s"}})),
        Refused("an import type without a text",
                [this] { return m_social.Import("fb:u", "s", Set(static_cast<social::ImportType>(5))); }),
        Sent("friends imported", [this] { return m_social.ImportFriends(kFriend, "fb:u", ""); }, "POST",
             "/accounts/me/connections/friend/import", With({{"from_credential", "fb:u"}, {"secret", ""}})),
    });
}

TEST_F(SocialOperations, GroupsAndMembers)
{
    social::GroupCreateOptions create;
    create.description.Set("d");
    create.memberLimit.Set(8);
    create.groupId.Set("g-9");
    create.membership.Set(social::GroupMembership::OwnerApproved);
    create.attributes.Add("rank", webmoor::CustomArgument("3"));
    create.attributes.Add("data", webmoor::CustomArgument(R"({"k":1})", webmoor::CustomArgument::kJson));
    social::GroupUpdateOptions badDescription;
    badDescription.name.Set("n");
    badDescription.category.Set("c");
    badDescription.description.Set("");
    social::GroupUpdateOptions update;
    update.category.Set("c");
    update.memberLimit.Set(0);
    update.membership.Set(static_cast<social::GroupMembership>(3));
    update.attributes.Add("a&b=c", webmoor::CustomArgument(std::uint32_t{7}));
    social::GroupSearchOptions search;
    search.keywords.Set("red team");
    search.limit.Set(0);
    social::MemberListOptions page;
    page.offset.Set(20);
    Run({
        Sent("a group without a category", [this] { return m_social.CreateGroup("Clan", ""); }, "POST", "/groups",
             With({{"name", "Clan"}, {"category", ""}})),
        Sent("a group with every option", [this, create] { return m_social.CreateGroup("Clan", "c", create); },
             "POST", "/groups",
             With({{"name", "Clan"}, {"category", "c"}, {"description", "d"}, {"member_limit", "8"},
                   {"group_id", "g-9"}, {"membership", "owner_approved"}, {"_data", R"(_json_:{"k":1})"},
                   {"_rank", "3"}})),
        Sent("an update of nothing", [this] { return m_social.UpdateGroup("g", {}); }, "POST", "/groups/g",
             With({})),
        Sent("an update", [this, update] { return m_social.UpdateGroup("g", update); }, "POST", "/groups/g",
             With({{"category", "c"}, {"member_limit", "0"}, {"membership", ""}, {"_a&b=c", "7"}})),
        Refused("an empty description", [this, badDescription] { return m_social.UpdateGroup("g", badDescription); }),
        Sent("a group deleted", [this] { return m_social.DeleteGroup("g1"); }, "POST", "/groups/g1/delete",
             With({})),
        Sent("a group shown", [this] { return m_social.ShowGroup("g1"); }, "GET", "/groups/g1", With({})),
        Sent("a search", [this, search] { return m_social.SearchGroups(search); }, "GET", "/groups",
             With({{"keywords", "red team"}, {"limit", "0"}})),
        Sent("a member added", [this] { return m_social.AddMember("g1", ""); }, "POST", "/groups/g1/members",
             With({{"credential", ""}})),
        Sent("a member checked", [this] { return m_social.MemberCheck("g1", "c1"); }, "GET",
             "/groups/g1/members/c1", With({})),
        Sent("a member deleted", [this] { return m_social.DeleteMember("g1", "c1"); }, "POST",
             "/groups/g1/members/c1/delete", With({})),
        Sent("members", [this] { return m_social.ListMembers("g1"); }, "GET", "/groups/g1/members", With({})),
        Sent("a page of members", [this, page] { return m_social.ListMembers("g1", page); }, "GET",
             "/groups/g1/members", With({{"offset", "20"}})),
        // Would delete the group itself once the dot segment is removed.
        Refused("the parent of a member", [this] { return m_social.DeleteMember("g1", ".."); }),
        Refused("no group", [this] { return m_social.ShowGroup(""); }),
    });
    Social empty;
    EXPECT_EQ(kErrorInvalidHandle, empty.ShowGroup("g"));
    EXPECT_EQ(kErrorInvalidHandle, empty.ListConnections(kFriend));
    EXPECT_EQ(kErrorInvalidHandle, empty.ImportFriends(kFriend, "a", "b"));
}

// The call object alone: the state check, the short forms no request uses, and
// the bytes of encoded paths and keys.
TEST(SocialBuilders, ShortFormsAndEncodedBytes)
{
    kolvanetest::ServiceBackend backend;
    BuilderHarness<api::Social> idle(backend, false);
    ASSERT_TRUE(idle.IsReady());
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().ShowGroup(idle.Address(), "t", "g"));
    EXPECT_EQ(kErrorInvalidState, idle.GetApi().ListRequests(idle.Address(), "t"));

    BuilderHarness<api::Social> harness(backend);
    ASSERT_TRUE(harness.IsReady());
    api::Social& api = harness.GetApi();
    const std::string at = harness.Address();
    social::GroupUpdateOptions keyed;
    keyed.attributes.Add("a&b=c", webmoor::CustomArgument("x y"));
    struct Case
    {
        const char* name;
        std::function<Result()> call;
        std::string method;
        // The raw target and the raw form body's pairs, byte for byte.
        std::string target;
        std::vector<std::pair<std::string, std::string>> raw;
    };
    const Case cases[] = {
        {"achievements, short form", [&] { return api.ListAchievements(at, "t%2Fk", "a"); }, "GET",
         "/accounts/a/trophies?access_token=t%2Fk", {{"access_token", "t%2Fk"}}},
        {"connections, short form", [&] { return api.ListConnections(at, "t", kNeighbor); }, "GET",
         "/accounts/me/connections/neighbor?access_token=t", {{"access_token", "t"}}},
        {"requests, short form", [&] { return api.ListRequests(at, "t"); }, "GET",
         "/accounts/me/requests?access_token=t", {{"access_token", "t"}}},
        {"sent requests, short form", [&] { return api.ListSentRequests(at, "t"); }, "GET",
         "/accounts/me/requests/sent?access_token=t", {{"access_token", "t"}}},
        {"an import, short form", [&] { return api.Import(at, "t", "f:u", "p w"); }, "POST", "/accounts/me/import",
         {{"access_token", "t"}, {"from_credential", "f%3Au"}, {"secret", "p%20w"}}},
        {"a group, short form", [&] { return api.CreateGroup(at, "t", "A+B", ""); }, "POST", "/groups",
         {{"access_token", "t"}, {"name", "A%2BB"}, {"category", ""}}},
        {"members, short form", [&] { return api.ListMembers(at, "t", "g 1/x"); }, "GET",
         "/groups/g%201%2Fx/members?access_token=t", {{"access_token", "t"}}},
        {"an attribute's name is one key", [&] { return api.UpdateGroup(at, "t", "g:1@h", keyed); }, "POST",
         "/groups/g:1@h", {{"access_token", "t"}, {"_a%26b%3Dc", "x%20y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireRecord sent;
        ASSERT_EQ(kSuccess, harness.Run(c.call, sent));
        EXPECT_EQ(c.method, sent.method);
        EXPECT_EQ(c.target, sent.target);
        std::vector<std::pair<std::string, std::string>> raw;
        for (const kolvanetest::WireParameter& parameter : sent.parameters)
            raw.emplace_back(parameter.rawKey, parameter.rawValue);
        EXPECT_EQ(c.raw, raw);
    }
    const std::size_t before = backend.Wire().size();
    EXPECT_EQ(kErrorInvalidArgument, api.MemberCheck(at, "t", "g1", ".."));
    EXPECT_EQ(kErrorInvalidArgument, api.GetConnectionsCount(at, "t", static_cast<social::ConnectionType>(7)));
    EXPECT_EQ(kErrorInvalidArgument, api.RejectRequest(at, "t", "."));
    EXPECT_EQ(before, backend.Wire().size());
}
