#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/Enumerations.h"
#include "kolvane/MemberReaders.h"
#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "kolvane/SocialRecords.h"
#include "webmoor/Json.h"

// The social service's walls, events and tournaments: the options of their
// calls and the records of their answers. The readers follow the member
// readers' rules (MemberReaders.h), read members in their record's order and
// stop at the first failure with its code, the members before it keeping
// their new values. Nested records (event, tournament, award, gift) are read
// through this fixed nesting only.
namespace kolvane {
namespace social {

struct WallPostOptions
{
    Optional<WallSortType> sortType;
    Optional<std::string> activityType;
};

struct EventCreateOptions
{
    Optional<std::string> groupId;
    AttributeMap attributes;
};

struct EventUpdateOptions
{
    Optional<std::string> name;
    Optional<std::string> description;
    Optional<std::string> category;
    Optional<std::string> startDate;
    Optional<std::string> endDate;
    Optional<std::string> groupId;
    AttributeMap attributes;
};

struct EventSearchOptions
{
    Optional<std::string> category;
    Optional<EventStatus> status;
    Optional<std::string> keywords;
    Optional<std::uint32_t> limit;
    Optional<std::uint32_t> offset;
};

struct Gift
{
    std::string name;
    std::string value;
};

// The gifts handed to the ranks from startRank to endRank. A rank interval
// shorter than two leaves the bounds it does not hold at 0.
struct Award
{
    std::vector<Gift> gifts;
    std::uint32_t startRank = 0;
    std::uint32_t endRank = 0;
};

struct TournamentLeaderboard
{
    std::string name;
    // As the service sends it.
    std::string order;
};

struct TournamentInfo
{
    // As the service sends it ("award_by_rank").
    std::string type;
    Optional<TournamentLeaderboard> leaderboard;
    std::vector<Award> awards;
};

struct Event
{
    std::string id;
    std::string name;
    Optional<std::string> description;
    std::string category;
    // The dates as the service sends them.
    std::string startDate;
    std::string endDate;
    Account owner;
    // As the service sends it ("unstarted", "started", "ended").
    Optional<std::string> status;
    Group attendees;
    Optional<TournamentInfo> tournament;
    // Every other member that is not null, by name; a member read again
    // replaces the value held.
    AttributeMap attributes;
};

// "id", "name", "description" (optional), "category", "start_date",
// "end_date", "owner" (an account), "status" (optional), "attendees" (a
// group), "tournament" (optional: absent or null leaves it as it was), then
// the attributes.
Result ReadEvent(const webmoor::Json::Value& object, Event& out);
// "type", "leaderboard" (optional), "awards" (a list).
Result ReadTournamentInfo(const webmoor::Json::Value& object, TournamentInfo& out);
// "name", "order".
Result ReadTournamentLeaderboard(const webmoor::Json::Value& object, TournamentLeaderboard& out);
// "gifts" (a list), "rank_interval" (up to two integers).
Result ReadAward(const webmoor::Json::Value& object, Award& out);
// "name", "value".
Result ReadGift(const webmoor::Json::Value& object, Gift& out);

} // namespace social

Result ReadOptionalTournamentMember(const webmoor::Json::Value& object,
                                    const MemberBinding<Optional<social::TournamentInfo>>& binding);
Result ReadOptionalTournamentLeaderboardMember(const webmoor::Json::Value& object,
                                               const MemberBinding<Optional<social::TournamentLeaderboard>>& binding);
Result ReadAwardListMember(const webmoor::Json::Value& object, const MemberBinding<std::vector<social::Award>>& binding);
Result ReadGiftListMember(const webmoor::Json::Value& object, const MemberBinding<std::vector<social::Gift>>& binding);
// The member (required: 0x80000003 when the container is not an object,
// 0x80000002 when it is absent) through ReadUnsignedPair.
Result ReadUnsignedPairMember(const webmoor::Json::Value& object, const std::string& key, std::uint32_t& first,
                              std::uint32_t& second);

} // namespace kolvane
