#pragma once

#include <cstdint>
#include <vector>

#include "profile/MPWeapon.h"
#include "progression/GameTable.h"

class RecordReader;

// The weapons of the multiplayer loadouts, in file order (a record's index is
// its position in the resource), with the attachments each accepts and comes
// with (copied from its object record in the metatypes file) and a map from
// weapon id (0 to 24) to index. The multiplayer manager keeps the one table
// of the run. A missing or damaged resource, or one with more weapons than
// there are weapon ids, leaves the table empty, with one log line.
class WeaponMP
{
public:
    static constexpr std::int32_t kResource = 6351;
    static constexpr std::int32_t kWeaponIds = 25;

    // Loads resource kResource.
    WeaponMP();
    explicit WeaponMP(RecordReader& in);

    // Builds the per-index lists and the id map, then logs the records
    // without category, description, name, rank or title. A record whose id
    // is outside 0 to 24 is logged and keeps its place without lists, map
    // entry or record pointer; one whose object record is missing or cut
    // short gets no lists (one log line). A later record wins a shared id.
    void Init();

    std::int32_t GetWeaponCount() const { return m_records.GetCount(); }
    static const char* GetName() { return "Weapons"; }
    // Null, logged, outside 0 to count - 1 and for a record Init refused.
    const Structs::MPWeapon* GetWeapon(std::int32_t weaponIndex) const;
    // The index of a weapon id; -1 for an id no record has, and, logged, for
    // one outside 0 to 24.
    std::int32_t GetWeaponIndex(std::int32_t weaponId) const;
    // Whether the weapon is a primary one; true, logged, for a bad index.
    bool IsPrimary(std::int32_t weaponIndex) const;
    // Whether the weapon with this id accepts the attachment metatype; false
    // for an id without a weapon.
    bool AcceptsAttachment(std::int32_t attachmentMetatype, std::int32_t weaponId) const;
    // The attachment metatypes the weapon with this id comes with; empty for
    // none and for an id without a weapon.
    std::vector<std::int32_t> GetDefaultAttachments(std::int32_t weaponId) const;
    // The first weapon of the kind (in index order) whose cash price is 0 or
    // less (below 0: the store lists no price, so it counts as free); -1,
    // logged, when there is none.
    std::int32_t GetDefaultWeaponIndex(bool isPrimary) const;
    std::int32_t GetDefaultPrimaryWeaponIndex() const { return GetDefaultWeaponIndex(true); }
    std::int32_t GetDefaultSecondaryWeaponIndex() const { return GetDefaultWeaponIndex(false); }

private:
    void RefuseOversized();
    void Validate() const;

    GameTable<Structs::MPWeapon> m_records;
    // Per index: the record (null when refused) and its two lists.
    std::vector<const Structs::MPWeapon*> m_byIndex;
    std::vector<std::vector<std::int32_t>> m_allowed;
    std::vector<std::vector<std::int32_t>> m_defaults;
    std::int32_t m_indexById[kWeaponIds] = {};
};
