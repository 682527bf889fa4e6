/*
 * Gives the armory's natives one place to find the loadout, judge an item and write script values.
 * The checks build on each other: GetState ranks an item as locked, owned or buyable, IsUsable
 * accepts only the owned state, and WriteItem turns the state into the list's columns. Tables,
 * store and strings are fetched from their singletons on each call and may be null, which the
 * helpers answer with null, 0 or a fallback text. The typed column writers all pass through
 * WriteAt.
 */
#include "menus/ArmoryItems.h"

#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "profile/WeaponMP.h"
#include "progression/ArmoryPreset.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <algorithm>

namespace {

// The armory's prices are in the credits the player earns.
constexpr std::int32_t kArmoryItemsCredits = 0;

} // namespace

bool ArmoryItems::FindLoadout(std::int32_t presetIndex, const char* native, Loadout& out)
{
    // Cleared first and filled only after the last check, so a failed call leaves both pointers
    // null, whatever the caller passed in.
    out = Loadout();
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    MultiplayerGameSettings* multiplayer = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    if (multiplayer == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "%s: no profile with loadouts", native);
        return false;
    }
    // The settings answer loadout 0 for any other index and make it the
    // current one: a movie's index is checked here first.
    if (presetIndex < -1 || presetIndex >= multiplayer->GetPresetCount()) {
        // With four loadouts, -1 to 3 pass and 4 is refused.
        AKLogger::Log(AKLP_MENU, 2, "%s: refused preset index %d", native, presetIndex);
        return false;
    }
    ArmoryPreset* preset = multiplayer->GetPreset(presetIndex);
    if (preset == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "%s: no loadout %d", native, presetIndex);
        return false;
    }
    out.profile = profile;
    out.preset = preset;
    return true;
}

// Null has two causes the caller cannot tell apart: no manager, or a manager whose table is not
// there. The other table getters work the same way.
const WeaponMP* ArmoryItems::GetWeapons()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_weapons : nullptr;
}

const GrenadeMP* ArmoryItems::GetGrenades()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_grenades : nullptr;
}

const AttachmentsMP* ArmoryItems::GetAttachments()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_attachments : nullptr;
}

const ArmoryPresetMP* ArmoryItems::GetPresetSlots()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_armoryPresets : nullptr;
}

const RanksMP* ArmoryItems::GetRanks()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_ranks : nullptr;
}

std::int32_t ArmoryItems::GetRankThreshold(std::int32_t rank)
{
    const RanksMP* ranks = GetRanks();
    // An empty table must leave before the clamp, because std::clamp is undefined when its upper
    // bound (0 here) is below its lower bound (1).
    if (ranks == nullptr || ranks->GetRankCount() == 0)
        return 0;
    // Ranks count from 1: in a table of 30, rank 0 reads as 1 and rank 35 as 30.
    return ranks->GetXpForRank(std::clamp(rank, 1, ranks->GetRankCount()));
}

std::int32_t ArmoryItems::GetRankTitleId(std::int32_t rank)
{
    const RanksMP* ranks = GetRanks();
    // The same guard as for the threshold; the 0 returned here is then used as a text id.
    if (ranks == nullptr || ranks->GetRankCount() == 0)
        return 0;
    return ranks->GetRankTitle(std::clamp(rank, 1, ranks->GetRankCount()));
}

const Structs::MPWeapon* ArmoryItems::GetLoadoutWeapon(std::int32_t weaponId)
{
    const WeaponMP* weapons = GetWeapons();
    // Leaves before the lookup, so an empty weapon slot does not produce the table's log line.
    if (weapons == nullptr || weaponId == -1)
        return nullptr;
    const std::int32_t index = weapons->GetWeaponIndex(weaponId);
    return index >= 0 ? weapons->GetWeapon(index) : nullptr;
}

// The result is both the basis of IsUsable and the number the movie receives in the state column,
// so the enum's values cannot be changed on this side alone. An owned item above the player's rank
// gives 2, not 0.
ArmoryItems::State ArmoryItems::GetState(const PlayerProfileBase& profile, std::int32_t unlockRank,
                                         std::int32_t storeItemId)
{
    if (!profile.HasReachedRank(unlockRank))
        return kLockedByRank;
    return profile.HasItem(static_cast<std::uint32_t>(storeItemId)) ? kOwned : kBuyable;
}

bool ArmoryItems::IsUsable(const PlayerProfileBase& profile, std::int32_t unlockRank, std::int32_t storeItemId)
{
    // A buyable item is not usable: reaching the rank is not enough without owning it.
    return GetState(profile, unlockRank, storeItemId) == kOwned;
}

const char* ArmoryItems::GetPriceText(std::int32_t storeItemId)
{
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    return store != nullptr ? store->GetDiscountedPriceText(storeItemId, kArmoryItemsCredits)
                            : LocalStoreMP::s_invalidProiceValue;
}

bool ArmoryItems::IsOnSale(std::int32_t storeItemId)
{
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    return store != nullptr && store->IsOnSale(storeItemId, kArmoryItemsCredits);
}

std::string ArmoryItems::GetLockText(std::int32_t unlockRank)
{
    // The id is passed along with its text, and the rank fills the text's one conversion.
    return StringTable::FormatLocalised(kLockTextId, GetString(kLockTextId), {unlockRank});
}

// Writes one row of an item list. Price and lock text are written in every state, empty where they
// do not apply, so a list object used again shows no stale text there.
void ArmoryItems::WriteItem(const Columns& columns, std::int32_t k, const PlayerProfileBase& profile,
                            std::int32_t unlockRank, std::int32_t storeItemId)
{
    const State state = GetState(profile, unlockRank, storeItemId);
    WriteNumberAt(columns.states, k, state);
    // The store's texts share one buffer: each is copied as it is written.
    WriteTextAt(columns.prices, k, state == kBuyable ? GetPriceText(storeItemId) : "");
    // The string GetLockText returns is a temporary that lives until the end of this full
    // statement, so its characters stay valid while WriteTextAt copies them.
    WriteTextAt(columns.lockTexts, k, state == kLockedByRank ? GetLockText(unlockRank).c_str() : "");
    // For the other states the element is not touched, so a value already at position k stays
    // there.
    if (state == kBuyable)
        WriteBoolAt(columns.onSale, k, IsOnSale(storeItemId));
}

// The single null test for columns: the number, text and flag writers rely on it and do not test
// the column themselves.
void ArmoryItems::WriteAt(vantle::ASObject* column, std::int32_t k, const vantle::ASValue& value)
{
    if (column != nullptr)
        column->setMemberByKey(vantle::ASValue(k), value);
}

// Takes a double because that is what the script value holds; every 32-bit integer passed here
// fits it exactly.
void ArmoryItems::WriteNumberAt(vantle::ASObject* column, std::int32_t k, double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    WriteAt(column, k, value);
}

void ArmoryItems::WriteTextAt(vantle::ASObject* column, std::int32_t k, const char* text)
{
    vantle::ASValue value;
    // A null text is written as an empty string, so the element exists either way.
    value.setString(text != nullptr ? text : "");
    WriteAt(column, k, value);
}

void ArmoryItems::WriteBoolAt(vantle::ASObject* column, std::int32_t k, bool flag)
{
    vantle::ASValue value;
    value.setBool(flag);
    WriteAt(column, k, value);
}

// Takes a reference, unlike the column writers, so the caller must have tested its object for null
// beforehand.
void ArmoryItems::SetNumber(vantle::ASObject& object, const char* name, double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    object.setMember(vantle::String(name), value);
}

void ArmoryItems::SetText(vantle::ASObject& object, const char* name, const char* text)
{
    vantle::ASValue value;
    value.setString(text != nullptr ? text : "");
    object.setMember(vantle::String(name), value);
}

// The result is never null, so callers pass it straight into formatting and script values. An id
// the table answers with null reads as empty text, just like a missing table.
const char* ArmoryItems::GetString(std::int32_t textId)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(textId) : nullptr;
    return text != nullptr ? text : "";
}
