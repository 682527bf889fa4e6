/*
 * Builds the armory carousel's objects and the weapon-type lists from the main menu's viewer.
 * NativeGetWeaponsPerSlot finds the viewer, the loadout and the slot, packs them into a Carousel
 * and calls ListItem for each position. ListItem looks up the records, settles whether the item is
 * equipped and lets FillGrenade or FillWeapon write the members. The viewer supplies ids, stats
 * and mounted attachments, while the multiplayer tables supply texts, ranks and store ids. The two
 * category functions write into plain arrays by position instead of building objects.
 */
#include "menus/ArmoryWeaponNatives.h"

#include "menus/AnswerValues.h"
#include "menus/Armory3DNatives.h"
#include "menus/ArmoryItems.h"
#include "menus/ArmoryStats.h"
#include "menus/NativeCall.h"
#include "menus/StorePriceFields.h"
#include "profile/MPWeapon.h"
#include "profile/PlayerProfileBase.h"
#include "menus/Armory3D.h"
#include "progression/ArmoryPreset.h"
#include "progression/GrenadeMP.h"
#include "progression/MPAttachment.h"
#include "progression/MPGrenade.h"
#include "records/Weapon.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <string>

namespace {

using menuanswer::Set;

// The weapon types the filter offers, with the localised text of each name.
struct WeaponType
{
    // Compared with the weaponClass of the game-data record.
    std::int32_t type;
    std::int32_t nameText;
};
constexpr WeaponType kWeaponTypes[] = {{1, 0x20416}, {2, 0x20412}, {3, 0x20413},
                                       {4, 0x20411}, {6, 0x20417}, {7, 0x20415}};
// What a type outside the table is called.
constexpr const char* kUnknownTypeName = "unknow";

const char* WeaponTypeName(std::int32_t type)
{
    // Type 5 has no row in the table, so it ends at kUnknownTypeName like any other unlisted
    // number.
    for (const WeaponType& known : kWeaponTypes)
        if (known.type == type)
            return menuanswer::Localised(known.nameText);
    return kUnknownTypeName;
}

std::string Image(const char* prefix, std::int32_t number)
{
    // The prefix "weapon_" with number 12 gives "weapon_12_tga".
    return prefix + std::to_string(number) + "_tga";
}

// What one carousel reads.
struct Carousel
{
    // The members are references to what NativeGetWeaponsPerSlot holds on its stack or has looked
    // up, so a Carousel must not outlive that call.
    const NativeCall& call;
    const Armory3D& viewer;
    const PlayerProfileBase& profile;
    const ArmoryPreset& preset;
    std::int32_t slot;
};

// The grenade of the viewer's id; null for an id the table does not know.
const Structs::MPGrenade* GrenadeOf(std::int32_t id, std::int32_t& index)
{
    const GrenadeMP* grenades = ArmoryItems::GetGrenades();
    // index is set on every path, to -1 when there is no table, so the caller can read it whatever
    // is returned.
    index = grenades != nullptr ? grenades->GetGrenadeIndex(id) : -1;
    // A missing table has already made index -1, so grenades is not null where it is used here.
    return index >= 0 ? grenades->GetGrenade(index) : nullptr;
}

void FillGrenade(const Carousel& c, vantle::ASObject& item, std::int32_t id, const Structs::MPGrenade& grenade,
                 bool equipped)
{
    const PlayerProfileBase& profile = c.profile;
    Set(item, "id", menuanswer::Number(id));
    Set(item, "name", menuanswer::Text(menuanswer::Localised(grenade.name)));
    Set(item, "isBought", menuanswer::Flag(profile.HasItem(static_cast<std::uint32_t>(grenade.storeItemId))));
    FillStorePriceFields(&item, grenade.storeItemId, profile.GetCredits());
    Set(item, "isLocked", menuanswer::Flag(!profile.HasReachedRank(grenade.unlockRank)));
    Set(item, "desc", menuanswer::Text(menuanswer::Localised(grenade.description)));
    Set(item, "typeName", menuanswer::Text(menuanswer::Localised(grenade.category)));
    Set(item, "storeId", menuanswer::Number(grenade.storeItemId));
    Set(item, "equipped", menuanswer::Flag(equipped));
    Set(item, "img", menuanswer::Text(Image("grenade_", id)));
}

// The weapon's effects: each bar its mounted attachments moved off the
// record's value (clamping included), then the effect text of each mounted
// attachment that has one, in mount order.
void FillWeaponEffects(const Carousel& c, vantle::ASArray& effects, std::int32_t id, const std::int32_t base[],
                       const std::int32_t stats[])
{
    // The entry's number is the signed difference: a base damage of 60 and a shown damage of 55
    // give {-5, "damage"}. A bar that ends where it began gets no entry, even if attachments moved
    // it both ways.
    for (std::int32_t bar = 0; bar < ArmoryStats::kBars; ++bar)
        if (stats[bar] != base[bar])
            ArmoryStats::AppendEffect(c.call, effects, stats[bar] - base[bar], ArmoryStats::GetEffectName(bar));
    const std::int32_t mounted = c.viewer.GetMountedAttachmentCount(id);
    for (std::int32_t i = 0; i < mounted; ++i) {
        // The mount position i is first turned into an attachment id and then into its record,
        // which may be missing.
        const Structs::MPAttachment* record = c.viewer.GetAttachmentRecord(c.viewer.GetMountedAttachment(id, i));
        // A negative effectText means the attachment has no text. Text entries carry the number 0,
        // which no bar entry can have.
        if (record != nullptr && record->effectText >= 0)
            ArmoryStats::AppendEffect(c.call, effects, 0, menuanswer::Localised(record->effectText));
    }
}

void FillWeapon(const Carousel& c, vantle::ASObject& item, std::int32_t n, std::int32_t id,
                const Structs::MPWeapon& weapon, const Structs::Weapon& data, bool equipped)
{
    const PlayerProfileBase& profile = c.profile;
    // Zeroed first, so a number the viewer does not write reads as 0.
    std::int32_t stats[Armory3D::kStatCount] = {};
    // The viewer wants the position n within the slot here, while the mounted attachments are
    // asked for by weapon id; the two must not be swapped.
    c.viewer.GetWeaponStats(n, c.slot, stats);
    // Listed in bar order, because FillWeaponEffects compares base and stats index by index.
    const std::int32_t base[ArmoryStats::kBars] = {weapon.damage,   weapon.rateOfFire, weapon.range,
                                                   weapon.accuracy, weapon.handling,   weapon.portability};

    Set(item, "id", menuanswer::Number(id));
    // The type and the clip size come from the game-data record, the texts, rank and store id from
    // the multiplayer one.
    Set(item, "type", menuanswer::Number(data.weaponClass));
    Set(item, "typeName", menuanswer::Text(WeaponTypeName(data.weaponClass)));
    Set(item, "name", menuanswer::Text(menuanswer::Localised(weapon.name)));
    Set(item, "isBought", menuanswer::Flag(profile.HasItem(static_cast<std::uint32_t>(weapon.storeItemId))));
    FillStorePriceFields(&item, weapon.storeItemId, profile.GetCredits());
    Set(item, "isLocked", menuanswer::Flag(!profile.HasReachedRank(weapon.unlockRank)));
    Set(item, "desc", menuanswer::Text(menuanswer::Localised(weapon.description)));
    Set(item, "category", menuanswer::Text(menuanswer::Localised(weapon.category)));
    Set(item, "img", menuanswer::Text(Image("weapon_", weapon.weaponId)));

    vantle::ASObject* bars = c.call.NewObject();
    // The item takes the new object before it is filled, so it has a holder from the start; the
    // effects array below is handled the same way.
    Set(item, "stats", menuanswer::Object(bars));
    ArmoryStats::SetBars(*bars, stats);
    // The clip size is no bar, so SetBars does not write it and it never appears among the
    // effects.
    Set(*bars, "clipSize", menuanswer::Number(data.clipCapacity));

    Set(item, "stealth", menuanswer::Text(ArmoryStats::GetStealthText(stats[ArmoryStats::kStealth])));
    Set(item, "FireRate", menuanswer::Text(menuanswer::Localised(weapon.fireRateText)));
    Set(item, "equipped", menuanswer::Flag(equipped));

    vantle::ASArray* effects = c.call.NewArray();
    Set(item, "effects", menuanswer::Object(effects));
    FillWeaponEffects(c, *effects, id, base, stats);
}

// Appends the object of item n of the slot (nothing for an id the tables
// do not know); true when it was listed, equipped telling whether the
// loadout holds it.
bool ListItem(const Carousel& c, vantle::ASArray* items, std::int32_t n, bool& equipped)
{
    const std::int32_t id = c.viewer.GetItemIdForSlot(n, c.slot);
    if (id == -1)
        return false;
    vantle::ASValue held;
    vantle::ASObject* item = nullptr;
    if (c.slot == Armory3D::kSlotGrenade) {
        std::int32_t index = -1;
        const Structs::MPGrenade* grenade = GrenadeOf(id, index);
        if (grenade == nullptr)
            return false;
        // The loadout stores the grenade as a table index while the viewer deals in ids, so the
        // index found by GrenadeOf is compared, not id.
        equipped = index == c.preset.GetGrenade();
        // Without an array the item still counts as listed and its equipped flag is set, so the
        // position answered is the same as with one.
        if (items == nullptr)
            return true;
        item = c.call.NewObject();
        // held keeps the object alive while it is filled and until it is appended at the end.
        held = menuanswer::Object(item);
        FillGrenade(c, *item, id, *grenade, equipped);
    } else {
        const Structs::MPWeapon* weapon = ArmoryItems::GetLoadoutWeapon(id);
        const Structs::Weapon* data = c.viewer.GetWeaponRecord(id);
        // Both records are needed to fill a weapon; one missing leaves the weapon out and does not
        // advance the caller's count.
        if (weapon == nullptr || data == nullptr)
            return false;
        // The secondary weapon counts as equipped in either weapon slot's list, the primary weapon
        // only in the primary slot's.
        equipped = id == c.preset.GetSecondaryWeapon() ||
                   (c.slot == Armory3D::kSlotPrimary && id == c.preset.GetPrimaryWeapon());
        if (items == nullptr)
            return true;
        item = c.call.NewObject();
        held = menuanswer::Object(item);
        FillWeapon(c, *item, n, id, *weapon, *data, equipped);
    }
    items->pushBack(held);
    return true;
}

} // namespace

void NativeGetWeaponsPerSlot(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const Armory3D* viewer = GetMenuArmory();
    ArmoryItems::Loadout loadout;
    // The viewer is tested first, so without one no loadout is looked up.
    if (viewer == nullptr || !ArmoryItems::FindLoadout(-1, "NativeGetWeaponsPerSlot", loadout))
        return;
    const std::int32_t slot = Armory3D::SlotFromName(call.Text(0));
    if (slot < 0) {
        call.ReturnNumber(0);
        return;
    }
    vantle::ASArray* items = call.Array(1);
    const Carousel carousel{call, *viewer, *loadout.profile, *loadout.preset, slot};
    // The position answered is the equipped object's place in the array.
    std::int32_t listed = 0;
    // Starts at 0, so an answer of 0 can mean either the first object or that nothing is equipped.
    std::int32_t chosen = 0;
    const std::int32_t count = viewer->GetItemCountForSlot(slot);
    for (std::int32_t n = 0; n < count; ++n) {
        bool equipped = false;
        // Items left out do not advance listed. With four items of which the second is unknown, an
        // equipped fourth item is answered as 2, its place in an array that came in empty.
        if (!ListItem(carousel, items, n, equipped))
            continue;
        if (equipped)
            chosen = listed;
        ++listed;
    }
    call.ReturnNumber(chosen);
}

void NativeGetWeaponsForCategory(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const Armory3D* viewer = GetMenuArmory();
    if (viewer == nullptr)
        return;
    const std::int32_t type = call.Int(0);
    vantle::ASObject* ids = call.Object(1);
    vantle::ASObject* names = call.Object(2);
    std::int32_t k = 0;
    const std::int32_t count = viewer->GetWeaponCountForClass(type);
    for (std::int32_t n = 0; n < count; ++n) {
        const std::int32_t id = viewer->GetWeaponIdForClass(type, n);
        // An id of -1 marks no weapon and is not looked up.
        const Structs::Weapon* data = id == -1 ? nullptr : viewer->GetWeaponRecord(id);
        if (data == nullptr)
            continue;
        // ids and names are filled at alternating positions: three weapons put ids at 0, 2 and 4
        // and names at 1, 3 and 5, and the answer is 6. Weapons without a record take no pair,
        // since k advances only after a write.
        ArmoryItems::WriteNumberAt(ids, 2 * k, id);
        ArmoryItems::WriteTextAt(names, 2 * k + 1, data->name);
        ++k;
    }
    call.ReturnNumber(2 * k);
}

void NativeListGetWeaponsCategory(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* ids = call.Object(0);
    vantle::ASObject* names = call.Object(1);
    std::int32_t k = 0;
    // The table's order decides the positions, so type 6 stands at 4 and type 7 at 5.
    for (const WeaponType& known : kWeaponTypes) {
        ArmoryItems::WriteNumberAt(ids, k, known.type);
        ArmoryItems::WriteTextAt(names, k, menuanswer::Localised(known.nameText));
        ++k;
    }
}
