#include "characters/Character.h"

#include <cstdint>
#include <cstdio>

#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatype.h"
#include "random/GameRandom.h"
#include "records/GameObjectBasic.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "world/World.h"

namespace {

// The reward objects' metatypes; a reconnaissance plane has one for team 1
// in a team mode and one for everybody else.
constexpr std::int32_t kMetatypeAirstrike = 298;
constexpr std::int32_t kMetatypeArtillery = 325;
constexpr std::int32_t kMetatypeEmpStrike = 966;
constexpr std::int32_t kMetatypeBomber = 893;
constexpr std::int32_t kMetatypesReconPlane[2] = {1846, 1847};
constexpr std::int32_t kMetatypesReconPlaneAdvanced[2] = {1843, 1844};

// An airstrike by a launcher owning this perk also sweeps the radar.
constexpr std::int32_t kPerkAirstrikeSweep = 5;

// Sweep kinds and what a start adds to them.
constexpr std::int32_t kSweepReconPlane = 0;
constexpr std::int32_t kSweepReconPlaneAdvanced = 1;
constexpr std::int32_t kSweepAirstrike = 2;
constexpr std::int32_t kSweepDurations[Character::kRadarSatelliteKinds] = {20000, 30000, 20000};

// Route names: a letter, then the numbered family of way points.
constexpr std::size_t kRouteNameSize = 64;

bool IsTeamMode() { return World::GetGameMode() != 0; }

// The checks every call makes first, in order; the synchroniser on success.
WorldSynchronizer* Preamble(const char* operation)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Character::%s", operation);
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::%s - Should have worldSynchronizer here.", operation);
        return nullptr;
    }
    if (!WorldSynchronizer::IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::%s - Can be launched only on server.", operation);
        return nullptr;
    }
    return synchronizer;
}

bool NotAvailable(const char* operation)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 2, "Character::%s - Killstreak not available.", operation);
    return false;
}

GameObject* FreeObject(Character& launcher, std::int32_t metatype) { return launcher.GetFreePooledObject(metatype); }

// A drone placed at the launcher, following one of its routes: way points
// "<route><letter>_000", "_001", ... The route's first way point is looked
// up before anything is touched, so a level without it leaves the drone in
// the pool.
bool CallDrone(Character& launcher, const char* operation, std::int32_t metatype, const char* route,
               std::int32_t letters)
{
    WorldSynchronizer* synchronizer = Preamble(operation);
    if (!synchronizer)
        return false;
    GameObject* drone = FreeObject(launcher, metatype);
    if (!drone)
        return NotAvailable(operation);
    const char letter = static_cast<char>('A' + GameRandom::Next() % letters);
    char family[kRouteNameSize];
    char first[kRouteNameSize];
    std::snprintf(family, sizeof(family), "%s%c_%%03d", route, letter);
    std::snprintf(first, sizeof(first), "%s%c_%03d", route, letter, 0);
    GameObjectList* list = drone->m_list;
    if (!list || !list->FindObjectByName(first))
        return NotAvailable(operation);
    drone->Reset();
    synchronizer->SpawnNetworkObject(launcher.m_position, drone, &launcher);
    drone->SetLinkedObjectByName(family);
    drone->SetLinkedObject(drone->GetTargetAt(0));
    return true;
}

// A strike placed at the target its own record names; one whose target the
// level lacks stays in the pool.
bool CallStrikeAtTarget(Character& launcher, const char* operation, std::int32_t metatype)
{
    WorldSynchronizer* synchronizer = Preamble(operation);
    if (!synchronizer)
        return false;
    GameObject* strike = FreeObject(launcher, metatype);
    if (!strike)
        return NotAvailable(operation);
    const char* name = strike->m_record ? strike->m_record->initialTargetName : nullptr;
    GameObject* target = name && *name ? strike->ResolveTarget(name) : nullptr;
    if (!target)
        return NotAvailable(operation);
    synchronizer->SpawnNetworkObject(target->GetPosition(), strike, &launcher);
    return true;
}

// The first object of the metatype in the World's list, in use or not.
GameObject* FirstOfMetatype(World& world, std::int32_t metatype)
{
    if (!world.m_objectManager)
        return nullptr;
    IterationConditionMetatype condition(metatype);
    GameObject* first = nullptr;
    std::int32_t count = 0;
    world.m_objectManager->FindObjects(&condition, 1, &first, &count, true, false);
    return count > 0 ? first : nullptr;
}

// The two reconnaissance planes: one of them flies at a time; a plane of
// the launcher's side already in the air renews its sweep instead.
bool CallReconPlane(Character& launcher, const char* operation, const std::int32_t (&own)[2],
                    const std::int32_t (&other)[2], std::int32_t sweep, const char* otherFlying)
{
    WorldSynchronizer* synchronizer = Preamble(operation);
    if (!synchronizer || !launcher.m_world)
        return false;
    const bool teamMode = IsTeamMode();
    const std::size_t side = teamMode && launcher.GetTeam() == 1 ? 1 : 0;
    if (!FreeObject(launcher, other[side])) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "Character::%s - Killstreak not available because %s is launched.",
                      operation, otherFlying);
        return false;
    }
    if (GameObject* plane = FreeObject(launcher, own[side])) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Character::%s - SpawnNetworkObject Recon plane which is available",
                      operation);
        GameObject* start = launcher.m_world->m_objectManager
                                ? launcher.m_world->m_objectManager->FindRandomObjectByPrefix("WayPoint_ReconPlaneStart")
                                : nullptr;
        if (!start)
            return NotAvailable(operation);
        synchronizer->SpawnNetworkObject(start->GetPosition(), plane, &launcher);
        synchronizer->SendStartRadarSatellite(&launcher, sweep);
        return true;
    }
    GameObject* flying = FirstOfMetatype(*launcher.m_world, own[side]);
    GameObject* owner = flying ? flying->m_launcher : nullptr;
    Character* ownerCharacter = owner && owner->IsCharacterOrVehicle() ? owner->AsCharacter() : nullptr;
    if (ownerCharacter &&
        (ownerCharacter == &launcher || (teamMode && ownerCharacter->GetTeam() == launcher.GetTeam()))) {
        synchronizer->SendStartRadarSatellite(&launcher, sweep);
        return true;
    }
    return NotAvailable(operation);
}

} // namespace

bool Character::PerformAction_CallAirstrike()
{
    const char* const operation = "PerformAction_CallAirstrike";
    WorldSynchronizer* synchronizer = Preamble(operation);
    if (!synchronizer)
        return false;
    GameObject* aircraft = FreeObject(*this, kMetatypeAirstrike);
    if (!aircraft)
        return NotAvailable(operation);
    m_world->StartAirstrike(aircraft, this);
    if (perks.HasPerk(kPerkAirstrikeSweep))
        synchronizer->SendStartRadarSatellite(this, kSweepAirstrike);
    return true;
}

bool Character::PerformAction_CallArtillery()
{
    const char* const operation = "PerformAction_CallArtillery";
    WorldSynchronizer* synchronizer = Preamble(operation);
    if (!synchronizer)
        return false;
    GameObject* artillery = FreeObject(*this, kMetatypeArtillery);
    if (!artillery)
        return NotAvailable(operation);
    synchronizer->SpawnNetworkObject(m_position, artillery, this);
    return true;
}

bool Character::PerformAction_CallEmpStrike()
{
    return CallStrikeAtTarget(*this, "PerformAction_CallEmpStrike", kMetatypeEmpStrike);
}

bool Character::PerformAction_CallBomber()
{
    return CallStrikeAtTarget(*this, "PerformAction_CallBomber", kMetatypeBomber);
}

bool Character::PerformAction_CallGroundDrone()
{
    return CallDrone(*this, "PerformAction_CallGroundDrone", kMetatypeGroundDrone, "WayPoint_GroundDrone", 10);
}

bool Character::PerformAction_CallHoverDrone()
{
    return CallDrone(*this, "PerformAction_CallHoverDrone", kMetatypeHoverDrone, "WayPoint_HoverDrone", 6);
}

bool Character::PerformAction_CallReconPlane()
{
    return CallReconPlane(*this, "PerformAction_CallReconPlane", kMetatypesReconPlane, kMetatypesReconPlaneAdvanced,
                          kSweepReconPlane, "recon plane advanced");
}

bool Character::PerformAction_CallReconPlaneAdvanced()
{
    return CallReconPlane(*this, "PerformAction_CallReconPlaneAdvanced", kMetatypesReconPlaneAdvanced,
                          kMetatypesReconPlane, kSweepReconPlaneAdvanced, "recon plane");
}

void Character::StartRadarSatellite(std::int32_t type)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Character::StartRadarSatellite - radarSatelliteType %i", type);
    if (type < 0 || type >= kRadarSatelliteKinds) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::StartRadarSatellite - Problem with radar satellite type %i",
                      type);
        return;
    }
    // A running sweep is extended; the countdown's overshoot counts as none.
    std::int32_t& timer = radarSatelliteTimes[type];
    timer = kSweepDurations[type] + (timer < 0 ? 0 : timer);
    AKLogger::Log(AKLP_MULTIPLAYER, 1,
                  "Character::StartRadarSatellite - radar satellite timer extended to %i for radarSatelliteType %i",
                  timer, type);
}

void Character::StopRadarSatellite(std::int32_t type)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Character::StopRadarSatellite - radarSatelliteType %i time is now 0", type);
    // The kind may come from a peer's message: only the three timers exist.
    if (type >= 0 && type < kRadarSatelliteKinds)
        radarSatelliteTimes[type] = 0;
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::StopRadarSatellite - Problem with radar satellite type %i",
                      type);
}
