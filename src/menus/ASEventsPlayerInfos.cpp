#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "online/FriendInfo.h"
#include "online/FriendManager.h"
#include "online/ProfileOperations.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/RanksMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "progression/MultiplayerProfileManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

// The multiplayer header and statistics pages, the veteran offer and its
// answer, and the player's name: what the menus show about a player, read
// from the profiles.

namespace {

// The veteran title of veteran rank n is this text plus n.
constexpr std::int32_t kVeteranTitle = 0x20374;
// The multiplayer error popup shown when there is no profile to offer.
constexpr std::int32_t kNoProfileError = 1;

const RanksMP* ASEventsPlayerInfosRanks()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_ranks : nullptr;
}

// The title and threshold of a rank; past either end of the table those of
// the nearest rank (the table is not asked outside itself), 0 without one.
std::int32_t ASEventsPlayerInfosRankTitle(std::int32_t rank)
{
    const RanksMP* ranks = ASEventsPlayerInfosRanks();
    if (ranks == nullptr || ranks->GetRankCount() == 0)
        return 0;
    return ranks->GetRankTitle(std::clamp(rank, 1, ranks->GetRankCount()));
}

std::int32_t RankThreshold(std::int32_t rank)
{
    const RanksMP* ranks = ASEventsPlayerInfosRanks();
    if (ranks == nullptr || ranks->GetRankCount() == 0)
        return 0;
    return ranks->GetXpForRank(std::clamp(rank, 1, ranks->GetRankCount()));
}

// A count as the language groups its digits.
vantle::ASValue ASEventsPlayerInfosAmount(std::int32_t value)
{
    return menuanswer::Text(formatTAmount<int>(value, false, false));
}

// One of the profile's texts, written into a buffer of this call's own (so
// that no other text of the shared buffer is overwritten under it).
using ProfileText = char* (PlayerProfileBase::*)(char*) const;
vantle::ASValue ASEventsPlayerInfosTextOf(const PlayerProfileBase& profile, ProfileText format)
{
    char buffer[PlayerProfileBase::kBufferSize] = {};
    const char* text = (profile.*format)(buffer);
    return menuanswer::Text(text != nullptr ? text : "");
}

const char* ASEventsPlayerInfosPlayerName(const GameSettings& settings)
{
    const char* name = settings.GetPlayerName();
    return name != nullptr ? name : "";
}

// The kill-signature picture the profile shows: its choice, or the table's
// default picture while it has chosen none the table holds.
std::int32_t Avatar(const PlayerProfileBase& profile)
{
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    const MultiplayerGameSettings* choices = profile.GetMultiplayerGameSettings();
    const std::int32_t picture = choices != nullptr ? choices->GetKillSignaturePicture() : -1;
    if (picture < 0 || picture >= signatures.GetPictureCount())
        return signatures.GetDefaultPicture();
    return picture;
}

// The profile's multiplayer choices completed (every choice still unset
// takes its default).
void CompleteChoices(PlayerProfileBase& profile)
{
    if (MultiplayerGameSettings* choices = profile.GetMultiplayerGameSettings())
        choices->Validate(&profile);
}

bool ASEventsPlayerInfosIsOnline()
{
    const Application* app = Application::s_instance;
    return app != nullptr && app->IsOnlineMode();
}

ProfileOperations* Operations()
{
    Application* app = Application::s_instance;
    return app != nullptr ? &app->m_onlineServices.GetProfileOperations() : nullptr;
}

// Who "id" names: the player for the empty text, anyone else by credential.
void AnswerStats(const vantle::ASNativeEventState& state)
{
    const std::string credential = EventRequest::Text(state, "id");
    GameSettings* settings = GameSettings::GetInstance();
    Application* app = Application::s_instance;
    if (credential.empty()) {
        PlayerProfileBase* own = settings != nullptr ? settings->GetProfile() : nullptr;
        if (own != nullptr && own->IsValid())
            sendPlayerStats(own, credential);
        return;
    }
    if (app == nullptr)
        return;
    PlayerProfileOnline* other = app->m_onlineServices.GetMultiplayerProfileManager().GetProfile(credential.c_str());
    if (other != nullptr && other->IsValid()) {
        sendPlayerStats(other, credential);
        return;
    }
    // Not loaded yet (or not held at all): the friend manager answers once
    // it has loaded, or says it has no such player.
    app->m_onlineServices.GetFriendManager().RequestStrangerStats(credential.c_str());
}

} // namespace

void sendPlayerStats(PlayerProfileBase* profile, const std::string& credential)
{
    const GameSettings* settings = GameSettings::GetInstance();
    vantle::RenderFX* movie = EventAnswer::CurrentMovie();
    if (profile == nullptr || movie == nullptr || movie->getPlayer() == nullptr)
        return;
    const bool own = credential.empty();
    std::string name;
    if (own) {
        name = settings != nullptr ? ASEventsPlayerInfosPlayerName(*settings) : "";
    } else if (Application* app = Application::s_instance) {
        const FriendInfo* found = app->m_onlineServices.GetFriendManager().FindFriend(credential.c_str());
        if (found != nullptr)
            name = found->name;
    }
    const std::int32_t rank = profile->GetRank();
    char avatar[40];
    std::snprintf(avatar, sizeof avatar, "signature_%i_L.tga", static_cast<int>(Avatar(*profile)));

    // The page and its graph are script arrays whose members are set by
    // name, as the movie reads them.
    vantle::ASArray* stats = vantle::ASArray::create(movie->getPlayer());
    vantle::ASValue statsValue;
    statsValue.setObject(stats);
    menuanswer::Set(*stats, "name", menuanswer::Text(name));
    menuanswer::Set(*stats, "rank", menuanswer::Number(rank));
    menuanswer::Set(*stats, "rankName", menuanswer::Text(menuanswer::Localised(ASEventsPlayerInfosRankTitle(rank))));
    menuanswer::Set(*stats, "rankIcon", menuanswer::Number(profile->GetDisplayRank()));
    menuanswer::Set(*stats, "xp", ASEventsPlayerInfosAmount(profile->GetCurrentXP()));
    menuanswer::Set(*stats, "xpToGo", ASEventsPlayerInfosTextOf(*profile, &PlayerProfileBase::FormatXpToNextRank));
    menuanswer::Set(*stats, "xpBarScale", menuanswer::Number(profile->GetRankProgressOrFull()));
    menuanswer::Set(*stats, "xpLevelTotal", ASEventsPlayerInfosAmount(profile->GetLifetimeXP()));
    menuanswer::Set(*stats, "KDratio", ASEventsPlayerInfosTextOf(*profile, &PlayerProfileBase::FormatKillDeathRatio));
    menuanswer::Set(*stats, "winLossRatio",
                    ASEventsPlayerInfosTextOf(*profile, &PlayerProfileBase::FormatWinLossRatio));
    menuanswer::Set(*stats, "played", ASEventsPlayerInfosAmount(profile->GetMatchesPlayed()));
    menuanswer::Set(*stats, "totalKills", ASEventsPlayerInfosAmount(profile->GetTotalKills()));
    menuanswer::Set(*stats, "totalDeaths", ASEventsPlayerInfosAmount(profile->GetTotalDeaths()));
    menuanswer::Set(*stats, "totalWins", ASEventsPlayerInfosAmount(profile->GetTotalWins()));
    menuanswer::Set(*stats, "totalLoss", ASEventsPlayerInfosAmount(profile->GetTotalLoses()));
    menuanswer::Set(*stats, "progress", menuanswer::Number(profile->GetRankProgress()));
    menuanswer::Set(*stats, "registerDate",
                    ASEventsPlayerInfosTextOf(*profile, &PlayerProfileBase::FormatRegisterDate));
    menuanswer::Set(*stats, "lastOnline",
                    ASEventsPlayerInfosTextOf(*profile, &PlayerProfileBase::FormatLastOnlineDate));
    menuanswer::Set(*stats, "timePlayed", ASEventsPlayerInfosTextOf(*profile, &PlayerProfileBase::FormatTimePlayed));
    menuanswer::Set(*stats, "nextRankXP", menuanswer::Number(RankThreshold(rank + 1)));
    menuanswer::Set(*stats, "isVeteran", menuanswer::Flag(profile->GetVeteranRank() > 0));
    menuanswer::Set(*stats, "isVeteranAvailable", menuanswer::Flag(own && profile->CanAcceptVeteran()));
    menuanswer::Set(*stats, "avatar", menuanswer::Text(avatar));
    vantle::ASArray* kills = vantle::ASArray::create(movie->getPlayer());
    vantle::ASValue killsValue;
    killsValue.setObject(kills);
    const std::int32_t count = std::clamp(profile->GetGraphValueCount(), 0, PlayerProfileBase::kGraphSlots);
    for (std::int32_t i = 0; i < count; ++i)
        kills->pushBack(menuanswer::Number(profile->GetGraphValue(i)));
    menuanswer::Set(*stats, "killsArchive", killsValue);

    EventAnswer answer(movie);
    answer.SetData(statsValue);
    answer.Succeed(own ? "USER_STATS_READY" : "STRANGER_STATS_READY");
}

// The header: the current profile when it is valid, else the local one, for
// the rank, the icon, the avatar and the veteran mark; the credits of both
// kinds. Online, the online credits read here are also kept in the local
// profile, which shows them while offline.
void onAskForPlayerInfos(const vantle::ASNativeEventState& state)
{
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    PlayerProfileLocal* local = settings->GetLocalProfile();
    PlayerProfileBase* profile = settings->GetProfile();
    if (profile == nullptr || !profile->IsValid())
        profile = local;
    if (profile == nullptr)
        return;
    CompleteChoices(*profile);
    const std::int32_t avatar = Avatar(*profile);
    std::int32_t onlineCredits = local != nullptr ? local->GetOnlineCredits() : 0;
    if (ASEventsPlayerInfosIsOnline()) {
        const PlayerProfileOnline* online = GameSettings::GetOnlineProfile();
        onlineCredits = online != nullptr ? online->GetCredits() : 0;
        if (local != nullptr)
            local->SetOnlineCredits(onlineCredits);
    }
    EventAnswer answer(state);
    answer.SetText("name", ASEventsPlayerInfosPlayerName(*settings));
    answer.SetNumber("rank", profile->GetRank());
    answer.SetNumber("rankIcon", profile->GetDisplayRank());
    answer.SetNumber("avatar", avatar);
    answer.SetText("onlineCredits", formatTAmount<int>(onlineCredits, false, false));
    answer.SetText("offlineCredits", formatTAmount<int>(local != nullptr ? local->GetCredits() : 0, false, false));
    answer.SetBool("isMuted", true);
    answer.SetBool("isVeteran", profile->GetVeteranRank() > 0);
    answer.Succeed("PLAYER_INFOS_READY");
}

void onAskForPlayerStats(const vantle::ASNativeEventState& state) { AnswerStats(state); }

void onAskForStrangerStats(const vantle::ASNativeEventState& state) { AnswerStats(state); }

// The veteran offer: its title (the text of the next veteran rank's offer)
// and the rank icon; without a profile to offer it to, the multiplayer
// error popup instead.
void getShowVeteran(const vantle::ASNativeEventState& state)
{
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    if (profile == nullptr || !profile->IsValid()) {
        if (Application* app = Application::s_instance)
            app->ShowErrorMP(kNoProfileError, false);
        return;
    }
    EventAnswer answer(state);
    answer.SetText("title", menuanswer::Localised(kVeteranTitle + profile->GetVeteranRank()));
    answer.SetNumber("icon", profile->GetDisplayRank());
    answer.Succeed("GET_SHOW_VETERAN_READY");
}

// The player's answer to the offer: a yes asks the game portal to accept
// the veteran rank for the online profile; a no changes nothing.
void veteranPlayerResponse(const vantle::ASNativeEventState& state)
{
    const bool accepted = EventRequest::Bool(state, "response");
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr || settings->GetProfile() == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ASEvents/veteranPlayerResponse - Profile is null");
        return;
    }
    if (!accepted)
        return;
    PlayerProfileOnline* online = GameSettings::GetOnlineProfile();
    ProfileOperations* operations = Operations();
    if (online == nullptr || operations == nullptr || !operations->AcceptVeteran(online))
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ASEvents/veteranPlayerResponse - the acceptance could not be queued");
}

// The name the player typed, kept to its first 16 bytes without cutting a
// character apart (an empty one becomes the default name); saved with the
// settings' next save.
void onPlayerNameChange(const vantle::ASNativeEventState& state)
{
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    std::string name = EventRequest::Text(state, "name");
    if (name.size() > GameSettings::kMaxPlayerName) {
        std::size_t cut = GameSettings::kMaxPlayerName;
        // Back to the first byte of the character the cut falls in.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u)
            --cut;
        name.resize(cut);
    }
    settings->SetPlayerName(name.c_str());
}
