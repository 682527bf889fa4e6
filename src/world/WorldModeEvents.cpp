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
#include "multiplayer/MultiplayerStatsManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/GameModes.h"

namespace gamemodes {

// Null when there is no Gameplay, and also when Gameplay has no synchronizer. Helpers that can run
// outside a match must test the result.
WorldSynchronizer* Synchronizer() { return Gameplay::s_instance ? Gameplay::s_instance->m_synchronizer : nullptr; }

Hud* CurrentHud() { return Gameplay::CurrentHud(); }

// Gives -1 for a null object or without a synchronizer. Two objects without a team thus compare as
// equal, so code that needs a real team has to test for a negative value first.
std::int32_t TeamOf(GameObject* object)
{
    WorldSynchronizer* synchronizer = Synchronizer();
    return object && synchronizer ? synchronizer->GetPlayerTeam(object) : -1;
}

// A negative percentage hides the bar, while 0 shows it empty. The value is set before the bar is
// made visible, so it does not appear with an old figure. Without a HUD or the clip nothing
// happens.
void ShowActionProgress(std::int32_t percent)
{
    const Hud* hud = CurrentHud();
    if (hud == nullptr)
        return;
    vantle::CharacterHandle bar =
        MenuManager::GetInstance()->FindClip(hud->m_inGameMenuMovieIndex, "actionProgressBar");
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
    // The table is indexed by kind of message, then 1 for the ammo variant of conquest and 0 for
    // any other mode, then zone. The zone was checked above; the kind is not checked and must be a
    // valid ZoneMessage.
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
    // kStartPlantBomb and kDropHillFlag are checked by ModeFits but have no name here, so their
    // refusal leaves no line in the log.
    default: return nullptr;
    }
}

} // namespace

// Always returns 0, so a handler can refuse and log in one return statement. Handlers also call it
// for a bad zone, a flag that is not held or the wrong VIP, so the log line does not always mean
// that the mode was wrong.
std::int32_t RefuseEvent(std::int32_t event)
{
    if (const char* name = EventName(event))
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "incorrect game mode for K(MultiplayerEventType, %s", name);
    return 0;
}

// The position comes first, because the navigation node, the ground height and the room all depend
// on where the object stands.
void PlaceOnGround(GameObject* object, const zanith::core::vector3df& point)
{
    object->SetPosition(point);
    object->UpdateNavNode();
    object->SnapToGround(true);
    object->FindRoom();
}

} // namespace gamemodes

namespace {

constexpr int kWorldModeEventsCategory = AKLP_MULTIPLAYER;

// The events a dead character may still raise.
bool PassesWhenDead(std::int32_t event)
{
    // These are mostly events that end or undo something, and a death is often their cause: a
    // carrier who is killed must still be able to drop the flag. kDropHillFlag is not listed, so a
    // dead hill carrier's drop passes this test as kDropFlag, which ModeFits accepts in that mode
    // too.
    switch (event) {
    case gamemodes::kLeaveConquestZone:
    case gamemodes::kCancelDefuseBomb:
    case gamemodes::kSabotageCompleted:
    case gamemodes::kCancelPlantBomb:
    case gamemodes::kNewVIP:
    case gamemodes::kKillVIP:
    case gamemodes::kDropFlag:
    case gamemodes::kKilledByVIP:
    case gamemodes::kDisconnectedVIP:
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
    // Capture and drop events fit both flag modes, because CaptureFlag and DropFlag work out the
    // flag slot and the message from the mode or the holder, not from the event number.
    case gamemodes::kCaptureFlag:
    case gamemodes::kDropFlag:
    case gamemodes::kDropHillFlag:
        return mode == gamemodes::kModeCaptureTheFlag || mode == gamemodes::kModeKingOfTheHill;
    case gamemodes::kRescueFlag:
    case gamemodes::kReturnFlag:
        return mode == gamemodes::kModeCaptureTheFlag;
    case gamemodes::kCaptureKotHlFlag:
        return mode == gamemodes::kModeKingOfTheHill;
    case gamemodes::kStartDefuseBomb:
    case gamemodes::kCancelDefuseBomb:
    case gamemodes::kPickBomb:
    case gamemodes::kCancelPlantBomb:
    case gamemodes::kBombPlanted:
    case gamemodes::kStartPlantBomb:
        return mode == gamemodes::kModeBomb;
    case gamemodes::kSabotageCompleted:
        return mode == gamemodes::kModeSabotage;
    case gamemodes::kEnterConquestZone:
    case gamemodes::kLeaveConquestZone:
        return mode == gamemodes::kModeConquest || mode == gamemodes::kModeConquestAmmo;
    case gamemodes::kKillVIP:
    case gamemodes::kNewVIP:
    case gamemodes::kKilledByVIP:
    case gamemodes::kDisconnectedVIP:
        return mode == gamemodes::kModeVIP;
    default:
        // Events not listed pass in every mode. Among them are kDropBomb, the placed-object events
        // and the perk events, so any limit by mode on those has to be in their own handlers.
        return true;
    }
}

// The flag slot (team 0, 1 or -1 for the hill flag) the character holds;
// -2 when it holds none.
constexpr std::int32_t kWorldModeEventsNoFlag = -2;
// Needs -2 as its "none" value because -1 is a real slot, the hill flag. A slot's holder is asked
// for only when its flag exists, and a null character holds nothing, even if a slot has a null
// holder.
std::int32_t HeldFlagTeam(WorldSynchronizer& synchronizer, const GameObject* character)
{
    for (std::int32_t team : {0, 1, -1})
        if (character && synchronizer.GetFlag(team) && synchronizer.GetFlagHolder(team) == character)
            return team;
    return kWorldModeEventsNoFlag;
}

// Tells a carrier from a flag base. SendFlagHome makes the base the holder of its flag, so a
// holder that is not null does not yet mean that somebody carries it.
bool WorldModeEventsIsCharacterLike(const GameObject* object) { return object && object->IsCharacterOrVehicle(); }

MultiplayerStatsManager* Stats(WorldSynchronizer& synchronizer) { return synchronizer.m_stats; }

// The team's flag goes back to its base, which holds it.
void SendFlagHome(WorldSynchronizer& synchronizer, std::int32_t team)
{
    // Runs on the server only, and its callers have already checked that both the flag and the
    // base exist. The holder is set before UpdateFlag, so the update sees the final state. With
    // the base as holder, RescueFlag refuses a second rescue of the same flag.
    GameObject* base = synchronizer.GetFlagBase(team);
    GameObject* flag = synchronizer.GetFlag(team);
    flag->SetPosition(base->GetPosition());
    flag->FindRoom();
    synchronizer.SetFlagHolder(team, base);
    synchronizer.UpdateFlag(team);
}

// Indexed by the distance from kFirstPerkEvent, so that event uses perk 11 and the one two places
// after it uses perk 19. The range up to kLastPerkEvent must not span more events than there are
// entries here.
constexpr std::int32_t kPerks[] = {11, 32, 19, 9, 34};

} // namespace

// The mode is the low four bits of the setting: 0x35 gives 5. The higher bits are dropped, and
// without settings the mode is 0.
std::int32_t World::GetGameMode()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->matchSettings.gameMode & 0xf : 0;
}

// The single entry for match events: the gates run first, then one handler, which returns 1 when
// the event took effect and 0 when it was refused. The handlers dereference Synchronizer() and the
// character without a test, so they rely on the checks made here.
std::int32_t World::HandleMultiplayerEvent(Character* character, std::int32_t eventType, GameObject* other)
{
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    if (!synchronizer || !character)
        return 0;
    if (synchronizer->GetMatchTime() < 0)
        return 0;
    // Health blocks a dead character's events for the local player and on the server. On a client
    // the events of other characters pass, because there they mirror what the server has already
    // decided.
    if (character->health <= 0.0f && (character->IsPlayer() || synchronizer->IsServer()) &&
        !PassesWhenDead(eventType))
        return 0;
    if (!synchronizer->IsPlayerInMatch(character))
        return 0;
    const std::int32_t mode = GetGameMode();
    // The handlers work out the other side as 1 - team, which would give 2 for a team of -1. A
    // character without a team is therefore stopped here, except in the mode that has no teams.
    if (mode != gamemodes::kModeNoTeams && gamemodes::TeamOf(character) < 0)
        return 0;
    if (!ModeFits(eventType, mode))
        return gamemodes::RefuseEvent(eventType);

    std::int32_t result = 0;
    switch (eventType) {
    case gamemodes::kCaptureFlag:
    case gamemodes::kCaptureKotHlFlag:
        result = CaptureFlag(character, eventType);
        break;
    case gamemodes::kDropFlag:
    case gamemodes::kDropHillFlag:
        result = DropFlag(character, eventType);
        break;
    case gamemodes::kRescueFlag: result = RescueFlag(character); break;
    case gamemodes::kReturnFlag: result = ReturnFlag(character); break;
    case gamemodes::kPickBomb: result = PickBomb(character); break;
    case gamemodes::kDropBomb: result = DropBomb(character); break;
    case gamemodes::kStartPlantBomb: result = StartPlantBomb(character, other); break;
    case gamemodes::kStartDefuseBomb: result = StartDefuseBomb(character); break;
    case gamemodes::kCancelDefuseBomb: result = CancelDefuseBomb(character); break;
    case gamemodes::kCancelPlantBomb: result = CancelPlantBomb(character); break;
    case gamemodes::kBombPlanted: result = PlantBomb(character, other); break;
    case gamemodes::kSabotageCompleted: result = CompleteSabotage(character, other); break;
    case gamemodes::kEnterConquestZone: result = EnterConquestZone(character, other); break;
    case gamemodes::kLeaveConquestZone: result = LeaveConquestZone(character, other); break;
    case gamemodes::kKillVIP: result = KillVIP(character, other); break;
    case gamemodes::kKilledByVIP: result = KilledByVIP(character, other); break;
    case gamemodes::kDisconnectedVIP: result = DisconnectVIP(character); break;
    case gamemodes::kNewVIP: result = SetNewVIP(character); break;
    case gamemodes::kUsePlacedObjectA:
    case gamemodes::kUsePlacedObjectB:
        result = UsePlacedObject(character, eventType);
        break;
    default:
        // The range check keeps the index inside kPerks. An event number that is neither handled
        // above nor in this range leaves the result at 0.
        if (eventType >= gamemodes::kFirstPerkEvent && eventType <= gamemodes::kLastPerkEvent)
            result = character->UsePerk(kPerks[eventType - gamemodes::kFirstPerkEvent]) ? 1 : 0;
        break;
    }
    if (result)
        synchronizer->UpdateScoreDisplay();
    return result;
}

// Compares with the "none" value and not with zero, since the holder of the hill flag gives -1.
bool World::IsFlagHolder(GameObject* character)
{
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    return synchronizer && HeldFlagTeam(*synchronizer, character) != kWorldModeEventsNoFlag;
}

// ---- Flags: the message on every machine, the rest on the server.

std::int32_t World::CaptureFlag(Character* character, std::int32_t eventType)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver())
        return 0;
    const std::int32_t mode = GetGameMode();
    const std::int32_t team = gamemodes::TeamOf(character);
    const std::int32_t opponent = 1 - team;
    // In capture the flag a character of team 0 takes flag 1, and one of team 1 takes flag 0. In
    // king of the hill both teams take the same flag, in slot -1.
    const std::int32_t flagTeam = mode == gamemodes::kModeCaptureTheFlag ? opponent : -1;
    const bool server = synchronizer.IsServer();
    if (server) {
        GameObject* flag = synchronizer.GetFlag(flagTeam);
        // The flag can be taken from its base or from the ground, but not from another carrier. A
        // client skips these checks, as it only shows what the server has accepted.
        if (!flag || WorldModeEventsIsCharacterLike(synchronizer.GetFlagHolder(flagTeam)) || !character->IsAlive())
            return 0;
        AKLogger::Log(kWorldModeEventsCategory, 1, "%s (team%i) Capture flag %i", character->GetName(), team, flagTeam);
        // The message has to be accepted before any state changes. A refusal here leaves the flag,
        // the HUD and the statistics as they were.
        if (!synchronizer.RequestGameplayMessage(character, eventType, 1))
            return 0;
    }
    // Chosen by the mode and not by eventType, because kCaptureFlag is also accepted in king of
    // the hill and must show the hill message there.
    const std::int32_t shown =
        mode == gamemodes::kModeCaptureTheFlag ? gamemodes::kCaptureFlag : gamemodes::kCaptureKotHlFlag;
    Gameplay::s_instance->ShowModeEventMessage(character, shown, team == gamemodes::TeamOf(m_mainCharacter));
    if (mode == gamemodes::kModeCaptureTheFlag)
        ResetFlagState(opponent);
    if (!server)
        return 1;
    // Starts the hill mode's repeat timer for the new carrier; DropFlag sets it back to 0.
    if (mode == gamemodes::kModeKingOfTheHill)
        m_modeRepeatTimer = 5000;
    // The holder is set before UpdateFlag and the HUD markers, both of which are to reflect the
    // new carrier.
    synchronizer.SetFlagHolder(flagTeam, character);
    synchronizer.UpdateFlag(flagTeam);
    if (Hud* hud = gamemodes::CurrentHud())
        hud->UpdateFlagMarkers();
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncCaptureFlag(character);
    return 1;
}

std::int32_t World::DropFlag(Character* character, std::int32_t eventType)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver())
        return 0;
    // The slot is found from the holder, so the same code serves both flag modes. This check runs
    // on clients too: a client on which the character is not recorded as holder refuses the event
    // and shows no message.
    const std::int32_t flagTeam = HeldFlagTeam(synchronizer, character);
    if (flagTeam == kWorldModeEventsNoFlag)
        return gamemodes::RefuseEvent(eventType);
    const std::int32_t mode = GetGameMode();
    const std::int32_t team = gamemodes::TeamOf(character);
    const bool server = synchronizer.IsServer();
    if (server) {
        AKLogger::Log(kWorldModeEventsCategory, 1, "%s (team%i) Droped the flag", character->GetName(), team);
        if (!synchronizer.RequestGameplayMessage(character, eventType, 1))
            return 0;
    }
    Gameplay::s_instance->ShowModeEventMessage(
        character, mode == gamemodes::kModeCaptureTheFlag ? gamemodes::kDropFlag : gamemodes::kDropHillFlag,
        team == gamemodes::TeamOf(m_mainCharacter));
    if (!server)
        return 1;
    m_modeRepeatTimer = 0;
    GameObject* flag = synchronizer.GetFlag(flagTeam);
    // The point that FindDropPosition gets besides the character's position: the flag's own base
    // in capture the flag, the hill point in king of the hill. If there is none, the character's
    // position is passed for both.
    GameObject* reference =
        mode == gamemodes::kModeCaptureTheFlag ? synchronizer.GetFlagBase(flagTeam) : synchronizer.GetHillPoint();
    // A dropped flag has a null holder, and this is the state that RescueFlag requires. A flag
    // standing at its base has the base as holder instead.
    synchronizer.SetFlagHolder(flagTeam, nullptr);
    const zanith::core::vector3df& from = character->GetPosition();
    gamemodes::PlaceOnGround(flag, character->FindDropPosition(from, reference ? reference->GetPosition() : from));
    // Sent only after the flag has been placed on the ground, so that the update carries the final
    // position along with the cleared holder.
    synchronizer.UpdateFlag(flagTeam);
    if (Hud* hud = gamemodes::CurrentHud())
        hud->UpdateFlagMarkers();
    return 1;
}

std::int32_t World::RescueFlag(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver())
        return 0;
    // A rescue concerns the character's own flag, so the flag, the base and the holder are all
    // looked up with the character's team.
    const std::int32_t team = gamemodes::TeamOf(character);
    const bool server = synchronizer.IsServer();
    GameObject* flag = synchronizer.GetFlag(team);
    GameObject* base = synchronizer.GetFlagBase(team);
    if (server) {
        // Any holder at all refuses the rescue: an enemy carrying the flag, or the base when the
        // flag is already home. Only a dropped flag passes.
        if (!flag || !base || synchronizer.GetFlagHolder(team) || !character->IsAlive())
            return 0;
        AKLogger::Log(kWorldModeEventsCategory, 1, "%s (team%i) Rescue flag %i", character->GetName(), team, team);
        if (!synchronizer.RequestGameplayMessage(character, gamemodes::kRescueFlag, 1))
            return 0;
    }
    Gameplay::s_instance->ShowModeEventMessage(character, gamemodes::kRescueFlag,
                                               team == gamemodes::TeamOf(m_mainCharacter));
    if (!server)
        return 1;
    SendFlagHome(synchronizer, team);
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncRescueFlag(character);
    return 1;
}

std::int32_t World::ReturnFlag(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver())
        return 0;
    const std::int32_t team = gamemodes::TeamOf(character);
    // The flag brought in is the other team's: a carrier of team 0 scores with flag 1, which then
    // goes back to the base of team 1.
    const std::int32_t enemy = 1 - team;
    const bool server = synchronizer.IsServer();
    GameObject* flag = synchronizer.GetFlag(enemy);
    GameObject* base = synchronizer.GetFlagBase(enemy);
    // The server checks and sends the return before the point is given, so
    // that a refused or declined return scores nothing.
    if (server) {
        // The carrier must be this very character, so an event that arrives after the flag was
        // dropped or sent home fails here and cannot score twice.
        if (!flag || !base || synchronizer.GetFlagHolder(enemy) != character || !character->IsAlive())
            return 0;
        AKLogger::Log(kWorldModeEventsCategory, 1, "%s (team%i)Return ennemy flag completed %i ! win a point",
                      character->GetName(), team, enemy);
        if (!synchronizer.RequestGameplayMessage(character, gamemodes::kReturnFlag, 1))
            return 0;
    }
    // Runs on clients as well as on the server, so each machine keeps the team score itself.
    // Sending the flag home and the statistics remain with the server.
    synchronizer.AddTeamScore(team, 1);
    Gameplay::s_instance->ShowModeEventMessage(character, gamemodes::kReturnFlag,
                                               team == gamemodes::TeamOf(m_mainCharacter));
    if (!server)
        return 1;
    SendFlagHome(synchronizer, enemy);
    if (Hud* hud = gamemodes::CurrentHud())
        hud->UpdateFlagMarkers();
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncReturnFlag(character);
    return 1;
}

// ---- Conquest zones: the peers hear of it from the server; the members
// change on every machine.

std::int32_t World::EnterConquestZone(Character* character, GameObject* zoneObject)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers() || !character->IsAlive())
        return 0;
    const std::int32_t zone = synchronizer.GetZoneIndex(zoneObject);
    // An object that is not one of the zones must be refused before its index is used for the
    // members, the owner and the message table.
    if (zone < 0 || zone >= gamemodes::kZoneCount)
        return gamemodes::RefuseEvent(gamemodes::kEnterConquestZone);
    if (synchronizer.IsServer() &&
        !synchronizer.RequestGameplayMessage(character, gamemodes::kEnterConquestZone, zoneObject))
        return 0;
    // The member is added before the counts are taken, so the counts below include the character
    // who has just entered.
    synchronizer.AddZoneMember(zone, character);
    const std::int32_t mainTeam = gamemodes::TeamOf(m_mainCharacter);
    const std::int32_t allies = synchronizer.CountZoneMembers(zone, mainTeam);
    const std::int32_t enemies = synchronizer.CountZoneMembers(zone, 1 - mainTeam);
    const std::int32_t owner = synchronizer.GetZoneOwnerTeam(zone);
    const bool ally = gamemodes::TeamOf(character) == mainTeam;
    const std::int32_t mode = GetGameMode();
    // Counts are seen from the main character's side. One enemy and no ally means that the
    // newcomer is the only one in a zone we own, hence "attacked". One ally and no enemy in a zone
    // that is not ours means "capturing". A second arrival makes the count 2 and shows nothing
    // more.
    if (!ally && owner == mainTeam && enemies == 1 && allies == 0)
        gamemodes::ShowZoneMessage(gamemodes::kZoneAttacked, mode, zone);
    else if (ally && owner != mainTeam && allies == 1 && enemies == 0)
        gamemodes::ShowZoneMessage(gamemodes::kZoneCapturing, mode, zone);
    AKLogger::Log(kWorldModeEventsCategory, 1,
                  "Enter conquest zone. mcteam: %d, numAlly: %d, numEnemy: %d, zoneTeam: %d", mainTeam, allies, enemies,
                  owner);
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncEnterConquestZone(character);
    return 1;
}

std::int32_t World::LeaveConquestZone(Character* character, GameObject* zoneObject)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    // Unlike entering, leaving does not require the character to be alive: PassesWhenDead lets
    // this event through so that a dead member can be taken off the zone.
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    const std::int32_t zone = synchronizer.GetZoneIndex(zoneObject);
    // Membership is checked as well as the index, so a second leave event for the same character
    // is refused and not counted again.
    if (zone < 0 || zone >= gamemodes::kZoneCount || !synchronizer.IsZoneMember(zone, character))
        return gamemodes::RefuseEvent(gamemodes::kLeaveConquestZone);
    if (synchronizer.IsServer() &&
        !synchronizer.RequestGameplayMessage(character, gamemodes::kLeaveConquestZone, zoneObject))
        return 0;
    // Removed before counting, so the counts describe who remains in the zone.
    synchronizer.RemoveZoneMember(zone, character);
    const std::int32_t mainTeam = gamemodes::TeamOf(m_mainCharacter);
    const std::int32_t allies = synchronizer.CountZoneMembers(zone, mainTeam);
    const std::int32_t enemies = synchronizer.CountZoneMembers(zone, 1 - mainTeam);
    const std::int32_t owner = synchronizer.GetZoneOwnerTeam(zone);
    const std::int32_t mode = GetGameMode();
    // Who left does not matter for "attacked": it shows when our last defender goes and one enemy
    // stays, and also when two enemies become one. "Capturing" needs an enemy to have left, so two
    // allies becoming one does not announce it again.
    if (owner == mainTeam && enemies == 1 && allies == 0)
        gamemodes::ShowZoneMessage(gamemodes::kZoneAttacked, mode, zone);
    else if (gamemodes::TeamOf(character) != mainTeam && owner != mainTeam && enemies == 0 && allies == 1)
        gamemodes::ShowZoneMessage(gamemodes::kZoneCapturing, mode, zone);
    AKLogger::Log(kWorldModeEventsCategory, 1,
                  "Leave conquest zone. mcteam: %d, numAlly: %d, numEnemy: %d, zoneTeam: %d", mainTeam, allies, enemies,
                  owner);
    if (MultiplayerStatsManager* stats = Stats(synchronizer))
        stats->IncLeaveConquestZone(character);
    return 1;
}

// Does not come through HandleMultiplayerEvent, so it makes its own checks of the synchronizer,
// zone and team. A team of -1 is rejected, which means that this method cannot make a zone
// neutral.
void World::CaptureZone(std::int32_t team, std::int32_t zone)
{
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    if (!synchronizer || zone < 0 || zone >= gamemodes::kZoneCount || (team != 0 && team != 1))
        return;
    synchronizer->SetZoneOwnerTeam(zone, team);
    AKLogger::Log(kWorldModeEventsCategory, 1, "Captured zone %i, team: %d", zone, team);
    const std::int32_t mode = GetGameMode();
    if (Hud* hud = gamemodes::CurrentHud())
        hud->ClearCentreText();
    gamemodes::ShowZoneMessage(team == gamemodes::TeamOf(m_mainCharacter) ? gamemodes::kZoneCapturedByUs
                                                                          : gamemodes::kZoneCapturedByThem,
                               mode, zone);
    for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot) {
        GameObject* player = synchronizer->GetPlayer(slot);
        if (!player || synchronizer->m_matchState.players[slot].GetTeam() != team)
            continue;
        Character* character = player->AsCharacter();
        // In the ammo mode, zone 2 refills the reserve ammunition of each living, active character
        // of the capturing team, wherever they are. Membership of the zone matters only for the
        // statistics below.
        if (mode == gamemodes::kModeConquestAmmo && zone == 2 && character && character->IsAlive() &&
            !character->IsInactive())
            for (std::int32_t type = 0; type < Character::kAmmoTypes; ++type)
                character->SetReserveAmmo(type, character->GetMaxReserveAmmo(type));
        if (synchronizer->IsZoneMember(zone, player))
            if (MultiplayerStatsManager* stats = Stats(*synchronizer))
                stats->IncCaptureConquestZone(player);
    }
    // Only the server passes the capture on; a client that runs this method just applies it, so
    // the message is not sent back and forth.
    if (synchronizer->IsServer())
        synchronizer->SendZoneCapture(zone, team);
    if (Hud* hud = gamemodes::CurrentHud())
        hud->UpdateObjectiveMarkers();
    synchronizer->UpdateScoreDisplay();
}

// ---- VIPs: the server elects the VIPs and keeps the scores; every machine
// keeps the VIP slots, a client as the server's events tell it, and the
// player's HUD follows.

std::int32_t World::KillVIP(Character* character, GameObject* killer)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    // The event's character is the victim and the other object is the killer, so the slot to clear
    // is that of the victim's team.
    const std::int32_t victimTeam = gamemodes::TeamOf(character);
    // The victim must still be the VIP on record. As the slot is cleared on success, a repeated
    // event for the same death is refused and cannot score again.
    if (!WorldModeEventsIsCharacterLike(killer) || synchronizer.GetVIP(victimTeam) != character)
        return gamemodes::RefuseEvent(gamemodes::kKillVIP);
    // A client only empties its slot. The score, the timer and the statistics belong to the
    // server.
    if (!synchronizer.IsServer()) {
        synchronizer.SetVIP(victimTeam, nullptr);
        return 1;
    }
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kKillVIP, killer))
        return 0;
    synchronizer.SetVIP(victimTeam, nullptr);
    // The slot is now empty, and the timer is started for the team that lost its VIP.
    synchronizer.StartVIPTimer(victimTeam);
    const std::int32_t killerTeam = gamemodes::TeamOf(killer);
    // A killer from the other team earns it 5 points, with statistics and, for the main character,
    // the match flag. For a killer from the same team or without one, the points still go to the
    // victim's opponents: a VIP of team 0 gives team 1 its 5, but nobody gets personal credit.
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
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    // Here the other object is the VIP who made the kill, so the team is taken from it and not
    // from the victim. A killer without a team is refused before the slot is looked up.
    const std::int32_t team = gamemodes::TeamOf(vip);
    if (!WorldModeEventsIsCharacterLike(vip) || team < 0)
        return gamemodes::RefuseEvent(gamemodes::kKilledByVIP);
    // A client accepts the event without changing anything, as the score is the server's to keep.
    if (!synchronizer.IsServer())
        return 1;
    // Only a kill by its team's VIP scores.
    if (synchronizer.GetVIP(team) != vip)
        return gamemodes::RefuseEvent(gamemodes::kKilledByVIP);
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kKilledByVIP, vip))
        return 0;
    synchronizer.AddTeamScore(team, 1);
    return 1;
}

std::int32_t World::DisconnectVIP(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    const std::int32_t team = gamemodes::TeamOf(character);
    // The server refuses the event for a character who is not the VIP. A client does not: it
    // clears the slot only if this character is in it and still returns 1.
    if (synchronizer.IsServer()) {
        // Another player's leaving leaves the team's VIP in place.
        if (synchronizer.GetVIP(team) != character)
            return gamemodes::RefuseEvent(gamemodes::kDisconnectedVIP);
        if (!synchronizer.RequestGameplayMessage(character, gamemodes::kDisconnectedVIP, 1))
            return 0;
        // The slot is cleared and the timer started only after the message was accepted, in the
        // same order as in KillVIP.
        synchronizer.SetVIP(team, nullptr);
        synchronizer.StartVIPTimer(team);
    } else if (synchronizer.GetVIP(team) == character) {
        synchronizer.SetVIP(team, nullptr);
    }
    // The marker belongs to the local player, so it is switched off only when that player is the
    // character of this event.
    if (character->IsPlayer())
        if (Hud* hud = gamemodes::CurrentHud())
            hud->SetVIPMarker(false);
    return 1;
}

std::int32_t World::SetNewVIP(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (synchronizer.IsMatchOver() || synchronizer.IsWaitingForPlayers())
        return 0;
    const bool server = synchronizer.IsServer();
    if (server) {
        // Only the server's own election names a VIP: one that a client's
        // message names (its own character) is refused.
        if (synchronizer.m_processingMessages) {
            // m_processingMessages tells a call made while handling a peer's message from one made
            // by the server itself. A client takes its VIP from such a message as normal, so the
            // test applies on the server only.
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "%s: a new VIP from a peer is refused", character->GetName());
            return 0;
        }
        if (!synchronizer.RequestGameplayMessage(character, gamemodes::kNewVIP, 1))
            return 0;
    }
    // Runs on each machine that accepts the event and fills the slot that KillVIP, KilledByVIP and
    // DisconnectVIP later compare against.
    synchronizer.SetVIP(gamemodes::TeamOf(character), character);
    // Only the server restores the new VIP to full health; a client leaves the health value alone
    // here.
    if (server)
        character->health = character->GetMaxHealth(false);
    if (character->IsPlayer())
        if (Hud* hud = gamemodes::CurrentHud()) {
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
    // Event A stands for metatype 909 and the other placed-object event for 1485, both collected
    // by CollectMultiplayerLists.
    const std::int32_t metatype = eventType == gamemodes::kUsePlacedObjectA ? 909 : 1485;
    std::int32_t count = 0;
    GameObject** placed = GetPlaceables(&count);
    for (std::int32_t i = 0; placed && i < count; ++i) {
        GameObject* object = placed[i];
        // Inactive objects may be in the list, so they are skipped here. The owner must be this
        // very character, so nobody can trigger what another player has placed.
        if (object && !object->IsInactive() && object->m_metatype == metatype && object->m_ownerMP == character) {
            object->Trigger(character, 1, character);
            // One event triggers one object; a character with several of the same metatype needs
            // an event for each.
            break;
        }
    }
    // Returns 1 whether or not an object was triggered, so the caller refreshes the score display
    // in both cases.
    return 1;
}
