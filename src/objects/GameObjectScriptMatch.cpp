/*
 * Runs the match-related script actions of game objects: explosions, EMP jams, flash and
 * concussion blasts, scripted shots, and the scoring zones of the flag and zone modes.
 * ExecuteMatchAction takes an action number and an argument and hands the work to a helper or a
 * member method. The zone helpers check the mode, the match time and the world, then who triggered
 * the zone, and report an event to the world instead of changing scores themselves. The
 * synchronizer is looked up during the action rather than kept, and a missing one ends the EMP and
 * zone actions early.
 */
#include <cstdint>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "records/Character.h"
#include "records/GameObjectBasic.h"
#include "records/SpawnPoint.h"
#include "records/TriggerZone.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "weapons/Rocket.h"
#include "records/Weapon.h"
#include "records/WeaponAttachment.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"

namespace {

// Match modes of the zone actions.
constexpr std::int32_t kModeTwoFlags = 2;
constexpr std::int32_t kModeOneFlag = 3;
constexpr std::int32_t kModeZones = 4;
constexpr std::int32_t kModeZonesAlt = 9;

// Events fed to the match.
constexpr std::int32_t kEventCaptureFlag = 3;
constexpr std::int32_t kEventCaptureOneFlag = 4;
constexpr std::int32_t kEventEnterZone = 11;
constexpr std::int32_t kEventLeaveZone = 25;
constexpr std::int32_t kEventRescueFlag = 28;
constexpr std::int32_t kEventReturnFlag = 29;

constexpr std::int32_t kLeaveZoneDelayMs = 350;
constexpr std::int32_t kFlashBlastRadius = 3000;
constexpr std::int32_t kConcussionBlastRadius = 1200;
// The EMP jam times: an unlimited reach jams longer.
constexpr std::int32_t kEmpEverywhereMs = 30000;
constexpr std::int32_t kEmpInRangeMs = 7000;

WorldSynchronizer* GameObjectScriptMatchSynchronizer() { return Gameplay::CurrentSynchronizer(); }

Character* GameObjectScriptMatchAsCharacterObject(GameObject* object)
{
    // The kind test runs before the cast, and either failing gives null, so callers can pass a
    // null object and need only one check on the result.
    return object && object->IsCharacterOrVehicle() ? dynamic_cast<Character*>(object) : nullptr;
}

// The radius an explosion takes from the object's record, read only from
// the kinds whose records hold one; 0 for the others.
std::int32_t RecordRadius(GameObject& object)
{
    Structs::GameObjectBasic* record = object.m_record;
    switch (object.m_type) {
    case GameObject::kTypeTriggerZone:
    case GameObject::kTypePickableObject:
        if (const auto* zone = dynamic_cast<const Structs::TriggerZone*>(record))
            return zone->Word(Structs::TriggerZone::kValue10);
        break;
    case GameObject::kTypeCharacter:
    case GameObject::kTypeVehicle:
        if (const auto* character = dynamic_cast<const Structs::Character*>(record))
            return character->Word(Structs::Character::kUnarmedRange);
        break;
    case GameObject::kTypeSpawnPoint:
        if (const auto* point = dynamic_cast<const Structs::SpawnPoint*>(record))
            return point->Word(Structs::SpawnPoint::kViewTest);
        break;
    case GameObject::kTypeWeapon:
    case GameObject::kTypeTurret:
    case GameObject::kTypeWeaponAttachment:
        // These three kinds share a branch, so the record's class decides which field is read: the
        // weapon record is tried first, then the attachment record.
        if (const auto* weapon = dynamic_cast<const Structs::Weapon*>(record))
            return weapon->field13;
        if (const auto* attachment = dynamic_cast<const Structs::WeaponAttachment*>(record))
            return attachment->penetrationThresholdAdd;
        break;
    default:
        break;
    }
    const char* name = object.GetName();
    AKLogger::Log(AKLP_WEAPON, 2, "WARNING: %s (type %d) has no explosion radius in its record: nothing explodes\n",
                  name ? name : "(null)", object.m_type);
    return 0;
}

// The vehicle that launched a rocket; null for anything else.
GameObject* LaunchingVehicle(GameObject& object)
{
    auto* rocket = object.IsRocket() ? dynamic_cast<Rocket*>(&object) : nullptr;
    GameObject* shooter = rocket ? rocket->m_shooter : nullptr;
    // Shooters that are not vehicles are dropped here, so a rocket fired by a character on foot
    // keeps the damage and kind of its own record in Explode.
    return shooter && shooter->m_type == GameObject::kTypeVehicle ? shooter : nullptr;
}

void Explode(GameObject& object, std::int32_t argument, bool flag)
{
    Structs::GameObjectBasic* record = object.m_record;
    const std::int32_t recordDamage = record ? record->damage : 0;
    // A client never applies damage of its own.
    const WorldSynchronizer* synchronizer = GameObjectScriptMatchSynchronizer();
    if (object.IsInMultiplayerGame() && !(synchronizer && synchronizer->IsServer()) && recordDamage > 0)
        return;
    // A positive argument wins over the record: 500 gives a radius of 500, while 0 or a negative
    // value asks RecordRadius.
    const std::int32_t radius = argument > 0 ? argument : RecordRadius(object);
    std::int32_t damage = recordDamage;
    std::int32_t damageKind = 0;
    GameObject* vehicle = LaunchingVehicle(object);
    const Structs::GameObjectBasic* vehicleRecord = vehicle ? vehicle->m_record : nullptr;
    if (vehicleRecord) {
        // The vehicle's damage replaces the rocket's only when positive, but its damage kind is
        // taken either way: a rocket with 40 from a vehicle with 0 passes on 40 with the vehicle's
        // kind.
        if (vehicleRecord->damage > 0)
            damage = vehicleRecord->damage;
        damageKind = vehicleRecord->damageKind;
    } else if ((object.IsRocket() || object.IsGrenade()) && record) {
        damageKind = record->damageKind;
    }
    object.ApplyAreaDamage(damage, radius, damageKind, flag);
}

// Raises the remaining jam time to at least the minimum of the reach.
void Jam(GameObject& victim, const GameObject& source, std::int32_t radius)
{
    // Zero reaches nothing, a negative radius reaches everything at the longer time, and a
    // positive one is measured below.
    if (radius == 0)
        return;
    std::int32_t minimum = kEmpEverywhereMs;
    if (radius > 0) {
        const double reach = static_cast<double>(radius);
        const GameObject::vector3df d = victim.GetPosition() - source.GetPosition();
        const double squared = static_cast<double>(d.X) * d.X + static_cast<double>(d.Y) * d.Y +
                               static_cast<double>(d.Z) * d.Z;
        // Squares are compared to spare a root. The edge itself is out of reach: offsets of 300,
        // 400 and 0 give 250000, which is not below 500 squared. The negated test also turns away
        // a distance that is not a number.
        if (!(squared < reach * reach))
            return;
        minimum = kEmpInRangeMs;
    }
    // The time is raised, not added to: 5000 becomes 7000 in range, while 12000 stays. A victim
    // met in both loops of EmpRange is therefore not jammed longer.
    if (victim.m_lifeTime < minimum)
        victim.m_lifeTime = minimum;
}

void EmpRange(GameObject& object, std::int32_t radius)
{
    WorldSynchronizer* synchronizer = GameObjectScriptMatchSynchronizer();
    if (!synchronizer) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "GameObject/SA_Script,EmpRange - World synchronizer is null");
        return;
    }
    GameObject* owner = object.m_ownerMP;
    if (!owner) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "GameObject/SA_Script,EmpRange - Owner MP is null for game object with metatype %i",
                      object.m_metatype);
        return;
    }
    for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot) {
        Character* player = GameObjectScriptMatchAsCharacterObject(synchronizer->GetNetworkObject(slot));
        if (player && player->IsEnemyOf(owner))
            Jam(*player, object, radius);
    }
    // These objects are judged by their multiplayer owner, not by themselves, so one without a
    // character as owner is spared.
    for (GameObject* listed : synchronizer->m_networkObjects) {
        Character* listedOwner = listed ? GameObjectScriptMatchAsCharacterObject(listed->m_ownerMP) : nullptr;
        if (listedOwner && listedOwner->IsEnemyOf(owner))
            Jam(*listed, object, radius);
    }
}

// The zone's triggerer when it may score here: a character (not a player
// on a dedicated server) that, with requireInside, the zone holds.
Character* ScoringTriggerer(GameObject& zone, bool requireInside)
{
    Character* triggerer = GameObjectScriptMatchAsCharacterObject(zone.m_triggerer);
    // Only players are refused on a dedicated server; characters that are not players can still
    // score there.
    if (!triggerer || (triggerer->IsPlayer() && GameObject::IsDedicatedServerDevice()))
        return nullptr;
    if (requireInside) {
        // A zone object of another class cannot say who is inside, so with requireInside it yields
        // no scorer.
        const auto* trigger = dynamic_cast<const ::TriggerZone*>(&zone);
        if (!trigger || !trigger->IsObjectInside(triggerer))
            return nullptr;
    }
    return triggerer;
}

bool MatchRunsInMode(const WorldSynchronizer* synchronizer, std::int32_t mode)
{
    return synchronizer && synchronizer->GetMatchTime() >= 0 && World::GetGameMode() == mode;
}

void ZoneModeEvent(GameObject& zone)
{
    const std::int32_t mode = World::GetGameMode();
    const WorldSynchronizer* synchronizer = GameObjectScriptMatchSynchronizer();
    if ((mode != kModeZones && mode != kModeZonesAlt) || !synchronizer || synchronizer->GetMatchTime() < 0 ||
        !zone.m_world)
        return;
    // Being inside is not required here, because a triggerer found outside is what produces the
    // leave event.
    Character* triggerer = ScoringTriggerer(zone, false);
    if (!triggerer)
        return;
    const auto* trigger = dynamic_cast<const ::TriggerZone*>(&zone);
    if (trigger && trigger->IsObjectInside(triggerer))
        zone.m_world->HandleMultiplayerEvent(triggerer, kEventEnterZone, zone.m_owner);
    else if (triggerer->GetTimeSinceActivation() > kLeaveZoneDelayMs)
        zone.m_world->HandleMultiplayerEvent(triggerer, kEventLeaveZone, zone.m_owner);
}

bool IsCharacterHolder(GameObject* holder) { return GameObjectScriptMatchAsCharacterObject(holder) != nullptr; }

// Handles a character inside the zone of flagTeam's flag. An enemy flag can be captured; the
// character's own flag can be rescued or, while at its base, lets the character hand in the other
// flag.
void FlagZoneTwoTeams(GameObject& zone, std::int32_t flagTeam)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CTFFlagTriggered - Param : %d", flagTeam);
    WorldSynchronizer* synchronizer = GameObjectScriptMatchSynchronizer();
    if (!MatchRunsInMode(synchronizer, kModeTwoFlags) || !zone.m_world)
        return;
    Character* triggerer = ScoringTriggerer(zone, true);
    if (!triggerer)
        return;
    const std::int32_t team = triggerer->GetTeam();
    const bool sameTeam = flagTeam == team;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CTFFlagTriggered - Enter zone - flagTeam %i - characterTeam %i - sameTeam %s",
                  flagTeam, team, sameTeam ? "yes" : "no");
    GameObject* holder = synchronizer->GetFlagHolder(flagTeam);
    if (!sameTeam) {
        // Only a character as holder blocks the capture, so a flag held by its base or by nobody
        // can be taken.
        if (!IsCharacterHolder(holder)) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "CTFFlagTriggered - CAPTURE FLAG");
            zone.m_world->OnMultiplayerEvent(triggerer, kEventCaptureFlag);
        }
        return;
    }
    GameObject* base = synchronizer->GetFlagBase(flagTeam);
    // The base counts as holder while the flag is home. A return needs that, so a team whose own
    // flag is carried off gets no return event.
    if (holder && holder == base) {
        // Team 0 gives 1, team 1 gives 0, and a number above 1 gives 0.
        const std::int32_t other = flagTeam > 1 ? 0 : 1 - flagTeam;
        if (synchronizer->GetFlagHolder(other) == triggerer) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "CTFFlagTriggered - RETURN FLAG");
            zone.m_world->OnMultiplayerEvent(triggerer, kEventReturnFlag);
        }
    } else if (!holder) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "CTFFlagTriggered - RESCUE FLAG");
        zone.m_world->OnMultiplayerEvent(triggerer, kEventRescueFlag);
    }
}

void FlagZoneOneFlag(GameObject& zone)
{
    WorldSynchronizer* synchronizer = GameObjectScriptMatchSynchronizer();
    if (!MatchRunsInMode(synchronizer, kModeOneFlag) || !zone.m_world)
        return;
    Character* triggerer = ScoringTriggerer(zone, true);
    if (triggerer && !IsCharacterHolder(synchronizer->GetFlagHolder(-1)))
        zone.m_world->OnMultiplayerEvent(triggerer, kEventCaptureOneFlag);
}

} // namespace

bool GameObject::IsInMultiplayerGame() const
{
    const Gameplay* gameplay = Gameplay::s_instance;
    // Either source is enough: the running gameplay or the object's own world. Both may be null,
    // which counts as single player.
    return (gameplay && gameplay->IsMultiplayer()) ||
           (m_world && m_world->m_isMultiplayer);
}

bool GameObject::IsDedicatedServerDevice()
{
    const WorldSynchronizer* synchronizer = GameObjectScriptMatchSynchronizer();
    return synchronizer && synchronizer->IsServer() && synchronizer->m_localSlot == -1;
}

// The return value says whether the action number belongs here, not whether anything happened: a
// zone action outside its mode still gives true. Numbers not listed give false.
bool GameObject::ExecuteMatchAction(std::int32_t action, std::int32_t argument)
{
    switch (action) {
    case 93:
    case 94:
        Explode(*this, argument, action == 93);
        return true;
    case 95:
        EmpRange(*this, argument);
        return true;
    case 96:
        // Only 0 selects the default radius; a negative argument is passed on as it is.
        ApplyFlashBlast(argument != 0 ? argument : kFlashBlastRadius);
        return true;
    case 97:
        ApplyConcussionBlast(argument != 0 ? argument : kConcussionBlastRadius);
        return true;
    case 153:
        ChooseArtilleryTarget();
        return true;
    case 467:
    case 468:
        FireScripted(argument, action == 467 ? 0 : 1);
        return true;
    case 400:
        ZoneModeEvent(*this);
        return true;
    case 401:
        FlagZoneTwoTeams(*this, argument);
        return true;
    case 402:
        FlagZoneOneFlag(*this);
        return true;
    default:
        return false;
    }
}
