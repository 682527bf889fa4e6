#include <gtest/gtest.h>

#include <string>

#include "kolvane/SocialRecords.h"
#include "support/ParsedJson.h"
#include "webmoor/Json.h"

using namespace kolvane;
using kolvanetest::Parse;

namespace {

const char kOwner[] = R"({"credential":"t:o","name":"Olga","online":true})";

std::string GroupText(const std::string& tail)
{
    return R"({"id":"g1","name":"Clan","category":"c","membership":"open","member_count":4)" + tail + "}";
}

} // namespace

TEST(SocialRecords, AccountsAndAchievementsReadTheirTypesOnly)
{
    struct Case
    {
        const char* json;
        Result expected;
    };
    const Case accounts[] = {
        {R"({"credential":"t:a","name":"A","avatar":"u","online":false})", kSuccess},
        {R"({"credential":"t:a","name":"A","avatar":null,"online":true})", kSuccess},
        {R"({"credential":"t:a","name":"A","online":1})", kErrorInvalidArgument},
        {R"({"credential":"t:a","name":"A","avatar":5,"online":true})", kErrorInvalidArgument},
        {R"({"credential":"t:a","online":true})", kErrorInvalidArgument},
        {R"({"credential":null,"name":"A","online":true})", kErrorInvalidState},
        {"null", kErrorInvalidState},
        {"[1]", kErrorInvalidState},
    };
    for (const Case& c : accounts) {
        SCOPED_TRACE(c.json);
        social::Account account;
        EXPECT_EQ(c.expected, social::ReadAccount(Parse(c.json), account));
    }

    social::Account account;
    ASSERT_EQ(kSuccess, social::ReadAccount(Parse(R"({"credential":"t:a","name":"A","avatar":null,"online":true})"),
                                            account));
    EXPECT_EQ("t:a", account.credential);
    EXPECT_EQ("A", account.name);
    EXPECT_FALSE(account.avatar.isSet);
    EXPECT_TRUE(account.online);

    // A failure keeps what was read before it and leaves the rest alone.
    social::Account partial;
    partial.online = true;
    EXPECT_EQ(kErrorInvalidArgument,
              social::ReadAccount(Parse(R"({"credential":"t:b","name":"B","online":1})"), partial));
    EXPECT_EQ("B", partial.name);
    EXPECT_TRUE(partial.online);

    social::Achievement achievement;
    EXPECT_EQ(kErrorInvalidArgument,
              social::ReadAchievement(Parse(R"({"trophy_id":"t","date":"d","count":"3"})"), achievement));
    EXPECT_EQ(0, achievement.count);
    ASSERT_EQ(kSuccess, social::ReadAchievement(Parse(R"({"trophy_id":"t","date":"2026-01-02","count":3})"),
                                                achievement));
    EXPECT_EQ("t", achievement.trophyId);
    EXPECT_EQ("2026-01-02", achievement.date);
    EXPECT_EQ(3, achievement.count);
    EXPECT_EQ(kErrorInvalidArgument,
              social::ReadAchievement(Parse(R"({"trophy_id":"t","date":"d","count":1.5})"), achievement));
}

TEST(SocialRecords, GroupsReadInOrderAndStopAtTheFirstFailure)
{
    social::Group group;
    ASSERT_EQ(kSuccess, social::ReadGroup(Parse(GroupText(std::string(R"(,"owner":)") + kOwner)), group));
    EXPECT_EQ("g1", group.id);
    EXPECT_EQ("c", group.category.value);
    EXPECT_EQ("open", group.membership);
    EXPECT_EQ(4, group.memberCount);
    EXPECT_FALSE(group.memberLimit.isSet);
    EXPECT_EQ("Olga", group.owner.name);
    EXPECT_FALSE(group.description.isSet);

    social::Group full;
    ASSERT_EQ(kSuccess,
              social::ReadGroup(
                  Parse(GroupText(std::string(R"(,"member_limit":5,"description":"d","owner":)") + kOwner)), full));
    EXPECT_EQ(5u, full.memberLimit.value);
    EXPECT_EQ("d", full.description.value);

    struct Case
    {
        const char* name;
        std::string json;
        Result expected;
    };
    const Case failures[] = {
        {"a limit as text", GroupText(R"(,"member_limit":"5","owner":{})"), kErrorInvalidArgument},
        {"no owner", GroupText(""), kErrorInvalidArgument},
        {"a null owner", GroupText(R"(,"owner":null)"), kErrorInvalidState},
        {"an owner that is no object", GroupText(R"(,"owner":"o")"), kErrorInvalidState},
        {"a count as text", R"({"id":"g","name":"n","membership":"open","member_count":"4"})", kErrorInvalidArgument},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        social::Group target;
        EXPECT_EQ(c.expected, social::ReadGroup(Parse(c.json), target));
    }

    // An owner without "online": everything before the owner is read, the
    // owner and what follows are left as they were.
    social::Group stale;
    stale.owner.name = "old";
    stale.description.Set("old");
    EXPECT_EQ(kErrorInvalidArgument,
              social::ReadGroup(Parse(GroupText(R"(,"member_limit":7,"owner":{"credential":"c","name":"N"})")),
                                stale));
    EXPECT_EQ("g1", stale.id);
    EXPECT_EQ("Clan", stale.name);
    EXPECT_EQ("c", stale.category.value);
    EXPECT_EQ("open", stale.membership);
    EXPECT_EQ(4, stale.memberCount);
    EXPECT_EQ(7u, stale.memberLimit.value);
    EXPECT_EQ("old", stale.owner.name);
    EXPECT_EQ("old", stale.description.value);
}

TEST(SocialRecords, RequestsNeedTheirRequesterAndReadAGroupWhole)
{
    const std::string head = R"({"id":"r1","creation":"now","type":"connection_approval","requester":)";
    social::SocialRequest request;
    ASSERT_EQ(kSuccess, social::ReadSocialRequest(request, Parse(head + kOwner + R"(,"group":null})")));
    EXPECT_EQ("r1", request.id);
    EXPECT_EQ("connection_approval", request.type);
    EXPECT_EQ("t:o", request.requester.credential);
    EXPECT_FALSE(request.connection_type.isSet);
    EXPECT_FALSE(request.group.isSet);
    EXPECT_EQ("", request.group.value.id);

    social::SocialRequest grouped;
    const std::string group = GroupText(std::string(R"(,"owner":)") + kOwner);
    ASSERT_EQ(kSuccess, social::ReadSocialRequest(
                            grouped, Parse(head + kOwner + R"(,"connection_type":"friend","group":)" + group + "}")));
    EXPECT_EQ("friend", grouped.connection_type.value);
    ASSERT_TRUE(grouped.group.isSet);
    EXPECT_EQ("Clan", grouped.group.value.name);

    struct Case
    {
        const char* name;
        std::string json;
        Result expected;
    };
    const Case failures[] = {
        {"no requester", R"({"id":"r","creation":"c","type":"t"})", kErrorInvalidArgument},
        {"a null requester", R"({"id":"r","creation":"c","type":"t","requester":null})", kErrorInvalidState},
        {"a requester that is no object", R"({"id":"r","creation":"c","type":"t","requester":[]})",
         kErrorInvalidState},
        {"a connection type as number", head + kOwner + R"(,"connection_type":1})", kErrorInvalidArgument},
        {"a failing group", head + kOwner + R"(,"group":{"id":"g","name":"n","membership":"open"}})",
         kErrorInvalidArgument},
        {"a group that is no object", head + kOwner + R"(,"group":3})", kErrorInvalidState},
        {"no object", "\"r\"", kErrorInvalidState},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        social::SocialRequest target;
        EXPECT_EQ(c.expected, social::ReadSocialRequest(target, Parse(c.json)));
        EXPECT_FALSE(target.group.isSet);
        EXPECT_EQ("", target.group.value.id);
    }
}

TEST(SocialRecords, RecordMembersReplaceTheirTargetOnlyWhenReadWhole)
{
    social::Account account;
    account.name = "old";
    const webmoor::Json::Value holder = Parse(R"({"a":{"credential":"c","name":"new"},"b":null})");
    EXPECT_EQ(kErrorInvalidArgument, ReadAccountMember(holder, {"a", &account}));
    EXPECT_EQ("old", account.name);
    EXPECT_EQ(kErrorInvalidState, ReadAccountMember(holder, {"b", &account}));
    EXPECT_EQ(kErrorInvalidArgument, ReadAccountMember(holder, {"c", &account}));
    EXPECT_EQ(kErrorInvalidState, ReadAccountMember(Parse("[]"), {"a", &account}));

    social::Group group;
    const webmoor::Json::Value groups = Parse(R"({"g":)" + GroupText(std::string(R"(,"owner":)") + kOwner) + "}");
    ASSERT_EQ(kSuccess, ReadGroupMember(groups, {"g", &group}));
    EXPECT_EQ("g1", group.id);
    EXPECT_EQ("Olga", group.owner.name);
}
