/*
 * Converts a loadout between its in-memory form (weapon ids, table indexes, a killstreak bit mask)
 * and JSON that names items by title, and repairs it against a profile. Weapons, grenades and
 * attachments come from manager tables that may be null, while perks and killstreaks come by
 * reference. Deserialize matches titles to records but checks neither rank nor ownership; Validate
 * does that, and takes the primary weapon first because replacing it also clears the secondary
 * attachments.
 */
#include "progression/ArmoryPreset.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "profile/PerkMP.h"
#include "profile/WeaponMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/JsonFields.h"
#include "progression/GrenadeMP.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "profile/PlayerProfileBase.h"

namespace {

using webmoor::Json::Value;

// Width of the m_killStreaks mask; of a longer table, only the first 32 records can be held, saved
// or loaded.
constexpr std::int32_t kKillStreakBits = 32;

// Null when the manager or its table is not there, so callers test the result before using it.
const WeaponMP* ArmoryPresetWeapons()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_weapons : nullptr;
}

const GrenadeMP* ArmoryPresetGrenades()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_grenades : nullptr;
}

const AttachmentsMP* ArmoryPresetAttachments()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_attachments : nullptr;
}

// The weapon record of a weapon id; null for -1 and ids no record has.
const Structs::MPWeapon* WeaponById(std::int32_t weaponId)
{
    const WeaponMP* weapons = ArmoryPresetWeapons();
    if (weapons == nullptr || weaponId < 0 || weaponId >= ArmoryPreset::kWeaponIds)
        return nullptr;
    // A weapon id is not a table position, so it is translated before the record can be fetched.
    const std::int32_t index = weapons->GetWeaponIndex(weaponId);
    return index >= 0 ? weapons->GetWeapon(index) : nullptr;
}

const char* ArmoryPresetTitle(const char* title) { return title != nullptr ? title : ""; }

// A JSON string's bytes; empty for anything else.
std::string_view ArmoryPresetTextOf(const Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    // The view does not own the bytes, so it is valid only while the JSON value lives unchanged.
    if (!value.isString() || !value.getString(&begin, &end) || begin == nullptr)
        return {};
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Whether a record's title is the text; an empty text names no record.
bool Named(const char* title, std::string_view text) { return !text.empty() && title != nullptr && text == title; }

bool AllEmpty(const std::int32_t* slots)
{
    return std::all_of(slots, slots + ArmoryPreset::kAttachmentSlots, [](std::int32_t slot) { return slot == -1; });
}

void EmptySlots(std::int32_t* slots) { std::fill(slots, slots + ArmoryPreset::kAttachmentSlots, -1); }

// One unsigned comparison covers both ends: -1 becomes 4294967295 and fails just as 6 does.
bool SlotOk(std::int32_t slot) { return static_cast<std::uint32_t>(slot) < ArmoryPreset::kAttachmentSlots; }

void LogNotFree(const char* format, const char* title)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 4, format, ArmoryPresetTitle(title));
}

// The loadout's titles of one slot array.
void WriteAttachments(Value& object, const char* name, const std::int32_t* slots)
{
    Value list = webmoor::GetJsonMember(object, name);
    // An array already there is emptied and reused; anything else becomes a null value, which the
    // first append turns into an array. With no filled slot that null is stored, and reading it
    // leaves the slots unchanged.
    if (list.isArray())
        list.clear();
    else
        list = Value();
    const AttachmentsMP* attachments = ArmoryPresetAttachments();
    for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot) {
        // Empty slots write nothing, so the titles close up: slots 4, -1, 7 give two titles, which
        // are read back into slots 0 and 1.
        if (slots[slot] < 0)
            continue;
        const Structs::MPAttachment* record = attachments != nullptr ? attachments->GetMetatype(slots[slot]) : nullptr;
        // An index without a record appends an empty title, which holds the position for the
        // titles after it.
        list.append(record != nullptr ? ArmoryPresetTitle(record->profileTitle) : "");
    }
    object[name] = list;
}

} // namespace

// The perk set is built with the perk table's count, so that table must be ready before a loadout
// is made. The slot arrays have no initialiser in the class and are filled here.
ArmoryPreset::ArmoryPreset() : m_perks(MultiplayerManager::GetPerks().GetPerkCount())
{
    EmptySlots(m_primaryAttachments);
    EmptySlots(m_secondaryAttachments);
    if (const WeaponMP* weapons = ArmoryPresetWeapons()) {
        const Structs::MPWeapon* primary = weapons->GetWeapon(weapons->GetDefaultPrimaryWeaponIndex());
        const Structs::MPWeapon* secondary = weapons->GetWeapon(weapons->GetDefaultSecondaryWeaponIndex());
        // The table gives default weapons as indexes, but the loadout keeps ids.
        m_primaryWeapon = primary != nullptr ? primary->weaponId : -1;
        m_secondaryWeapon = secondary != nullptr ? secondary->weaponId : -1;
    }
}

// The unsigned cast refuses -1 too, so a weapon cannot be cleared through here; a refused id
// leaves the old one.
void ArmoryPreset::SetPrimaryWeapon(std::int32_t weaponId)
{
    if (static_cast<std::uint32_t>(weaponId) < kWeaponIds)
        m_primaryWeapon = weaponId;
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot set primary weapon : invalid weapon id (%d)", weaponId);
}

void ArmoryPreset::SetSecondaryWeapon(std::int32_t weaponId)
{
    if (static_cast<std::uint32_t>(weaponId) < kWeaponIds)
        m_secondaryWeapon = weaponId;
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot set secondary weapon : invalid weapon id (%d)", weaponId);
}

std::int32_t ArmoryPreset::GetPrimaryAttachment(std::int32_t slot) const
{
    if (SlotOk(slot))
        return m_primaryAttachments[slot];
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot get primary attachment: invalid index (%d)", slot);
    return -1;
}

std::int32_t ArmoryPreset::GetSecondaryAttachment(std::int32_t slot) const
{
    if (SlotOk(slot))
        return m_secondaryAttachments[slot];
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot get secondary attachment: invalid index (%d)", slot);
    return -1;
}

// Only the slot is checked; the attachment index is stored as given.
void ArmoryPreset::SetPrimaryAttachment(std::int32_t slot, std::int32_t attachmentIndex)
{
    if (SlotOk(slot))
        m_primaryAttachments[slot] = attachmentIndex;
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot set primary attachment: invalid index (%d)", slot);
}

void ArmoryPreset::SetSecondaryAttachment(std::int32_t slot, std::int32_t attachmentIndex)
{
    if (SlotOk(slot))
        m_secondaryAttachments[slot] = attachmentIndex;
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot set secondary attachment: invalid index (%d)", slot);
}

bool ArmoryPreset::HasKillStreak(std::int32_t index) const
{
    // With killstreaks 1 and 3 held the mask is 10: index 3 gives 10 >> 3 = 1, index 2 gives 2 & 1
    // = 0.
    return index >= 0 && index < kKillStreakBits && (m_killStreaks >> index & 1u) != 0;
}

void ArmoryPreset::AddKillStreak(std::int32_t index)
{
    // The range is tested first because shifting a 32-bit value by a negative amount or by 32 or
    // more is undefined.
    if (index >= 0 && index < kKillStreakBits)
        m_killStreaks |= 1u << index;
}

std::int32_t ArmoryPreset::GetPerkForCategory(std::int32_t category) const
{
    const PerkMP& perks = MultiplayerManager::GetPerks();
    if (category < 0 || category >= perks.GetCategoryCount()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot get perk for category: invalid category (%d)", category);
        return -1;
    }
    // A perk is returned only if its record is non-null, and Validate relies on that.
    for (std::int32_t perk = 0; perk < perks.GetPerkCount(); ++perk) {
        const Structs::MPPerk* record = perks.GetPerk(perk);
        if (record != nullptr && record->category == category && m_perks.HasPerk(perk))
            return perk;
    }
    return -1;
}

// Weapons, attachments, the grenade and killstreaks are saved as titles, so the saved form does
// not depend on table order. A weapon or grenade without a record becomes an empty title, which
// Deserialize matches to nothing.
void ArmoryPreset::Serialize(Value& object) const
{
    if (!object.isObject())
        object = Value(webmoor::Json::objectValue);
    const Structs::MPWeapon* primary = WeaponById(m_primaryWeapon);
    const Structs::MPWeapon* secondary = WeaponById(m_secondaryWeapon);
    object["PrimaryWeapon"] = primary != nullptr ? ArmoryPresetTitle(primary->profileTitle) : "";
    object["SecondaryWeapon"] = secondary != nullptr ? ArmoryPresetTitle(secondary->profileTitle) : "";
    const GrenadeMP* grenades = ArmoryPresetGrenades();
    // SetGrenade stores any number, so the range is tested before the table is asked.
    const Structs::MPGrenade* grenade =
        grenades != nullptr && m_grenade >= 0 && m_grenade < grenades->GetGrenadeCount()
            ? grenades->GetGrenade(m_grenade)
            : nullptr;
    object["GrenadeId"] = grenade != nullptr ? ArmoryPresetTitle(grenade->profileTitle) : "";

    Value perks = webmoor::GetJsonMember(object, "Perks");
    m_perks.Serialize(perks);
    object["Perks"] = perks;
    WriteAttachments(object, "PrimaryAttachments", m_primaryAttachments);
    WriteAttachments(object, "SecondaryAttachments", m_secondaryAttachments);

    // Stays a null value when no killstreak is held, which Deserialize reads as none.
    Value streaks;
    const KillStreakMP& table = MultiplayerManager::GetKillStreaks();
    const std::int32_t count = std::min(table.GetKillStreakCount(), kKillStreakBits);
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::MPKillStreak* record = table.GetKillStreak(i);
        if (HasKillStreak(i) && record != nullptr)
            streaks.append(ArmoryPresetTitle(record->profileTitle));
    }
    object["KillStreaks"] = streaks;
}

void ArmoryPreset::Deserialize(const Value& object)
{
    const Value& primary = JsonMemberRef(object, "PrimaryWeapon");
    const Value& secondary = JsonMemberRef(object, "SecondaryWeapon");
    // One pass serves both weapons. It does not stop at a match, so if several records share a
    // title the last one decides.
    if (const WeaponMP* weapons = ArmoryPresetWeapons()) {
        for (std::int32_t i = 0; i < weapons->GetWeaponCount(); ++i) {
            const Structs::MPWeapon* record = weapons->GetWeapon(i);
            if (record == nullptr)
                continue;
            if (Named(record->profileTitle, ArmoryPresetTextOf(primary)))
                m_primaryWeapon = record->weaponId;
            if (Named(record->profileTitle, ArmoryPresetTextOf(secondary)))
                m_secondaryWeapon = record->weaponId;
        }
    }
    const Value& grenade = JsonMemberRef(object, "GrenadeId");
    if (const GrenadeMP* grenades = ArmoryPresetGrenades()) {
        for (std::int32_t i = 0; i < grenades->GetGrenadeCount(); ++i) {
            const Structs::MPGrenade* record = grenades->GetGrenade(i);
            if (record != nullptr && Named(record->profileTitle, ArmoryPresetTextOf(grenade)))
                m_grenade = i;
        }
    }
    m_perks.Deserialize(JsonMemberRef(object, "Perks"));
    DeSerializeAttachments(JsonMemberRef(object, "PrimaryAttachments"), m_primaryAttachments);
    DeSerializeAttachments(JsonMemberRef(object, "SecondaryAttachments"), m_secondaryAttachments);

    // Cleared before the array test, so an absent list means no killstreaks rather than the old
    // ones.
    m_killStreaks = 0;
    const Value& streaks = JsonMemberRef(object, "KillStreaks");
    if (!streaks.isArray())
        return;
    const KillStreakMP& table = MultiplayerManager::GetKillStreaks();
    const std::int32_t count = std::min(table.GetKillStreakCount(), kKillStreakBits);
    for (webmoor::Json::ArrayIndex e = 0; e < streaks.size(); ++e) {
        for (std::int32_t i = 0; i < count; ++i) {
            const Structs::MPKillStreak* record = table.GetKillStreak(i);
            if (record != nullptr && Named(record->profileTitle, ArmoryPresetTextOf(streaks[e])))
                AddKillStreak(i);
        }
    }
}

// An element's position is its slot. An unknown title leaves that slot with its former value, and
// slots past the array's end are untouched too.
void ArmoryPreset::DeSerializeAttachments(const Value& array, std::int32_t* slots)
{
    const AttachmentsMP* attachments = ArmoryPresetAttachments();
    if (!array.isArray() || attachments == nullptr)
        return;
    const std::int32_t count = attachments->GetMetatypeCount();
    for (webmoor::Json::ArrayIndex n = 0; n < array.size(); ++n) {
        const std::string_view text = ArmoryPresetTextOf(array[n]);
        bool known = false;
        for (std::int32_t k = 0; k < count; ++k) {
            const Structs::MPAttachment* record = attachments->GetMetatype(k);
            if (record == nullptr || !Named(record->profileTitle, text))
                continue;
            known = true;
            if (n < kAttachmentSlots)
                slots[n] = k;
        }
        // Only a recognised title past the last slot ends the reading: seven known titles fill
        // slots 0 to 5 and log at the seventh, while an unknown seventh is passed over silently.
        if (known && n >= kAttachmentSlots) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "DeSerializeAttachments : too much attachments");
            return;
        }
    }
}

void ArmoryPreset::FillDefaultAttachments(std::int32_t weaponId, std::int32_t* slots, const PlayerProfileBase* profile)
{
    const WeaponMP* weapons = ArmoryPresetWeapons();
    const AttachmentsMP* attachments = ArmoryPresetAttachments();
    if (weapons == nullptr || weaponId < 0)
        return;
    // The defaults are metatypes while slots hold table indexes, so GetIndex translates them, and
    // an unknown one gives -1, an empty slot. Two defaults fill slots 0 and 1 and leave 2 to 5 as
    // they were; defaults beyond six are dropped.
    const std::vector<std::int32_t> defaults = weapons->GetDefaultAttachments(weaponId);
    const std::size_t count = std::min<std::size_t>(defaults.size(), kAttachmentSlots);
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t index = attachments != nullptr ? attachments->GetIndex(defaults[k]) : -1;
        slots[k] = index;
        const Structs::MPAttachment* record =
            profile != nullptr && index >= 0 ? attachments->GetMetatype(index) : nullptr;
        if (record != nullptr && !profile->HasItem(record->storeItemId))
            LogNotFree("ERROR, default attachments %s must be FREE !", record->profileTitle);
    }
}

void ArmoryPreset::TakeDefaultWeapon(bool primary, std::int32_t& weapon, std::int32_t* slots,
                                     const PlayerProfileBase* profile)
{
    const WeaponMP* weapons = ArmoryPresetWeapons();
    const std::int32_t index =
        weapons == nullptr ? -1
                           : (primary ? weapons->GetDefaultPrimaryWeaponIndex() : weapons->GetDefaultSecondaryWeaponIndex());
    const Structs::MPWeapon* record = index >= 0 ? weapons->GetWeapon(index) : nullptr;
    // Stored before the fill, which goes by this id; with no default record it is -1 and the fill
    // returns at once. A default the profile does not own is logged but still taken.
    weapon = record != nullptr ? record->weaponId : -1;
    FillDefaultAttachments(weapon, slots, profile);
    if (record != nullptr && profile != nullptr && !profile->HasItem(record->storeItemId))
        LogNotFree("ERROR, default weapon %s must be FREE !", record->profileTitle);
}

void ArmoryPreset::Validate(const PlayerProfileBase* profile)
{
    // Whether the profile may use a record: rank reached and item owned.
    const auto usable = [profile](const auto* record) {
        // Serves weapon and grenade records alike, as both have these two fields. The null tests
        // come first so that nothing null is dereferenced.
        return profile != nullptr && record != nullptr && profile->HasReachedRank(record->unlockRank) &&
               profile->HasItem(record->storeItemId);
    };

    // Empty slots make the next test fail, so a missing weapon leads to the default one. A usable
    // primary with no attachments at all is replaced too.
    if (m_primaryWeapon == -1 || profile == nullptr)
        EmptySlots(m_primaryAttachments);
    const bool primaryKept = profile != nullptr && !AllEmpty(m_primaryAttachments) &&
                             usable(WeaponById(m_primaryWeapon));
    if (!primaryKept)
        TakeDefaultWeapon(true, m_primaryWeapon, m_primaryAttachments, profile);

    const WeaponMP* weapons = ArmoryPresetWeapons();
    // A secondary weapon that has no default attachments may keep empty slots; one that has them,
    // or no weapon at all, may not.
    const bool hasDefaults = m_secondaryWeapon == -1 ||
                             (weapons != nullptr && !weapons->GetDefaultAttachments(m_secondaryWeapon).empty());
    // After a replaced primary, a secondary weapon with default attachments now has empty slots
    // and gives way to the default weapon, while one without any is kept if usable.
    if (profile == nullptr || !primaryKept || m_secondaryWeapon == -1)
        EmptySlots(m_secondaryAttachments);
    const bool needDefaults = hasDefaults && AllEmpty(m_secondaryAttachments);
    if (profile == nullptr || needDefaults || !usable(WeaponById(m_secondaryWeapon)))
        TakeDefaultWeapon(false, m_secondaryWeapon, m_secondaryAttachments, profile);

    const GrenadeMP* grenades = ArmoryPresetGrenades();
    // A missing table counts as zero grenades, so any index fails the range test below before the
    // pointer is used.
    const std::int32_t grenadeCount = grenades != nullptr ? grenades->GetGrenadeCount() : 0;
    if (profile == nullptr) {
        m_grenade = 0;
    } else if (m_grenade < 0 || m_grenade >= grenadeCount || !usable(grenades->GetGrenade(m_grenade))) {
        m_grenade = 0;
        const Structs::MPGrenade* first = grenadeCount > 0 ? grenades->GetGrenade(0) : nullptr;
        if (first != nullptr && !profile->HasItem(first->storeItemId))
            LogNotFree("ERROR, default greanade %s must be FREE !", first->profileTitle);
    }

    const PerkMP& perks = MultiplayerManager::GetPerks();
    // Looks at one perk per category, the first held. With a profile, an unreached rank removes
    // the perk, while an unowned item is only logged.
    for (std::int32_t category = 0; category < perks.GetCategoryCount(); ++category) {
        const std::int32_t perk = GetPerkForCategory(category);
        if (perk == -1)
            continue;
        const Structs::MPPerk* record = perks.GetPerk(perk);
        if (profile == nullptr) {
            RemovePerk(perk);
            continue;
        }
        if (!profile->HasReachedRank(record->unlockRank))
            RemovePerk(perk);
        if (!profile->HasItem(record->storeItemId))
            LogNotFree("ERROR, default perk %s must be FREE !", record->profileTitle);
    }
}
