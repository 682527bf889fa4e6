#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantle {
struct FunctionCall;
}

// The multiplayer hub screen, a player's page on the community site and the
// friends' pictures. NativeSetMultiplayerHubInfos writes the hub's text
// lines (the localised hub template with the player's statistics put in)
// into the array of argument 0 and answers the header values: rank, rank
// icon, country, name and the credit counts. NativeOpenUserFullProfile opens
// the link table's profile page of a player, argument 1 in its first "%s"
// and argument 0 in its second, both percent-encoded, through the checked
// opener.
// DownloadAvatarsForFriends keeps only the friends' pictures named by the
// first arg(1) names of the array of argument 0 and drops the friends'
// queued picture requests. Main thread only.
void NativeSetMultiplayerHubInfos(const vantle::FunctionCall& fn);
void NativeOpenUserFullProfile(const vantle::FunctionCall& fn);
void DownloadAvatarsForFriends(const vantle::FunctionCall& fn);

namespace hub_natives {

// The hub template's text id.
constexpr std::int32_t kHubTemplateText = 0x20526;
// The expanded text is cut to this many bytes.
constexpr std::size_t kMaxHubText = 1023;

// The replacements of the hub template's placeholders, in the order a
// placeholder is tested against their names.
struct HubValues
{
    std::string timePlayed;
    std::string lifetimeXp;
    std::string rank;
    std::string title;
    std::string xpNeeded;
    std::string kills;
    std::string deaths;
    std::string kdRatio;
    std::string assists;
    std::string matches;
    std::string wins;
    std::string playersOnline;
};

// The template with each "[KEY]" replaced: a key names the first
// placeholder (TIME_PLAYED, LIFETIME_XP, CURRENT_RANK, CURRENT_TITLE,
// XP_NEEDED, KILLS, DEATHS, KD_RATIO, ASSISTS, TOTAL_MATCHES, TOTAL_WINS,
// PLAYERS_ONLINE) whose name begins with it, an empty key the first; an
// unknown key gives nothing, and an unclosed "[" drops the rest. At most
// kMaxHubText bytes, never cutting a UTF-8 character in two.
std::string ExpandHubTemplate(const std::string& hubTemplate, const HubValues& values);
// The pieces between "|" and line breaks, empty ones skipped.
std::vector<std::string> SplitHubLines(const std::string& text);

} // namespace hub_natives
