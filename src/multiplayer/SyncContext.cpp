/*
 * Answers the synchroniser's questions about the running game by forwarding each call to the
 * singleton that holds the answer: the application, the settings, the gameplay state, the HUD or
 * the menus. These may be absent, so getters fall back to a neutral value and actions do nothing.
 * Current picks the context that callers talk to, and because the methods are virtual, an
 * installed context can replace some answers and inherit the others.
 */
#include "multiplayer/SyncContext.h"

#include <string>

#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/StringTable.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "records/Story.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "objects/GameObject.h"
#include "menus/EndMatchAnswer.h"
#include "menus/MatchLobbyAnswer.h"
#include "menus/MenuManager.h"
#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "menus/AvatarsManager.h"
#include "progression/MultiplayerGameSettings.h"
#include "profile/PlayerProfileBase.h"
#include "world/World.h"

// Not owned: SetCurrent only stores the pointer, so an installed context must stay alive until
// another one, or null, takes its place.
SyncContext* SyncContext::s_current = nullptr;

SyncContext& SyncContext::Current()
{
    // Built on the first call and kept until the program ends, so a reference to it stays valid
    // while other contexts are installed and removed.
    static SyncContext application;
    return s_current != nullptr ? *s_current : application;
}

void SyncContext::SetCurrent(SyncContext* context) { s_current = context; }

// Null without an application, and also while the application has no transport. The synchroniser's
// senders return early on null.
Comms* SyncContext::GetComms() { return Application::s_instance ? Application::s_instance->m_transport : nullptr; }

bool SyncContext::IsOnline() { return Application::s_instance != nullptr && Application::s_instance->IsOnlineMode(); }

bool SyncContext::IsInNetworkSession()
{
    return Application::s_instance != nullptr && Application::s_instance->IsInNetworkSession();
}

bool SyncContext::IsLocalUserRoomOwner()
{
    // Null stands for the local user in this query. That is why IsRoomOwner refuses a null name:
    // passed on, it would answer for the local user and not for the participant asked about.
    return Application::s_instance != nullptr && Application::s_instance->m_onlineServices.IsRoomOwnedBy(nullptr);
}

bool SyncContext::IsRoomOwner(const char* playerName)
{
    return playerName != nullptr && Application::s_instance != nullptr &&
           Application::s_instance->m_onlineServices.IsRoomOwnedBy(playerName);
}

MultiplayerMatchSettings& SyncContext::GetMatchSettings()
{
    // Lets callers hold a reference without testing for null. The object is shared and writable,
    // so values written to it while there are no settings are still there for the next caller.
    static MultiplayerMatchSettings none;
    GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->matchSettings : none;
}

WorldSynchronizer* SyncContext::GetSynchronizer() { return Gameplay::CurrentSynchronizer(); }

void SyncContext::Quit()
{
    if (Application::s_instance != nullptr)
        Application::s_instance->Shutdown(true);
}

void SyncContext::SaveSettings()
{
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->Save();
}

void SyncContext::ShowErrorMP(std::int32_t code)
{
    if (Application::s_instance != nullptr)
        Application::s_instance->ShowErrorMP(code, true);
}

bool SyncContext::HasGameplay() { return Gameplay::s_instance != nullptr; }

bool SyncContext::IsMapIndex(std::int32_t index)
{
    if (index < 0)
        return false;
    // The synchroniser's own map count settles the lower indices without a loaded game. A higher
    // index counts only if the running game's campaign has a map there: with a count of 5, index 3
    // passes here, while 7 depends on the campaign lookup.
    if (index < WorldSynchronizer::GetMapCount())
        return true;
    const Gameplay* gameplay = Gameplay::s_instance;
    return gameplay != nullptr && gameplay->GetCampaign() != nullptr &&
           gameplay->GetCampaign()->GetMultiplayerMap(index) != nullptr;
}

// This context does not hold messages back, so ProcessMessages returns early only for want of a
// transport. A context that overrides this can pause the processing, and the queued messages wait
// in the transport.
bool SyncContext::IsHeld() { return false; }

bool SyncContext::IsGameOver() { return Gameplay::s_instance != nullptr && Gameplay::s_instance->IsGameOver(); }

std::int32_t SyncContext::GetLoadedWorldId()
{
    return Gameplay::s_instance != nullptr ? Gameplay::s_instance->m_currentWorldId : -1;
}

void SyncContext::LoadWorld(std::int32_t worldId)
{
    if (Gameplay::s_instance != nullptr)
        Gameplay::s_instance->GoToNextMission(worldId, false);
}

void SyncContext::RestartInPlace()
{
    if (Gameplay::s_instance != nullptr)
        Gameplay::s_instance->RestartMission();
}

// Does nothing in this context, like OpenMatchLobby, PlaySound and PlayTeamTheme; the calls exist
// so that a derived context can act on them.
void SyncContext::OnMatchEnded() {}

void SyncContext::OpenMatchLobby() {}

GameObject* SyncContext::GetOutfitCharacter(World* world, std::int32_t outfit)
{
    return world != nullptr ? world->GetMultiplayerCharacter(outfit) : nullptr;
}

MultiplayerStatsManager* SyncContext::CreateStatsManager() { return new MultiplayerStatsManager(); }

const RanksMP& SyncContext::GetRanks()
{
    // Returned by reference, so the fallback has to outlive the call. It is const, so unlike the
    // fallback match settings it cannot be changed by a caller.
    static const RanksMP none;
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr && manager->m_ranks != nullptr ? *manager->m_ranks : none;
}

PlayerProfileBase* SyncContext::GetProfile()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetProfile() : nullptr;
}

std::int32_t SyncContext::GetProfileRank()
{
    // Goes through the virtual GetProfile, so a context that overrides only that method changes
    // the rank, the veteran rank and the profile that RecordMatchHistory writes to.
    const PlayerProfileBase* profile = GetProfile();
    return profile != nullptr ? profile->GetRank() : 0;
}

std::int32_t SyncContext::GetProfileVeteranRank()
{
    const PlayerProfileBase* profile = GetProfile();
    return profile != nullptr ? profile->GetVeteranRank() : 0;
}

const char* SyncContext::GetPlayerName()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetPlayerName() : nullptr;
}

void SyncContext::SetPlayerName(const char* name)
{
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->SetPlayerName(name);
}

const char* SyncContext::GetDefaultPlayerName()
{
    StringTable* strings = StringTable::GetInstance();
    return strings != nullptr ? strings->GetString(GameSettings::kDefaultNameString) : nullptr;
}

void SyncContext::ShowPlayerMessage(std::int32_t textId, std::int32_t colourTextId, GameObject* character)
{
    // A player who joins or leaves: the text's format takes the player's name,
    // drawn in the colour that the colour text names.
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ShowPlayerMessage(character, textId, colourTextId, false, -1);
}

void SyncContext::ShowHudMessage(std::int32_t textId)
{
    Hud* hud = Gameplay::CurrentHud();
    if (hud == nullptr)
        return;
    // The ties at the time limit are the HUD's notices with their own icon;
    // any other text is a plain message of the match.
    if (textId == kTieNoticeText)
        hud->ShowSyncNotice();
    else if (textId == kTeamTieNoticeText)
        hud->ShowSyncNoticeAlt();
    else
        hud->ShowStringMessage(textId);
}

void SyncContext::SetMatchTimer(std::int64_t ms)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->SetMatchTimer(ms);
}

void SyncContext::ClearMatchTimer()
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ClearMatchTimer();
}

// The match clock counts down with the HUD's match timer and is mirrored
// from it; without a running HUD timer the synchroniser keeps its own.
std::int64_t SyncContext::GetMatchTimer()
{
    // A HUD timer at 0 still counts as running and is returned as 0; only a negative one falls
    // through to the synchroniser's clock. UpdateWorldStateSync stores the answer in that same
    // clock, so without a HUD timer the loaded synchroniser's value stays as it was.
    if (const Hud* hud = Gameplay::CurrentHud())
        if (hud->m_matchTimer >= 0)
            return hud->m_matchTimer;
    WorldSynchronizer* synchronizer = GetSynchronizer();
    return synchronizer != nullptr ? synchronizer->m_matchState.clock : -1;
}

// The HUD's two score bars: the value, and in free-for-all the name of the
// player the bar ranks; the mode's score widget shows them.
void SyncContext::SetScoreBar(std::int32_t bar, std::int32_t value, const char* name)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->SetScoreBar(bar, value, name);
}

void SyncContext::ShowKill(GameObject* killer, GameObject* victim)
{
    Hud* hud = Gameplay::CurrentHud();
    // Both sides are needed, since each is converted to a character for the feed. A kill with
    // either one unknown leaves no entry.
    if (hud && killer && victim)
        hud->ShowKillMessage(killer->AsCharacter(), victim->AsCharacter());
}

void SyncContext::ShowNewHostNotice(GameObject* host)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ShowSpawnMessage(host);
}

void SyncContext::ResetEndOfMatchTimer()
{
    if (Gameplay* gameplay = Gameplay::s_instance)
        gameplay->ResetEndOfMatchTimer();
}

void SyncContext::CloseMatchReport()
{
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->PopMenu("menu_report");
}

void SyncContext::PlaySound(std::int32_t) {}

void SyncContext::PlayTeamTheme(std::int32_t) {}

// The lobby's answer and its vote counts, pushed to the in-game menu movie.
void SyncContext::RefreshLobbyMenus() { refreshMatchLobby(); }

void SyncContext::RefreshVoteMenus() { sendMatchLobbyVotes(); }

void SyncContext::RefreshResultMenus() { refreshEndMatchResults(); }

void SyncContext::RecordMatchHistory(std::int32_t mapIndex, std::int32_t gameMode)
{
    // The match's record goes to the slot the profile chose for this match;
    // the synchroniser's record names no local player.
    WorldSynchronizer* sync = GetSynchronizer();
    PlayerProfileBase* profile = GetProfile();
    if (sync == nullptr || profile == nullptr)
        return;
    profile->AddMatchToHistory(sync->GetMatchResult(), mapIndex, gameMode, profile->GetMatchSlot(), -1);
}

SyncContext::KillSignatureChoice SyncContext::GetProfileKillSignature()
{
    // Starts with 255 in each field, meaning none, so a gap anywhere in the chain from settings to
    // profile to multiplayer settings gives back an empty selection. The chain starts at the
    // settings and does not pass through GetProfile.
    KillSignatureChoice choice;
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    MultiplayerGameSettings* game = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    if (game == nullptr)
        return choice;
    choice.text = game->GetKillSignatureText();
    choice.background = game->GetKillSignatureBackground();
    choice.sound = game->GetKillSignatureSound();
    choice.picture = game->GetKillSignaturePicture();
    return choice;
}

std::int32_t SyncContext::GetPendingAvatarRequests()
{
    // The count is read live from the manager, because UpdateAvatarFlags compares it with its
    // limit again before each slot.
    const AvatarsManager* avatars = Application::s_instance ? Application::s_instance->m_avatars : nullptr;
    return avatars != nullptr ? avatars->GetPendingRequestCount() : 0;
}

void SyncContext::RemoveAvatar(std::int32_t category, const char* playerName)
{
    if (AvatarsManager* avatars = Application::s_instance ? Application::s_instance->m_avatars : nullptr)
        avatars->RemoveAvatar(category, playerName);
}

ProgressBar* SyncContext::GetBombTimerBar()
{
    Hud* hud = Gameplay::CurrentHud();
    // Points into the HUD object itself, so the pointer is good only as long as that HUD exists.
    // Ask for it again when needed instead of storing it.
    return hud != nullptr ? &hud->countdownBar : nullptr;
}
