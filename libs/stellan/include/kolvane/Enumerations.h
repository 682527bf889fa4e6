#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/Optional.h"

// The enumerations that the backend operations write as fixed texts, their
// text functions and the two list and optional text helpers. Every text
// function is total: a value outside its table gives "" (the leaderboard's
// score rule gives "higher" for every value but 0). Builders refuse an empty
// text that would land in a path, so an out-of-table value never names
// another resource.
namespace kolvane {

namespace social {

enum class EventStatus : std::uint32_t
{
    Unstarted = 0,
    Started = 1,
    Ended = 2,
};

// One enumerator each; every value writes the same text.
enum class TournamentType : std::uint32_t
{
    AwardByRank = 0,
};

enum class RequestStatus : std::uint32_t
{
    Rejected = 0,
};

enum class OnlineFilter : std::uint32_t
{
    Online = 0,
};

enum class GameFilter : std::uint32_t
{
    MyGame = 0,
};

enum class GroupMembership : std::uint32_t
{
    Open = 0,
    OwnerApproved = 1,
    MemberApproved = 2,
};

enum class WallSortType : std::uint32_t
{
    Chronological = 0,
    Popularity = 1,
};

enum class WallTargetType : std::uint32_t
{
    Group = 0,
    Account = 1,
    Event = 2,
    GameObject = 3,
};

enum class ImportType : std::uint32_t
{
    Profile = 0,
    Friends = 1,
};

enum class ConnectionType : std::uint32_t
{
    Friend = 0,
    Neighbor = 1,
};

std::string ToString(EventStatus value);
std::string ToString(TournamentType value);
std::string ToString(RequestStatus value);
std::string ToString(OnlineFilter value);
std::string ToString(GameFilter value);
std::string ToString(GroupMembership value);
std::string ToString(WallSortType value);
std::string ToString(WallTargetType value);
std::string ToString(ImportType value);
std::string ToString(ConnectionType value);

} // namespace social

namespace messaging {

enum class Transport : std::uint32_t
{
    C2dm = 0,
    Gcm = 1,
    Apns = 2,
    Inbox = 3,
    Secured = 4,
};

std::string ToString(Transport value);

} // namespace messaging

namespace leaderboard {

enum class ReplaceScoreIf : std::uint32_t
{
    Lower = 0,
    Higher = 1,
};

// "lower" for 0, "higher" for every other value.
std::string ToString(ReplaceScoreIf value);

} // namespace leaderboard

// The elements in order with "," between them; "" for an empty list.
std::string JoinList(const std::vector<std::string>& values);
// The stored string whatever the set flag.
std::string ValueOf(const Optional<std::string>& value);

} // namespace kolvane
