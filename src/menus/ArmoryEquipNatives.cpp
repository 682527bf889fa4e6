/*
 * Checks the movie's equip choices and writes them into a loadout. Each native first has
 * ArmoryItems find the profile and the loadout, then looks up the item's record in the manager's
 * tables and tests it against that profile, and only then calls the loadout's setters. Weapons are
 * stored by id, grenades and attachments by table index. A refused weapon or grenade leaves the
 * loadout as it was, whereas a refused attachment empties its place.
 */
#include "menus/ArmoryEquipNatives.h"

#include "menus/ArmoryItems.h"
#include "menus/NativeCall.h"
#include "profile/PlayerProfileBase.h"
#include "profile/WeaponMP.h"
#include "progression/ArmoryPreset.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"

#include <cstdint>

namespace {

const MultiplayerManager* ArmoryEquipNativesManager() { return MultiplayerManager::s_instance; }

// Whether the weapon of this id may be equipped; the table logs an id
// outside 0 to 24, which has no record.
bool IsUsableWeapon(const PlayerProfileBase& profile, std::int32_t weaponId)
{
    const WeaponMP* weapons = ArmoryEquipNativesManager() != nullptr ? ArmoryEquipNativesManager()->m_weapons : nullptr;
    // A missing table and an unknown id both become -1, which ends as a null record and so as not
    // usable.
    const std::int32_t index = weapons != nullptr ? weapons->GetWeaponIndex(weaponId) : -1;
    const Structs::MPWeapon* weapon = index >= 0 ? weapons->GetWeapon(index) : nullptr;
    return weapon != nullptr && ArmoryItems::IsUsable(profile, weapon->unlockRank, weapon->storeItemId);
}

// The attachment as it may be stored: itself when usable, else -1; -1
// stays -1 untested. The table logs an index outside it.
std::int32_t UsableAttachment(const PlayerProfileBase& profile, std::int32_t index)
{
    // An empty choice is returned before the lookup, because the table would log -1 as an index
    // outside it.
    if (index == -1)
        return -1;
    const AttachmentsMP* attachments =
        ArmoryEquipNativesManager() != nullptr ? ArmoryEquipNativesManager()->m_attachments : nullptr;
    const Structs::MPAttachment* attachment = attachments != nullptr ? attachments->GetMetatype(index) : nullptr;
    return attachment != nullptr && ArmoryItems::IsUsable(profile, attachment->unlockRank, attachment->storeItemId)
               ? index
               : -1;
}

// The shared body of the two weapon natives: the flag picks the setters, and the native's name is
// used only in FindLoadout's log lines.
void EquipWeapon(const vantle::FunctionCall& fn, bool primary, const char* native)
{
    const NativeCall call(fn);
    const std::int32_t weaponId = call.Int(0);
    ArmoryItems::Loadout loadout;
    if (!ArmoryItems::FindLoadout(call.Int(1), native, loadout))
        return;
    // Tested before the loadout is touched. An id without a record ends here too, with the same
    // warning as a locked weapon.
    if (!IsUsableWeapon(*loadout.profile, weaponId)) {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 1, "Warning : Trying to equip locked weapon");
        return;
    }
    ArmoryPreset& preset = *loadout.preset;
    // The weapon is set first; its attachments go only when it changed, so
    // equipping the weapon already held keeps them.
    if (primary) {
        // Read before the setter runs, since afterwards the comparison could no longer see a
        // change. Going from weapon 3 to 7 clears both attachments; choosing 7 again keeps them.
        const std::int32_t old = preset.GetPrimaryWeapon();
        preset.SetPrimaryWeapon(weaponId);
        if (weaponId != old) {
            preset.SetPrimaryAttachment(0, -1);
            preset.SetPrimaryAttachment(1, -1);
        }
    } else {
        const std::int32_t old = preset.GetSecondaryWeapon();
        preset.SetSecondaryWeapon(weaponId);
        if (weaponId != old)
            preset.SetSecondaryAttachment(0, -1);
    }
}

} // namespace

void NativeEquipPrimaryWeapon(const vantle::FunctionCall& fn) { EquipWeapon(fn, true, "NativeEquipPrimaryWeapon"); }

void NativeEquipSecondaryWeapon(const vantle::FunctionCall& fn)
{
    EquipWeapon(fn, false, "NativeEquipSecondaryWeapon");
}

void NativeEquipGrenade(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t index = call.Int(0);
    ArmoryItems::Loadout loadout;
    if (!ArmoryItems::FindLoadout(call.Int(1), "NativeEquipGrenade", loadout))
        return;
    const GrenadeMP* grenades =
        ArmoryEquipNativesManager() != nullptr ? ArmoryEquipNativesManager()->m_grenades : nullptr;
    // A missing table takes the same exit as a bad index, so the logged index may itself be in
    // range.
    if (grenades == nullptr || index < 0 || index >= grenades->GetGrenadeCount()) {
        AKLogger::LogGeneral("Ivalid grenadeIndex : %d", index);
        return;
    }
    const Structs::MPGrenade* grenade = grenades->GetGrenade(index);
    // The loadout receives the table index, the same number the movie passed, and not the record's
    // grenadeId.
    if (grenade != nullptr && ArmoryItems::IsUsable(*loadout.profile, grenade->unlockRank, grenade->storeItemId))
        loadout.preset->SetGrenade(index);
}

void NativeEquipAttachment(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t first = call.Int(0);
    const std::int32_t second = call.Int(1);
    // The slot is the last argument, after the preset index in argument 2.
    const std::int32_t slot = call.Int(3);
    ArmoryItems::Loadout loadout;
    if (!ArmoryItems::FindLoadout(call.Int(2), "NativeEquipAttachment", loadout))
        return;
    if (slot == 0) {
        // The two choices are tested separately: a locked first and a usable second store -1 and
        // the second's index.
        loadout.preset->SetPrimaryAttachment(0, UsableAttachment(*loadout.profile, first));
        loadout.preset->SetPrimaryAttachment(1, UsableAttachment(*loadout.profile, second));
    } else {
        loadout.preset->SetSecondaryAttachment(0, UsableAttachment(*loadout.profile, first));
    }
}
