/*
 * Holds the weapon records and answers questions about them by index or by weapon id. A
 * constructor reads the records and empties a table that is too large; Init must follow, as it
 * builds the per-index lists and the id map. Questions by id go through the map to an index and
 * then to that index's list, so before Init they find no weapon.
 */
#include "profile/WeaponMP.h"

#include <algorithm>

#include "progression/LocalStoreMP.h"
#include "records/MetatypesFile.h"
#include "records/Weapon.h"

namespace {

// The values are copied because the lists outlive the local object record that Init reads them
// from. A null array gives an empty list whatever its count.
std::vector<std::int32_t> Words(const Structs::WordArray& array)
{
    std::vector<std::int32_t> words;
    for (std::int32_t i = 0; array.data != nullptr && i < array.count; ++i)
        words.push_back(array.data[i]);
    return words;
}

} // namespace

WeaponMP::WeaponMP()
{
    m_records.Load(kResource, "weapon table");
    RefuseOversized();
}

WeaponMP::WeaponMP(RecordReader& in)
{
    m_records.Read(in);
    RefuseOversized();
}

// The map is set to -1 here as well as in Init because its initial 0 is a valid index: without
// this, each id would lead to weapon 0 until Init runs.
void WeaponMP::RefuseOversized()
{
    // The lists are kept per weapon id, and the profile keeps no more weapons.
    std::fill(std::begin(m_indexById), std::end(m_indexById), -1);
    if (m_records.GetCount() <= kWeaponIds)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR: the weapon table (resource %d) holds %d weapons, more than %d: refused",
                  static_cast<int>(kResource), static_cast<int>(m_records.GetCount()), static_cast<int>(kWeaponIds));
    m_records.Clear();
}

void WeaponMP::Init()
{
    const auto count = static_cast<std::size_t>(m_records.GetCount());
    // All three lists get one slot per record, so an index from the map fits each of them. The
    // pointers stored here come from m_records, so reading that table again calls for a new Init.
    m_byIndex.assign(count, nullptr);
    m_allowed.assign(count, {});
    m_defaults.assign(count, {});
    std::fill(std::begin(m_indexById), std::end(m_indexById), -1);
    for (std::size_t i = 0; i < count; ++i) {
        const Structs::MPWeapon* record = m_records.Get(static_cast<std::int32_t>(i));
        if (record->weaponId < 0 || record->weaponId >= kWeaponIds) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "invalid weapon id %d", static_cast<int>(record->weaponId));
            // Skipping leaves the slot null and its lists empty, so later weapons keep their file
            // positions.
            continue;
        }
        m_byIndex[i] = record;
        Structs::Weapon weapon;
        if (MetatypesFile::ReadRecord(record->metatype, weapon)) {
            m_allowed[i] = Words(weapon.permittedAttachments);
            m_defaults[i] = Words(weapon.defaultAttachments);
        }
    }
    // Going upwards lets the later record overwrite: if indices 2 and 7 share id 4, the map gives
    // 7, while GetWeapon(2) still returns the earlier record. The null test also keeps refused ids
    // from indexing outside the map.
    for (std::size_t i = 0; i < count; ++i)
        if (m_byIndex[i] != nullptr)
            m_indexById[m_byIndex[i]->weaponId] = static_cast<std::int32_t>(i);
    Validate();
}

// Only logs; a record with gaps stays usable. It walks m_records, so records refused by Init are
// checked too.
void WeaponMP::Validate() const
{
    for (std::int32_t i = 0; i < m_records.GetCount(); ++i) {
        const Structs::MPWeapon* record = m_records.Get(i);
        const int at = static_cast<int>(i);
        if (record->category == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid category for weapon %i", at);
        if (record->description == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid description for weapon %i", at);
        if (record->name == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid name for weapon %i", at);
        if (record->unlockRank == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid unlockRank for weapon %i", at);
        if (record->profileTitle == nullptr || *record->profileTitle == '\0')
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid profileTitle for weapon %i", at);
    }
}

const Structs::MPWeapon* WeaponMP::GetWeapon(std::int32_t weaponIndex) const
{
    if (weaponIndex < 0 || static_cast<std::size_t>(weaponIndex) >= m_byIndex.size() ||
        m_byIndex[static_cast<std::size_t>(weaponIndex)] == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : WeaponMP::GetWeapon(int weaponIndex = %d). Invalid weaponIndex",
                      static_cast<int>(weaponIndex));
        return nullptr;
    }
    return m_byIndex[static_cast<std::size_t>(weaponIndex)];
}

std::int32_t WeaponMP::GetWeaponIndex(std::int32_t weaponId) const
{
    // The unsigned cast covers both bounds in one test: -1 becomes 4294967295, which is above 24.
    if (static_cast<std::uint32_t>(weaponId) >= static_cast<std::uint32_t>(kWeaponIds)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : WeaponMP::GetWeaponIndex(int weaponId = %d). Invalid weaponId",
                      static_cast<int>(weaponId));
        return -1;
    }
    return m_indexById[weaponId];
}

bool WeaponMP::IsPrimary(std::int32_t weaponIndex) const
{
    const Structs::MPWeapon* record = m_records.Checked(
        weaponIndex, AKLP_MULTIPLAYER, 3, "Error in : WeaponMP::IsPrimary(int weaponIndex = %d). Invalid weaponIndex");
    // Only the value 1 means primary. This reads m_records, so a record refused by Init still
    // answers here.
    return record == nullptr || record->isPrimary == 1;
}

bool WeaponMP::AcceptsAttachment(std::int32_t attachmentMetatype, std::int32_t weaponId) const
{
    const std::int32_t index = GetWeaponIndex(weaponId);
    if (index < 0)
        return false;
    const std::vector<std::int32_t>& allowed = m_allowed[static_cast<std::size_t>(index)];
    return std::find(allowed.begin(), allowed.end(), attachmentMetatype) != allowed.end();
}

std::vector<std::int32_t> WeaponMP::GetDefaultAttachments(std::int32_t weaponId) const
{
    const std::int32_t index = GetWeaponIndex(weaponId);
    return index < 0 ? std::vector<std::int32_t>() : m_defaults[static_cast<std::size_t>(index)];
}

std::int32_t WeaponMP::GetDefaultWeaponIndex(bool isPrimary) const
{
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    for (std::size_t i = 0; i < m_byIndex.size(); ++i) {
        // A refused record has no id, so no loadout can hold it.
        const Structs::MPWeapon* record = m_byIndex[i];
        if (record == nullptr || (record->isPrimary == 1) != isPrimary)
            continue;
        // Without a store the price is -1, so the first weapon of the kind is chosen. With prices
        // 500, 0 and -1 for three weapons of the kind, the second is returned.
        const std::int32_t price = store != nullptr ? store->GetDiscountedPrice(record->storeItemId, 0) : -1;
        if (price <= 0)
            return static_cast<std::int32_t>(i);
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 3,
                  "Error in : WeaponMP::GetDefaultWeaponIndex(bool isPrimary = %s). Default weaponIdx not found",
                  isPrimary ? "true" : "false");
    return -1;
}
