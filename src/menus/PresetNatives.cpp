#include "menus/PresetNatives.h"

#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/NativeCall.h"
#include "menus/StorePriceFields.h"
#include "profile/MPWeapon.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "progression/ArmoryPreset.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/GrenadeMP.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <string>

namespace {

using menuanswer::Set;

// The slot's name; its one integer conversion takes the slot number from 1.
constexpr std::int32_t kSlotNameText = 131120;
// The perk group's name when the preset holds no perk.
constexpr std::int32_t kNoPerkText = 132403;
// A preset shows at most one military support per killstreak group.
constexpr std::int32_t kKillStreakGroups = 3;
// The group's name is not localised.
constexpr const char* kMilitarySupportName = "Military support";

// The current profile, its presets and the slot table, all present.
struct Presets
{
    PlayerProfileBase* profile = nullptr;
    MultiplayerGameSettings* settings = nullptr;
    const ArmoryPresetMP* slots = nullptr;
};

bool FindPresets(const char* native, Presets& out)
{
    GameSettings* settings = GameSettings::GetInstance();
    out.profile = settings != nullptr ? settings->GetProfile() : nullptr;
    out.settings = out.profile != nullptr ? out.profile->GetMultiplayerGameSettings() : nullptr;
    out.slots = ArmoryItems::GetPresetSlots();
    if (out.settings == nullptr || out.slots == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "%s: no profile with presets or no preset slots", native);
        return false;
    }
    return true;
}

// Whether the profile owns the slot's store item; false for a slot without
// a row (logged by the table).
bool OwnsSlot(const Presets& presets, std::int32_t slot)
{
    const Structs::MPArmoryPreset* row = presets.slots->GetArmoryPreset(slot);
    return row != nullptr && presets.profile->HasItem(static_cast<std::uint32_t>(row->storeItemId));
}

// "<prefix>_<number>_tga", the name of one of the menus' pictures.
std::string Picture(const char* prefix, std::int32_t number)
{
    return std::string(prefix) + "_" + std::to_string(number) + "_tga";
}

vantle::ASValue ObjectValue(vantle::ASObject* object)
{
    vantle::ASValue value;
    value.setObject(object);
    return value;
}

// Appends {"name", "img"} to entries, at position k.
void AddNamedPicture(const NativeCall& call, vantle::ASArray& entries, std::int32_t& k, const char* name,
                     const std::string& picture)
{
    vantle::ASObject* entry = call.NewObject();
    if (entry == nullptr)
        return;
    Set(*entry, "name", menuanswer::Text(name));
    Set(*entry, "img", menuanswer::Text(picture));
    entries.setAt(k++, ObjectValue(entry));
}

// The perk group: every held perk in table order, named by the class of the
// last one listed.
vantle::ASObject* PerkGroup(const NativeCall& call, const ArmoryPreset& preset)
{
    vantle::ASObject* group = call.NewObject();
    vantle::ASArray* selected = call.NewArray();
    if (group == nullptr || selected == nullptr)
        return group;
    Set(*group, "selected", ObjectValue(selected));
    const PerkMP& perks = MultiplayerManager::GetPerks();
    const char* className = menuanswer::Localised(kNoPerkText);
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < perks.GetPerkCount(); ++i) {
        const Structs::MPPerk* perk = preset.HasPerk(i) ? perks.GetPerk(i) : nullptr;
        if (perk == nullptr)
            continue;
        vantle::ASObject* entry = call.NewObject();
        if (entry == nullptr)
            continue;
        Set(*entry, "id", menuanswer::Number(i));
        // A perk without a name text shows its untranslated title.
        Set(*entry, "name",
            menuanswer::Text(perk->name == -1 ? perk->profileTitle : menuanswer::Localised(perk->name)));
        Set(*entry, "img", menuanswer::Text(Picture("perk", perk->iconNumber)));
        selected->setAt(k++, ObjectValue(entry));
        className = menuanswer::Localised(perks.GetPerkClassName(perk->perkClass));
    }
    Set(*group, "name", menuanswer::Text(className));
    return group;
}

// The military-support group: each selected killstreak at its group's
// index, a later one of a group in place of an earlier one.
vantle::ASObject* MilitarySupportGroup(const NativeCall& call, const ArmoryPreset& preset)
{
    vantle::ASObject* group = call.NewObject();
    vantle::ASArray* selected = call.NewArray();
    if (group == nullptr || selected == nullptr)
        return group;
    Set(*group, "name", menuanswer::Text(kMilitarySupportName));
    Set(*group, "selected", ObjectValue(selected));
    const KillStreakMP& killStreaks = MultiplayerManager::GetKillStreaks();
    for (std::int32_t k = 0; k < killStreaks.GetKillStreakCount(); ++k) {
        const Structs::MPKillStreak* killStreak = preset.HasKillStreak(k) ? killStreaks.GetKillStreak(k) : nullptr;
        // The group indexes the array: one outside the three shows nowhere.
        if (killStreak == nullptr || killStreak->category < 0 || killStreak->category >= kKillStreakGroups)
            continue;
        vantle::ASObject* entry = call.NewObject();
        if (entry == nullptr)
            continue;
        Set(*entry, "id", menuanswer::Number(0));
        Set(*entry, "name", menuanswer::Text(killStreak->profileTitle));
        Set(*entry, "img", menuanswer::Text(Picture("support", killStreak->iconNumber)));
        selected->setAt(killStreak->category, ObjectValue(entry));
    }
    return group;
}

// An owned slot's entries without gaps: the weapons that have a record, the
// grenade when it has one, the perk group and the military-support group.
void FillOwnedSlot(const NativeCall& call, vantle::ASArray& entries, const ArmoryPreset& preset)
{
    std::int32_t k = 0;
    for (const std::int32_t weaponId : {preset.GetPrimaryWeapon(), preset.GetSecondaryWeapon()})
        if (const Structs::MPWeapon* weapon = ArmoryItems::GetLoadoutWeapon(weaponId))
            AddNamedPicture(call, entries, k, menuanswer::Localised(weapon->name),
                            Picture("weapon", weapon->weaponId));
    const GrenadeMP* grenades = ArmoryItems::GetGrenades();
    if (const Structs::MPGrenade* grenade = grenades != nullptr ? grenades->GetGrenade(preset.GetGrenade()) : nullptr)
        AddNamedPicture(call, entries, k, menuanswer::Localised(grenade->name), Picture("grenade", grenade->grenadeId));
    if (vantle::ASObject* perks = PerkGroup(call, preset))
        entries.setAt(k++, ObjectValue(perks));
    if (vantle::ASObject* support = MilitarySupportGroup(call, preset))
        entries.setAt(k++, ObjectValue(support));
}

} // namespace

void NativeGetPresetList(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* names = call.Object(0);
    vantle::ASObject* locked = call.Object(1);
    vantle::ASObject* itemIds = call.Object(2);
    Presets presets;
    if (!FindPresets("NativeGetPresetList", presets))
        return;
    const char* format = menuanswer::Localised(kSlotNameText);
    for (std::int32_t i = 0; i < presets.slots->GetArmoryPresetCount(); ++i) {
        const Structs::MPArmoryPreset* row = presets.slots->GetArmoryPreset(i);
        if (row == nullptr)
            continue;
        ArmoryItems::WriteTextAt(names, i, StringTable::FormatLocalised(kSlotNameText, format, {i + 1}).c_str());
        ArmoryItems::WriteNumberAt(itemIds, i, row->storeItemId);
        ArmoryItems::WriteNumberAt(locked, i, OwnsSlot(presets, i) ? 0 : 1);
    }
}

void NativeGetPresetInfos(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* target = call.Object(0);
    Presets presets;
    if (target == nullptr || !FindPresets("NativeGetPresetInfos", presets))
        return;
    vantle::ASArray* items = call.NewArray();
    if (items == nullptr)
        return;
    Set(*target, "items", ObjectValue(items));
    Set(*target, "currentlySelected", menuanswer::Number(presets.settings->GetCurrentPreset()));
    const std::int32_t credits = presets.profile->GetCredits();
    for (std::int32_t i = 0; i < presets.slots->GetArmoryPresetCount(); ++i) {
        vantle::ASArray* entries = call.NewArray();
        if (entries == nullptr)
            return;
        if (!OwnsSlot(presets, i)) {
            const Structs::MPArmoryPreset* row = presets.slots->GetArmoryPreset(i);
            if (vantle::ASObject* price = row != nullptr ? call.NewObject() : nullptr) {
                Set(*price, "isBought", menuanswer::Flag(false));
                FillStorePriceFields(price, row->storeItemId, credits);
                entries->setAt(0, ObjectValue(price));
            }
        } else if (i < presets.settings->GetPresetCount()) {
            // A slot the profile holds no preset for (a table grown since)
            // shows an empty list.
            FillOwnedSlot(call, *entries, *presets.settings->GetPreset(i));
        }
        items->setAt(i, ObjectValue(entries));
    }
}

void NativeGetPreset(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    ArmoryItems::Loadout loadout;
    if (!ArmoryItems::FindLoadout(call.Int(0), "NativeGetPreset", loadout))
        return;
    // A new object is made only where the call takes a result.
    vantle::ASObject* result = fn.result != nullptr ? call.NewObject() : nullptr;
    if (result == nullptr)
        return;
    call.ReturnObject(result);
    const ArmoryPreset& preset = *loadout.preset;
    ArmoryItems::SetNumber(*result, "PrimaryWeapon", preset.GetPrimaryWeapon());
    ArmoryItems::SetNumber(*result, "PrimaryWeaponAttach0", preset.GetPrimaryAttachment(0));
    ArmoryItems::SetNumber(*result, "PrimaryWeaponAttach1", preset.GetPrimaryAttachment(1));
    ArmoryItems::SetNumber(*result, "SecondaryWeapon", preset.GetSecondaryWeapon());
    ArmoryItems::SetNumber(*result, "SecondaryWeaponAttach0", preset.GetSecondaryAttachment(0));
    ArmoryItems::SetNumber(*result, "Grenade", preset.GetGrenade());
    ArmoryItems::SetNumber(*result, "Perk0", preset.GetPerkForCategory(0));
    ArmoryItems::SetNumber(*result, "Perk1", preset.GetPerkForCategory(1));
}

void NativeGetCurrentArmoryPreset(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    const MultiplayerGameSettings* multiplayer = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    call.ReturnNumber(multiplayer != nullptr ? multiplayer->GetCurrentPreset() : 0);
}

void NativeSetPreset(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t index = call.Int(0);
    Presets presets;
    if (index == -1 || !FindPresets("NativeSetPreset", presets))
        return;
    // The slot's ownership is not asked; the index must name a preset, as
    // the current one is read later without a bound.
    if (index < 0 || index >= presets.settings->GetPresetCount()) {
        AKLogger::Log(AKLP_MENU, 2, "NativeSetPreset: refused preset index %d", index);
        return;
    }
    presets.settings->SetCurrentPreset(index);
}

void NativeSetLoadout(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t index = call.Int(0);
    Presets presets;
    if (!FindPresets("NativeSetLoadout", presets) || !OwnsSlot(presets, index) || index == -1)
        return;
    if (index >= presets.settings->GetPresetCount()) {
        AKLogger::Log(AKLP_MENU, 2, "NativeSetLoadout: refused preset index %d", index);
        return;
    }
    presets.settings->SetCurrentPreset(index);
}
