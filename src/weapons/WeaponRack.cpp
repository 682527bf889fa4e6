/*
 * Keeps the slots of a rack or pick-up as three parallel lists (icon, weapon id, rounds) and swaps
 * weapons between them and a character. Load copies the lists out of the record, so exchanges
 * alter the copies and Reset can refill the rounds from the record. ExchangeWeapon reduces both
 * weapons to icons and ids and then branches on m_type: ExchangeAtPickup empties slot 0 and leaves
 * the old weapon behind as a separate object, while ExchangeAtRack moves entries among the slots.
 * Script actions show or hide the slots on the HUD, or bring out a pooled object. The exchange
 * code indexes the lists below GetSlotCount, the length of the shortest one.
 */
#include "weapons/WeaponRack.h"

#include <algorithm>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "objects/GameObjectManager.h"
#include "records/WeaponRackZone.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

// The count must be neither negative nor above the array's own: it is cast to an unsigned size,
// and At is called for each index below it. Load bounds it beforehand.
std::vector<std::int32_t> Copy(const Structs::WordArray& from, std::int32_t count)
{
    std::vector<std::int32_t> to(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        to[static_cast<std::size_t>(i)] = from.At(i);
    return to;
}

} // namespace

WeaponRack::WeaponRack(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
}

GameObject* WeaponRack::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new WeaponRack(type, record, owner, world);
}

void WeaponRack::RegisterKind()
{
    // Both types share one factory; the type handed to it tells them apart later, when
    // ExchangeWeapon picks its path.
    GameObjectManager::RegisterKind(kTypeWeaponRack, &WeaponRack::Create);
    GameObjectManager::RegisterKind(kTypeWeaponRackAlt, &WeaponRack::Create);
}

const Structs::WeaponRackZone* WeaponRack::GetRackRecord() const
{
    // Null for a missing record and for one of another class, so callers test the result before
    // they read the lists.
    return dynamic_cast<const Structs::WeaponRackZone*>(m_record);
}

void WeaponRack::Load(DataStream* stream)
{
    GameObject::Load(stream);
    const Structs::WeaponRackZone* record = GetRackRecord();
    // Without a rack record nothing is copied: a new object keeps empty lists and GetSlotCount
    // answers 0.
    if (!record)
        return;
    // Every slot needs all three entries: lists of different lengths keep
    // the slots that have them all.
    const std::int32_t slots =
        std::max(0, std::min({record->slotIcons.count, record->slotWeaponIds.count, record->slotRounds.count}));
    // With 3 icons, 3 ids and 2 rounds entries, slots is 2 and the third icon and id are dropped.
    // A negative count has been raised to 0, since Copy would turn it into a huge size.
    if (slots != record->slotIcons.count || slots != record->slotWeaponIds.count ||
        slots != record->slotRounds.count)
        AKLogger::Log(AKLP_WEAPON, 2, "WeaponRack::Load - slot lists of %s differ in length, %d slots kept\n",
                      GetName() ? GetName() : "(null)", static_cast<int>(slots));
    m_slotWeaponIds = Copy(record->slotWeaponIds, slots);
    m_slotIcons = Copy(record->slotIcons, slots);
    m_slotRounds = Copy(record->slotRounds, slots);
    // The pool holds one object from the start, so that action 410 finds it.
    if (record->spawnedMetatype != -1 && m_world && m_world->m_objectManager) {
        if (GameObject* spawned = m_world->m_objectManager->CreateObject(record->spawnedMetatype, nullptr))
            spawned->Deactivate(0);
    }
}

void WeaponRack::Reset()
{
    GameObject::Reset();
    if (const Structs::WeaponRackZone* record = GetRackRecord()) {
        // Bounded by the record's list as well as the loaded slots, so neither side is indexed
        // past its end.
        const std::int32_t slots = std::min(record->slotRounds.count, GetSlotCount());
        for (std::int32_t i = 0; i < slots; ++i)
            m_slotRounds[static_cast<std::size_t>(i)] = record->slotRounds.At(i);
    }
    m_user = nullptr;
}

void WeaponRack::Deactivate(std::int32_t mode)
{
    // Only a user of the pickable type goes down with the rack; a character, say, is merely let go
    // of.
    if (m_user && m_user->m_type == kTypePickableObject)
        m_user->Deactivate(0);
    m_user = nullptr;
    GameObject::Deactivate(mode);
}

std::int32_t WeaponRack::GetSlotCount() const
{
    // The lists are public and can change apart from each other, so the shortest decides: an index
    // below this count is valid in all three.
    return static_cast<std::int32_t>(std::min({m_slotIcons.size(), m_slotWeaponIds.size(), m_slotRounds.size()}));
}

std::int32_t WeaponRack::GetSlotWeapon(std::int32_t slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < m_slotWeaponIds.size()
               ? m_slotWeaponIds[static_cast<std::size_t>(slot)]
               : -1;
}

std::int32_t WeaponRack::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    if (id != kConditionSlotWeaponAvailable)
        return GameObject::GetConditionValue(state, id);
    GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
    // The condition looks at the first slot alone. A rack without ids answers 0 here instead of
    // asking the character about id -1.
    if (!main || !main->IsCharacterOrVehicle() || m_slotWeaponIds.empty())
        return 0;
    return static_cast<Character*>(main)->IsWeaponIdAvailable(GetSlotWeapon(0)) ? 1 : 0;
}

void WeaponRack::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    // The argument matters only to the base class; the three actions handled here ignore it.
    switch (action) {
    case kActionShowSlots:
        m_flags |= kFlagSlotsShown;
        ShowHudSlots();
        break;
    case kActionHideSlots:
        m_flags &= ~kFlagSlotsShown;
        if (Hud* hud = Gameplay::CurrentHud())
            hud->ClearWeaponSlots();
        break;
    case kActionSpawn:
        SpawnObject();
        break;
    default:
        GameObject::ExecuteScriptAction(action, argument);
        break;
    }
}

void WeaponRack::SpawnObject()
{
    const Structs::WeaponRackZone* record = GetRackRecord();
    if (!record || record->spawnedMetatype < 0 || !m_world)
        return;
    GameObject* spawned = m_world->TakeFreeOrOldestObject(record->spawnedMetatype);
    if (!spawned)
        return;
    spawned->SetPosition(m_position);
    spawned->Reset();
    spawned->m_owner = this;
    m_runtimeFlags |= kRuntimeIsOwner;
    SetUser(spawned);
}

void WeaponRack::ShowHudSlots()
{
    if (!(m_flags & kFlagEnabled))
        return;
    Hud* hud = Gameplay::CurrentHud();
    const Application* app = Application::s_instance;
    if (!hud || !app)
        return;
    // The slots stand centred on the HUD's layout; without a viewport or a
    // layout width there is nothing to centre on.
    const float w = static_cast<float>(app->GetViewport().getWidth());
    const float layoutWidth = static_cast<float>(hud->m_designWidth);
    if (!(w > 0.0f) || !(layoutWidth > 0.0f))
        return;
    // The HUD has three slot controls, so a longer rack shows its first three slots.
    const std::int32_t slots = std::min(GetSlotCount(), kHudSlots);
    // The viewport width cancels out, which leaves half the layout width. For a layout 640 wide
    // and 2 slots, x0 is 320 - 1 * 80 / 2 = 280, and the slots stand at x 280 and 360.
    const auto x0 = static_cast<std::int32_t>(w * 0.5f / (w / layoutWidth) -
                                              static_cast<float>((GetSlotCount() - 1) * kHudSlotSpacing / 2));
    for (std::int32_t i = 0; i < slots; ++i)
        hud->ShowWeaponSlot(m_slotIcons[static_cast<std::size_t>(i)], i, x0 + kHudSlotSpacing * i);
}

std::int32_t WeaponRack::ExchangeWeapon(Weapon* oldWeapon, Weapon* newWeapon, std::int32_t rounds, bool keepOld)
{
    // A missing weapon becomes icon -1 and id -1, so the two exchange paths can compare plain
    // numbers without testing pointers for null.
    const std::int32_t oldIcon = oldWeapon ? oldWeapon->GetWeaponDescriptor().rackIconFrame : -1;
    const std::int32_t oldId = oldWeapon ? oldWeapon->GetWeaponDescriptor().weaponId : -1;
    const std::int32_t newIcon = newWeapon ? newWeapon->GetWeaponDescriptor().rackIconFrame : -1;
    const std::int32_t newId = newWeapon ? newWeapon->GetWeaponDescriptor().weaponId : -1;
    if (m_type == kTypeWeaponRackAlt)
        return ExchangeAtPickup(oldWeapon, oldId, newId, rounds, keepOld);
    return ExchangeAtRack(oldIcon, oldId, newIcon, newId, rounds, keepOld);
}

std::int32_t WeaponRack::ExchangeAtPickup(Weapon* oldWeapon, std::int32_t oldId, std::int32_t newId,
                                          std::int32_t rounds, bool keepOld)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ClearWeaponSlots();
    // This clears m_user but leaves the slot lists alone, so the rounds can still be read at the
    // end.
    Deactivate(0);
    // The old weapon is left lying where this one lay, with its clip's rounds.
    if (oldId != newId && !keepOld) {
        if (GameObject* drop = Weapon::GetDropObject(oldWeapon, true)) {
            drop->SetPosition(m_position);
            // When the drop is itself a WeaponRack, Reset clears its user and refills its rounds
            // from its record. The user and the given rounds therefore have to be set after this
            // call, or they would be lost.
            drop->Reset();
            drop->SetUser(m_world ? m_world->m_mainCharacter : nullptr);
            if (auto* pickup = dynamic_cast<WeaponRack*>(drop); pickup && pickup->GetSlotCount() > 0)
                pickup->m_slotRounds[0] = rounds;
        }
    }
    if (GetSlotCount() == 0)
        return 0;
    // Read first, then zeroed: a pick-up with 30 rounds answers 30 once, and 0 after that until
    // Reset refills it.
    const std::int32_t answer = m_slotRounds[0];
    m_slotRounds[0] = 0;
    return answer;
}

// The match is exact, so a slot showing icon + 1 is not found. With icons 10, 20, 20 a search for
// 20 gives 1, and a search for 30 gives 3.
std::size_t WeaponRack::FindSlot(std::int32_t icon) const
{
    const auto slots = static_cast<std::size_t>(GetSlotCount());
    return static_cast<std::size_t>(std::find(m_slotIcons.begin(), m_slotIcons.begin() + slots, icon) -
                                    m_slotIcons.begin());
}

// On false the answer is left untouched, so the caller's starting value stands.
bool WeaponRack::TakeRounds(std::int32_t newIcon, std::int32_t* answer)
{
    const std::size_t taken = FindSlot(newIcon);
    if (taken == static_cast<std::size_t>(GetSlotCount()))
        return false;
    *answer = m_slotRounds[taken];
    // Icon and id stay in the slot, so a later take still finds it and answers 0.
    m_slotRounds[taken] = 0;
    return true;
}

std::int32_t WeaponRack::ExchangeAtRack(std::int32_t oldIcon, std::int32_t oldId, std::int32_t newIcon,
                                        std::int32_t newId, std::int32_t rounds, bool keepOld)
{
    std::int32_t answer = 0;
    // Equal ids skip the search and go straight to the swap in place: giving 7 rounds to a slot
    // that holds 12 answers 12 and leaves 7.
    if (oldId != newId) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(GetSlotCount()); ++i) {
            // For example, icons 10 and 20 hold 0 and 12 rounds, and the character gives icon 10
            // with 7 rounds for icon 20. Slot 0 takes the old weapon and its 7 rounds, then
            // TakeRounds finds slot 1, answers 12 and leaves it with 0 rounds.
            if (m_slotIcons[i] == oldIcon) {
                // The old weapon goes into the slot of its kind; a slot left
                // without rounds shows it as empty.
                if (!keepOld) {
                    m_slotWeaponIds[i] = oldId;
                    m_slotIcons[i] = rounds <= 0 && m_slotRounds[i] == 0 ? oldIcon + 1 : oldIcon;
                    m_slotRounds[i] = rounds;
                }
                // The slot now holds the old weapon: its id stays.
                if (TakeRounds(newIcon, &answer))
                    return answer;
            } else if (keepOld && (m_slotIcons[i] == newIcon || m_slotIcons[i] == newIcon + 1)) {
                if (TakeRounds(newIcon, &answer)) {
                    m_slotWeaponIds[i] = newId;
                    return answer;
                }
            }
        }
    }
    // In place: the slot of the new weapon takes the old one with its rounds.
    const std::size_t k = FindSlot(newIcon);
    // No slot shows the wanted icon, so no rounds come with the new weapon.
    if (k == static_cast<std::size_t>(GetSlotCount()))
        return 0;
    m_slotIcons[k] = oldIcon;
    m_slotWeaponIds[k] = oldId;
    // The slot's rounds must be read before the given ones overwrite them. A slot with icon 20, id
    // 2 and 12 rounds that is given icon 10, id 1 and 7 rounds ends as 10, 1, 7, and the answer is
    // 12.
    answer = m_slotRounds[k];
    m_slotRounds[k] = rounds;
    return answer;
}
