#pragma once

#include <cstdint>
#include <vector>

#include "progression/GameTable.h"
#include "progression/MPGrenade.h"

class RecordReader;

// The grenade kinds of the multiplayer loadouts. Their table order is not
// the file's: Init sorts them by unlock rank (equal ranks keep file order),
// so that the menus list them from the first unlocked; a grenade id (0 to 9)
// finds its index through the id map. The multiplayer manager keeps the one
// table of the run. A missing or damaged resource, or one with more kinds
// than there are grenade ids, leaves the table empty, with one log line.
class GrenadeMP
{
public:
    static constexpr std::int32_t kResource = 6337;
    static constexpr std::int32_t kGrenadeIds = 10;

    // Loads resource kResource.
    GrenadeMP();
    explicit GrenadeMP(RecordReader& in);

    // Sorts, builds the id map, then logs the records without category,
    // description, name, rank, title or with a count below 1. A grenade id
    // outside 0 to 9 is logged and left out of the map.
    void Init();

    std::int32_t GetGrenadeCount() const { return m_records.GetCount(); }
    static const char* GetName() { return "Grenades"; }
    // By table index (sorted order); null, logged, outside 0 to count - 1.
    const Structs::MPGrenade* GetGrenade(std::int32_t grenadeIndex) const;
    // The table index of a grenade id; -1 for an id no record has, and,
    // logged, for one outside 0 to 9.
    std::int32_t GetGrenadeIndex(std::int32_t grenadeId) const;
    // The record's count; 1 for an index without a record (logged).
    std::int32_t GetCount(std::int32_t grenadeIndex) const;

private:
    void RefuseOversized();
    void Validate() const;

    GameTable<Structs::MPGrenade> m_records;
    std::vector<const Structs::MPGrenade*> m_sorted;
    std::int32_t m_indexById[kGrenadeIds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
