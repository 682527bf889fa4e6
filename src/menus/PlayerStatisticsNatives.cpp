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
#include "shell/StringTable.h"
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

using menuanswer::Set;
using menuanswer::Flag;
using menuanswer::Localised;
using menuanswer::Number;
using menuanswer::Text;

constexpr std::int32_t kGraphSlots = PlayerProfileBase::kGraphSlots;

std::int32_t RankCount()
{
    const RanksMP* ranks = ArmoryItems::GetRanks();
    return ranks != nullptr ? ranks->GetRankCount() : 0;
}

std::int32_t Held(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A count as the language groups its digits.
vantle::ASValue Amount(std::int64_t value) { return Text(formatTAmount<int>(Held(value), false, false)); }

// One of the profile's texts, written into a buffer of this call's own; a
// profile that is not valid writes none, and shows the empty text.
using ProfileText = char* (PlayerProfileBase::*)(char*) const;
vantle::ASValue ProfileTextOf(const PlayerProfileBase& profile, ProfileText format)
{
    char buffer[PlayerProfileBase::kBufferSize] = {};
    const char* text = (profile.*format)(buffer);
    return Text(text != nullptr ? text : "");
}

// The experience still to gain to the next rank; 0 at the last rank.
std::int64_t XpToGo(const PlayerProfileBase& profile)
{
    const std::int32_t rank = profile.GetRank();
    if (rank >= RankCount())
        return 0;
    return std::int64_t{ArmoryItems::GetRankThreshold(rank + 1)} - profile.GetCurrentXP();
}

// The way from the current rank's threshold to the next, 0 to 1; 1 at the
// last rank, and when the table gives the next rank no higher threshold.
double ExpPercent(const PlayerProfileBase& profile)
{
    const std::int32_t rank = profile.GetRank();
    if (rank >= RankCount())
        return 1.0;
    const std::int64_t low = ArmoryItems::GetRankThreshold(rank);
    const std::int64_t span = std::int64_t{ArmoryItems::GetRankThreshold(rank + 1)} - low;
    if (span <= 0)
        return 1.0;
    const float quotient = static_cast<float>(profile.GetCurrentXP() - low) / static_cast<float>(span);
    return static_cast<double>(quotient * 100.0f * 0.01f);
}

void SetAt(vantle::ASObject& object, std::int32_t index, const vantle::ASValue& value)
{
    object.setMemberByKey(Number(index), value);
}

const char* PlayerName()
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
    if (out == nullptr || profile == nullptr || settings == nullptr)
        return;
    const PlayerProfileLocal* local = settings->GetLocalProfile();
    const std::int32_t rank = profile->GetRank();
    char avatar[32];
    std::snprintf(avatar, sizeof avatar, "avatar%d.tga", static_cast<int>(rank));
    Set(*out, "name", Text(PlayerName()));
    Set(*out, "rank", Number(rank));
    Set(*out, "rankIcon", Number(profile->GetDisplayRank()));
    Set(*out, "avatar", Text(avatar));
    Set(*out, "onlineCredits", Number(local != nullptr ? local->GetOnlineCredits() : 0));
    Set(*out, "offlineCredits", Number(local != nullptr ? local->GetCredits() : 0));
    Set(*out, "isMuted", Flag(true));
}

void NativeGetPlayerStats(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* out = call.Object(0);
    PlayerProfileBase* profile = MenuProfiles::Current();
    if (out == nullptr || profile == nullptr)
        return;
    const std::int32_t rank = profile->GetRank();
    Set(*out, "rank", Number(rank));
    Set(*out, "rankName", Number(ArmoryItems::GetRankTitleId(rank)));
    Set(*out, "rankIcon", Number(profile->GetDisplayRank()));
    Set(*out, "name", Text(PlayerName()));
    Set(*out, "xp", Amount(profile->GetCurrentXP()));
    Set(*out, "xpToLevel", ProfileTextOf(*profile, &PlayerProfileBase::FormatXpToNextRank));
    Set(*out, "xpLevelTotal", ProfileTextOf(*profile, &PlayerProfileBase::FormatXpToNextRank));
    Set(*out, "KDratio", ProfileTextOf(*profile, &PlayerProfileBase::FormatKillDeathRatio));
    Set(*out, "winLossRatio", ProfileTextOf(*profile, &PlayerProfileBase::FormatWinLossRatio));
    Set(*out, "played", Amount(profile->GetMatchesPlayed()));
    Set(*out, "totalKills", Amount(profile->GetTotalKills()));
    Set(*out, "totalDeaths", Amount(profile->GetTotalDeaths()));
    Set(*out, "totalWins", Amount(profile->GetTotalWins()));
    Set(*out, "totalLoss", Amount(profile->GetTotalLoses()));
    Set(*out, "registerDate", ProfileTextOf(*profile, &PlayerProfileBase::FormatRegisterDate));
    Set(*out, "lastOnline", ProfileTextOf(*profile, &PlayerProfileBase::FormatLastOnlineDate));
    Set(*out, "timePlayed", ProfileTextOf(*profile, &PlayerProfileBase::FormatTimePlayed));
    Set(*out, "nextRankXP", Number(ArmoryItems::GetRankThreshold(rank + 1)));
    // Every stored slot, whatever the count of values stored so far.
    vantle::ASArray* archive = call.NewArray();
    if (archive != nullptr) {
        vantle::ASValue archiveValue;
        archiveValue.setObject(archive);
        for (std::int32_t i = 0; i < kGraphSlots; ++i)
            archive->pushBack(Number(profile->GetGraphValue(i)));
        Set(*out, "killsArchive", archiveValue);
    }
}

void NativeFillPlayerInfo(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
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
    Set(*card, "RankTitle", Text(Localised(ArmoryItems::GetRankTitleId(rank))));
    Set(*card, "Rank", Number(rank));
    Set(*card, "RankIcon", Number(profile->GetDisplayRank()));
    Set(*card, "Exp", Amount(profile->GetCurrentXP()));
    Set(*card, "ExpPercent", Number(ExpPercent(*profile)));
    Set(*card, "XpToGo", Amount(XpToGo(*profile)));
    Set(*card, "IsFriend", Flag(false));
    Set(*card, "IsInGame", Flag(false));
    Set(*card, "Matches", Amount(profile->GetMatchesPlayed()));
    Set(*card, "Wins", Amount(profile->GetTotalWins()));
    Set(*card, "Loses", Amount(profile->GetTotalLoses()));
    Set(*card, "Kills", Amount(profile->GetTotalKills()));
    Set(*card, "Deaths", Amount(profile->GetTotalDeaths()));
    Set(*card, "Country", Number(-1));
    Set(*card, "KDRatio", ProfileTextOf(*profile, &PlayerProfileBase::FormatKillDeathRatio));
    if (graph != nullptr) {
        const std::int32_t count = std::clamp(profile->GetGraphValueCount(), 0, kGraphSlots);
        for (std::int32_t i = 0; i < kGraphSlots; ++i)
            SetAt(*graph, i, Number(i < count ? profile->GetGraphValue(i) : -1));
    }
    call.ReturnObject(card);
}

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
    const std::int32_t rank = profile->GetRank();
    Set(*stats, "RegisterDate", ProfileTextOf(*profile, &PlayerProfileBase::FormatRegisterDate));
    Set(*stats, "LastOnline", ProfileTextOf(*profile, &PlayerProfileBase::FormatLastOnlineDate));
    Set(*stats, "TimePlaying", ProfileTextOf(*profile, &PlayerProfileBase::FormatTimePlayed));
    Set(*stats, "Matches", Amount(profile->GetMatchesPlayed()));
    Set(*stats, "Wins", Amount(profile->GetTotalWins()));
    Set(*stats, "Loses", Amount(profile->GetTotalLoses()));
    Set(*stats, "Kills", Amount(profile->GetTotalKills()));
    Set(*stats, "Assists", Amount(profile->GetAssists()));
    Set(*stats, "Headshots", Amount(profile->GetHeadshots()));
    Set(*stats, "LifetimeXp", Amount(profile->GetLifetimeXP()));
    Set(*stats, "Deaths", Amount(profile->GetTotalDeaths()));
    Set(*stats, "KDRatio", ProfileTextOf(*profile, &PlayerProfileBase::FormatKillDeathRatio));
    Set(*stats, "WLRatio", ProfileTextOf(*profile, &PlayerProfileBase::FormatWinLossRatio));
    Set(*stats, "RankTitle", Text(Localised(ArmoryItems::GetRankTitleId(rank))));
    Set(*stats, "NextRankTitle", Text(Localised(ArmoryItems::GetRankTitleId(rank + 1))));
    Set(*stats, "XpToNextRank", ProfileTextOf(*profile, &PlayerProfileBase::FormatXpToNextRank));
    Set(*stats, "RankNumber", Number(rank));
    Set(*stats, "RankIconIndex", Number(profile->GetDisplayRank()));
    Set(*stats, "Country", Number(0));
    call.ReturnObject(stats);
}
