/*
 * Stocks a character's perk charges, spends them, throws the device perks into the world, and
 * applies flashes, stuns and slowdowns. SetPerks must run first, since it makes the counters that
 * UsePerk checks. A use then either asks the server for the device or, on the server, places it at
 * once. Placement takes a free pooled object, searches the navigation mesh near the character for
 * a floor point and spawns the object there. The disabling effects share one immunity perk and
 * keep their timers on the character, where a stun ends a slowdown and a running stun blocks one.
 */
#include "characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "level/CustomSceneManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "profile/PerkMP.h"
#include "progression/MultiplayerManager.h"
#include "world/World.h"

namespace {

// A multiplayer player owning this perk takes none of the disabling effects.
constexpr std::int32_t kPerkImmunity = 37;

// The screen effects: the flash, and the one a slowdown shows.
constexpr std::int32_t kScreenEffectFlash = 1;
constexpr std::int32_t kScreenEffectSlowdown = 3;
constexpr std::int32_t kScreenEffectZoneStun = 0;
// The flash's length in seconds, long or short.
constexpr std::int32_t kLongFlashSeconds = 5;
constexpr std::int32_t kShortFlashSeconds = 3;

// Drop points: the first point sits this high above the floor, walls are
// kept this far, and the neighbours lie this far away on x and z.
constexpr float kDropHeight = 5.0f;
constexpr float kDropWallRadius = 50.0f;
constexpr float kDropStep = 50.0f;
const zanith::core::vector3df kCharacterPerksDown(0.0f, -1.0f, 0.0f);

// A device perk: its pooled object, the request a client sends for it, and
// the throw that places it on the server.
struct PerkDevice
{
    std::int32_t perk;
    std::int32_t metatype;
    std::int32_t request;
    const char* operation;
    const char* device;
    bool (Character::*place)();
};

// Each row ties a perk to its pool, its request and its throw. The throw methods find their row by
// the same literal ids, so an id changed here must be changed there too.
constexpr PerkDevice kDevices[] = {
    {9, 944, 38, "ThrowDecoy", "a decoy", &Character::ThrowDecoy},
    {11, 923, 35, "ThrowClaymore", "a claymore", &Character::ThrowClaymore},
    {19, 1485, 37, "ThrowIncendiary", "an incendiary", &Character::ThrowIncendiary},
    {32, 909, 36, "ThrowExplosive", "a c4 explosive", &Character::ThrowExplosive},
    {34, 2219, 39, "ThrowSensor", "a sensor", &Character::ThrowSensor},
};

const PerkDevice* FindDevice(std::int32_t perk)
{
    for (const PerkDevice& device : kDevices)
        if (device.perk == perk)
            return &device;
    return nullptr;
}

// Dereferences the lookup without a test, so pass only an id that has a row in kDevices.
const PerkDevice& DeviceOf(std::int32_t perk) { return *FindDevice(perk); }

} // namespace

// Goes from a pooled object's metatype back to the perk that throws it: 923 gives 11, and a
// metatype outside the table gives -1.
std::int32_t Character::FindDevicePerk(std::int32_t metatype)
{
    for (const PerkDevice& device : kDevices)
        if (device.metatype == metatype)
            return device.perk;
    return -1;
}

namespace {

NavMeshPathFinding* PathFindingOf(const Character& character)
{
    return character.m_world ? character.m_world->m_pathFinding : nullptr;
}

void PushOutOfWalls(NavMeshPathFinding& search, zanith::core::vector3df& point)
{
    search.PushOutOfWalls(point, kDropWallRadius, nullptr, 0);
}

// Immune to flashes and stuns: in a match everybody but a player without
// the immunity perk.
bool IsImmune(Character& character)
{
    return character.IsInMultiplayerGame() && (!character.IsPlayer() || character.perks.HasPerk(kPerkImmunity));
}

void StartPlayerScreenEffect(Character& character, std::int32_t effect)
{
    if (character.IsPlayer() && Gameplay::s_instance)
        Gameplay::s_instance->StartScreenEffect(effect);
}

// The throw shared by every device: the server drops a free object of the
// device's metatype on the navigation mesh next to the character.
bool ThrowDevice(Character& character, const PerkDevice& device)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Character::%s", device.operation);
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer || !WorldSynchronizer::IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::%s - Can be launched only on server.", device.operation);
        return false;
    }
    GameObject* object = character.GetFreePooledObject(device.metatype);
    NavMeshPathFinding* search = PathFindingOf(character);
    zanith::core::vector3df point;
    bool placed = false;
    if (object && character.m_navNode && search) {
        // FindDropPoint moves the point it searches from, so it gets a copy and the character's
        // own position stays as it was.
        zanith::core::vector3df around = character.m_position;
        const zanith::core::vector3df fallback = character.m_position;
        Character::FindDropPoint(point, &character, around, fallback, true);
        // The search can hand back the fallback, which it has not tested, so the final point must
        // still lie over an enabled node before anything is spawned.
        const NavMeshPathFindingNode* node = search->FindNodeBelow(point);
        placed = node && !node->IsDisabled();
    }
    if (!placed) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "Character::%s - Unable to throw %s", device.operation, device.device);
        return false;
    }
    synchronizer->SpawnNetworkObject(point, object, &character);
    object->m_owner = &character;
    // The flag goes on the thrower, not on the object, which points back through m_owner.
    character.m_runtimeFlags |= GameObject::kRuntimeIsOwner;
    object->SetRotation(character.m_rotation);
    return true;
}

} // namespace

// Copies the set and refills the charges: an owned perk gets the table's quantity, the others 0.
// Calling it again therefore restores spent charges.
void Character::SetPerks(const PerkSet& set)
{
    const std::int32_t count = std::max(MultiplayerManager::GetPerks().GetPerkCount(), 0);
    if (!m_perksQuantity) {
        // Made once and never resized, so m_perksQuantityCount keeps the size it was made with in
        // case the table's count differs on a later call.
        m_perksQuantity = new std::int32_t[static_cast<std::size_t>(count)]();
        m_perksQuantityCount = count;
    }
    perks = set;
    // Bounded by both sizes: an array of 40 with a table of 30 refills 30 entries and leaves the
    // last 10 as they were.
    for (std::int32_t perk = 0; perk < m_perksQuantityCount && perk < count; ++perk)
        m_perksQuantity[perk] = perks.HasPerk(perk) ? MultiplayerManager::GetPerks().GetQuantity(perk) : 0;
}

// Spends a charge and tells whether a device was placed (on the server) or its request sent (on a
// client). Before SetPerks there are no counters, and the use is refused.
bool Character::UsePerk(std::int32_t perk)
{
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::UsePerk - World synchronizer doesn't exist");
        return false;
    }
    // The id may come from a peer's request: only entries of the table (and
    // of the array made for it) are read.
    const bool known = m_perksQuantity && perk >= 0 && perk < m_perksQuantityCount &&
                       perk < MultiplayerManager::GetPerks().GetPerkCount();
    if (!known || m_perksQuantity[perk] <= 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::UsePerk - Cannot spawn perk %d, m_perksQuantity is <= 0", perk);
        return false;
    }
    const bool server = WorldSynchronizer::IsServer();
    const PerkDevice* device = FindDevice(perk);
    // A perk without a device has nothing to place: a client still spends the charge, the server
    // leaves its count alone, and both return false.
    if (!device) {
        if (!server)
            --m_perksQuantity[perk];
        return false;
    }
    if (!server) {
        // The request is the use: it is spent whatever the server makes of it.
        const bool sent = synchronizer->RequestGameplayMessage(this, device->request, 1);
        --m_perksQuantity[perk];
        return sent;
    }
    // Calls the row's throw through its member pointer. A failed throw leaves before the
    // decrement, so the charge remains for another try.
    if (!(this->*device->place)())
        return false;
    --m_perksQuantity[perk];
    return true;
}

bool Character::ThrowClaymore() { return ThrowDevice(*this, DeviceOf(11)); }
bool Character::ThrowExplosive() { return ThrowDevice(*this, DeviceOf(32)); }
bool Character::ThrowIncendiary() { return ThrowDevice(*this, DeviceOf(19)); }
bool Character::ThrowDecoy() { return ThrowDevice(*this, DeviceOf(9)); }
bool Character::ThrowSensor() { return ThrowDevice(*this, DeviceOf(34)); }

GameObject* Character::GetFreePooledObject(std::int32_t metatype)
{
    return m_world && m_world->CountFreeObjects(metatype) > 0 ? m_world->GetFreeObjectOfMetatype(metatype) : nullptr;
}

// Tests one candidate. Without an enabled node below, or when the downward ray misses that node,
// the point is refused unchanged; otherwise only its height is rewritten, to 5 above the floor.
bool Character::ProbeDropPoint(vector3df& point)
{
    NavMeshPathFinding* search = PathFindingOf(*this);
    const NavMeshPathFindingNode* node = search ? search->FindNodeBelow(point) : nullptr;
    vector3df floor;
    if (!node || node->IsDisabled() || !node->IntersectRay(point, kCharacterPerksDown, floor))
        return false;
    point.Y = floor.Y + kDropHeight;
    return true;
}

// Tries the snapped spot itself, then its neighbours, preferring one in the character's own room,
// then the first one elsewhere, then the fallback. Without path finding the fallback is returned
// at once.
void Character::FindDropPoint(vector3df& out, Character* character, vector3df& p, const vector3df& fallback,
                              bool snap)
{
    NavMeshPathFinding* search = character ? PathFindingOf(*character) : nullptr;
    if (!search) {
        out = fallback;
        return;
    }
    if (snap) {
        // Truncation goes toward zero, so 12.7 becomes 12 and -12.7 becomes -12. The result stays
        // in p even if this spot is refused, and the neighbours are measured from it.
        p.X = std::trunc(p.X);
        p.Z = std::trunc(p.Z);
        const NavMeshPathFindingNode* node = search->FindNodeBelow(p);
        vector3df floor;
        if (node && !node->IsDisabled() && node->IntersectRay(p, kCharacterPerksDown, floor)) {
            p.Y = floor.Y + kDropHeight;
            PushOutOfWalls(*search, p);
            out = p;
            return;
        }
    }
    // The order decides which point wins: the four sides, 50 away, come before the four corners,
    // about 70.7 away.
    static const vector3df kNeighbours[] = {
        {-kDropStep, 0.0f, 0.0f},      {kDropStep, 0.0f, 0.0f},      {0.0f, 0.0f, -kDropStep},
        {0.0f, 0.0f, kDropStep},       {-kDropStep, 0.0f, kDropStep}, {kDropStep, 0.0f, kDropStep},
        {kDropStep, 0.0f, -kDropStep}, {-kDropStep, 0.0f, -kDropStep},
    };
    const CustomSceneManager* scene = character->m_world->m_sceneManager;
    SceneRoom* const ownRoom = character->GetRoom();
    vector3df result = fallback;
    bool elsewhere = false;
    for (const vector3df& offset : kNeighbours) {
        vector3df probe = p + offset;
        if (!character->ProbeDropPoint(probe))
            continue;
        const SceneRoom* room = scene ? scene->GetRoomAt(probe) : nullptr;
        if (room == ownRoom) {
            PushOutOfWalls(*search, probe);
            out = probe;
            return;
        }
        // Only the first point in another room is kept. The loop goes on, because a later
        // neighbour may still lie in the character's own room.
        if (!elsewhere) {
            PushOutOfWalls(*search, probe);
            result = probe;
            elsewhere = true;
        }
    }
    out = result;
}

// Returns 1 even when immunity swallows the flash, so the result does not tell whether flashTime
// was set.
std::int32_t Character::StartFlash(GameObject* source, std::int32_t ms, bool longFlash)
{
    if (IsImmune(*this))
        return 1;
    flashTime = ms;
    if (IsPlayer() && Gameplay::s_instance) {
        // Set before the effect starts, so that the length is already in place for it.
        Gameplay::s_instance->m_flashDuration = longFlash ? kLongFlashSeconds : kShortFlashSeconds;
        StartPlayerScreenEffect(*this, kScreenEffectFlash);
    }
    return 1;
}

std::int32_t Character::StartStun(GameObject* source, std::int32_t ms, std::int32_t screenEffect)
{
    // Immunity leaves both timers alone, so a running slowdown goes on.
    if (IsImmune(*this))
        return 1;
    stunTime = ms;
    // A stun takes the place of a running slowdown.
    if (slowdownTime > 0)
        slowdownTime = 0;
    StartPlayerScreenEffect(*this, screenEffect);
    return 1;
}

std::int32_t Character::StartStunFromZone(std::int32_t ms) { return StartStun(nullptr, ms, kScreenEffectZoneStun); }

// Returns 1 only when a slowdown has begun. Characters other than the player are refused, and the
// immunity perk counts only in multiplayer.
std::int32_t Character::StartSlowdown(std::int32_t ms)
{
    if (!IsPlayer())
        return 0;
    if (IsInMultiplayerGame() && perks.HasPerk(kPerkImmunity))
        return 0;
    // A running slowdown is not extended: with 300 ms left, a call for 1000 is refused and the 300
    // stand.
    if (stunTime > 0 || slowdownTime > 0)
        return 0;
    slowdownTime = ms;
    StartPlayerScreenEffect(*this, kScreenEffectSlowdown);
    return 1;
}
