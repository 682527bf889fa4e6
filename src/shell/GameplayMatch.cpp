// The in-game state's menus around a multiplayer match: the armory, the match
// lobby, the end-of-match result (announcement, statistics, achievements, end
// music), the match report with its countdown, the timers the menu movies
// show and the score messages of the game events.

#include "shell/Gameplay.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "characters/Character.h"
#include "records/Story.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "progression/AchievementsManager.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "menus/NextMissionOrMatch.h"
#include "vantle/vantle.h"
#include "progression/MultiplayerManager.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/MultiplayerProfileManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PlayerProfileBase.h"
#include "graphics/PostEffects.h"
#include "multiplayer/WorldSynchronizer.h"
#include "sound/SoundManager.h"
#include "world/World.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// The multiplayer manager's record of a game event; null without the
// manager or the record (logged by the manager).
const Structs::MultiplayerEvent* GameEvent(std::int32_t event)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->GetMultiplayerEvent(event) : nullptr;
}

constexpr std::int32_t kLobbyMusic = 8620;
// OpenMatchLobby asks whether this menu can be pushed and then pushes it by the same name, so the
// answer holds for the push.
constexpr const char* kLobbyMenu = "menu_matchLobby";
constexpr std::int32_t kWinAnnouncement = 7543;
constexpr std::int32_t kLossAnnouncement = 7507;
constexpr std::int32_t kWinMusic = 8623;
constexpr std::int32_t kLossMusic = 8624;
// In milliseconds: the report stays for twenty seconds before the game goes on by itself.
constexpr std::int32_t kReportCountdown = 20000;
constexpr std::int32_t kEndOfMatchObjectMetatype = 996;
// Match states of the synchroniser.
constexpr std::int32_t kUndecided = 0;
// The one match state for which GetEndOfMatchDelay doubles the wait, from 5000 to 10000.
constexpr std::int32_t kLongDelayState = 3;
// While the synchroniser stays in this state, UpdateEndOfMatchMP wants the lobby open and lets the
// server start the next match from it.
constexpr std::int32_t kEndPhase = 4;
// Game modes with steps of their own.
constexpr std::int32_t kModeFree = 0;
constexpr std::int32_t kModeThree = 3;
constexpr std::int32_t kModeTeamScores = 4;
constexpr std::int32_t kModeFive = 5;
constexpr std::int32_t kModeBomb = 6;
constexpr std::int32_t kModeSeven = 7;
// The loops over players walk slots 0 to 11, and a slot without a player gives null and is
// skipped.
constexpr std::int32_t kPlayerSlots = 12;

// Without match settings the mode is -1, which equals none of the mode constants, so the steps
// tied to one mode are skipped.
std::int32_t GameMode()
{
    const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
    return match != nullptr ? match->gameMode : -1;
}

void PlayFlat(std::int32_t sound)
{
    if (SoundManager* sounds = SoundManager::s_instance)
        sounds->PlayEvent(sound, nullptr, false);
}

// Casting a null object gives null, so a missing object has team -1, just like one that is not a
// character. Callers that compare the team with 0 therefore count both as not being on team 0.
std::int32_t TeamOf(GameObject* object)
{
    const auto* character = dynamic_cast<const Character*>(object);
    return character != nullptr ? character->GetTeam() : -1;
}

// The menu movies read a time as minutes and seconds.
std::string TimeText(std::int64_t seconds)
{
    // SendLobbyTimer passes -1 when the match has no time to show, and the movie then gets an
    // empty text instead of a negative clock.
    if (seconds < 0)
        return "";
    char text[32];
    // Seconds are padded to two digits and minutes are not folded into hours: 125 gives "2:05" and
    // 3600 gives "60:00".
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

} // namespace

// ---- Menus.

void Gameplay::OpenArmory()
{
    if (!m_armoryBlocked && !IsArmoryOpen()) {
        vantle::clearGlyphCaches(nullptr);
        if (m_hud != nullptr)
            m_hud->SetHidden(true);
        // A negative value stops this timer, since UpdateMenuTimers adds time only from 0 upwards.
        m_menuOpenTimer = -1;
        MenuManager::GetInstance()->PushMenu("menu_armory");
        if (m_hud != nullptr)
            m_hud->HideInGameMenuView();
    }
    // The time scale goes back to normal even when the armory was blocked or already open, so a
    // slowed world does not stay slow behind the menus.
    if (m_world != nullptr)
        m_world->SetTargetTimeScale(1.0f);
}

void Gameplay::OpenMatchLobby()
{
    // Music and bomb sounds change before the menu checks below, so the lobby music starts even if
    // the lobby menu itself cannot be shown.
    if (m_world != nullptr) {
        m_world->StopBombSounds();
        m_world->PlayMusic(kLobbyMusic, 0);
    }
    if (!m_armoryBlocked && !IsArmoryOpen() && !IsMatchLobbyOpen()) {
        MenuManager* menus = MenuManager::GetInstance();
        if (!menus->CanPushMenu(kLobbyMenu)) {
            // Popping the menus for a lobby that cannot show would leave the
            // player none: the menus stay, and the lobby is asked for once.
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Gameplay::OpenMatchLobby - the content has no menu \"%s\"\n",
                          kLobbyMenu);
            // UpdateEndOfMatchMP calls this method again on each step in which the lobby is not
            // open. This flag stops those calls, and the log line with them, until the end phase
            // is over.
            m_lobbyMissing = true;
        } else {
            vantle::clearGlyphCaches(nullptr);
            menus->PopAllMenus(true);
            menus->PushMenu(kLobbyMenu);
            if (m_hud != nullptr)
                m_hud->HideInGameMenuView();
        }
        m_lobbyFlag = false;
    }
    if (m_world != nullptr)
        m_world->SetTargetTimeScale(1.0f);
    if (PostEffects* effects = PostEffects::s_instance)
        if (effects->IsEffectRunning(PostEffects::k_igm))
            if (PostEffects::EffectParam* igm = effects->GetParam(PostEffects::k_igm))
                igm->Reset();
    if (Application* app = Application::s_instance)
        app->SetLoadingMode(true);
}

void Gameplay::ShowMatchReport()
{
    if (m_hud != nullptr) {
        if (m_paused)
            m_hud->ResumeGame(true);
        m_hud->Pause(false, true, true);
    }
    if (SoundManager* sound = SoundManager::s_instance)
        sound->SetAmbientSoundsPaused(false);
    if (GameObject* player = GetPlayer())
        player->Reset();
    if (m_hud != nullptr)
        m_hud->ClearMatchTimer();
    m_menuOpenTimer = -1;
    // A report starts without a countdown. StartReportCountdown arms it only from a negative
    // value, so a leftover from an earlier report would keep the new one from getting its full
    // time.
    m_reportCountdown = -1;
    MenuManager* menus = MenuManager::GetInstance();
    menus->PopAllMenus(true);
    menus->PushMenu("menu_report");
    if (Application* app = Application::s_instance)
        app->SetLoadingMode(true);
}

void Gameplay::StartReportCountdown()
{
    // The countdown starts only from its idle, negative value, so repeated calls while it runs do
    // not prolong it. The report must already be visible, which means ShowMatchReport has to come
    // first.
    if (IsMultiplayer() && m_reportCountdown < 0 && MenuManager::GetInstance()->HasVisibleClip("menu_report"))
        m_reportCountdown = kReportCountdown;
}

void Gameplay::UpdateReportCountdown(std::int32_t dt)
{
    // The countdown is idle below 0 and fires on the step that takes it below 0, not on reaching
    // 0. With steps of 33, 606 steps leave 2 of the 20000, and the next one gives -31 and fires.
    if (m_reportCountdown >= 0) {
        m_reportCountdown -= dt;
        if (m_reportCountdown < 0) {
            const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
            // A device without a synchroniser, or without a slot in the match, decides for itself
            // as a host does. A client in someone else's match only resets its end-of-match timer.
            const bool hosting = m_synchronizer == nullptr || m_synchronizer->m_localSlot == -1 ||
                                 m_synchronizer->IsMatchHost();
            // The host of a custom game goes on as the player's own
            // "next" request does.
            if (hosting && match != nullptr && match->customGame) {
                GoToNextMissionOrMatch();
            } else {
                ResetEndOfMatchTimer();
            }
            // The overshoot is replaced by the idle value after either action, so the countdown
            // fires once for each time it was started.
            m_reportCountdown = -1;
        }
    }
    // Whole seconds are sent, rounded down: 19967 shows as "19", and the last second before the
    // end shows as "0". Once the countdown is idle, nothing more is sent.
    if (IsMultiplayer() && m_hud != nullptr && m_hud->IsMenuMovieLoaded() && m_reportCountdown > 0) {
        MenuManager* menus = MenuManager::GetInstance();
        if (menus->HasVisibleClip("menu_report"))
            menus->DispatchStageEvent(m_hud->m_inGameMenuMovieIndex, "END_MATCH_REFRESH_TIMER",
                                      {{"data", std::to_string(m_reportCountdown / 1000)}, {"success", "true"}});
    }
}

void Gameplay::UpdateMenuTimers(std::int32_t dt)
{
    MenuManager* menus = MenuManager::GetInstance();
    // With no menu on top the timer falls back to idle and stays there until other code sets it to
    // 0 or more.
    if (!menus->TopMovieHasMenu())
        m_menuOpenTimer = -1;
    else if (m_menuOpenTimer >= 0)
        m_menuOpenTimer += dt;

    if (!IsMultiplayer() || m_hud == nullptr || !m_hud->IsMenuMovieLoaded() || !menus->HasVisibleClip("menu_armory"))
        return;
    // The armory shows this clock only while the player's health is exactly 0; a living player's
    // armory gets no timer events from here.
    if (GetPlayerHealth() != 0.0f || m_synchronizer == nullptr)
        return;
    const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
    // The limit is in minutes and the match clock in milliseconds. It is widened to 64 bits before
    // the multiplication so that a large limit cannot overflow. Without settings the limit is 0,
    // and the whole match time counts as time over.
    const std::int64_t limit = match != nullptr ? static_cast<std::int64_t>(match->timeLimit) * 60000 : 0;
    // The movie is shown the time past the limit: with a limit of 10 and a match time of 605000,
    // 5000 are over and "5" is sent. Before the limit the value stays "0".
    const std::int64_t over = m_synchronizer->GetMatchTime() - limit;
    menus->DispatchStageEvent(m_hud->m_inGameMenuMovieIndex, "MATCH_LOBBY_REFRESH_TIMER",
                              {{"data", std::to_string(over > 0 ? over / 1000 : 0)}, {"success", "true"}});
}

void Gameplay::SendLobbyTimer()
{
    if (!IsMultiplayer() || !IsMatchLobbyOpen() || m_hud == nullptr || !m_hud->IsMenuMovieLoaded() ||
        m_synchronizer == nullptr)
        return;
    const std::int64_t time = m_synchronizer->GetMatchTime();
    // Negative match times become -1 instead of being divided, because integer division would turn
    // -500 into 0 and make it look like a clock that has run out.
    const std::int64_t value = time >= 0 ? time / 1000 : -1;
    // This runs on each step of the end phase, but the movie hears only of changed seconds: 12900
    // and 12100 both give 12 and cause one event.
    if (value == m_lastSentLobbyTime)
        return;
    m_lastSentLobbyTime = value;
    MenuManager::GetInstance()->DispatchStageEvent(
        m_hud->m_inGameMenuMovieIndex, "MATCH_LOBBY_REFRESH_TIMER",
        {{"data.nbTime", std::to_string(value)}, {"data.strTime", TimeText(value)}, {"success", "true"}});
}

// ---- The end of a match.

std::int32_t Gameplay::GetEndOfMatchDelay() const
{
    // UpdateEndOfMatchMP compares its timer with this value on each step, so the wait follows the
    // match state even if that changes while the timer runs.
    return m_synchronizer != nullptr && m_synchronizer->GetMatchState() == kLongDelayState ? 10000 : 5000;
}

// Calling this with nothing held does no harm. The pointer is cleared after the deactivation, so a
// second call cannot deactivate the same object again.
void Gameplay::ReleaseEndOfMatchObject()
{
    if (m_endOfMatchObject != nullptr)
        m_endOfMatchObject->Deactivate(0);
    m_endOfMatchObject = nullptr;
}

bool Gameplay::IsPlayerWinner() const { return m_synchronizer != nullptr && m_synchronizer->IsWinner(); }

// The timer doubles as the state of the match's end. At 0 the match state is watched, above 0 the
// time since the result is counted up to the delay, and at -1 the report has been shown and
// nothing happens until the timer is reset to 0.
void Gameplay::UpdateEndOfMatchMP(std::int32_t dt)
{
    WorldSynchronizer* sync = m_synchronizer;
    if (sync == nullptr)
        return;
    if (m_endOfMatchTimer == 0) {
        const std::int32_t state = sync->GetMatchState();
        // A lobby the content lacks is asked for once an end phase.
        m_lobbyMissing = m_lobbyMissing && state == kEndPhase;
        if (state == kEndPhase) {
            if (!IsMatchLobbyOpen()) {
                if (!m_lobbyMissing)
                    OpenMatchLobby();
            } else if (sync->IsServer() && !sync->IsWaitingForPlayers() && sync->GetMatchTime() < 1) {
                MultiplayerMatchSettings* match = Gameplay::MatchSettings();
                // The vote can move the match to another world only outside custom games and with
                // a leading value of at least 2. Otherwise the next match starts with the world id
                // already in the settings.
                if (match != nullptr && !match->customGame && match->leadingValue >= 2) {
                    // A vote for a map the list does not hold keeps the
                    // current world.
                    const std::int32_t voted = sync->GetNextMatchMapIdFromVote();
                    // The low 24 bits of the world id are compared and written as the world; the
                    // top byte is cut off, so 0x05000012 gives 0x12.
                    const std::int32_t current = match->worldId & 0xFFFFFF;
                    const bool known = GetCampaign() != nullptr && voted >= 0 &&
                                       GetCampaign()->GetMultiplayerMap(voted) != nullptr;
                    const std::int32_t next = known ? GetMultiplayerChapter(voted) : current;
                    AKLogger::Log(AKLP_MULTIPLAYER, 1,
                                  "Gameplay::UpdateEndOfMatchMP - Current world Id %i - New world id %i", current,
                                  next);
                    WriteMatchWorldId(next);
                }
                // Only the server gets here, once it waits for no more players and the match clock
                // is below 1. Any new world id has been written by then, so the next match starts
                // from the updated settings.
                sync->StartNextMatch();
            }
            SendLobbyTimer();
        } else if (state == kUndecided) {
            // An open lobby in an undecided match belongs to the match before it. The menus are
            // popped first because OpenArmory only pushes its own menu and would leave the lobby
            // beneath it.
            if (IsMatchLobbyOpen()) {
                MenuManager::GetInstance()->PopAllMenus(true);
                OpenArmory();
            }
        } else {
            // This is reached once for each result, because HandleMatchResult leaves the timer at
            // 1 or 5000 and the watching branch needs it at 0.
            HandleMatchResult();
        }
    }
    // A timer started just above is already advanced in the same step.
    if (m_endOfMatchTimer > 0)
        m_endOfMatchTimer += dt;
    // The watching value 0 and the finished value -1 are both below the delay, so they leave here
    // too.
    if (m_endOfMatchTimer < GetEndOfMatchDelay())
        return;

    const bool won = IsPlayerWinner();
    if (sync->IsMatchActive()) {
        if (sync->m_stats != nullptr && GameMode() == kModeBomb) {
            if (m_world != nullptr)
                m_world->StopBombSounds();
            const std::int32_t team = TeamOf(GetPlayer());
            // The comparison finds the side that won, whichever side this player is on. 6805 plays
            // if team 0 won, both for its own winners and for the losers of the other team; 6804
            // plays otherwise.
            PlayFlat((team == 0) == won ? 6805 : 6804);
        }
        if (m_world != nullptr) {
            m_world->StopBombSounds();
            m_world->StopLevelSounds();
            m_world->PlayEndMusic(won ? kWinMusic : kLossMusic);
        }
    }
    if (!IsMatchLobbyOpen()) {
        if (m_hud != nullptr)
            m_hud->SetMatchOverMode(true);
        if (m_world != nullptr)
            m_world->StopBombSounds();
        if (SoundManager* sound = SoundManager::s_instance)
            sound->RemoveAllAmbientSounds();
        ShowMatchReport();
        // From here on the timer neither watches the match state nor counts, so the report is
        // opened once.
        m_endOfMatchTimer = -1;
    }
}

// The caller has checked that the synchroniser exists. The order matters: the announcement
// refreshes the result, then come achievements and statistics, then the server sends the final
// state, and recording the result comes last.
void Gameplay::HandleMatchResult()
{
    WorldSynchronizer& sync = *m_synchronizer;
    auto* player = dynamic_cast<Character*>(GetPlayer());
    if (player != nullptr)
        player->ResetWeaponAnimation(0, true);
    const bool active = sync.IsMatchActive();
    // An announced result starts the timer at 1, since 0 would mean that the match is still being
    // watched. A silent one starts at 5000, which already meets the normal delay, so the report
    // follows at once unless the long delay applies.
    if (active && !sync.IsResultSilent()) {
        m_endOfMatchTimer = 1;
        AnnounceMatchResult();
    } else {
        m_endOfMatchTimer = 5000;
    }
    const std::int32_t mode = GameMode();
    const bool won = IsPlayerWinner();
    if (active && sync.GetMatchTime() > 0 && mode == kModeFive && m_hud != nullptr)
        m_hud->ShowPlayerMessage(-1, 131208, 7948);

    const Application* app = Application::s_instance;
    AchievementsManager* achievements = AchievementsManager::singleton();
    // Only clients of a ranked online match get these three checks; the server's own player is
    // left out.
    if (active && app != nullptr && app->IsRankedOnlineMode() && !sync.IsServer()) {
        const WorldSynchronizer::MatchResultView& result = sync.GetMatchResultView();
        if (mode == kModeTeamScores && won)
            achievements->CheckShutout(result.teamScores[0], result.teamScores[1]);
        if (mode == kModeThree) {
            // Any team other than 1, including -1 for no character, is read as team 0, so both
            // indexes into the two team scores stay at 0 or 1.
            const std::int32_t team = TeamOf(player) == 1 ? 1 : 0;
            // Only the low ten bits of the winning value are compared, so 0xC05 counts as 5.
            achievements->CheckTopScore(result.winningValue & 0x3FF, result.teamScores[team],
                                        result.teamScores[1 - team]);
        }
        if (won) {
            const GameSettings* settings = GameSettings::GetInstance();
            achievements->CheckAllMapsWon(settings != nullptr ? settings->GetProfile() : nullptr,
                                          WorldSynchronizer::GetMapIndexFromWorldId(m_currentWorldId));
        }
    }

    if (sync.m_stats != nullptr && mode == kModeBomb) {
        if (m_world != nullptr)
            m_world->StopBombSounds();
        if (active) {
            const std::int32_t team = TeamOf(player);
            // This is true when team 0 won, seen from either side. If the other team won, an
            // object from the world is placed at the bomb's position instead.
            if ((won && team == 0) || (!won && team != 0)) {
                if (!sync.IsServer())
                    sync.m_stats->IncBombZonePlayers();
            } else {
                // An object held from an earlier result is deactivated before its pointer is
                // overwritten; otherwise it would stay active with nobody left to release it.
                ReleaseEndOfMatchObject();
                m_endOfMatchObject =
                    m_world != nullptr ? m_world->GetFreeObjectOfMetatype(kEndOfMatchObjectMetatype) : nullptr;
                // The world may have no free object of this kind, and the match may have no bomb;
                // the result then goes on without one.
                if (m_endOfMatchObject != nullptr && sync.GetBomb() != nullptr) {
                    m_endOfMatchObject->SetPosition(sync.GetBomb()->GetPosition());
                    m_endOfMatchObject->Reset();
                }
            }
        }
    }

    if (active) {
        const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
        if (won && mode == kModeFree)
            achievements->CheckMatchFlagH();
        // The match clock has 64 bits and the check takes 32, so a longer time is capped at the
        // largest value instead of wrapping to a negative, seemingly very short one.
        if (won)
            achievements->CheckMatchTime(match != nullptr ? match->timeLimit : 0,
                                         static_cast<std::int32_t>(std::min<std::int64_t>(sync.GetMatchTime(), INT32_MAX)));
        if (won && mode == kModeSeven)
            achievements->CheckMatchFlagG();
        achievements->OnMatchResult(won);
        RecordMatchStatistics(won);
        // After the winners' awards: the scores the results show.
        LogMatchResult();
    }
    // The clients learn of the end with its final scores.
    if (sync.IsServer())
        sync.SendMatchState(255);
    // Every side keeps what the match gave it, once, as the match ends: the
    // server decodes no match state to record it from, and a client's
    // record of the decoded end came before the statistics above.
    sync.RecordMatchResult();
}

// The match's end as this device saw it, one line per player (slot, name,
// kills, deaths, score, winner or not), so that a session's log shows how
// its match ended.
void Gameplay::LogMatchResult()
{
    WorldSynchronizer& sync = *m_synchronizer;
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        GameObject* player = sync.GetPlayer(slot);
        const MatchPlayerStats* stats = sync.GetStats(slot);
        // Text placeholder
        if (player == nullptr || stats == nullptr)
            continue;
        const char* name = sync.GetPlayerName(player);
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "match result: player %d %s kills %d deaths %d score %d%s\n", slot,
                      name != nullptr && name[0] != '\0' ? name : "?", stats->GetKills(), stats->GetDeaths(),
                      stats->GetScore(), sync.IsWinner(player) ? " winner" : "");
    }
}

// Without match statistics only the local profile gets its outcome. With them each slot is judged:
// if the local player lost, a teammate's "same team" does not equal the local outcome and counts
// as a loss, while an opponent's does and counts as a win.
void Gameplay::RecordMatchStatistics(bool won)
{
    WorldSynchronizer& sync = *m_synchronizer;
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* current = settings != nullptr ? settings->GetProfile() : nullptr;
    const std::int32_t map = WorldSynchronizer::GetMapIndexFromWorldId(m_currentWorldId);
    const std::int32_t mode = GameMode();
    const auto recordOutcome = [map, mode](PlayerProfileBase& profile, bool winner) {
        if (winner) {
            profile.AddWins(mode, 1);
            profile.AddMapWins(map, 1);
        } else {
            profile.AddLoses(mode, 1);
            profile.AddMapLoses(map, 1);
        }
    };
    if (sync.m_stats == nullptr) {
        if (current != nullptr)
            recordOutcome(*current, won);
        return;
    }
    const Application* app = Application::s_instance;
    GameObject* local = GetPlayer();
    const MatchResult& ranking = sync.GetMatchResult();
    const std::int32_t localNetworkId = sync.GetNetworkId(local);
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        GameObject* player = sync.GetPlayer(slot);
        if (player == nullptr || !player->IsCharacterOrVehicle())
            continue;
        // The local player's outcome is the synchroniser's answer; another
        // player won with the local player's team, or, in a match without
        // teams, when the synchroniser names it the winner (every player
        // would otherwise share the local player's outcome).
        const bool winner = player == local  ? won
                            : mode == kModeFree ? sync.IsWinner(player)
                                                : (sync.GetPlayerTeam(player) == sync.GetPlayerTeam(local)) == won;
        // Win counts in the shared statistics are raised by the server alone, so a win is not
        // added again on each client.
        if (sync.IsServer() && winner)
            sync.m_stats->IncWin(player);
        // The local player uses this device's profile. Profiles of the others can be reached only
        // on the server of an online match; elsewhere they stay null and those players are
        // skipped.
        PlayerProfileBase* profile = nullptr;
        if (player == local)
            profile = current;
        else if (app != nullptr && app->IsOnlineMode() && sync.IsServer())
            profile = app->m_onlineServices.GetMultiplayerProfileManager().GetPlayerProfile(player);
        if (profile == nullptr)
            continue;
        const std::int32_t networkId = sync.GetNetworkId(player);
        const WorldSynchronizer::PlayerResult* result = sync.GetPlayerResult(networkId);
        // A missing result or score costs the player only the graph value; the outcome and the
        // history entry below are still written. The graph holds 16-bit values, so a score of
        // 40000 is stored as 32767.
        if (result == nullptr)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Gameplay::UpdateEndOfMatchMP - networkId invalid for player i = %i",
                          slot);
        else if (!result->hasScore)
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "Gameplay::UpdateEndOfMatchMP - Player stats are null for player with networkId %i",
                          networkId);
        else
            profile->AddGraphValue(static_cast<std::int16_t>(std::clamp<std::int32_t>(
                result->score, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max())));
        recordOutcome(*profile, winner);
        profile->AddMatchToHistory(ranking, map, mode, profile->GetMatchSlot(), localNetworkId);
    }
}

void Gameplay::AnnounceMatchResult()
{
    WorldSynchronizer* sync = m_synchronizer;
    if (sync == nullptr || !sync->IsMatchActive())
        return;
    const bool won = IsPlayerWinner();
    if (m_world != nullptr) {
        m_world->m_endOfMatchFlags[0] = true;
        m_world->m_endOfMatchFlags[1] = true;
    }
    // The refresh comes before the result view is read below for the winner's network id.
    sync->RefreshMatchResult();
    if (m_world != nullptr)
        m_world->StopMusic();
    PlayFlat(won ? kWinAnnouncement : kLossAnnouncement);
    if (m_hud == nullptr)
        return;
    // Outside the free mode no single player is named, so the message goes out without a name and
    // the winner is not looked up.
    if (GameMode() != kModeFree) {
        m_hud->ShowPlayerMessage(-1, -1, -1);
        return;
    }
    GameObject* winner = sync->GetNetworkObject(sync->GetMatchResultView().winnerNetworkId);
    if (winner == nullptr)
        return;
    const char* name = sync->GetPlayerName(winner);
    if (name == nullptr || name[0] == '\0') {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "Hud::StartGameEventMessage - Player name null or empty");
        return;
    }
    // A paused game queues no winner message, though the announcement sound above has already been
    // played.
    if (!m_paused)
        m_hud->QueueGameMessage(131163, name, sync->GetPlayerTeam(winner), -1, -1);
}

// ---- Game events.

std::int32_t Gameplay::GetGameEventPoints(GameObject*, std::int32_t event, bool alternative, bool bonus) const
{
    // Besides returning points, this method plays and stops sounds, so it should be called once
    // for an event and not merely to look up a value. The result -1 stands for no points.
    const WorldSynchronizer* sync = m_synchronizer;
    if (sync != nullptr && sync->IsWaitingForPlayers())
        return -1;
    if (event == 29 && sync != nullptr && sync->GetMatchState() != kUndecided)
        return -1;
    if (event == 1 && m_world != nullptr)
        m_world->StopBombSounds();
    // This sound does not depend on the event's record and plays even when the record is missing
    // and -1 is returned.
    if (event == 31)
        PlayFlat(59);
    const Structs::MultiplayerEvent* record = GameEvent(event);
    if (record == nullptr)
        return -1;
    if (alternative && bonus)
        PlayFlat(8047);
    // The event record's first pair, which the match scores as points.
    return alternative ? record->soundOn : record->soundOff;
}

void Gameplay::ShowGameEventMessage(GameObject* character, std::int32_t event, bool alternative)
{
    const Structs::MultiplayerEvent* record = GameEvent(event);
    if (record == nullptr || m_hud == nullptr)
        return;
    const std::int32_t message = alternative ? record->messageOn : record->messageOff;
    // The local player or another device's player, not a bot.
    const bool human = character != nullptr &&
                       (character->m_flags & (GameObject::kFlagHumanControlled | GameObject::kFlagRemotePlayer)) != 0;
    // Only the alternative form of event 26 earns the bonus, and only for a human player. Its
    // extra message is shown even if the event has no message of its own.
    const bool bonus = alternative && event == 26 && human;
    if (bonus)
        m_hud->ShowPlayerMessage(-1, 131227, -1);
    // Leaving here also skips GetGameEventPoints, and with it the sounds that method plays for the
    // event.
    if (message == -1)
        return;
    m_hud->ShowGameEventMessage(character, message, GetGameEventPoints(character, event, alternative, bonus));
}

void Gameplay::PlayGameModeIntro()
{
    if (m_synchronizer != nullptr && m_synchronizer->IsWaitingForPlayers())
        return;
    GameSettings* settings = GameSettings::GetInstance();
    const Structs::MPGameMode* mode = settings != nullptr ? settings->GetCurrentGameMode() : nullptr;
    if (mode == nullptr)
        return;
    // A player without a team has -1 here and hears the same sound as the teams other than 0.
    const std::int32_t sound = TeamOf(GetPlayer()) == 0 ? mode->startSoundTeam0 : mode->startSoundOther;
    if (sound != -1)
        PlayFlat(sound);
}
