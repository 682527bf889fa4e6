// The game-mode events of a multiplayer match: the gates every event
// passes, the dispatch by event type, and the flag, conquest-zone, VIP,
// placed-object and perk events. The bomb and sabotage events are in
// WorldBombEvents.cpp. The server decides and tells the peers; a client
// mirrors and shows.

#include "world/World.h"

#include <cstdint>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "progression/AchievementsManager.h"
#include "menus/MenuManager.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/script/ASValue.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "progression/MultiplayerStatsManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/GameModes.h"

using namespace gamemodes;

namespace gamemodes {

WorldSynchronizer* Synchronizer() { return Gameplay::s_instance ? Gameplay::s_instance->m_synchronizer : nullptr; }

Hud* CurrentHud() { return Gameplay::CurrentHud(); }

std::int32_t TeamOf(GameObject* object)
{
    WorldSynchronizer* synchronizer = Synchronizer();
    return object && synchronizer ? synchronizer->GetPlayerTeam(object) : -1;
}

void ShowActionProgress(std::int32_t percent)
{
    const Hud* hud = CurrentHud();
    if (hud == nullptr)
        return;
    vantle::CharacterHandle bar = MenuManager::GetInstance()->FindClip(hud->menuIndex, "actionProgressBar");
    if (!bar.isValid())
        return;
    vantle::ASValue value;
    value.setNumber(percent);
    bar.setMember(vantle::String("percent"), value);
    bar.setVisible(percent >= 0);
}

void ShowZoneMessage(ZoneMessage kind, std::int32_t mode, std::int32_t zone)
{
    Hud* hud = CurrentHud();
    if (!hud || zone < 0 || zone >= kZoneCount)
        return;
    const TextAndSound& message = kZoneMessages[kind][mode == kModeConquestAmmo ? 1 : 0][zone];
    hud->ShowPlayerMessage(1, message.text, message.sound);
}

namespace {

// The names of the events whose mode check logs.
const char* EventName(std::int32_t event)
{
    switch (event) {
    case kBombPlanted: return "BombPlanted";
    case kCancelDefuseBomb: return "CancelDefuseBomb";
    case kCancelPlantBomb: return "CancelPlantBomb";
    case kCaptureFlag: return "CaptureFlag";
    case kCaptureKotHlFlag: return "CaptureKotHlFlag";
    case kDisconnectedVIP: return "DisconnectedVIP";
    case kDropFlag: return "DropFlag";
    case kEnterConquestZone: return "EnterConquestZone";
    case kKillVIP: return "KillVIP";
    case kKilledByVIP: return "KilledByVIP";
    case kLeaveConquestZone: return "LeaveConquestZone";
    case kNewVIP: return "NewVIP";
    case kPickBomb: return "PickBomb";
    case kRescueFlag: return "RescueFlag";
    case kReturnFlag: return "ReturnFlag";
    case kSabotageCompleted: return "SabotageCompleted";
    case kStartDefuseBomb: return "StartDefuseBomb";
    default: return nullptr;
    }
}

} // namespace

std::int32_t RefuseEvent(std::int32_t event)
{
    if (const char* name = EventName(event))
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "incorrect game mode for K(MultiplayerEventType, %s", name);
    return 0;
}

void PlaceOnGround(GameObject* object, const zanith::core::vector3df& point)
{
    object->SetPosition(point);
    object->UpdateNavNode();
    object->SnapToGround(true);
    object->FindRoom();
}

} // namespace gamemodes

namespace {

constexpr int kCategory = AKLP_MULTIPLAYER;

// The events a dead character may still raise.
bool PassesWhenDead(std::int32_t event)
{
    switch (event) {
    case kLeaveConquestZone:
    case kCancelDefuseBomb:
    case kSabotageCompleted:
    case kCancelPlantBomb:
    case kNewVIP:
    case kKillVIP:
    case kDropFlag:
    case kKilledByVIP:
    case kDisconnectedVIP:
        return true;
    default:
        return false;
    }
}

// The modes in which each checked event is played; -1 for events without
// a mode check.
bool ModeFits(std::int32_t event, std::int32_t mode)
{
    switch (event) {
    case kCaptureFlag:
    case kDropFlag:
    case kDropHillFlag:
        return mode == kModeCaptureTheFlag || mode == kModeKingOfTheHill;
    case kRescueFlag:
    case kReturnFlag:
        return mode == kModeCaptureTheFlag;
    case kCaptureKotHlFlag:
        return mode == kModeKingOfTheHill;
    case kStartDefuseBomb:
    case kCancelDefuseBomb:
    case kPickBomb:
    case kCancelPlantBomb:
    case kBombPlanted:
    case kStartPlantBomb:
        return mode == kModeBomb;
    case kSabotageCompleted:
        return mode == kModeSabotage;
    case kEnterConquestZone:
    case kLeaveConquestZone:
        return mode == kModeConquest || mode == kModeConquestAmmo;
    case kKillVIP:
    case kNewVIP:
    case kKilledByVIP:
    case kDisconnectedVIP:
        return mode == kModeVIP;
    default:
        return true;
    }
}

// The flag slot (team 0, 1 or -1 for the hill flag) the character holds;
// -2 when it holds none.
constexpr std::int32_t kNoFlag = -2;
std::int32_t HeldFlagTeam(WorldSynchronizer& synchronizer, const GameObject* character)
{
    for (std::int32_t team : {0, 1, -1})
        if (character && synchronizer.GetFlag(team) && synchronizer.GetFlagHolder(team) == character)
            return team;
    return kNoFlag;
}

bool IsCharacterLike(const GameObject* object) { return object && object->IsCharacterOrVehicle(); }

MultiplayerStatsManager* Stats(WorldSynchronizer& synchronizer) { return synchronizer.m_stats; }

// The team's flag goes back to its base, which holds it.
void SendFlagHome(WorldSynchronizer& synchronizer, std::int32_t team)
{
    GameObject* base = synchronizer.GetFlagBase(team);
    GameObject* flag = synchronizer.GetFlag(team);
    flag->SetPosition(base->GetPosition());
    flag->FindRoom();
    synchronizer.SetFlagHolder(team, base);
    synchronizer.UpdateFlag(team);
}

constexpr std::int32_t kPerks[] = {11, 32, 19, 9, 34};

} // namespace

std::int32_t World::GetGameMode()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->matchSettings.gameMode & 0xf : 0;
}

std::int32_t World::HandleMultiplayerEvent(Character* character, std::int32_t eventType, GameObject* other)
{
    WorldSynchronizer* synchronizer = Synchronizer();
    if (!synchronizer || !character)
        return 0;
    if (synchronizer->GetMatchTime() < 0)
        return 0;
    if (character->health <= 0.0f && (character->IsPlayer() || synchronizer->IsServer()) &&
        !PassesWhenDead(eventType))
        return 0;
    if (!synchronizer->IsPlayerInMatch(character))
        return 0;
    const std::int32_t mode = GetGameMode();
    if (mode != kModeNoTeams && TeamOf(character) < 0)
        return 0;
    if (!ModeFits(eventType, mode))
        return RefuseEvent(eventType);

    std::int32_t result = 0;
    switch (eventType) {
    case kCaptureFlag:
    case kCaptureKotHlFlag:
        result = CaptureFlag(character, eventType);
        break;
    case kDropFlag:
    case kDropHillFlag:
        result = DropFlag(character, eventType);
        break;
    case kRescueFlag: result = RescueFlag(character); break;
    case kReturnFlag: result = ReturnFlag(character); break;
    case kPickBomb: result = PickBomb(character); break;
    case kDropBomb: result = DropBomb(character); break;
    case kStartPlantBomb: result = StartPlantBomb(character, other); break;
    case kStartDefuseBomb: result = StartDefuseBomb(character); break;
    case kCancelDefuseBomb: result = CancelDefuseBomb(character); break;
    case kCancelPlantBomb: result = CancelPlantBomb(character); break;
    case kBombPlanted: result = PlantBomb(character, other); break;
    case kSabotageCompleted: result = CompleteSabotage(character, other); break;
    case kEnterConquestZone: result = EnterConquestZone(character, other); break;
    case kLeaveConquestZone: result = LeaveConquestZone(character, other); break;
    case kKillVIP: result = KillVIP(character, other); break;
    case kKilledByVIP: result = KilledByVIP(character, other); break;
    case kDisconnectedVIP: result = DisconnectVIP(character); break;
    case kNewVIP: result = SetNewVIP(character); break;
    case kUsePlacedObjectA:
    case kUsePlacedObjectB:
        result = UsePlacedObject(character, eventType);
        break;
    default:
        if (eventType >= kFirstPerkEvent && eventType <= kLastPerkEvent)
            result = character->UsePerk(kPerks[eventType - kFirstPerkEvent]) ? 1 : 0;
        break;
    }
    if (result)
        synchronizer->UpdateScoreDisplay();
    return result;
}

bool World::IsFlagHolder(GameObject* character)
{
    WorldSynchronizer* synchronizer = Synchronizer();
    return synchronizer && HeldFlagTeam(*synchronizer, character) != kNoFlag;
}

// ---- Flags: the message on every machine, the rest on the server.

std::int32_t World::CaptureFlag(Character* character, std::int32_t eventType)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver())
        return 0;
    const std::int32_t mode = GetGameMode();
    const std::int32_t team = TeamOf(character);
    const std::int32_t opponent = 1 - team;
    const std::int32_t flagTeam = mode == kModeCaptureTheFlag ? opponent : -1;
    const bool server = synchronizer.IsServer();
    if (server) {
        GameObject* flag = synchronizer.GetFlag(flagTeam);
        if (!flag || IsCharacterLike(synchronizer.GetFlagHolder(flagTeam)) || !character->IsAlive())
            return 0;
        AKLogger::Log(kCategory, 1, "%s (team%i) Capture flag %i", character->GetName(), team, flagTeam);
        if (!synchronizer.RequestGameplayMessage(character, eventType, 1))
            return 0;
    }
    const std::int32_t shown = mode == kModeCaptureTheFlag ? kCaptureFlag : kCaptureKotHlFlag;
    Gameplay::s_instance->ShowModeEventMessage(character, shown, team == TeamOf(m_mainCharacter));
    if (mode == kModeCaptureTheFlag)
        ResetFlagState(opponent);
    if (!server)
        return 1;
    if (mode == kModeKingOfTheHill)
        m_modeRepeatTimer = 5000;
    synchronizer.SetFlagHolder(flagTeam, character);
    synchronizer.UpdateFlag(flagTeam);
    if (Hud* hud = CurrentHud())
        hud->UpdateFlagMarkers();
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncCaptureFlag(character);
    return 1;
}

std::int32_t World::DropFlag(Character* character, std::int32_t eventType)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver())
        return 0;
    const std::int32_t flagTeam = HeldFlagTeam(synchronizer, character);
    if (flagTeam == kNoFlag)
        return RefuseEvent(eventType);
    const std::int32_t mode = GetGameMode();
    const std::int32_t team = TeamOf(character);
    const bool server = synchronizer.IsServer();
    if (server) {
        AKLogger::Log(kCategory, 1, "%s (team%i) Droped the flag", character->GetName(), team);
        if (!synchronizer.RequestGameplayMessage(character, eventType, 1))
            return 0;
    }
    Gameplay::s_instance->ShowModeEventMessage(character, mode == kModeCaptureTheFlag ? kDropFlag : kDropHillFlag,
                                               team == TeamOf(m_mainCharacter));
    if (!server)
        return 1;
    m_modeRepeatTimer = 0;
    GameObject* flag = synchronizer.GetFlag(flagTeam);
    GameObject* reference =
        mode == kModeCaptureTheFlag ? synchronizer.GetFlagBase(flagTeam) : synchronizer.GetHillPoint();
    synchronizer.SetFlagHolder(flagTeam, nullptr);
    const zanith::core::vector3df& from = character->GetPosition();
    PlaceOnGround(flag, character->FindDropPosition(from, reference ? reference->GetPosition() : from));
    synchronizer.UpdateFlag(flagTeam);
    if (Hud* hud = CurrentHud())
        hud->UpdateFlagMarkers();
    return 1;
}

std::int32_t World::RescueFlag(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver())
        return 0;
    const std::int32_t team = TeamOf(character);
    const bool server = synchronizer.IsServer();
    GameObject* flag = synchronizer.GetFlag(team);
    GameObject* base = synchronizer.GetFlagBase(team);
    if (server) {
        if (!flag || !base || synchronizer.GetFlagHolder(team) || !character->IsAlive())
            return 0;
        AKLogger::Log(kCategory, 1, "%s (team%i) Rescue flag %i", character->GetName(), team, team);
        if (!synchronizer.RequestGameplayMessage(character, kRescueFlag, 1))
            return 0;
    }
    Gameplay::s_instance->ShowModeEventMessage(character, kRescueFlag, team == TeamOf(m_mainCharacter));
    if (!server)
        return 1;
    SendFlagHome(synchronizer, team);
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncRescueFlag(character);
    return 1;
}

std::int32_t World::ReturnFlag(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver())
        return 0;
    const std::int32_t team = TeamOf(character);
    const std::int32_t enemy = 1 - team;
    const bool server = synchronizer.IsServer();
    GameObject* flag = synchronizer.GetFlag(enemy);
    GameObject* base = synchronizer.GetFlagBase(enemy);
    // The server checks and sends the return before the point is given, so
    // that a refused or declined return scores nothing.
    if (server) {
        if (!flag || !base || synchronizer.GetFlagHolder(enemy) != character || !character->IsAlive())
            return 0;
        AKLogger::Log(kCategory, 1, "%s (team%i)Return ennemy flag completed %i ! win a point", character->GetName(),
                      team, enemy);
        if (!synchronizer.RequestGameplayMessage(character, kReturnFlag, 1))
            return 0;
    }
    synchronizer.AddTeamScore(team, 1);
    Gameplay::s_instance->ShowModeEventMessage(character, kReturnFlag, team == TeamOf(m_mainCharacter));
    if (!server)
        return 1;
    SendFlagHome(synchronizer, enemy);
    if (Hud* hud = CurrentHud())
        hud->UpdateFlagMarkers();
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncReturnFlag(character);
    return 1;
}

// ---- Conquest zones: the peers hear of it from the server; the members
// change on every machine.

std::int32_t World::EnterConquestZone(Character* character, GameObject* zoneObject)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers() || !character->IsAlive())
        return 0;
    const std::int32_t zone = synchronizer.GetZoneIndex(zoneObject);
    if (zone < 0 || zone >= kZoneCount)
        return RefuseEvent(kEnterConquestZone);
    if (synchronizer.IsServer() && !synchronizer.RequestGameplayMessage(character, kEnterConquestZone, zoneObject))
        return 0;
    synchronizer.AddZoneMember(zone, character);
    const std::int32_t mainTeam = TeamOf(m_mainCharacter);
    const std::int32_t allies = synchronizer.CountZoneMembers(zone, mainTeam);
    const std::int32_t enemies = synchronizer.CountZoneMembers(zone, 1 - mainTeam);
    const std::int32_t owner = synchronizer.GetZoneOwnerTeam(zone);
    const bool ally = TeamOf(character) == mainTeam;
    const std::int32_t mode = GetGameMode();
    if (!ally && owner == mainTeam && enemies == 1 && allies == 0)
        ShowZoneMessage(kZoneAttacked, mode, zone);
    else if (ally && owner != mainTeam && allies == 1 && enemies == 0)
        ShowZoneMessage(kZoneCapturing, mode, zone);
    AKLogger::Log(kCategory, 1, "Enter conquest zone. mcteam: %d, numAlly: %d, numEnemy: %d, zoneTeam: %d", mainTeam,
                  allies, enemies, owner);
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncEnterConquestZone(character);
    return 1;
}

std::int32_t World::LeaveConquestZone(Character* character, GameObject* zoneObject)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    const std::int32_t zone = synchronizer.GetZoneIndex(zoneObject);
    if (zone < 0 || zone >= kZoneCount || !synchronizer.IsZoneMember(zone, character))
        return RefuseEvent(kLeaveConquestZone);
    if (synchronizer.IsServer() && !synchronizer.RequestGameplayMessage(character, kLeaveConquestZone, zoneObject))
        return 0;
    synchronizer.RemoveZoneMember(zone, character);
    const std::int32_t mainTeam = TeamOf(m_mainCharacter);
    const std::int32_t allies = synchronizer.CountZoneMembers(zone, mainTeam);
    const std::int32_t enemies = synchronizer.CountZoneMembers(zone, 1 - mainTeam);
    const std::int32_t owner = synchronizer.GetZoneOwnerTeam(zone);
    const std::int32_t mode = GetGameMode();
    if (owner == mainTeam && enemies == 1 && allies == 0)
        ShowZoneMessage(kZoneAttacked, mode, zone);
    else if (TeamOf(character) != mainTeam && owner != mainTeam && enemies == 0 && allies == 1)
        ShowZoneMessage(kZoneCapturing, mode, zone);
    AKLogger::Log(kCategory, 1, "Leave conquest zone. mcteam: %d, numAlly: %d, numEnemy: %d, zoneTeam: %d", mainTeam,
                  allies, enemies, owner);
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncLeaveConquestZone(character);
    return 1;
}

void World::CaptureZone(std::int32_t team, std::int32_t zone)
{
    WorldSynchronizer* synchronizer = Synchronizer();
    if (!synchronizer || zone < 0 || zone >= kZoneCount || (team != 0 && team != 1))
        return;
    synchronizer->SetZoneOwnerTeam(zone, team);
    AKLogger::Log(kCategory, 1, "Captured zone %i, team: %d", zone, team);
    const std::int32_t mode = GetGameMode();
    if (Hud* hud = CurrentHud())
        hud->ClearCentreText();
    ShowZoneMessage(team == TeamOf(m_mainCharacter) ? kZoneCapturedByUs : kZoneCapturedByThem, mode, zone);
    for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot) {
        GameObject* player = synchronizer->GetPlayer(slot);
        if (!player || synchronizer->m_matchState.players[slot].GetTeam() != team)
            continue;
        Character* character = player->AsCharacter();
        if (mode == kModeConquestAmmo && zone == 2 && character && character->IsAlive() && !character->IsInactive())
            for (std::int32_t type = 0; type < Character::kAmmoTypes; ++type)
                character->SetReserveAmmo(type, character->GetMaxReserveAmmo(type));
        if (synchronizer->IsZoneMember(zone, player))
            if (MultiplayerStatsManager* stats = Stats(*synchronizer))
                stats->IncCaptureConquestZone(player);
    }
    if (synchronizer->IsServer())
        synchronizer->SendZoneCapture(zone, team);
    if (Hud* hud = CurrentHud())
        hud->UpdateObjectiveMarkers();
    synchronizer->UpdateScoreDisplay();
}

// ---- VIPs: the server elects the VIPs and keeps the scores; every machine
// keeps the VIP slots, a client as the server's events tell it, and the
// player's HUD follows.

std::int32_t World::KillVIP(Character* character, GameObject* killer)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    const std::int32_t victimTeam = TeamOf(character);
    if (!IsCharacterLike(killer) || synchronizer.GetVIP(victimTeam) != character)
        return RefuseEvent(kKillVIP);
    if (!synchronizer.IsServer()) {
        synchronizer.SetVIP(victimTeam, nullptr);
        return 1;
    }
    if (!synchronizer.RequestGameplayMessage(character, kKillVIP, killer))
        return 0;
    synchronizer.SetVIP(victimTeam, nullptr);
    synchronizer.StartVIPTimer(victimTeam);
    const std::int32_t killerTeam = TeamOf(killer);
    if ((killerTeam == 0 || killerTeam == 1) && killerTeam != victimTeam) {
        synchronizer.AddTeamScore(killerTeam, 5);
        if (MultiplayerStatsManager* stats = Stats(synchronizer))
            stats->IncKillVIP(killer);
        if (killer == m_mainCharacter)
            AchievementsManager::singleton()->SetMatchFlagG(true);
    } else {
        synchronizer.AddTeamScore(1 - victimTeam, 5);
    }
    return 1;
}

std::int32_t World::KilledByVIP(Character* character, GameObject* vip)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    const std::int32_t team = TeamOf(vip);
    if (!IsCharacterLike(vip) || team < 0)
        return RefuseEvent(kKilledByVIP);
    if (!synchronizer.IsServer())
        return 1;
    // Only a kill by its team's VIP scores.
    if (synchronizer.GetVIP(team) != vip)
        return RefuseEvent(kKilledByVIP);
    if (!synchronizer.RequestGameplayMessage(character, kKilledByVIP, vip))
        return 0;
    synchronizer.AddTeamScore(team, 1);
    return 1;
}

std::int32_t World::DisconnectVIP(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    const std::int32_t team = TeamOf(character);
    if (synchronizer.IsServer()) {
        // Another player's leaving leaves the team's VIP in place.
        if (synchronizer.GetVIP(team) != character)
            return RefuseEvent(kDisconnectedVIP);
        if (!synchronizer.RequestGameplayMessage(character, kDisconnectedVIP, 1))
            return 0;
        synchronizer.SetVIP(team, nullptr);
        synchronizer.StartVIPTimer(team);
    } else if (synchronizer.GetVIP(team) == character) {
        synchronizer.SetVIP(team, nullptr);
    }
    if (character->IsPlayer())
        if (Hud* hud = CurrentHud())
            hud->SetVIPMarker(false);
    return 1;
}

std::int32_t World::SetNewVIP(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    const bool server = synchronizer.IsServer();
    if (server) {
        // Only the server's own election names a VIP: one that a client's
        // message names (its own character) is refused.
        if (synchronizer.m_processingMessages) {
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "%s: a new VIP from a peer is refused", character->GetName());
            return 0;
        }
        if (!synchronizer.RequestGameplayMessage(character, kNewVIP, 1))
            return 0;
    }
    synchronizer.SetVIP(TeamOf(character), character);
    if (server)
        character->health = character->GetMaxHealth(false);
    if (character->IsPlayer())
        if (Hud* hud = CurrentHud()) {
            hud->SetVIPMarker(true);
            hud->SetCentreText(131227);
            GameObject::PlayUISound(8047);
        }
    return 1;
}

// ---- Placed objects: the first active one of the metatype that the
// character placed is triggered.

std::int32_t World::UsePlacedObject(Character* character, std::int32_t eventType)
{
    const std::int32_t metatype = eventType == kUsePlacedObjectA ? 909 : 1485;
    std::int32_t count = 0;
    GameObject** placed = GetPlaceables(&count);
    for (std::int32_t i = 0; placed && i < count; ++i) {
        GameObject* object = placed[i];
        if (object && !object->IsInactive() && object->m_metatype == metatype && object->m_ownerMP == character) {
            object->Trigger(character, 1, character);
            break;
        }
    }
    return 1;
}
