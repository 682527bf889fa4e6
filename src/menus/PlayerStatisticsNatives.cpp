/*
 * Turns profile data into the objects the multiplayer menus display. The two header and statistics
 * page natives take the current profile and write into an object the movie supplies; the two
 * natives that take a player name look the profile up through MenuProfiles and return a new
 * object. They share the helpers above them, which group digits, format the profile's own texts
 * and measure progress against the rank table of ArmoryItems. The member names are what the movies
 * read, and they differ between natives, so a renamed key must change on both sides.
 */
#include "menus/PlayerStatisticsNatives.h"

#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/MenuProfiles.h"
#include "menus/NativeCall.h"

#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Taken from the profile class, so the loops below follow the size of its stored graph.
constexpr std::int32_t kGraphSlots = PlayerProfileBase::kGraphSlots;

// Without a rank table the count is 0, so a rank of 0 or more counts as the last one, and XpToGo
// and ExpPercent return before they ask for a threshold.
std::int32_t PlayerStatisticsNativesRankCount()
{
    const RanksMP* ranks = ArmoryItems::GetRanks();
    return ranks != nullptr ? ranks->GetRankCount() : 0;
}

// Limits a 64-bit value to what a 32-bit integer can hold, as the formatter is used with int. A
// count of 3000000000 becomes 2147483647 instead of wrapping to a negative number.
std::int32_t Held(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A count as the language groups its digits.
vantle::ASValue PlayerStatisticsNativesAmount(std::int64_t value)
{
    return menuanswer::Text(formatTAmount<int>(Held(value), false, false));
}

// One of the profile's texts, written into a buffer of this call's own; a
// profile that is not valid writes none, and shows the empty text.
using ProfileText = char* (PlayerProfileBase::*)(char*) const;
// The format argument selects which of the profile's formatting methods runs. The buffer is zeroed
// first and lives only for this call, so the text must be turned into a script value before
// returning. A null result is shown as the empty text.
vantle::ASValue ProfileTextOf(const PlayerProfileBase& profile, ProfileText format)
{
    char buffer[PlayerProfileBase::kBufferSize] = {};
    const char* text = (profile.*format)(buffer);
    return menuanswer::Text(text != nullptr ? text : "");
}

// The experience still to gain to the next rank; 0 at the last rank.
std::int64_t XpToGo(const PlayerProfileBase& profile)
{
    const std::int32_t rank = profile.GetRank();
    if (rank >= PlayerStatisticsNativesRankCount())
        return 0;
    // Widened to 64 bits before subtracting, so the difference cannot overflow. With the next
    // threshold at 1500 and 1200 experience, 300 remain.
    return std::int64_t{ArmoryItems::GetRankThreshold(rank + 1)} - profile.GetCurrentXP();
}

// The way from the current rank's threshold to the next, 0 to 1; 1 at the
// last rank, and when the table gives the next rank no higher threshold.
double ExpPercent(const PlayerProfileBase& profile)
{
    const std::int32_t rank = profile.GetRank();
    if (rank >= PlayerStatisticsNativesRankCount())
        return 1.0;
    const std::int64_t low = ArmoryItems::GetRankThreshold(rank);
    // The span is the divisor below, so a table whose thresholds do not rise has to be caught
    // before the division.
    const std::int64_t span = std::int64_t{ArmoryItems::GetRankThreshold(rank + 1)} - low;
    if (span <= 0)
        return 1.0;
    // With thresholds 1000 and 1500 and 1200 experience this is 200 / 500 = 0.4. Despite the name,
    // the result stays a fraction: the factors 100 and 0.01 cancel out apart from rounding.
    const float quotient = static_cast<float>(profile.GetCurrentXP() - low) / static_cast<float>(span);
    return static_cast<double>(quotient * 100.0f * 0.01f);
}

// Writes under a numeric key through the general member call, so the target may be any script
// object and need not be an array.
void PlayerStatisticsNativesSetAt(vantle::ASObject& object, std::int32_t index, const vantle::ASValue& value)
{
    object.setMemberByKey(menuanswer::Number(index), value);
}

// The name comes from the settings, not from a profile, so it is always the local player's. A
// missing settings object or name gives an empty text rather than a null pointer.
const char* PlayerStatisticsNativesPlayerName()
{
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings != nullptr ? settings->GetPlayerName() : nullptr;
    return name != nullptr ? name : "";
}

} // namespace

void NativeGetPlayerInfos(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* out = call.Object(0);
    const PlayerProfileBase* profile = MenuProfiles::Current();
    const GameSettings* settings = GameSettings::GetInstance();
    // All three are checked before the first write, so the movie's object is either left untouched
    // or gets the whole header.
    if (out == nullptr || profile == nullptr || settings == nullptr)
        return;
    // Both balances come from the local profile, while the rank comes from the current one. A
    // missing local profile shows 0 for both and does not stop the rest.
    const PlayerProfileLocal* local = settings->GetLocalProfile();
    const std::int32_t rank = profile->GetRank();
    char avatar[32];
    // The picture is chosen by rank: rank 7 gives "avatar7.tga". The longest 32-bit number takes
    // 11 characters, so the name needs at most 22 bytes with its terminator and fits the buffer.
    std::snprintf(avatar, sizeof avatar, "avatar%d.tga", static_cast<int>(rank));
    menuanswer::Set(*out, "name", menuanswer::Text(PlayerStatisticsNativesPlayerName()));
    menuanswer::Set(*out, "rank", menuanswer::Number(rank));
    menuanswer::Set(*out, "rankIcon", menuanswer::Number(profile->GetDisplayRank()));
    menuanswer::Set(*out, "avatar", menuanswer::Text(avatar));
    menuanswer::Set(*out, "onlineCredits", menuanswer::Number(local != nullptr ? local->GetOnlineCredits() : 0));
    menuanswer::Set(*out, "offlineCredits", menuanswer::Number(local != nullptr ? local->GetCredits() : 0));
    menuanswer::Set(*out, "isMuted", menuanswer::Flag(true));
}

// Fills the caller's object and sets no result. Counts are passed as grouped texts, so the movie
// can show them but should not calculate with them; rank, icon and next threshold stay plain
// numbers.
void NativeGetPlayerStats(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* out = call.Object(0);
    PlayerProfileBase* profile = MenuProfiles::Current();
    if (out == nullptr || profile == nullptr)
        return;
    const std::int32_t rank = profile->GetRank();
    menuanswer::Set(*out, "rank", menuanswer::Number(rank));
    // This is the title's text id, not the text itself; the named-player natives below send the
    // localised title instead.
    menuanswer::Set(*out, "rankName", menuanswer::Number(ArmoryItems::GetRankTitleId(rank)));
    menuanswer::Set(*out, "rankIcon", menuanswer::Number(profile->GetDisplayRank()));
    menuanswer::Set(*out, "name", menuanswer::Text(PlayerStatisticsNativesPlayerName()));
    menuanswer::Set(*out, "xp", PlayerStatisticsNativesAmount(profile->GetCurrentXP()));
    menuanswer::Set(*out, "xpToLevel", ProfileTextOf(*profile, &PlayerProfileBase::FormatXpToNextRank));
    menuanswer::Set(*out, "xpLevelTotal", ProfileTextOf(*profile, &PlayerProfileBase::FormatXpToNextRank));
    menuanswer::Set(*out, "KDratio", ProfileTextOf(*profile, &PlayerProfileBase::FormatKillDeathRatio));
    menuanswer::Set(*out, "winLossRatio", ProfileTextOf(*profile, &PlayerProfileBase::FormatWinLossRatio));
    menuanswer::Set(*out, "played", PlayerStatisticsNativesAmount(profile->GetMatchesPlayed()));
    menuanswer::Set(*out, "totalKills", PlayerStatisticsNativesAmount(profile->GetTotalKills()));
    menuanswer::Set(*out, "totalDeaths", PlayerStatisticsNativesAmount(profile->GetTotalDeaths()));
    menuanswer::Set(*out, "totalWins", PlayerStatisticsNativesAmount(profile->GetTotalWins()));
    menuanswer::Set(*out, "totalLoss", PlayerStatisticsNativesAmount(profile->GetTotalLoses()));
    menuanswer::Set(*out, "registerDate", ProfileTextOf(*profile, &PlayerProfileBase::FormatRegisterDate));
    menuanswer::Set(*out, "lastOnline", ProfileTextOf(*profile, &PlayerProfileBase::FormatLastOnlineDate));
    menuanswer::Set(*out, "timePlayed", ProfileTextOf(*profile, &PlayerProfileBase::FormatTimePlayed));
    menuanswer::Set(*out, "nextRankXP", menuanswer::Number(ArmoryItems::GetRankThreshold(rank + 1)));
    // Every stored slot, whatever the count of values stored so far.
    vantle::ASArray* archive = call.NewArray();
    // The graph is optional: if the array cannot be made, the members written above stay and only
    // "killsArchive" is missing.
    if (archive != nullptr) {
        vantle::ASValue archiveValue;
        archiveValue.setObject(archive);
        for (std::int32_t i = 0; i < kGraphSlots; ++i)
            archive->pushBack(menuanswer::Number(profile->GetGraphValue(i)));
        menuanswer::Set(*out, "killsArchive", archiveValue);
    }
}

// Looks the player up, builds the card, fills the graph if there is one, and returns the card
// last. Either early return leaves the result unset and the graph object untouched.
void NativeFillPlayerInfo(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    // Kept in a local string, as the pointer given to the lookup has to stay valid during that
    // call.
    const std::string name = call.Text(0);
    vantle::ASObject* graph = call.Object(1);
    PlayerProfileBase* profile = MenuProfiles::Named(name.c_str());
    if (profile == nullptr)
        return;
    vantle::ASObject* card = call.NewObject();
    if (card == nullptr)
        return;
    vantle::ASValue cardValue;
    cardValue.setObject(card);
    const std::int32_t rank = profile->GetRank();
    menuanswer::Set(*card, "RankTitle", menuanswer::Text(menuanswer::Localised(ArmoryItems::GetRankTitleId(rank))));
    menuanswer::Set(*card, "Rank", menuanswer::Number(rank));
    menuanswer::Set(*card, "RankIcon", menuanswer::Number(profile->GetDisplayRank()));
    menuanswer::Set(*card, "Exp", PlayerStatisticsNativesAmount(profile->GetCurrentXP()));
    // Sent as a number for a progress bar, while the experience still to go is sent as a grouped
    // text. Both rest on the same rank and thresholds.
    menuanswer::Set(*card, "ExpPercent", menuanswer::Number(ExpPercent(*profile)));
    menuanswer::Set(*card, "XpToGo", PlayerStatisticsNativesAmount(XpToGo(*profile)));
    menuanswer::Set(*card, "IsFriend", menuanswer::Flag(false));
    menuanswer::Set(*card, "IsInGame", menuanswer::Flag(false));
    menuanswer::Set(*card, "Matches", PlayerStatisticsNativesAmount(profile->GetMatchesPlayed()));
    menuanswer::Set(*card, "Wins", PlayerStatisticsNativesAmount(profile->GetTotalWins()));
    menuanswer::Set(*card, "Loses", PlayerStatisticsNativesAmount(profile->GetTotalLoses()));
    menuanswer::Set(*card, "Kills", PlayerStatisticsNativesAmount(profile->GetTotalKills()));
    menuanswer::Set(*card, "Deaths", PlayerStatisticsNativesAmount(profile->GetTotalDeaths()));
    menuanswer::Set(*card, "Country", menuanswer::Number(-1));
    menuanswer::Set(*card, "KDRatio", ProfileTextOf(*profile, &PlayerProfileBase::FormatKillDeathRatio));
    // A call without a graph object still gets its card.
    if (graph != nullptr) {
        // The count is held between 0 and the slot count, so the reads stay inside the stored
        // graph. With 4 values stored, slots 0 to 3 show them and the remaining slots get -1,
        // which marks them as empty, unlike a stored 0. Writing every slot also clears values left
        // from a player shown earlier.
        const std::int32_t count = std::clamp(profile->GetGraphValueCount(), 0, kGraphSlots);
        for (std::int32_t i = 0; i < kGraphSlots; ++i)
            PlayerStatisticsNativesSetAt(*graph, i, menuanswer::Number(i < count ? profile->GetGraphValue(i) : -1));
    }
    call.ReturnObject(card);
}

// Works like NativeFillPlayerInfo but without a graph, and adds dates, assists, headshots,
// lifetime experience and the next rank's title. Nothing is returned until the object is complete.
void NativeGetPlayerStatistics(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::string name = call.Text(0);
    PlayerProfileBase* profile = MenuProfiles::Named(name.c_str());
    if (profile == nullptr)
        return;
    vantle::ASObject* stats = call.NewObject();
    if (stats == nullptr)
        return;
    vantle::ASValue statsValue;
    statsValue.setObject(stats);
    // Read once and used for the title, the next title and the number, so these members agree with
    // each other.
    const std::int32_t rank = profile->GetRank();
    menuanswer::Set(*stats, "RegisterDate", ProfileTextOf(*profile, &PlayerProfileBase::FormatRegisterDate));
    menuanswer::Set(*stats, "LastOnline", ProfileTextOf(*profile, &PlayerProfileBase::FormatLastOnlineDate));
    menuanswer::Set(*stats, "TimePlaying", ProfileTextOf(*profile, &PlayerProfileBase::FormatTimePlayed));
    menuanswer::Set(*stats, "Matches", PlayerStatisticsNativesAmount(profile->GetMatchesPlayed()));
    menuanswer::Set(*stats, "Wins", PlayerStatisticsNativesAmount(profile->GetTotalWins()));
    menuanswer::Set(*stats, "Loses", PlayerStatisticsNativesAmount(profile->GetTotalLoses()));
    menuanswer::Set(*stats, "Kills", PlayerStatisticsNativesAmount(profile->GetTotalKills()));
    menuanswer::Set(*stats, "Assists", PlayerStatisticsNativesAmount(profile->GetAssists()));
    menuanswer::Set(*stats, "Headshots", PlayerStatisticsNativesAmount(profile->GetHeadshots()));
    menuanswer::Set(*stats, "LifetimeXp", PlayerStatisticsNativesAmount(profile->GetLifetimeXP()));
    menuanswer::Set(*stats, "Deaths", PlayerStatisticsNativesAmount(profile->GetTotalDeaths()));
    menuanswer::Set(*stats, "KDRatio", ProfileTextOf(*profile, &PlayerProfileBase::FormatKillDeathRatio));
    menuanswer::Set(*stats, "WLRatio", ProfileTextOf(*profile, &PlayerProfileBase::FormatWinLossRatio));
    menuanswer::Set(*stats, "RankTitle", menuanswer::Text(menuanswer::Localised(ArmoryItems::GetRankTitleId(rank))));
    menuanswer::Set(*stats, "NextRankTitle",
                    menuanswer::Text(menuanswer::Localised(ArmoryItems::GetRankTitleId(rank + 1))));
    // This text comes from the profile's own formatter, whereas the card's "XpToGo" is worked out
    // here from the rank table; a change to one does not reach the other.
    menuanswer::Set(*stats, "XpToNextRank", ProfileTextOf(*profile, &PlayerProfileBase::FormatXpToNextRank));
    menuanswer::Set(*stats, "RankNumber", menuanswer::Number(rank));
    menuanswer::Set(*stats, "RankIconIndex", menuanswer::Number(profile->GetDisplayRank()));
    menuanswer::Set(*stats, "Country", menuanswer::Number(0));
    call.ReturnObject(stats);
}
