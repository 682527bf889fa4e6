/*
 * Fills script arrays for the perk-class screens from the multiplayer perk table, one preset's
 * choices and that preset's profile. The class lists are written with the class number as array
 * index. The perks of one class are grouped by unlock rank: NextTier walks the ranks of the whole
 * table upwards, and SpecNativesOption builds the object of each matching perk. When a script
 * object cannot be created for an array element, the native returns early and the elements already
 * written stay.
 */
#include "menus/SpecNatives.h"

#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/NativeCall.h"
#include "menus/StorePriceFields.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "progression/ArmoryPreset.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <string>

namespace {

vantle::ASValue SpecNativesObjectValue(vantle::ASObject* object)
{
    vantle::ASValue value;
    value.setObject(object);
    return value;
}

// Whether the preset holds a perk of the class.
bool HoldsClass(const ArmoryPreset& preset, const PerkMP& perks, std::int32_t perkClass)
{
    for (std::int32_t i = 0; i < perks.GetPerkCount(); ++i) {
        // The perk index is also the preset's key, so only perks the preset holds are looked up; a
        // null record is passed over.
        const Structs::MPPerk* perk = preset.HasPerk(i) ? perks.GetPerk(i) : nullptr;
        if (perk != nullptr && perk->perkClass == perkClass)
            return true;
    }
    return false;
}

// The smallest unlock rank of the table above threshold; false for none.
bool NextTier(const PerkMP& perks, std::int32_t threshold, std::int32_t& tier)
{
    // tier is read only once found is set, so its incoming value does not affect the search. For
    // unlock ranks 1, 5, 3, 5 and a threshold of 1, the first 5 is taken, 3 replaces it, the last
    // 5 is not smaller, and the result is 3. With no rank above the threshold, tier is left as it
    // was.
    bool found = false;
    for (std::int32_t i = 0; i < perks.GetPerkCount(); ++i) {
        const Structs::MPPerk* perk = perks.GetPerk(i);
        if (perk != nullptr && perk->unlockRank > threshold && (!found || perk->unlockRank < tier)) {
            tier = perk->unlockRank;
            found = true;
        }
    }
    return found;
}

// One option of a tier: the perk with its texts, its store price block and
// whether the player may take it.
vantle::ASObject* SpecNativesOption(const NativeCall& call, const PerkMP& perks, std::int32_t index,
                         const PlayerProfileBase& profile, bool online)
{
    const Structs::MPPerk* perk = perks.GetPerk(index);
    // A null record and a failed object creation end the same way: nullptr, and the caller leaves
    // that option out.
    vantle::ASObject* entry = perk != nullptr ? call.NewObject() : nullptr;
    if (entry == nullptr)
        return nullptr;
    // The id is the perk's index in the table, the same number HasPerk and GetPerk take.
    menuanswer::Set(*entry, "id", menuanswer::Number(index));
    menuanswer::Set(*entry, "name", menuanswer::Text(menuanswer::Localised(perk->name)));
    menuanswer::Set(*entry, "desc", menuanswer::Text(menuanswer::Localised(perk->description)));
    // An icon number of 7 gives "perk_7_tga".
    menuanswer::Set(*entry, "image", menuanswer::Text("perk_" + std::to_string(perk->iconNumber) + "_tga"));
    menuanswer::Set(*entry, "category", menuanswer::Text("MP_PERK"));
    // Writes several members at once, among them the price text and whether the profile's credits
    // cover it.
    FillStorePriceFields(entry, perk->storeItemId, profile.GetCredits());
    menuanswer::Set(*entry, "isBought",
                    menuanswer::Flag(profile.HasItem(static_cast<std::uint32_t>(perk->storeItemId))));
    // Offline every perk is open from the first rank.
    menuanswer::Set(*entry, "unlocksAt", menuanswer::Number(online ? perk->unlockRank : 1));
    // Offline the left side is false, so the profile's rank is not asked and no perk is locked, in
    // step with the unlock rank of 1 reported above.
    menuanswer::Set(*entry, "isLocked", menuanswer::Flag(online && !profile.HasReachedRank(perk->unlockRank)));
    return entry;
}

} // namespace

void NativeGetSpecClass(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* array = call.Object(0);
    if (array == nullptr)
        return;
    const PerkMP& perks = MultiplayerManager::GetPerks();
    for (std::int32_t c = 0; c < perks.GetClassCount(); ++c) {
        vantle::ASObject* entry = call.NewObject();
        if (entry == nullptr)
            return;
        menuanswer::Set(*entry, "id", menuanswer::Number(c));
        menuanswer::Set(*entry, "name", menuanswer::Text(menuanswer::Localised(perks.GetPerkClassDescription(c))));
        menuanswer::Set(*entry, "img", menuanswer::Text("perkClass_" + std::to_string(c) + "_tga"));
        ArmoryItems::WriteAt(array, c, SpecNativesObjectValue(entry));
    }
}

void NativeGetSpecClassInfos(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* array = call.Object(1);
    ArmoryItems::Loadout loadout;
    // The loadout is looked up before the array is tested, so a bad preset index is still handled
    // by FindLoadout when the movie passed no array.
    if (!ArmoryItems::FindLoadout(call.Int(0), "NativeGetSpecClassInfos", loadout) || array == nullptr)
        return;
    const PerkMP& perks = MultiplayerManager::GetPerks();
    for (std::int32_t c = 0; c < perks.GetClassCount(); ++c) {
        vantle::ASObject* entry = call.NewObject();
        if (entry == nullptr)
            return;
        // One value serves both "name" and "desc", so the description is localised once per class.
        const vantle::ASValue text = menuanswer::Text(menuanswer::Localised(perks.GetPerkClassDescription(c)));
        menuanswer::Set(*entry, "id", menuanswer::Number(c));
        menuanswer::Set(*entry, "name", text);
        menuanswer::Set(*entry, "desc", text);
        menuanswer::Set(*entry, "selected", menuanswer::Flag(HoldsClass(*loadout.preset, perks, c)));
        ArmoryItems::WriteAt(array, c, SpecNativesObjectValue(entry));
    }
}

void NativeGetSpecInfos(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int32_t perkClass = call.Int(1);
    vantle::ASObject* array = call.Object(2);
    ArmoryItems::Loadout loadout;
    if (!ArmoryItems::FindLoadout(call.Int(0), "NativeGetSpecInfos", loadout) || array == nullptr)
        return;
    const Application* app = Application::s_instance;
    // Without an application the page is filled as if offline, with every perk open.
    const bool online = app != nullptr && app->IsOnlineMode();
    const PerkMP& perks = MultiplayerManager::GetPerks();
    // Every tier of the whole table gets an element, whatever the class:
    // the screens line the classes' columns up by rank.
    std::int32_t k = 0;
    // Starting at 1 leaves out perks that unlock at rank 1 or below. Unlock ranks 1, 4, 4, 9 give
    // two elements: rank 4 at index 0 and rank 9 at index 1.
    std::int32_t tier = 1;
    // tier is both the threshold and the result, which works because the threshold is passed by
    // value. Each round yields a strictly higher rank, so the loop ends after the highest one.
    while (NextTier(perks, tier, tier)) {
        // Written even when the class has no perk at this rank: the empty object keeps the index
        // in step with the other classes.
        vantle::ASObject* options = call.NewObject();
        if (options == nullptr)
            return;
        for (std::int32_t i = 0; i < perks.GetPerkCount(); ++i) {
            const Structs::MPPerk* perk = perks.GetPerk(i);
            if (perk == nullptr || perk->perkClass != perkClass || perk->unlockRank != tier)
                continue;
            // The member name carries the perk's category, so category 2 becomes "option2". Two
            // perks of the same class, rank and category would share a name, and the later one in
            // the table would replace the earlier.
            if (vantle::ASObject* option = SpecNativesOption(call, perks, i, *loadout.profile, online))
                menuanswer::Set(*options, ("option" + std::to_string(perk->category)).c_str(),
                                SpecNativesObjectValue(option));
            // Holds a category, not a perk index, so it matches the number in the option's name.
            // The member is absent when the preset holds none of these perks.
            if (loadout.preset->HasPerk(i))
                menuanswer::Set(*options, "selected", menuanswer::Number(perk->category));
        }
        ArmoryItems::WriteAt(array, k++, SpecNativesObjectValue(options));
    }
}

void NativeEquipPerk(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    // Logged for every call, whatever the index, so the line does not show that an index was out
    // of range.
    AKLogger::LogGeneral("Ivalid perk : %d", call.Int(0));
}
