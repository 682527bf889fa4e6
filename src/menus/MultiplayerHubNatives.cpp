/*
 * Fills the multiplayer hub's text and header, opens a player's community page and trims the
 * friends' pictures. For the hub, a profile is chosen first, its statistics are formatted into
 * strings, those are put into the localised template, and the result is split into lines for the
 * movie's array. The header values go into a separate answer object, and may come from the local
 * profile's stored online identity instead of the profile behind the lines.
 */
#include "menus/MultiplayerHubNatives.h"

#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/AvatarsManager.h"
#include "menus/NativeCall.h"
#include "online/PlatformServices.h"
#include "online/SocialLinks.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Holding the amount between 0 and INT32_MAX first means the cast to int cannot change it: -5
// shows as 0 and 3000000000 as 2147483647.
std::string MultiplayerHubNativesAmount(std::int64_t value)
{
    const std::int64_t held = std::clamp<std::int64_t>(value, 0, INT32_MAX);
    const char* text = formatTAmount<int>(static_cast<int>(held), false, false);
    return text != nullptr ? text : "";
}

// This order must match the replacement list in the function below entry by entry, and it settles
// shortened keys: "CURRENT" finds CURRENT_RANK before CURRENT_TITLE, and "K" finds KILLS before
// KD_RATIO.
const char* const kPlaceholders[] = {"TIME_PLAYED", "LIFETIME_XP", "CURRENT_RANK", "CURRENT_TITLE",
                                     "XP_NEEDED",   "KILLS",       "DEATHS",       "KD_RATIO",
                                     "ASSISTS",     "TOTAL_MATCHES", "TOTAL_WINS", "PLAYERS_ONLINE"};

const std::string& Replacement(const std::string& key, const hub_natives::HubValues& values)
{
    // Static because the function returns a reference; a local string would be gone when the
    // caller reads it.
    static const std::string kNothing;
    const std::string* const replacements[] = {
        &values.timePlayed, &values.lifetimeXp, &values.rank,    &values.title,   &values.xpNeeded, &values.kills,
        &values.deaths,     &values.kdRatio,    &values.assists, &values.matches, &values.wins,     &values.playersOnline};
    for (std::size_t i = 0; i < sizeof kPlaceholders / sizeof kPlaceholders[0]; ++i) {
        const std::string name = kPlaceholders[i];
        // The key must be a beginning of the name, not the other way round: "KILL" matches KILLS,
        // "KILLS_TOTAL" matches nothing.
        if (key.size() <= name.size() && name.compare(0, key.size(), key) == 0)
            return *replacements[i];
    }
    return kNothing;
}

// The text cut to at most limit bytes, at the start of a UTF-8 character.
void CutTo(std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return;
    std::size_t end = limit;
    // The byte at end is the first one dropped. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut would split a character, so it moves back. With a limit of 1023 and a three-byte
    // character at bytes 1022 to 1024, end goes from 1023 to 1022 and the whole character is
    // dropped.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    text.resize(end);
}

const char* MultiplayerHubNativesPlayerName()
{
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings != nullptr ? settings->GetPlayerName() : nullptr;
    return name != nullptr ? name : "";
}

hub_natives::HubValues ValuesOf(PlayerProfileBase& profile, bool online)
{
    // Fields not set below stay empty; offline that is playersOnline, whose placeholder then
    // vanishes from the text.
    hub_natives::HubValues values;
    char buffer[PlayerProfileBase::kBufferSize] = {};
    const char* time = profile.FormatTimePlayed(buffer);
    values.timePlayed = time != nullptr ? time : "";
    values.lifetimeXp = MultiplayerHubNativesAmount(profile.GetLifetimeXP());
    const std::int32_t rank = profile.GetRank();
    values.rank = std::to_string(rank);
    values.title = menuanswer::Localised(ArmoryItems::GetRankTitleId(rank));
    const std::int64_t next = ArmoryItems::GetRankThreshold(rank + 1);
    // Held at 0 once the threshold is reached: a threshold of 1000 leaves 150 at 850 XP and 0 at
    // 1200 XP.
    values.xpNeeded = MultiplayerHubNativesAmount(std::max<std::int64_t>(0, next - profile.GetCurrentXP()));
    values.kills = MultiplayerHubNativesAmount(profile.GetTotalKills());
    values.deaths = MultiplayerHubNativesAmount(profile.GetTotalDeaths());
    char ratio[PlayerProfileBase::kBufferSize] = {};
    const char* kd = profile.FormatKillDeathRatio(ratio);
    values.kdRatio = kd != nullptr ? kd : "";
    values.assists = MultiplayerHubNativesAmount(profile.GetAssists());
    values.matches = MultiplayerHubNativesAmount(profile.GetMatchesPlayed());
    values.wins = MultiplayerHubNativesAmount(profile.GetTotalWins());
    // The hub knows no count of the players online.
    if (online)
        values.playersOnline = "-1";
    return values;
}

} // namespace

namespace hub_natives {

std::string ExpandHubTemplate(const std::string& hubTemplate, const HubValues& values)
{
    std::string out;
    std::size_t at = 0;
    while (at < hubTemplate.size()) {
        const std::size_t open = hubTemplate.find('[', at);
        if (open == std::string::npos) {
            out.append(hubTemplate, at, std::string::npos);
            break;
        }
        out.append(hubTemplate, at, open - at);
        const std::size_t close = hubTemplate.find(']', open + 1);
        if (close == std::string::npos)
            break;
        out += Replacement(hubTemplate.substr(open + 1, close - open - 1), values);
        // The search goes on after the bracket in the template, so brackets inside an inserted
        // value are not expanded.
        at = close + 1;
        // Only an early stop: one pass can append more than the limit, and so can the plain text
        // after the last key, so the exact cut follows the loop.
        if (out.size() > kMaxHubText)
            break;
    }
    CutTo(out, kMaxHubText);
    return out;
}

std::vector<std::string> SplitHubLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string piece;
    // Bytes can be compared one by one because these separators never occur inside a multi-byte
    // UTF-8 character. "a||b\r\n" gives "a" and "b".
    for (const char c : text) {
        if (c == '|' || c == '\n' || c == '\r') {
            if (!piece.empty())
                lines.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        lines.push_back(piece);
    return lines;
}

} // namespace hub_natives

void NativeSetMultiplayerHubInfos(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* lines = call.Object(0);
    vantle::ASObject* answer = call.NewObject();
    GameSettings* settings = GameSettings::GetInstance();
    const Application* app = Application::s_instance;
    // Without an answer object or settings the native sets no result and leaves the movie's array
    // untouched.
    if (answer == nullptr || settings == nullptr)
        return;
    // Holds a reference to the new object while its members are written.
    vantle::ASValue answerValue;
    answerValue.setObject(answer);
    PlayerProfileLocal* local = settings->GetLocalProfile();
    PlayerProfileBase* profile = settings->GetProfile();
    bool online = app != nullptr && app->IsOnlineMode();
    // An online profile not read yet: the local one, as offline.
    if (online && (profile == nullptr || !profile->IsValid())) {
        profile = local;
        online = false;
    }
    AKLogger::LogGeneral("NativeSetMultiplayerHubInfos");

    if (lines != nullptr && profile != nullptr) {
        const std::string text = hub_natives::ExpandHubTemplate(menuanswer::Localised(hub_natives::kHubTemplateText),
                                                                ValuesOf(*profile, online));
        std::int32_t index = 0;
        for (const std::string& line : hub_natives::SplitHubLines(text)) {
            AKLogger::LogGeneral("%s", line.c_str());
            lines->setMemberByKey(menuanswer::Number(index++), menuanswer::Text(line));
        }
    }

    menuanswer::Set(*answer, "NbPlayers", menuanswer::Number(-1));
    menuanswer::Set(*answer, "NbMails", menuanswer::Number(-1));
    AKLogger::LogGeneral("nb player : %d", -1);
    AKLogger::LogGeneral("nb mails: %d", -1);
    AKLogger::LogGeneral("player credits: %s",
                         MultiplayerHubNativesAmount(profile != nullptr ? profile->GetCredits() : 0).c_str());
    // Both balances are read from the local profile and shown only offline; online, or without a
    // local profile, each is "0".
    menuanswer::Set(*answer, "NbCreditsLocal",
                    menuanswer::Text(online || local == nullptr ? std::string("0")
                                                                : MultiplayerHubNativesAmount(local->GetCredits())));
    menuanswer::Set(*answer, "NbCreditsOnline",
                    menuanswer::Text(online || local == nullptr
                                         ? std::string("0")
                                         : MultiplayerHubNativesAmount(local->GetOnlineCredits())));

    std::int32_t rank = 0;
    std::int32_t veteran = 0;
    std::int32_t country = -1;
    std::string name = MultiplayerHubNativesPlayerName();
    const RanksMP* ranks = ArmoryItems::GetRanks();
    // Offline, a local profile that carries an online identity shows that identity's rank, veteran
    // rank, country and name. Otherwise the profile chosen above gives the ranks, while the
    // country stays -1 and the name stays the one from the settings.
    if (!online && local != nullptr && local->HasOnlineIdentity()) {
        rank = ranks != nullptr ? ranks->GetRankForXp(local->GetOnlineCurrentXp()) : 0;
        veteran = local->GetOnlineVeteranRank();
        country = local->GetOnlineCountry();
        name = local->GetOnlineName();
    } else if (profile != nullptr) {
        rank = profile->GetRank();
        veteran = profile->GetVeteranRank();
    }
    // Veteran icons are numbered after the ordinary ranks: with 50 ranks, veteran rank 3 gives
    // icon 53. At veteran rank 0 the icon is the rank itself.
    const std::int32_t icon = veteran > 0 ? (ranks != nullptr ? ranks->GetRankCount() : 0) + veteran : rank;
    menuanswer::Set(*answer, "RankNumber", menuanswer::Number(rank));
    menuanswer::Set(*answer, "RankIcon", menuanswer::Number(icon));
    menuanswer::Set(*answer, "CountryIndex", menuanswer::Number(country));
    menuanswer::Set(*answer, "PlayerName", menuanswer::Text(name));
    AKLogger::LogGeneral("player rank: %d", static_cast<int>(rank));
    AKLogger::LogGeneral("rank icon: %d", static_cast<int>(icon));
    AKLogger::LogGeneral("CountryIndex: %d", static_cast<int>(country));
    AKLogger::LogGeneral("player name : %.256s", name.c_str());
    call.ReturnObject(answer);
}

void NativeOpenUserFullProfile(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const Application* app = Application::s_instance;
    const SocialLinks* links = app != nullptr ? app->GetSocialLinks() : nullptr;
    if (links == nullptr)
        return;
    const std::string linkTemplate = links->GetLink(SocialLinks::kProfile);
    if (linkTemplate.empty())
        return;
    OpenUrl(SocialLinks::FillProfileLink(linkTemplate, call.Text(1), call.Text(0)));
}

void DownloadAvatarsForFriends(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const Application* app = Application::s_instance;
    AvatarsManager* avatars = app != nullptr ? app->m_avatars : nullptr;
    if (avatars == nullptr)
        return;
    vantle::ASArray* list = call.Array(0);
    // Only elements the array holds are read: a count past them, or with no
    // array, reads empty names.
    const std::int32_t count = std::max(0, call.Int(1));
    // A negative count was raised to 0 above. A count of 5 with an array of 3 reads 3 elements.
    const std::int32_t held = list != nullptr ? std::min(count, list->size()) : 0;
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < held; ++i) {
        vantle::ASValue element;
        list->getAt(i, &element);
        names.push_back(element.isString() ? element.toCStr() : "");
    }
    // One empty name stands for all the missing ones: count 5 with 3 held gives four names.
    if (count > held)
        names.emplace_back();
    avatars->KeepAvatars(AvatarsManager::kFriends, names);
    avatars->CancelRequests(AvatarsManager::kFriends);
}
