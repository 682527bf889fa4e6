#include "kolvane/Enumerations.h"

#include <cstddef>
#include <iterator>

namespace kolvane {

namespace {

// The text of a value in a table indexed by value; "" past its end.
template <std::size_t N>
std::string FromTable(const char* const (&table)[N], std::uint32_t value)
{
    return value < N ? std::string(table[value]) : std::string();
}

} // namespace

namespace social {

std::string ToString(EventStatus value)
{
    static const char* const kTexts[] = {"unstarted", "started", "ended"};
    return FromTable(kTexts, static_cast<std::uint32_t>(value));
}

std::string ToString(TournamentType) { return "award_by_rank"; }
std::string ToString(RequestStatus) { return "rejected"; }
std::string ToString(OnlineFilter) { return "true"; }
std::string ToString(GameFilter) { return "mygame"; }

std::string ToString(GroupMembership value)
{
    static const char* const kTexts[] = {"open", "owner_approved", "member_approved"};
    return FromTable(kTexts, static_cast<std::uint32_t>(value));
}

std::string ToString(WallSortType value)
{
    static const char* const kTexts[] = {"chronological", "popularity"};
    return FromTable(kTexts, static_cast<std::uint32_t>(value));
}

std::string ToString(WallTargetType value)
{
    static const char* const kTexts[] = {"groups", "accounts", "events", "game_objects"};
    return FromTable(kTexts, static_cast<std::uint32_t>(value));
}

std::string ToString(ImportType value)
{
    static const char* const kTexts[] = {"profile", "friends"};
    return FromTable(kTexts, static_cast<std::uint32_t>(value));
}

std::string ToString(ConnectionType value)
{
    static const char* const kTexts[] = {"friend", "neighbor"};
    return FromTable(kTexts, static_cast<std::uint32_t>(value));
}

} // namespace social

namespace messaging {

std::string ToString(Transport value)
{
    static const char* const kTexts[] = {"c2dm", "gcm", "apns", "inbox", "secured"};
    return FromTable(kTexts, static_cast<std::uint32_t>(value));
}

} // namespace messaging

namespace leaderboard {

std::string ToString(ReplaceScoreIf value)
{
    return value == ReplaceScoreIf::Lower ? "lower" : "higher";
}

} // namespace leaderboard

std::string JoinList(const std::vector<std::string>& values)
{
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            joined += ',';
        joined += values[i];
    }
    return joined;
}

std::string ValueOf(const Optional<std::string>& value)
{
    return value.value;
}

} // namespace kolvane
