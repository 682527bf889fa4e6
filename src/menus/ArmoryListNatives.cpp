/*
 * Answers the movie's list calls by walking one multiplayer table and writing a row per item into
 * the arrays the call passed. A list function reads its arguments by position through NativeCall,
 * resolves the loadout with ArmoryItems::FindLoadout, writes rows with WriteNumberAt and
 * WriteItem, and ends with the loadout's choice. The weapon list uses the table index as its row;
 * the others count listed rows in k, so skipped records leave no gap. The attachment functions
 * share AcceptedAttachment, which keeps their rows and counts in step for the same weapon. No
 * state is kept here between calls.
 */
#include "menus/ArmoryListNatives.h"

#include "menus/ArmoryItems.h"
#include "menus/NativeCall.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "profile/WeaponMP.h"
#include "progression/ArmoryPreset.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MultiplayerManager.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace {

// Grenade kinds the armory never offers.
constexpr std::int32_t kHiddenGrenades[] = {2, 7};

// The index is a position in the grenade table, as the caller's loop counts it, not a grenade's
// id.
bool IsHiddenGrenade(std::int32_t index)
{
    for (const std::int32_t hidden : kHiddenGrenades)
        if (index == hidden)
            return true;
    return false;
}

// The attachment record of index, when the weapon accepts it.
const Structs::MPAttachment* AcceptedAttachment(const WeaponMP& weapons, const AttachmentsMP& attachments,
                                                std::int32_t index, std::int32_t weaponId)
{
    const Structs::MPAttachment* attachment = attachments.GetMetatype(index);
    // The null test has to come first, because the metatype asked about is read from the record
    // and not derived from index.
    return attachment != nullptr && weapons.AcceptsAttachment(attachment->metatype, weaponId) ? attachment : nullptr;
}

// The two attachment lists of the loadout's weapon of slot, the second only
// the attachments of one category.
void ListLoadoutAttachments(const vantle::FunctionCall& fn, bool byCategory, const char* native)
{
    const NativeCall call(fn);
    ArmoryItems::Columns columns;
    vantle::ASObject* ids = call.Object(0);
    columns.states = call.Object(1);
    columns.prices = call.Object(2);
    columns.onSale = call.Object(5);
    const std::int32_t slot = call.Int(4);
    // The plain list is called without a category, so this value counts only when byCategory is
    // set.
    const std::int32_t category = call.Int(6);
    ArmoryItems::Loadout loadout;
    // loadout's pointers may be read only after FindLoadout has answered true; on false the arrays
    // stay untouched and nothing is returned.
    if (!ArmoryItems::FindLoadout(call.Int(3), native, loadout))
        return;
    const ArmoryPreset& preset = *loadout.preset;
    // Any slot other than 0 is taken as the secondary weapon.
    const bool primary = slot == 0;
    const std::int32_t weaponId = primary ? preset.GetPrimaryWeapon() : preset.GetSecondaryWeapon();
    const WeaponMP* weapons = ArmoryItems::GetWeapons();
    const AttachmentsMP* attachments = ArmoryItems::GetAttachments();
    // A missing table skips the rows alone; the object describing the loadout is still answered
    // below.
    if (weapons != nullptr && attachments != nullptr) {
        std::int32_t k = 0;
        for (std::int32_t i = 0; i < attachments->GetMetatypeCount(); ++i) {
            const Structs::MPAttachment* attachment = AcceptedAttachment(*weapons, *attachments, i, weaponId);
            // The category is asked for by table index i, not by the row k.
            if (attachment == nullptr || (byCategory && attachments->GetCategory(i) != category))
                continue;
            // The row is k but the id written is the table index. If the weapon accepts
            // attachments 0, 3 and 5, rows 0, 1 and 2 get the ids 0, 3 and 5, and the movie must
            // use the id, not the row, to name an attachment.
            ArmoryItems::WriteNumberAt(ids, k, i);
            ArmoryItems::WriteItem(columns, k, *loadout.profile, attachment->unlockRank, attachment->storeItemId);
            ++k;
        }
    }
    // A new object is made only where the call takes a result (one no value
    // holds would never be released).
    vantle::ASObject* result = fn.result != nullptr ? call.NewObject() : nullptr;
    // The arrays are already filled here, so a call that takes no result still gets its lists.
    if (result == nullptr)
        return;
    // The result takes the object before its members are written, so it has a holder from the
    // start.
    call.ReturnObject(result);
    if (primary) {
        ArmoryItems::SetNumber(*result, "attachment0", preset.GetPrimaryAttachment(0));
        ArmoryItems::SetNumber(*result, "attachment1", preset.GetPrimaryAttachment(1));
        ArmoryItems::SetNumber(*result, "weapon", preset.GetPrimaryWeapon());
    } else {
        ArmoryItems::SetNumber(*result, "attachment0", preset.GetSecondaryAttachment(0));
        ArmoryItems::SetNumber(*result, "weapon", preset.GetSecondaryWeapon());
    }
}

} // namespace

void NativeGetArmoryItemListWeapon(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* ids = call.Object(0);
    ArmoryItems::Columns columns;
    columns.states = call.Object(1);
    columns.prices = call.Object(2);
    columns.lockTexts = call.Object(3);
    columns.onSale = call.Object(6);
    const bool primary = call.Int(4) == 0;
    ArmoryItems::Loadout loadout;
    const WeaponMP* weapons = ArmoryItems::GetWeapons();
    // FindLoadout runs before the table test, so a bad preset index is reported even when the
    // weapon table is missing.
    if (!ArmoryItems::FindLoadout(call.Int(5), "NativeGetArmoryItemListWeapon", loadout) || weapons == nullptr)
        return;
    const PlayerProfileBase& profile = *loadout.profile;
    for (std::int32_t i = 0; i < weapons->GetWeaponCount(); ++i) {
        const Structs::MPWeapon* weapon = weapons->GetWeapon(i);
        // A missing record leaves its row unwritten and the later rows do not move up: with no
        // record at 4, weapon 5 still goes to row 5.
        if (weapon == nullptr)
            continue;
        // Unlike the other lists, ids holds the weapon's own id here and not its table index,
        // which matches the answer given below.
        ArmoryItems::WriteNumberAt(ids, i, weapon->weaponId);
        ArmoryItems::WriteItem(columns, i, profile, weapon->unlockRank, weapon->storeItemId);
    }
    const std::int32_t chosen = primary ? loadout.preset->GetPrimaryWeapon() : loadout.preset->GetSecondaryWeapon();
    const Structs::MPWeapon* weapon = ArmoryItems::GetLoadoutWeapon(chosen);
    // The loadout's weapon is answered only when its record exists and the profile has reached its
    // unlock rank. A loadout naming a weapon that unlocks at rank 12 falls through to the default
    // for a player of rank 9.
    if (weapon != nullptr && profile.HasReachedRank(weapon->unlockRank)) {
        call.ReturnNumber(chosen);
        return;
    }
    // The default comes as a table index, while the answer is a weapon id, so the record has to be
    // looked up. A negative index must not reach GetWeapon; it ends as the answer -1.
    const std::int32_t fallback = weapons->GetDefaultWeaponIndex(primary);
    const Structs::MPWeapon* standard = fallback >= 0 ? weapons->GetWeapon(fallback) : nullptr;
    call.ReturnNumber(standard != nullptr ? standard->weaponId : -1);
}

void NativeGetArmoryItemListGrenade(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* ids = call.Object(0);
    ArmoryItems::Columns columns;
    columns.states = call.Object(1);
    columns.prices = call.Object(2);
    columns.lockTexts = call.Object(3);
    columns.onSale = call.Object(5);
    ArmoryItems::Loadout loadout;
    if (!ArmoryItems::FindLoadout(call.Int(4), "NativeGetArmoryItemListGrenade", loadout))
        return;
    if (const GrenadeMP* grenades = ArmoryItems::GetGrenades()) {
        std::int32_t k = 0;
        for (std::int32_t i = 0; i < grenades->GetGrenadeCount(); ++i) {
            // A hidden grenade is treated like a missing record, so both take the same way out of
            // the loop.
            const Structs::MPGrenade* grenade = IsHiddenGrenade(i) ? nullptr : grenades->GetGrenade(i);
            if (grenade == nullptr)
                continue;
            // With records at the other indexes, skipping 2 and 7 puts grenade 3 on row 2 and
            // grenade 8 on row 6.
            ArmoryItems::WriteNumberAt(ids, k, i);
            ArmoryItems::WriteItem(columns, k, *loadout.profile, grenade->unlockRank, grenade->storeItemId);
            ++k;
        }
    }
    // The answer is a table index like those in ids, not a row: grenade 3 is answered as 3
    // although it stands on row 2.
    call.ReturnNumber(loadout.preset->GetGrenade());
}

void NativeGetArmoryItemListPerk(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* ids = call.Object(0);
    ArmoryItems::Columns columns;
    columns.states = call.Object(1);
    columns.prices = call.Object(2);
    columns.lockTexts = call.Object(3);
    columns.onSale = call.Object(6);
    const std::int32_t category = call.Int(4);
    ArmoryItems::Loadout loadout;
    if (!ArmoryItems::FindLoadout(call.Int(5), "NativeGetArmoryItemListPerk", loadout))
        return;
    // The perk table comes as a reference, so there is no null case to handle as with the other
    // tables.
    const PerkMP& perks = MultiplayerManager::GetPerks();
    std::int32_t held = -1;
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < perks.GetPerkCount(); ++i) {
        const Structs::MPPerk* perk = perks.GetPerk(i);
        if (perk == nullptr || perk->category != category)
            continue;
        ArmoryItems::WriteNumberAt(ids, k, i);
        ArmoryItems::WriteItem(columns, k, *loadout.profile, perk->unlockRank, perk->storeItemId);
        ++k;
        // A later match overwrites an earlier one, and held is the table index i rather than the
        // row. Perks of other categories never get here, so a loadout holding only those answers
        // -1.
        if (loadout.preset->HasPerk(i))
            held = i;
    }
    call.ReturnNumber(held);
}

void NativeGetArmoryItemListAttachmentCurrent(const vantle::FunctionCall& fn)
{
    ListLoadoutAttachments(fn, false, "NativeGetArmoryItemListAttachmentCurrent");
}

void NativeGetArmoryItemListAttachmentCurrentByCategory(const vantle::FunctionCall& fn)
{
    ListLoadoutAttachments(fn, true, "NativeGetArmoryItemListAttachmentCurrentByCategory");
}

void NativeGetArmoryItemListAttachment(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* selectable = call.Object(0);
    const std::int32_t first = call.Int(1);
    const std::int32_t second = call.Int(2);
    const std::int32_t weaponId = call.Int(3);
    const WeaponMP* weapons = ArmoryItems::GetWeapons();
    const AttachmentsMP* attachments = ArmoryItems::GetAttachments();
    if (weapons == nullptr || attachments == nullptr)
        return;
    // Only for the table's log of an id outside 0 to 24.
    weapons->GetWeaponIndex(weaponId);
    // -1 stands for an empty pick and is kept away from GetCategory. It then serves as a category
    // that blocks nothing, as long as no attachment's own category is -1.
    const std::int32_t firstCategory = first == -1 ? -1 : attachments->GetCategory(first);
    const std::int32_t secondCategory = second == -1 ? -1 : attachments->GetCategory(second);
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < attachments->GetMetatypeCount(); ++i) {
        // This must skip the same attachments, in the same order, as the plain attachment list
        // does, or flag k would no longer belong to row k there.
        if (AcceptedAttachment(*weapons, *attachments, i, weaponId) == nullptr)
            continue;
        const std::int32_t category = attachments->GetCategory(i);
        const bool taken = category == firstCategory || category == secondCategory;
        // With first 4 in category 1 and second -1, the other attachments of category 1 get false,
        // attachment 4 itself gets true and those of category 2 get true. Keeping the picks
        // selectable lets the movie still show them as choices.
        ArmoryItems::WriteBoolAt(selectable, k, !taken || i == first || i == second);
        ++k;
    }
}

void NativeAvailableAttachmentsCountForWeapon(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t weaponId = call.Int(0);
    const WeaponMP* weapons = ArmoryItems::GetWeapons();
    const AttachmentsMP* attachments = ArmoryItems::GetAttachments();
    std::int32_t count = 0;
    // Without either table the answer is still given, as 0.
    if (weapons != nullptr && attachments != nullptr)
        for (std::int32_t i = 0; i < attachments->GetMetatypeCount(); ++i)
            if (AcceptedAttachment(*weapons, *attachments, i, weaponId) != nullptr)
                ++count;
    call.ReturnNumber(count);
}

void NativeGetAttachmentSlots(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    // The object is made only when there is a result to hold it, as in ListLoadoutAttachments.
    vantle::ASObject* result = fn.result != nullptr ? call.NewObject() : nullptr;
    if (result == nullptr)
        return;
    call.ReturnObject(result);
    for (const char* name : {"primaryAttachment0", "primaryAttachment1", "secondaryAttachment0"})
        ArmoryItems::SetNumber(*result, name, 0);
}
