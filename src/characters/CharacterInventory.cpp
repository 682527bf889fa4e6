// The weapon inventory of a character: which weapons are usable, which one
// is in hand and shown, selection by index, by cycling and by weapon id, the
// temporary weapons, the swap with a weapon rack, clip refills, the pick-up a
// dying soldier leaves, the trigger and the recovery of the recoil pitch.

#include <cmath>

#include "characters/Character.h"
#include "records/Weapon.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "characters/FPArms.h"
#include "weapons/SpawnPoint.h"
#include "weapons/WeaponRack.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

constexpr float kCharacterInventoryPi = 3.14159265358979f;

bool IsTemporary(const Weapon* weapon)
{
    return weapon && weapon->GetWeaponDescriptor().temporaryWeapon != 0;
}

} // namespace

// Searches from the slot after the current one and wraps round, with the current slot tried last:
// with four slots and slot 2 in hand the order is 3, 0, 1, 2. With nothing in hand it begins at
// slot 0.
GameObject* Character::GetNextAvailableWeapon()
{
    if (availableWeaponCount == 0 || weaponCount <= 0 || !weapons)
        return nullptr;
    const std::int32_t start = currentWeaponIndex < 0 ? -1 : currentWeaponIndex;
    for (std::int32_t step = 1; step <= weaponCount; ++step) {
        const std::int32_t i = (start + step) % weaponCount;
        if (IsWeaponUsable(i))
            return weapons[i];
    }
    return nullptr;
}

// Every slot is set anew by its metatype. If several match, the last one becomes the weapon in
// hand; if none does, the hand stays empty.
void Character::MakeOnlyMetatypeAvailable(std::int32_t metatype)
{
    currentWeaponIndex = -1;
    for (std::int32_t i = 0; i < weaponCount && weapons && weaponAvailable; ++i) {
        const bool matches = weapons[i] && weapons[i]->m_metatype == metatype;
        weaponAvailable[i] = matches ? 1 : 0;
        if (matches)
            currentWeaponIndex = i;
    }
    availableWeaponCount = 1;
}

// The slot in hand keeps its state. With nothing in hand the index is -1, so every slot takes the
// value.
void Character::SetOtherWeaponsAvailable(std::int32_t value)
{
    for (std::int32_t i = 0; i < weaponCount && weaponAvailable; ++i)
        if (i != currentWeaponIndex)
            weaponAvailable[i] = value;
    availableWeaponCount = 1;
}

// A slot number of 0 or more picks that slot as the start; a negative one steps backwards or
// forwards, depending on pendingAction. The old weapon's attachments come off before the index
// changes, because afterwards GetCurrentWeapon would return another weapon.
bool Character::CycleWeapon(std::int32_t index)
{
    // An empty inventory has nothing to cycle through (and nothing to take
    // the modulo of).
    if (weaponCount <= 0 || !weapons || !weaponAvailable)
        return false;
    if (Weapon* weapon = GetCurrentWeapon())
        weapon->AttachAttachments(false);
    std::int32_t step = 1;
    if (index >= 0) {
        currentWeaponIndex = index % weaponCount;
    } else if (pendingAction == kActionPreviousWeapon) {
        step = -1;
        currentWeaponIndex = currentWeaponIndex <= 0 ? weaponCount - 1 : currentWeaponIndex - 1;
    } else {
        // With nothing in hand cycling starts at slot 0 and does not skip it.
        currentWeaponIndex = (currentWeaponIndex < 0 ? 0 : currentWeaponIndex + 1) % weaponCount;
    }
    // Skips slots that are not available, in the direction of the step. Adding weaponCount keeps
    // the remainder from going negative: slot 0 stepping back among four gives 3. The limit on
    // tries ends the loop when no slot is available.
    for (std::int32_t tries = 0; tries < weaponCount && !weaponAvailable[currentWeaponIndex]; ++tries)
        currentWeaponIndex = (currentWeaponIndex + step + weaponCount) % weaponCount;
    CycleWeaponSlot();
    RefreshWeaponAttachment();
    // Carries out the removal that RemoveTemporaryWeapons put off while a temporary weapon was in
    // hand.
    if (removeTemporaryWeaponsPending) {
        for (std::int32_t i = 0; i < weaponCount; ++i)
            if (weaponAvailable[i] && IsTemporary(weapons[i]))
                SetWeaponAvailable(i, 0);
        removeTemporaryWeaponsPending = 0;
    }
    Weapon* weapon = GetCurrentWeapon();
    if (weapon)
        weapon->AttachAttachments(true);
    return weapon != nullptr;
}

// A temporary weapon in hand is not taken away on the spot: the whole removal waits for the next
// CycleWeapon, which first moves on to another slot.
void Character::RemoveTemporaryWeapons()
{
    if (IsTemporary(GetCurrentWeapon())) {
        removeTemporaryWeaponsPending = 1;
        return;
    }
    for (std::int32_t i = 0; i < weaponCount && weapons && weaponAvailable; ++i)
        if (weaponAvailable[i] && IsTemporary(weapons[i]))
            SetWeaponAvailable(i, 0);
}

// Puts the requested slot in hand, either as an extra weapon or in exchange for the current one,
// and then shares out the rounds the rack returns.
void Character::TakeWeaponFromRack()
{
    if (mountedOnTurret)
        return;
    // The rack names an inventory slot; anything else would write outside
    // the inventory.
    if (requestedWeaponIndex < 0 || requestedWeaponIndex >= weaponCount || !weapons || !weaponAvailable)
        return;
    Weapon* old = GetCurrentWeapon();
    if (old)
        old->AttachAttachments(false);
    bool temporary = requestedWeaponIndex > 0 && IsTemporary(weapons[requestedWeaponIndex]);
    // A temporary weapon already carried counts as well as the requested one.
    for (std::int32_t i = 0; i < weaponCount && !temporary; ++i)
        temporary = weaponAvailable[i] && IsTemporary(weapons[i]);
    std::int32_t handedOver = 0;
    // Two weapons are the normal load, and a temporary one may be the third. With one weapon the
    // new one is added, with two plain ones it replaces the one in hand, and with two of which one
    // is temporary it is added.
    const bool added = availableWeaponCount < 2 || (availableWeaponCount == 2 && temporary);
    if (added) {
        ++availableWeaponCount;
        CycleWeaponSlot();
    } else {
        if (old) {
            // In an exchange the old weapon's rounds go to the rack with it, so its clip is
            // emptied here. The number of available weapons stays the same.
            handedOver = old->GetClipAmmo();
            old->SetClipAmmo(0);
        }
        if (currentWeaponIndex >= 0 && currentWeaponIndex < weaponCount)
            weaponAvailable[currentWeaponIndex] = 0;
    }
    currentWeaponIndex = requestedWeaponIndex;
    weaponAvailable[currentWeaponIndex] = 1;
    Weapon* weapon = weapons[currentWeaponIndex];
    std::int32_t rounds = 0;
    // Without a rack as the triggerer no rounds are handed out and rounds stays 0.
    if (auto* rack = dynamic_cast<WeaponRack*>(m_triggerer))
        rounds = rack->ExchangeWeapon(old, weapon, handedOver, added);
    if (weapon) {
        if (weapon->IsLauncher() || weapon->IsLauncherAlt()) {
            // A launcher holds one round and the rest goes to the reserve: 4 rounds become 1 and
            // 3. With no rounds its clip is left as it is.
            if (rounds >= 1) {
                weapon->SetClipAmmo(1);
                AddReserveAmmo(weapon->GetAmmoType(), rounds - 1);
            }
        } else if (rounds > weapon->GetClipCapacity()) {
            weapon->SetClipAmmo(weapon->GetClipCapacity());
            AddReserveAmmo(weapon->GetAmmoType(), rounds - weapon->GetClipCapacity());
        } else {
            weapon->SetClipAmmo(rounds);
        }
    }
    RefreshWeaponAttachment();
    if (weapon)
        weapon->AttachAttachments(true);
}

// Two slots can share a weapon id. In a match team 1 searches from the end and gets the last of
// them; everyone else gets the first. Returns -1 if there is none.
std::int32_t Character::FindWeaponIndexById(std::int32_t weaponId)
{
    if (!weapons)
        return -1;
    const bool fromLast = IsInMultiplayerGame() && GetTeam() == 1;
    for (std::int32_t k = 0; k < weaponCount; ++k) {
        const std::int32_t i = fromLast ? weaponCount - 1 - k : k;
        if (weapons[i] && weapons[i]->GetWeaponDescriptor().weaponId == weaponId)
            return i;
    }
    return -1;
}

Weapon* Character::FindWeaponById(std::int32_t weaponId)
{
    const std::int32_t i = FindWeaponIndexById(weaponId);
    return i >= 0 ? weapons[i] : nullptr;
}

bool Character::IsWeaponIdAvailable(std::int32_t weaponId)
{
    return IsWeaponAvailable(FindWeaponIndexById(weaponId));
}

// Fills the clips without drawing on the reserve, and does so for unavailable slots too.
void Character::RefillClipsOfClass(std::int32_t weaponClass)
{
    for (std::int32_t i = 0; i < weaponCount && weapons; ++i)
        if (weapons[i] && weapons[i]->GetWeaponDescriptor().weaponClass == weaponClass)
            weapons[i]->SetClipAmmo(weapons[i]->GetClipCapacity());
}

// Lets the view sink back after FireWeapon's kicks. The step holds how far to turn the view in
// this frame, while the accumulated pitch, which is negative, rises towards zero.
Character::RecoilStep Character::RecoverRecoil(std::int32_t dt)
{
    RecoilStep step;
    if (pendingAction == kActionWeaponSwitch || recoilPitchAccum >= 0.0f)
        return step;
    const Weapon* weapon = GetCurrentWeapon();
    const float rate = weapon ? static_cast<float>(weapon->GetWeaponDescriptor().recoilRecoveryRate) * 0.01f
                              : kRecoilRecoveryUnarmed;
    // The rate is in hundredths of a degree per second and dt in milliseconds: a rate of 500 over
    // 100 ms gives half a degree, about 0.0087 radians.
    const float s = static_cast<float>(dt) * rate * kCharacterInventoryPi / 180.0f * 0.001f;
    // Limited to what is still left, so the view does not sink below where it began: with -0.005
    // left the step is 0.005, not 0.0087.
    step.pitch = std::fmin(s, -recoilPitchAccum);
    recoilPitchAccum += s;
    if (recoilPitchAccum >= 0.0f)
        recoilPitchAccum = 0.0f;
    return step;
}

// ---- Slots and the weapon in hand.

void Character::CycleWeaponSlot()
{
    // The cursor counts through the available weapons and not the inventory slots: with three
    // available it goes 0, 1, 2, 0.
    ++weaponSlotCursor;
    if (weaponSlotCursor >= availableWeaponCount)
        weaponSlotCursor = 0;
    if (Hud* hud = Gameplay::CurrentHud())
        hud->RefreshWeaponDisplay();
}

void Character::SelectWeapon(std::int32_t index)
{
    // A negative index means the last slot. In an empty inventory that is -1 again, which the next
    // check turns away.
    if (index < 0)
        index = weaponCount - 1;
    if (index < 0 || index >= weaponCount)
        return;
    currentWeaponIndex = index;
    RefreshWeaponAttachment();
    pendingAction = 0;
}

void Character::SelectQueuedWeapon()
{
    // The slots come from the exchange's state: both must be inventory slots.
    if (!weapons || !weaponAvailable || exchangeIncomingSlot < 0 || exchangeIncomingSlot >= weaponCount ||
        exchangeOutgoingSlot < 0 || exchangeOutgoingSlot >= weaponCount)
        return;
    // Read before the outgoing slot is cleared, so the availability moves across unchanged, and
    // survives even if both slots are the same.
    const std::int32_t value = weaponAvailable[exchangeOutgoingSlot];
    weaponAvailable[exchangeOutgoingSlot] = 0;
    weaponAvailable[exchangeIncomingSlot] = value;
    currentWeaponIndex = exchangeIncomingSlot;
    if (Weapon* weapon = weapons[currentWeaponIndex])
        weapon->SetClipAmmo(weapon->GetClipCapacity());
    RefreshWeaponAttachment();
}

// Only empties the hand; the slots stay available, unlike in RemoveAllWeapons.
void Character::HolsterWeapon()
{
    currentWeaponIndex = -1;
    RefreshWeaponAttachment();
    pendingAction = 0;
}

void Character::RemoveAllWeapons()
{
    for (std::int32_t i = 0; i < weaponCount && weaponAvailable; ++i)
        weaponAvailable[i] = 0;
    availableWeaponCount = 0;
    currentWeaponIndex = -1;
    RefreshWeaponAttachment();
}

// Shows the weapon in hand and hides the others; the weapon it shows waits
// below the character until the attachment moves it into the hand.
void Character::RefreshWeaponAttachment()
{
    std::int32_t shown = currentWeaponIndex;
    if (turretWeapon) {
        const bool visible = (turretWeapon->m_flags & kFlagVisible) != 0;
        if (!mountedOnTurret) {
            if (visible)
                turretWeapon->SetVisible(false);
        } else {
            // On a turret no inventory slot matches -1, so the loop below hides all of the
            // character's own weapons.
            shown = -1;
            if (!visible) {
                turretWeapon->SetHolder(this);
                turretWeapon->SetVisible(true);
            }
        }
    }
    const bool player = IsPlayer();
    for (std::int32_t k = 0; k < weaponCount && weapons; ++k) {
        Weapon* weapon = weapons[k];
        if (!weapon)
            continue;
        // Acts only when the visibility has to change, so a weapon already in hand is not dropped
        // below the character again by a repeated call.
        const bool visible = (weapon->m_flags & kFlagVisible) != 0;
        if (k != shown && visible) {
            weapon->SetVisible(false);
        } else if (k == shown && !visible) {
            weapon->SetHolder(this);
            weapon->SetPosition(m_position - vector3df(0.0f, kWeaponDrawDrop, 0.0f));
            weapon->SetVisible(true);
        }
        // Soldiers never run dry.
        if (!player)
            weapon->SetClipAmmo(weapon->GetClipCapacity());
    }
    if (fpArms)
        fpArms->SetupCameras();
    if (player)
        UpdateWeaponModelResidency();
}

void Character::DropWeaponPickup()
{
    // In a match only the local player's kills leave pick-ups.
    if (IsInMultiplayerGame() && (!m_world || !lastAttacker || lastAttacker != m_world->m_mainCharacter))
        return;
    Weapon* weapon = GetCurrentWeapon();
    // Outside a match a one-handed weapon in hand is not what falls; the weapon in slot 0 is left
    // in its place.
    if (weapon && !IsInMultiplayerGame() && weapon->GetWeaponDescriptor().oneHanded && weaponCount > 0 && weapons)
        weapon = weapons[0];
    // Either the spawner or the character's own flag is enough to allow the drop.
    const bool allowed = (m_spawner && m_spawner->m_allowsWeaponDrop) || (characterFlags & kCharacterDropsWeapon);
    if (!allowed || !weapon)
        return;
    GameObject* pickup = Weapon::GetDropObject(weapon, GetTeam() != 0);
    if (!pickup)
        return;
    vector3df right;
    vector3df left;
    // The pick-up lies midway between the feet, or at the character's position if the feet cannot
    // be found.
    const vector3df at = GetFootPositions(right, left) ? (right + left) * 0.5f : m_position;
    pickup->SetPosition(at);
    const RayCastResult floor = pickup->ProbeFloor(at, m_navNode);
    const float below = at.Y - floor.hitPoint[1];
    // The floor must lie below the feet and within reach; with none there, or one too far down,
    // the pick-up is not brought to life.
    if (floor.distance < 0.0f || below <= 0.0f || below >= kPickupFloorReach)
        return;
    // The pick-up settles where it was placed: no snap to the ground while it
    // comes to life.
    const std::uint32_t keep = pickup->m_flags & kFlagKeepOnGround;
    pickup->m_flags &= ~kFlagKeepOnGround;
    pickup->Reset();
    pickup->Update(0);
    pickup->m_flags = (pickup->m_flags & ~kFlagKeepOnGround) | keep;
}

bool Character::IsAimingDownSights()
{
    const Weapon* weapon = GetCurrentWeapon();
    return weapon && weapon->IsSightCameraActive();
}

zanith::scene::ISceneNode* Character::GetArmsCamera()
{
    return fpArms ? fpArms->GetCamera() : nullptr;
}

// ---- The trigger.

void Character::PullTrigger()
{
    // Pulling does nothing only when both clip and reserve are empty. An empty clip with rounds in
    // reserve still holds the trigger, and so does a character without a weapon.
    const Weapon* weapon = GetCurrentWeapon();
    if (weapon && weapon->GetClipAmmo() <= 0 && GetReserveAmmo(weapon->GetAmmoType()) == 0)
        return;
    triggerHeld = 1;
}

// No weapon and a count below zero both read as 0.
std::int32_t Character::GetCurrentClipAmmo()
{
    const Weapon* weapon = GetCurrentWeapon();
    return weapon && weapon->GetClipAmmo() > 0 ? weapon->GetClipAmmo() : 0;
}
