/*
 * Hands items to a character that enters a zone and reports it to the HUD and the owner. Load
 * copies the record's amounts into m_amounts, one for each item kind, so one index serves both
 * that vector and the record's kind list. OnEnter walks these pairs through GiveItem, which
 * decides whether the receiver can take each one. CollectSpawnMetatypes runs through the same
 * kinds to ask for the grenades and effects they need, while Init and Reset rebuild the zone's
 * corners from the radius.
 */
#include "weapons/PickableObject.h"

#include <cstring>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "objects/GameObjectManager.h"
#include "records/PickableObject.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "weapons/GrenadeRack.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

namespace {

// Kinds 0 to 7 are ammunition and 9 to 11 are grenades; 8 lies in neither range, so GiveItem
// refuses it.
constexpr std::int32_t kLastAmmoKind = 7;
constexpr std::int32_t kFirstGrenadeKind = 9;
constexpr std::int32_t kLastGrenadeKind = 11;
// Item kinds 9 to 11 give grenades of kinds 0, 1 and 3.
constexpr std::int32_t kGrenadeOfItem[3] = {0, 1, 3};
// The thrown grenade and its effect that a level pools for each.
constexpr std::int32_t kThrownMetatype[3] = {weapons::kMetatypePlayerFragGrenade, weapons::kMetatypeFlashGrenade, 1303};
// The three tables share the index item kind minus 9: kind 10 reads entry 1 of each. A new grenade
// kind needs an entry in all of them.
constexpr std::int32_t kEffectMetatype[3] = {weapons::kMetatypeFragEffect, weapons::kMetatypeFlashEffect, 987};
constexpr std::int32_t kLeastThrown = 4;
constexpr std::int32_t kLeastEffects = 8;

} // namespace

PickableObject::PickableObject(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : TriggerZone(type, record, owner, world)
{
}

GameObject* PickableObject::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                   World* world)
{
    return new PickableObject(type, record, owner, world);
}

void PickableObject::RegisterKind() { GameObjectManager::RegisterKind(kTypePickableObject, &PickableObject::Create); }

const Structs::PickableObject* PickableObject::GetPickupRecord() const
{
    // Null for a record of another class as well as for no record, so callers must check it.
    return dynamic_cast<const Structs::PickableObject*>(m_record);
}

std::int32_t PickableObject::GetItemKind(std::int32_t index) const
{
    const Structs::PickableObject* record = GetPickupRecord();
    // An index outside the list gives -1, which falls outside both kind ranges and is therefore
    // skipped by callers.
    return record && record->pickupList1.data && index >= 0 && index < record->pickupList1.count
               ? record->pickupList1.data[index]
               : -1;
}

void PickableObject::Load(DataStream* stream)
{
    TriggerZone::Load(stream);
    // Emptied before the record is checked, so a second Load does not append and a pick-up without
    // a record has no items.
    m_amounts.clear();
    const Structs::PickableObject* record = GetPickupRecord();
    if (!record)
        return;
    const std::int32_t kinds = record->pickupList1.data ? record->pickupList1.count : 0;
    const std::int32_t amounts = record->pickupList2.data ? record->pickupList2.count : 0;
    // A record with fewer amounts than kinds gives 0 of the kinds left over.
    if (amounts < kinds)
        AKLogger::Log(AKLP_GENERAL, 2, "Pick-up %s has %d item kinds and %d amounts; the others give 0\n",
                      GetName() ? GetName() : "", static_cast<int>(kinds), static_cast<int>(amounts));
    // Three kinds with amounts 30 and 2 become 30, 2, 0, which keeps GetItemCount equal to the
    // number of kinds.
    for (std::int32_t i = 0; i < kinds; ++i)
        m_amounts.push_back(i < amounts ? record->pickupList2.data[i] : 0);
    m_pickupRadius = record->pickupValue;
}

void PickableObject::Init()
{
    TriggerZone::Init();
    BuildCorners();
}

void PickableObject::BuildCorners()
{
    const float r = static_cast<float>(m_pickupRadius);
    const vector3df& s = m_scale;
    // The points are the low edge at -Z and the high edge at +Z. With radius 100 and scale 1,
    // corner 0 is (-100, -200, -100) and corner 3 is (100, 200, 100).
    m_corners[0] = vector3df(-r * s.X, -kHalfHeight * s.Y, -r * s.Z);
    m_corners[1] = vector3df(r * s.X, -kHalfHeight * s.Y, -r * s.Z);
    m_corners[2] = vector3df(-r * s.X, kHalfHeight * s.Y, r * s.Z);
    m_corners[3] = vector3df(r * s.X, kHalfHeight * s.Y, r * s.Z);
    // The corners were just written unturned, so repeated calls do not add one turn to another.
    TurnCorners();
}

void PickableObject::Reset()
{
    TriggerZone::Reset();
    SnapToGround(false);
    BuildCorners();
    m_runtimeFlags |= kRuntimeToBeDrawn;
}

void PickableObject::CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount)
{
    TriggerZone::CollectSpawnMetatypes(pairs, pairCount);
    World::PoolTable table;
    // The caller's count is clamped to the table's size before the copy, since table.pairs holds
    // no more than kMaxPairs entries.
    table.count = pairCount < 0 ? 0 : (pairCount > World::PoolTable::kMaxPairs ? World::PoolTable::kMaxPairs : pairCount);
    std::memcpy(table.pairs, pairs, sizeof(table.pairs[0]) * static_cast<std::size_t>(table.count));
    for (std::int32_t i = 0; i < GetItemCount(); ++i) {
        const std::int32_t kind = GetItemKind(i);
        if (kind < kFirstGrenadeKind || kind > kLastGrenadeKind)
            continue;
        table.Add(kLeastThrown, kThrownMetatype[kind - kFirstGrenadeKind]);
        table.Add(kLeastEffects, kEffectMetatype[kind - kFirstGrenadeKind]);
    }
    // The grown table goes back into the caller's array, which must have room for the added pairs
    // too.
    std::memcpy(pairs, table.pairs, sizeof(table.pairs[0]) * static_cast<std::size_t>(table.count));
    pairCount = table.count;
}

bool PickableObject::GiveItem(GameObject* object, std::int32_t kind, std::int32_t amount)
{
    // Items go to characters only: the counts they change are a character's.
    Character* character = object ? object->AsCharacter() : nullptr;
    if (!character)
        return false;
    if (object->IsPlayer() && character->mountedOnTurret)
        return false;
    if (kind >= 0 && kind <= kLastAmmoKind) {
        character->AddReserveAmmo(kind, amount);
        return true;
    }
    if (kind < kFirstGrenadeKind || kind > kLastGrenadeKind)
        return false;
    const std::int32_t grenade = kGrenadeOfItem[kind - kFirstGrenadeKind];
    // The test against kGrenadeTypes and the null checks protect the indexing below, since a
    // character may have no grenade counts.
    if (character->GetSelectedGrenadeType() != grenade || grenade >= Character::kGrenadeTypes ||
        !character->grenadeCounts || !character->grenadeMaxCounts)
        return false;
    std::int32_t& count = character->grenadeCounts[grenade];
    count += amount;
    // With 3 grenades, an amount of 4 and a maximum of 5, the count ends at 5 and the rest is
    // lost.
    if (count > character->grenadeMaxCounts[grenade])
        count = character->grenadeMaxCounts[grenade];
    // True even when the count was already full, so the HUD still reports the item to a player.
    return true;
}

void PickableObject::OnEnter(GameObject* object)
{
    TriggerZone::OnEnter(object);
    for (std::int32_t i = 0; i < GetItemCount(); ++i) {
        const std::int32_t kind = GetItemKind(i);
        const std::int32_t amount = m_amounts[static_cast<std::size_t>(i)];
        if (GiveItem(object, kind, amount) && object->IsPlayer())
            if (Hud* hud = Gameplay::CurrentHud())
                hud->OnItemPickedUp(kind, amount);
    }
    // Placed after the loop so that a rack gets one event per entry, however many items the
    // pick-up holds.
    if (m_owner && (m_owner->m_type == kTypeWeaponRackAlt || m_owner->m_type == GrenadeRack::kTypeGrenadeRack))
        m_owner->Trigger(this, kEventTaken, nullptr);
}
