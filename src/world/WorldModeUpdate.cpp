// The timed side of a multiplayer match: the last-minute warning and the
// per-frame step of the current game mode (flag carrier notices, hill
// points, conquest zones, bomb completion and countdown beeps, VIP
// replacement), the start of a match, the in-game state's enter step and
// the HUD's player-death steps.

#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionType.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PerkSet.h"
#include "weapons/PickableObject.h"
#include "graphics/PostEffects.h"
#include "multiplayer/WorldSynchronizer.h"
#include "sound/SoundManager.h"
#include "world/GameModes.h"

namespace {

// Serves two checks, both in milliseconds: the match time left in UpdateGameMode and the bomb
// countdown left in UpdateBombBeeps.
constexpr std::int32_t kLastMinute = 60000;
constexpr std::int32_t kSoundLastMinute = 7516;
constexpr std::int32_t kSoundBombBeep = 194;
constexpr std::int32_t kHighActionMusic = 2;
constexpr std::int32_t kHillInterval = 5000;
constexpr std::int32_t kZoneCaptureTime = 10000;
constexpr std::int32_t kZonePointInterval = 5000;
constexpr std::int32_t kPerkFastCapture = 10;
// Compared with a strict >, so the first whole value that passes is 5000 ms.
constexpr std::int32_t kConquestBroadcastInterval = 4999;
constexpr std::int32_t kVIPReplacementDelay = 6000;
// Both the length of StartMP's array and the limit handed to FindObjects; the two have to stay
// equal or the search could write past the array.
constexpr std::int32_t kMaxPickUps = 32;

bool WorldModeUpdateIsCharacterLike(const GameObject* object) { return object && object->IsCharacterOrVehicle(); }

// The type tag is tested before the cast, so null and objects of another kind both give nullptr
// and callers need to test only the result.
PickableObject* AsPickUp(GameObject* object)
{
    return object && object->m_type == GameObject::kTypePickableObject ? dynamic_cast<PickableObject*>(object)
                                                                        : nullptr;
}

} // namespace

// Beats stay 3000 ms apart for the first half of the countdown, then shrink in a straight line to
// 150 ms at its end. With a total of 40000, half and span are both 20000; at 30000 elapsed the
// result is 3000 - 10000 * 2850 / 20000 = 1575 ms.
std::int32_t World::BombBeepInterval(std::int32_t total, std::int32_t elapsed)
{
    const std::int64_t half = total / 2;
    if (elapsed <= half)
        return 3000;
    // A bomb time of 0 or 1 ms leaves nothing to fall over: the shortest beat.
    const std::int64_t span = static_cast<std::int64_t>(total) - half;
    if (span <= 0)
        return 150;
    // The product needs 64 bits: in 32 bits it would overflow once the time past the half exceeds
    // about 753 seconds.
    const std::int64_t interval = 3000 - (static_cast<std::int64_t>(elapsed) - half) * 2850 / span;
    // An elapsed value beyond the total would push the line below 150 and then below zero, hence
    // the floor.
    return static_cast<std::int32_t>(std::max<std::int64_t>(interval, 150));
}

// The last-minute warning is handled ahead of the pause and match-over exit, so a pause doesn't
// hold it back; the mode step after that exit does stop.
void World::UpdateGameMode(std::int32_t dtMs)
{
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    if (!synchronizer)
        return;
    const std::int64_t remaining = synchronizer->GetMatchTime();
    // m_matchFlag lets the warning through once per match, until StartMP clears it. A negative
    // match time doesn't count as the last minute.
    if (!m_matchFlag && remaining >= 0 && remaining < kLastMinute && !synchronizer->IsMatchEnded()) {
        GameObject::PlayUISound(kSoundLastMinute);
        m_matchFlag = true;
        // Only the request is stored here. UpdateMusic notices that the pending state differs from
        // the current one and switches the track; outside multiplayer, m_musicStarted keeps its
        // combat count from overwriting the request.
        m_musicStarted = true;
        m_pendingMusicState = kHighActionMusic;
        Application* application = Application::s_instance;
        // Limited to the match host or an instance without a local player (negative index), so
        // ordinary clients don't send the room change too.
        if (application && application->IsOnlineMode() &&
            (synchronizer->IsMatchHost() || synchronizer->GetLocalPlayerIndex() < 0))
            application->m_onlineServices.UpdateRoomSettings(-1, false);
    }
    const Gameplay* gameplay = Gameplay::s_instance;
    // The dtMs of such a frame is dropped, so the zone, beep and VIP timers stand still.
    if ((gameplay && gameplay->m_paused) || synchronizer->IsMatchOver())
        return;
    switch (GetGameMode()) {
    case gamemodes::kModeCaptureTheFlag:
        UpdateFlagCarriers(*synchronizer);
        break;
    case gamemodes::kModeKingOfTheHill:
        UpdateHill(*synchronizer);
        break;
    case gamemodes::kModeConquest:
    case gamemodes::kModeConquestAmmo:
        UpdateZones(*synchronizer, dtMs);
        break;
    case gamemodes::kModeBomb:
        // UpdateBomb goes first because it may reset the countdown bar that UpdateBombBeeps reads
        // next.
        UpdateBomb(*synchronizer);
        UpdateBombBeeps(*synchronizer, dtMs);
        break;
    case gamemodes::kModeVIP:
        UpdateVIPs(*synchronizer, dtMs);
        break;
    default:
        break;
    }
}

// Reports a carried flag once: m_modeFlags blocks repeats until ResetFlagState clears it. That
// call also loads m_modeCounters, so the next report has to wait until DecreaseFlagTimers has
// brought the counter down to 0.
void World::UpdateFlagCarriers(WorldSynchronizer& synchronizer)
{
    if (synchronizer.IsServer() && synchronizer.GetLocalPlayerIndex() < 0)
        return;
    for (std::int32_t team = 0; team < 2; ++team)
        if (synchronizer.GetFlag(team) && WorldModeUpdateIsCharacterLike(synchronizer.GetFlagHolder(team)) &&
            !m_modeFlags[team] && m_modeCounters[team] <= 0) {
            m_modeFlags[team] = true;
            synchronizer.UpdateFlag(team);
        }
}

// Gives the holder one point per kHillInterval. The timer isn't counted down here, and a change of
// holder doesn't restart it.
void World::UpdateHill(WorldSynchronizer& synchronizer)
{
    GameObject* holder = synchronizer.GetFlagHolder(-1);
    if (!synchronizer.GetFlag(-1) || !WorldModeUpdateIsCharacterLike(holder) || m_modeRepeatTimer > 0)
        return;
    // The score changes on the server alone, while the timer below is rearmed on clients as well.
    if (synchronizer.IsServer())
        synchronizer.IncKotHScore(holder, gamemodes::TeamOf(holder), 1);
    m_modeRepeatTimer = kHillInterval;
}

// Each zone has a single timer with two uses: time held while the owner is unopposed, and capture
// progress while the other team stands there alone. Clients run the same timers for display, but
// points and captures are left to the server.
void World::UpdateZones(WorldSynchronizer& synchronizer, std::int32_t dtMs)
{
    const bool server = synchronizer.IsServer();
    // Stays -1 unless the main character stands in a zone being captured; UpdateBomb passes the
    // same value when its action bar isn't running.
    std::int32_t mainPercent = -1;
    for (std::int32_t zone = 0; zone < gamemodes::kZoneCount; ++zone) {
        const std::int32_t a = synchronizer.CountZoneMembers(zone, 0);
        const std::int32_t b = synchronizer.CountZoneMembers(zone, 1);
        const std::int32_t owner = synchronizer.GetZoneOwnerTeam(zone);
        if ((owner == 0 && b == 0) || (owner == 1 && a == 0)) {
            // The owner holds the zone alone (or nobody is in it): points.
            synchronizer.SetZoneRate(zone, 1.0f);
            synchronizer.AdvanceZoneTimer(zone, dtMs);
            if (synchronizer.GetZoneTimer(zone) >= static_cast<float>(kZonePointInterval)) {
                if (server) {
                    synchronizer.AddTeamScore(owner, 1);
                    synchronizer.QueueConquestPoint(owner);
                }
                // Subtracting the interval instead of zeroing keeps the surplus: a timer at 5016
                // goes on from 16, so uneven frame times don't slow the scoring.
                synchronizer.SetZoneTimer(zone, synchronizer.GetZoneTimer(zone) - kZonePointInterval);
            }
            continue;
        }
        // True when both counts are positive or both are zero. Skipping the zone leaves its timer
        // untouched, so a contested capture is frozen, not lost.
        if ((a > 0) == (b > 0))
            continue; // both teams, or nobody in a zone nobody owns
        const std::int32_t team = a > 0 ? 0 : 1;
        std::int32_t captureTime = kZoneCaptureTime;
        for (GameObject* member : synchronizer.GetZoneMembers(zone)) {
            const Character* character = member ? member->AsCharacter() : nullptr;
            // The perk's share comes from a table: kept within 0 to 100 %.
            if (character && gamemodes::TeamOf(member) == team && character->perks.HasPerk(kPerkFastCapture)) {
                const std::int32_t share = std::clamp(character->GetPerkValue(kPerkFastCapture, 0), 0, 100);
                // Shares of several members multiply instead of adding up: two at 20 % take 10000
                // to 8000 and then 6400 ms. A share of 100 gives 0, which completes the capture in
                // this same pass.
                captureTime = captureTime * (100 - share) / 100;
            }
        }
        // One of the two counts is zero here, so a + b is the size of the capturing team: one
        // member gives 1.0, three give 2.0.
        synchronizer.SetZoneRate(zone, 1.0f + static_cast<float>(a + b - 1) * 0.5f);
        synchronizer.AdvanceZoneTimer(zone, dtMs);
        if (synchronizer.GetZoneTimer(zone) >= static_cast<float>(captureTime)) {
            if (server)
                CaptureZone(team, zone);
            // Cleared on clients too, so the new owner's point interval doesn't begin with the
            // capture time already on it.
            synchronizer.SetZoneTimer(zone, 0.0f);
        }
        // The test for 0 prevents a division by zero when perks have removed the whole capture
        // time. Otherwise 2500 of 10000 ms gives 25.
        const std::int32_t percent =
            captureTime <= 0 ? 100 : static_cast<std::int32_t>(100.0f * synchronizer.GetZoneTimer(zone) / captureTime);
        m_objectiveProgress[zone] = percent;
        if (m_mainCharacter && synchronizer.IsZoneMember(zone, m_mainCharacter)) {
            mainPercent = percent;
            if (Hud* hud = gamemodes::CurrentHud())
                hud->SetActionBarPercent(percent);
        }
    }
    gamemodes::ShowActionProgress(mainPercent);
    if (!server)
        return;
    // The timer also runs while no points are queued, so the first point after a quiet spell goes
    // out at once, and later ones are gathered for about five seconds.
    m_conquestBroadcastTimer += dtMs;
    if (synchronizer.HasQueuedConquestPoints() && m_conquestBroadcastTimer > kConquestBroadcastInterval) {
        m_conquestBroadcastTimer = 0;
        synchronizer.SendIncConquestScore();
    }
}

// The HUD bars act as the clocks of this mode: the server decides planting and scoring from their
// percentages, so without a Hud nothing is evaluated.
void World::UpdateBomb(WorldSynchronizer& synchronizer)
{
    Hud* hud = gamemodes::CurrentHud();
    if (!hud)
        return;
    gamemodes::ShowActionProgress(hud->actionBar.IsRunning() ? static_cast<std::int32_t>(hud->actionBar.GetPercent())
                                                             : -1);
    if (!synchronizer.IsServer())
        return;
    GameObject* bomb = synchronizer.GetBomb();
    GameObject* owner = synchronizer.GetBombOwner();
    const bool ownerIsSite = owner && owner->m_metatype == gamemodes::kMetatypeBombSite;
    // What a full action bar means depends on the bomb's owner. A character linked to a bomb site
    // plants there; a bomb already owned by a site, with no linked object of its own, leads to
    // OnBombScored. The bar is reset in either case, so one completion isn't handled twice.
    if (hud->actionBar.IsRunning() && hud->actionBar.GetPercent() >= 100.0f) {
        GameObject* site = WorldModeUpdateIsCharacterLike(owner) ? owner->GetLinkedObject() : nullptr;
        if (site && site->m_metatype == gamemodes::kMetatypeBombSite) {
            HandleMultiplayerEvent(owner->AsCharacter(), gamemodes::kBombPlanted, site);
        } else if (ownerIsSite && bomb && !bomb->GetLinkedObject()) {
            synchronizer.OnBombScored();
        }
        hud->ResetActionBar();
    }
    // ownerIsSite was read before the planting event above, so a bomb planted in this call can't
    // score here until a later one.
    if (hud->countdownBar.IsRunning() && hud->countdownBar.GetPercent() >= 100.0f && ownerIsSite) {
        synchronizer.AddTeamScore(1, 1);
        hud->ResetCountdownBar();
    }
    // Only exactly 0 counts as time run out; a negative match time is passed over, as in the
    // last-minute check.
    if (synchronizer.GetMatchTime() == 0) {
        synchronizer.OnBombScored();
        hud->ResetActionBar();
        hud->ResetCountdownBar();
    }
}

void World::UpdateBombBeeps(WorldSynchronizer& synchronizer, std::int32_t dtMs)
{
    const Hud* hud = gamemodes::CurrentHud();
    if (!hud || synchronizer.IsWaitingForPlayers() || synchronizer.IsMatchOver())
        return;
    const ProgressBar& countdown = hud->countdownBar;
    const std::int32_t total = countdown.GetTotal();
    const std::int32_t elapsed = countdown.GetValue();
    // Beeping is confined to the last minute of a running countdown. The subtraction is widened to
    // 64 bits so that it can't overflow.
    if (!countdown.IsRunning() || static_cast<std::int64_t>(total) - elapsed >= kLastMinute)
        return;
    // StartMP sets -1 to make the first beep sound without delay. Counting down can't leave -1
    // behind, because a timer that reaches 0 or less is reloaded with at least 150 in the same
    // call.
    if (m_countdownBeepTimer == -1) {
        m_countdownBeepTimer = 0;
    } else {
        m_countdownBeepTimer -= dtMs;
        if (m_countdownBeepTimer > 0)
            return;
    }
    GameObject::PlayUISound(kSoundBombBeep);
    m_countdownBeepTimer = BombBeepInterval(total, elapsed);
}

// The timers count upward and kNoTimer marks an idle one. Only the server picks a replacement,
// once kVIPReplacementDelay is reached.
void World::UpdateVIPs(WorldSynchronizer& synchronizer, std::int32_t dtMs)
{
    if (!synchronizer.IsServer())
        return;
    for (std::int32_t team = 0; team < 2; ++team) {
        std::int32_t& timer = synchronizer.m_vipTimers[team];
        if (timer == WorldSynchronizer::kNoTimer)
            continue;
        timer += dtMs;
        if (timer < kVIPReplacementDelay)
            continue;
        // Cleared before the attempt: a success leaves the timer idle, and StartVIPTimer below can
        // rearm it without being overwritten.
        timer = WorldSynchronizer::kNoTimer;
        // A refused NewVIP leaves the slot empty: try again, as when
        // nobody is found, rather than leave the team without a VIP.
        GameObject* next = synchronizer.ChooseNextVIP(team);
        Character* character = next ? next->AsCharacter() : nullptr;
        if (!character || !HandleMultiplayerEvent(character, gamemodes::kNewVIP, nullptr))
            synchronizer.StartVIPTimer(team);
    }
}

// The counters may run below zero; UpdateFlagCarriers tests only for 0 or less.
void World::DecreaseFlagTimers(std::int32_t dtMs)
{
    m_modeCounters[0] -= dtMs;
    m_modeCounters[1] -= dtMs;
}

void World::ResetFlagState(std::int32_t team)
{
    // Both arrays are indexed by team, so any other value, such as -1, has to stop here.
    if (team != 0 && team != 1)
        return;
    m_modeCounters[team] = 30000;
    m_modeFlags[team] = false;
}

void World::StartMP()
{
    const GameSettings* settings = GameSettings::GetInstance();
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "World::StartMP - Current world id %i",
                  settings ? settings->matchSettings.worldId : -1);
    m_matchFlag = false;
    if (m_objectManager) {
        IterationConditionType pickUpKind(GameObject::kTypePickableObject);
        GameObject* pickUps[kMaxPickUps] = {};
        std::int32_t count = 0;
        // At most kMaxPickUps objects are returned; of these only the ones marked as taken are
        // deactivated.
        m_objectManager->FindObjects(&pickUpKind, kMaxPickUps, pickUps, &count, true, false);
        for (std::int32_t i = 0; i < count; ++i)
            if (PickableObject* pickUp = AsPickUp(pickUps[i]); pickUp && pickUp->m_taken)
                pickUp->Deactivate(0);
        // Holders are gathered first and changed afterwards, so the walk along m_next doesn't
        // depend on what Deactivate or Reset does to the list.
        std::vector<GameObject*> holders;
        for (GameObject* object = m_objectManager->GetHead(); object; object = object->m_next)
            if ((object->m_flags | object->m_initialFlags) & gamemodes::kFlagBombHolder)
                holders.push_back(object);
        for (GameObject* object : holders) {
            object->Deactivate(0);
            if (PickableObject* pickUp = AsPickUp(object); pickUp && pickUp->m_taken)
                pickUp->m_taken = false;
            else
                object->Reset();
        }
    }
    if (SoundManager* sound = SoundManager::s_instance)
        sound->LoadSound(kSoundBombBeep, true);
    m_countdownBeepTimer = -1;
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    if (Hud* hud = gamemodes::CurrentHud()) {
        hud->ClearCentreText();
        hud->ResetModeDisplay();
        if (synchronizer && synchronizer->GetMatchTime() >= 0 && !synchronizer->IsWaitingForPlayers() && settings) {
            const MultiplayerMatchSettings& match = settings->matchSettings;
            // The limit is in minutes, with ten seconds added: 10 minutes give 610000 ms. A match
            // that has already ended gets a fixed time instead.
            std::int32_t ms = match.timeLimit * 60000 + 10000;
            if (synchronizer->IsMatchEnded())
                ms = match.customGame ? 90000 : (match.leadingValue < 2 ? 60000 : 10000);
            hud->SetMatchTimer(ms, 0);
        }
        hud->ResetKillDisplay();
        if (synchronizer && synchronizer->IsWaitingForPlayers() && hud->countdownBar.IsRunning())
            hud->ResetCountdownBar();
    }
    for (std::int32_t team = 0; team < 2; ++team)
        m_teamSpawnMask[team] = TeamSpawnBits(m_teamSpawnCount[team]);
    m_lastChosenSpawnPoint = nullptr;
}

// The damage effect advances on every call that has a Hud; the respawn step needs a dead main
// character in a ready multiplayer world.
void World::UpdatePlayerDeath(std::int32_t dtMs)
{
    Hud* hud = gamemodes::CurrentHud();
    if (!hud)
        return;
    hud->UpdateDamageEffect(dtMs);
    const Character* main = m_mainCharacter ? m_mainCharacter->AsCharacter() : nullptr;
    if (!IsMultiplayer() || !main || main->health > 0.0f || !IsReady())
        return;
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    const Gameplay* gameplay = Gameplay::s_instance;
    // Once the match is over, respawning goes on only until endOfMatchCount reaches 10000 in match
    // state 3, or 5000 in other states.
    if (synchronizer && synchronizer->IsMatchOver() && gameplay &&
        gameplay->endOfMatchCount >= (synchronizer->GetMatchState() == 3 ? 10000 : 5000))
        return;
    hud->UpdateRespawn(dtMs);
}

// Also handles single player, despite its name: the HUD is hidden after StartMP in multiplayer,
// and shown with its start state otherwise.
void World::EnterMultiplayer()
{
    if (Character* main = m_mainCharacter ? m_mainCharacter->AsCharacter() : nullptr)
        main->MakeCameraActive();
    if (!m_infraAvailable && PostEffects::s_instance)
        PostEffects::s_instance->SetInfraEnabled(false);
    Hud* hud = gamemodes::CurrentHud();
    if (IsMultiplayer()) {
        StartMP();
        if (hud)
            hud->HideHud();
    } else if (hud) {
        hud->ShowHud();
        hud->EnterStartState();
    }
    // Raises the count to at least 3 without shortening a longer blackout: 0 becomes 3, 5 stays 5.
    m_blackoutTicks = std::max(m_blackoutTicks, 3);
}
