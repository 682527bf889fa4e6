#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Enumerations.h"
#include "kolvane/MemberReaders.h"
#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "webmoor/CustomAttributeList.h"
#include "webmoor/Json.h"

// The social service's call options and the records of its answers. Every
// option is sent only when set; the readers follow the member readers' rules
// (MemberReaders.h), read members in their record's order and stop at the
// first failure with its code, the members before it keeping their new values.
namespace kolvane {
namespace social {

// Custom attributes of a group call, in name order; each one is sent as the
// parameter "_" + name.
using AttributeMap = webmoor::CustomAttributeList;

// The short description of an account that other answers carry.
struct Account
{
    std::string credential;
    std::string name;
    Optional<std::string> avatar;
    bool online = false;
};

// One entry of an account's achievement (trophy) list.
struct Achievement
{
    std::string trophyId;
    // As the service sends it.
    std::string date;
    std::int32_t count = 0;
};

// The profile members to change; the service keeps the others.
struct ProfileUpdate
{
    Optional<std::string> name;
    Optional<std::string> language;
    Optional<std::string> country;
};

struct ConnectionListOptions
{
    Optional<std::uint32_t> limit;
    Optional<std::uint32_t> offset;
    Optional<GameFilter> game;
    Optional<std::uint32_t> seconds_since_last_login;
    Optional<OnlineFilter> online;
};

struct ConnectionCountOptions
{
    Optional<GameFilter> game;
    Optional<std::uint32_t> seconds_since_last_login;
    Optional<OnlineFilter> online;
};

struct RequestListOptions
{
    Optional<std::uint32_t> limit;
    Optional<std::uint32_t> offset;
    Optional<RequestStatus> status;
    Optional<std::string> request_type;
};

struct SentRequestListOptions
{
    Optional<std::uint32_t> limit;
    Optional<std::uint32_t> offset;
    Optional<std::string> request_type;
};

struct GroupCreateOptions
{
    Optional<std::string> description;
    Optional<std::uint32_t> memberLimit;
    Optional<std::string> groupId;
    Optional<GroupMembership> membership;
    AttributeMap attributes;
};

struct GroupUpdateOptions
{
    Optional<std::string> name;
    Optional<std::string> category;
    Optional<std::string> description;
    Optional<std::uint32_t> memberLimit;
    Optional<GroupMembership> membership;
    AttributeMap attributes;
};

struct GroupSearchOptions
{
    Optional<std::string> category;
    Optional<std::string> keywords;
    Optional<std::uint32_t> limit;
    Optional<std::uint32_t> offset;
};

struct MemberListOptions
{
    Optional<std::uint32_t> limit;
    Optional<std::uint32_t> offset;
};

struct Group
{
    std::string id;
    std::string name;
    Optional<std::string> category;
    // As the service sends it ("open", "owner_approved", "member_approved").
    std::string membership;
    std::int32_t memberCount = 0;
    Optional<std::uint32_t> memberLimit;
    Account owner;
    Optional<std::string> description;
};

// A pending proposal between two accounts, such as a connection waiting for
// approval.
struct SocialRequest
{
    std::string id;
    std::string creation;
    std::string type;
    Account requester;
    Optional<std::string> connection_type;
    Optional<Group> group;
};

// "credential", "name" (texts), "avatar" (optional text), "online" (a JSON
// boolean only).
Result ReadAccount(const webmoor::Json::Value& object, Account& out);
// "trophy_id", "date" (texts), "count" (a JSON integer).
Result ReadAchievement(const webmoor::Json::Value& object, Achievement& out);
// "id", "name", "category" (optional), "membership", "member_count",
// "member_limit" (optional), "owner" (an account, replaced only when it reads
// whole), "description" (optional).
Result ReadGroup(const webmoor::Json::Value& object, Group& out);
// "id", "creation", "type", "requester" (an account: 0x80000002 when absent,
// 0x80000003 when null or not an object), "connection_type" (optional), "group"
// (optional: absent or null leaves it alone; a group that does not read whole
// gives its code and the record's group stays as it was).
Result ReadSocialRequest(SocialRequest& out, const webmoor::Json::Value& object);

} // namespace social

// A member that holds an account or a group, read by its record's reader; the
// target changes only when the whole record was read.
Result ReadAccountMember(const webmoor::Json::Value& object, const MemberBinding<social::Account>& binding);
Result ReadGroupMember(const webmoor::Json::Value& object, const MemberBinding<social::Group>& binding);

} // namespace kolvane
