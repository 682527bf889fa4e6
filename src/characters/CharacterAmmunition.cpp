// The ammunition and grenade counters of a character: reserve maxima with
// the single-player ammunition upgrade, taking and adding reserve rounds,
// clip refills, the stocking from the record at load and the choice of the
// grenade type.

#include "ai/AIManager.h"
#include "characters/Character.h"
#include "level/SceneObject.h"
#include "records/Weapon.h"
#include "characters/FPArms.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "progression/MultiplayerManager.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeRack.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

namespace {

// Starting reserve of a type that some usable weapon fires but that the record's list of initial
// counts does not reach; also passed as the default when the maxima are looked up.
constexpr std::int32_t kDefaultReserve = 100;
constexpr float kUpgradeFactor = 1.5f;

// Shop counts of the profile kept on the device; 0 without one.
std::int32_t ShopGrenades(std::int32_t type)
{
    // The settings object and the device profile may each be absent, and either case counts as an
    // empty shop, so callers can compare the result without a check of their own.
    const GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileLocal* profile = settings ? settings->GetLocalProfile() : nullptr;
    return profile ? profile->GetShopItemCount(type) : 0;
}

// The grenade object of each grenade type (type 0: the others' frag; the
// player's is a kind of its own); -1 for none.
constexpr std::int32_t kGrenadeMetatypes[Structs::Character::kGrenadeTypes] = {
    weapons::kMetatypeFragGrenade, weapons::kMetatypeFlashGrenade, -1, 1303, weapons::kMetatypeThrowingKnife,
    1319, 1321, 1316, 1317, 1301};

// The cast cuts toward zero: 25 rounds with the upgrade give 37.5 and so 37. A count of -1, the
// mark of an unlimited reserve, becomes -1.5 and is cut back to -1, so the mark survives the
// scaling.
std::int32_t Upgraded(std::int32_t value, bool upgrade)
{
    return static_cast<std::int32_t>(static_cast<float>(value) * (upgrade ? kUpgradeFactor : 1.0f));
}

} // namespace

// Multiplayer is ruled out before the profile is looked at, so a purchase counts in single-player
// only. Without settings or a profile the answer is no.
bool Character::HasAmmoUpgrade() const
{
    if (IsInMultiplayerGame())
        return false;
    const std::int32_t item = MultiplayerManager::GetArmorUpgradeItem(kAmmoUpgrade);
    const GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings ? settings->GetProfile() : nullptr;
    return profile && profile->HasItem(item);
}

// The table holds unscaled maxima and the factor is applied at each read, so a change in the
// profile shows at the next call. A missing table or a type outside the counters gives 0.
std::int32_t Character::GetMaxReserveAmmo(std::int32_t type) const
{
    if (!maxReserveAmmo || type < 0 || type >= kAmmoTypes)
        return 0;
    return Upgraded(maxReserveAmmo[type], HasAmmoUpgrade());
}

// Returns the rounds really handed over, which the caller must use instead of its request: with 5
// in reserve, a request for 8 returns 5 and leaves 0.
std::int32_t Character::TakeReserveAmmo(std::int32_t ammoType, std::int32_t n)
{
    // An attachment can give a weapon any ammunition type: types outside the
    // eight counters hold nothing.
    if (!reserveAmmo || ammoType < 0 || ammoType >= kAmmoTypes)
        return 0;
    std::int32_t& reserve = reserveAmmo[ammoType];
    // -1 marks an unlimited reserve: the request is granted in full and the counter is not
    // touched. This has to precede the comparison below, where -1 would pass for a short reserve,
    // be returned as the rounds taken and leave the counter at 0.
    if (reserve == -1)
        return n;
    if (reserve < n) {
        const std::int32_t taken = reserve;
        reserve = 0;
        return taken;
    }
    reserve -= n;
    return n;
}

// Adds first and cuts to the upgraded maximum afterwards: 90 rounds plus 30 with a maximum of 100
// end at 100. An unlimited reserve is left alone, since adding to -1 would turn it into an
// ordinary count.
void Character::AddReserveAmmo(std::int32_t type, std::int32_t amount)
{
    if (!reserveAmmo || type < 0 || type >= kAmmoTypes || reserveAmmo[type] == -1)
        return;
    reserveAmmo[type] += amount;
    const std::int32_t maximum = GetMaxReserveAmmo(type);
    if (reserveAmmo[type] > maximum)
        reserveAmmo[type] = maximum;
}

// True as soon as one usable weapon has a limited reserve that differs from its maximum. Only
// reserves are compared, so a half-empty clip over a full reserve does not count as a need.
bool Character::NeedsAmmo()
{
    for (std::int32_t i = 0; i < weaponCount && weapons; ++i) {
        if (!IsWeaponUsable(i))
            continue;
        const std::int32_t type = weapons[i]->GetAmmoType();
        const std::int32_t reserve = GetReserveAmmo(type);
        if (type >= 0 && type < kAmmoTypes && reserve != -1 && reserve != GetMaxReserveAmmo(type))
            return true;
    }
    return false;
}

// Goes through all types, whether or not a carried weapon fires them, and uses the upgraded
// maximum of each.
void Character::RefillAllReserveAmmo()
{
    for (std::int32_t type = 0; type < kAmmoTypes; ++type)
        SetReserveAmmo(type, GetMaxReserveAmmo(type));
}

// A count below 1 asks for a full clip. With 12 of 30 rounds loaded, n = 0 wants 18; if the
// reserve has only 10, the clip ends at 22.
void Character::RefillClip(std::int32_t n)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon)
        return;
    const std::int32_t clip = weapon->GetClipAmmo();
    // A requested count above the free room is kept: script actions may fill
    // a clip past its capacity.
    const std::int32_t wanted = n < 1 ? weapon->GetClipCapacity() - clip : n;
    // Only what the reserve hands over is loaded, so rounds are moved and not created, except from
    // an unlimited reserve. An overfull clip makes the wanted count negative: 35 rounds in a clip
    // of 30 give -5, and a limited reserve gets the 5 back.
    weapon->SetClipAmmo(clip + TakeReserveAmmo(weapon->GetAmmoType(), wanted));
}

// Sets up weapons, then ammunition, then grenades. If the record or one of the four tables is
// missing, nothing is changed at all; a missing grenade table only skips the last part.
void Character::StockInventoryFromRecord()
{
    const Structs::Character* record = GetCharacterRecord();
    if (!record || !weapons || !weaponAvailable || !reserveAmmo || !maxReserveAmmo)
        return;
    // Number of leading weapon slots open at the start, or -1 for all of them: a limit of 2 opens
    // slots 0 and 1 and closes the rest.
    const std::int32_t limit = record->Word(Structs::Character::kAvailableWeaponLimit);
    for (std::int32_t i = 0; i < weaponCount; ++i) {
        if (limit > i || limit == -1) {
            SetWeaponAvailable(i, 1);
        } else {
            SetWeaponAvailable(i, 0);
            // A closed slot must not keep loaded rounds.
            if (weapons[i])
                weapons[i]->SetClipAmmo(0);
        }
    }
    // Asked once ahead of the loop, as the answer is the same for each type.
    const bool upgrade = HasAmmoUpgrade();
    for (std::int32_t type = 0; type < kAmmoTypes; ++type) {
        // The first usable weapon firing this type decides whether the type is stocked; a type
        // that no usable weapon fires starts at 0.
        Weapon* first = nullptr;
        for (std::int32_t i = 0; i < weaponCount && !first; ++i)
            if (IsWeaponUsable(i) && weapons[i]->GetAmmoType() == type)
                first = weapons[i];
        if (!first)
            reserveAmmo[type] = 0;
        else if (record->initialAmmo.count <= type)
            reserveAmmo[type] = kDefaultReserve;
        else {
            // The upgrade raises the starting rounds as well as the maximum: 60 in the record
            // become 90.
            reserveAmmo[type] = Upgraded(record->initialAmmo.At(type), upgrade);
            // A record that gives no rounds means an empty weapon too, so the clip goes with the
            // reserve. This reaches only the first weapon of the type.
            if (reserveAmmo[type] == 0)
                first->SetClipAmmo(0);
        }
        // Stored unscaled, because GetMaxReserveAmmo applies the upgrade when it reads the table.
        // It must be stored before the comparison below, which goes through that read.
        maxReserveAmmo[type] = record->maxAmmo.At(type, kDefaultReserve);
        // A record may start a character with more rounds than its maximum; the maximum is then
        // raised, or the next AddReserveAmmo would cut the reserve down.
        if (GetMaxReserveAmmo(type) < reserveAmmo[type])
            maxReserveAmmo[type] = reserveAmmo[type];
    }
    if (!grenadeCounts)
        return;
    // Cleared so that the loop can pick the lowest type with at least one grenade; -1 means that
    // none has been found yet.
    selectedGrenadeType = -1;
    for (std::int32_t type = 0; type < kGrenadeTypes; ++type) {
        grenadeCounts[type] = record->initialGrenades.At(type);
        if (selectedGrenadeType == -1 && grenadeCounts[type] >= 1)
            selectedGrenadeType = type;
    }
    // Matches use neither the remembered type nor the shop, so the choice ends here, with type 0
    // when nothing is stocked.
    if (IsInMultiplayerGame()) {
        if (selectedGrenadeType == -1)
            selectedGrenadeType = 0;
        return;
    }
    // The player's remembered type overrides the first stocked one, but only if the shop or the
    // character's own stock has one of it. If types 0 and 4 are stocked and 4 is remembered, 4 is
    // selected.
    const std::int32_t remembered = GameSettings::GetMainCharacterGrenadeId();
    if (IsPlayer() && remembered >= 0 && remembered < kGrenadeTypes &&
        (ShopGrenades(remembered) >= 1 || grenadeCounts[remembered] >= 1))
        selectedGrenadeType = remembered;
    // With no stock at all the selection still has to be a valid index.
    if (selectedGrenadeType < 0)
        selectedGrenadeType = 0;
}

// Starts with the current type, so a type that is still stocked stays selected, and wraps around:
// from 8 the order is 8, 9, 0 and on to 7. If nothing is stocked the selection does not change.
void Character::SelectNextStockedGrenadeType()
{
    const bool shop = !IsInMultiplayerGame();
    const std::int32_t from = selectedGrenadeType < 0 ? 0 : selectedGrenadeType;
    for (std::int32_t k = 0; k < kGrenadeTypes; ++k) {
        const std::int32_t type = (from + k) % kGrenadeTypes;
        if (GetGrenadeCount(type) >= 1 || (shop && ShopGrenades(type) > 0)) {
            selectedGrenadeType = type;
            return;
        }
    }
}

// Ends a throw and moves the selection on only when the current type has run out, both in the
// character's stock and, for the single-player player, in the shop. Other pending actions are left
// running.
void Character::EndGrenadeAction()
{
    if (pendingAction == kActionGrenadeThrow)
        pendingAction = 0;
    if (m_world && m_world->m_aiManager)
        m_world->m_aiManager->SetGrenadeCooldown(kAiGrenadeTimerMs);
    if (GetGrenadeCount(selectedGrenadeType) >= 1)
        return;
    if (IsPlayer() && !IsInMultiplayerGame() && ShopGrenades(selectedGrenadeType) > 0)
        return;
    SelectNextStockedGrenadeType();
}

// Takes the queued type as the new selection. The counts are exchanged only if the triggering
// object is a grenade rack; otherwise the selection alone changes.
void Character::SwapGrenadeType()
{
    // The type comes from the rack's record.
    if (queuedGrenadeType < 0 || queuedGrenadeType >= kGrenadeTypes)
        return;
    // Kept because the rack is given the old type and its count, while the number it returns is
    // stored under the new type.
    const std::int32_t old = selectedGrenadeType;
    selectedGrenadeType = queuedGrenadeType;
    if (auto* rack = dynamic_cast<GrenadeRack*>(m_triggerer))
        SetGrenadeCount(rack->ExchangeGrenades(old, selectedGrenadeType, GetGrenadeCount(old)), selectedGrenadeType);
}

// Pays for the grenade in hand, first from the carried stock and then, in single-player, from the
// shop. If neither can pay, the object is not marked as taken, so a later call tries again.
void Character::ConsumeHeldGrenade()
{
    // One grenade per object in the hand, however often it is asked.
    if (!heldObject || heldObject == heldGrenadeTaken)
        return;
    const std::int32_t metatype = heldObject->m_metatype;
    std::int32_t type = -1;
    // Maps the object back to its grenade type. Type 0 has two metatypes, the player's own frag
    // and the one of the others, and both draw on the same counter.
    for (std::int32_t g = 0; g < kGrenadeTypes && type < 0; ++g)
        if (kGrenadeMetatypes[g] == metatype || (g == 0 && metatype == weapons::kMetatypePlayerFragGrenade))
            type = g;
    // A frag grenade picked up in the world was never part of the stock.
    if (type < 0 || (type == 0 && heldObjectFromWorld))
        return;
    if (grenadeCounts && grenadeCounts[type] > 0) {
        --grenadeCounts[type];
        heldGrenadeTaken = heldObject;
        return;
    }
    if (IsInMultiplayerGame())
        return;
    const GameSettings* settings = GameSettings::GetInstance();
    if (PlayerProfileLocal* profile = settings ? settings->GetLocalProfile() : nullptr)
        if (profile->GetShopItemCount(type) >= 1) {
            // The object is marked only when a grenade was really used; TakeObjectInHand clears
            // the mark, so a reused object is paid for again.
            profile->UseExtraGrenade(type);
            heldGrenadeTaken = heldObject;
        }
}

// ---- The object in hand.

std::int32_t Character::GetGrenadeMetatype(std::int32_t type, bool player)
{
    // -1 comes back for a type outside the table and also for type 2, which has no object, so
    // callers must test the result.
    if (type < 0 || type >= kGrenadeTypes)
        return -1;
    return type == 0 && player ? weapons::kMetatypePlayerFragGrenade : kGrenadeMetatypes[type];
}

// After a drop the type to throw is -1, which ends here without an object until a new type is set.
void Character::TakeGrenadeInHand()
{
    const std::int32_t metatype = GetGrenadeMetatype(grenadeToThrowType, IsPlayer());
    if (metatype >= 0)
        TakeGrenadeObjectInHand(metatype);
}

// A held object is never replaced here, and if no free object of the metatype exists the hand
// stays empty.
void Character::TakeGrenadeObjectInHand(std::int32_t metatype)
{
    if (heldObject || !m_world)
        return;
    if (GameObject* object = m_world->GetFreeObjectOfMetatype(metatype))
        TakeObjectInHand(object);
}

// Makes the character the owner, places and wakes the object, and hangs it on a hand. It does not
// release an object already held, so a caller with a full hand must drop that first.
void Character::TakeObjectInHand(GameObject* object)
{
    if (!object)
        return;
    heldObject = object;
    // Forgets the previous payment, or ConsumeHeldGrenade would take a reused object for one
    // already counted.
    heldGrenadeTaken = nullptr;
    object->m_owner = this;
    m_runtimeFlags |= kRuntimeIsOwner;
    object->SetPosition(m_position);
    // Re-activation restores the object's initial flags, so the first-person
    // mark is set after it.
    if (object->IsInactive())
        object->Reset();
    if (IsPlayer()) {
        object->m_flags |= kGameDataFirstPerson;
        // The mark lives on the object and on its scene object; both are set here and both are
        // cleared in DropHeldObject.
        if (object->m_sceneObject)
            object->m_sceneObject->SetGameData(object->m_sceneObject->GetGameData() | kGameDataFirstPerson);
    }
    object->UpdateRoom(0);
    // In first person the object hangs on the arms model, otherwise on the body, and the two
    // models use different node names for the hand.
    if (fpArms && fpArms->IsFirstPersonViewActive())
        object->AttachToObject(fpArms, "HandGunHoldLeft");
    else
        object->AttachToObject(this, "HandGunHold");
    object->SetEnabled(this, false);
}

// Undoes TakeObjectInHand and puts the object out of play; nothing is left lying in the world. The
// first-person mark is removed so that the next user of the object does not inherit it.
void Character::DropHeldObject()
{
    GameObject* object = heldObject;
    if (!object)
        return;
    if (IsPlayer()) {
        object->m_flags &= ~kGameDataFirstPerson;
        if (object->m_sceneObject)
            object->m_sceneObject->SetGameData(object->m_sceneObject->GetGameData() & ~kGameDataFirstPerson);
    }
    object->Detach();
    object->Deactivate(0);
    heldObject = nullptr;
    grenadeToThrowType = -1;
}

// Ends whichever action is pending, not just a grenade action, even when the hand was empty.
void Character::DropHeldObjectAndEndAction()
{
    DropHeldObject();
    pendingAction = 0;
}

// Leaves an armed grenade where the character stands: zero velocity with the default fuse. If no
// free object exists, nothing is dropped.
void Character::DropLiveGrenade(std::int32_t metatype)
{
    GameObject* object = m_world ? m_world->GetFreeObjectOfMetatype(metatype) : nullptr;
    if (!object)
        return;
    object->SetPosition(m_position);
    object->Reset();
    // Set after Reset, because re-activation restores the initial flags and would wipe it.
    object->m_flags |= kFlagLiveGrenade;
    object->UpdateRoom(0);
    if (auto* grenade = dynamic_cast<Grenade*>(object))
        grenade->Throw(this, vector3df(0.0f, 0.0f, 0.0f), grenade->GetDefaultFuse());
    // Set after the throw, which clears the owner: the grenade stays the
    // fallen character's.
    object->m_owner = this;
    m_runtimeFlags |= kRuntimeIsOwner;
    object->SetEnabled(this, true);
}
