#pragma once

#include <array>
#include <cstdint>
#include <map>

// Stand-in for the multiplayer perk table as level-script conditions and
// loadouts read it: two values per perk and its use count, set by tests; 0
// for a perk or column without one; the number of perks of the table.
class PerkMP
{
public:
    static std::int32_t GetPerkValue(std::int32_t perk, std::int32_t column)
    {
        auto row = s_values.find(perk);
        return row != s_values.end() && column >= 0 && column < 2 ? row->second[std::size_t(column)] : 0;
    }
    static std::int32_t GetPerkCount() { return s_perkCount; }
    // A perk's record as the HUD's perk button reads it: its icon (the
    // records tests set; null for a perk without one).
    struct Record
    {
        std::int32_t icon = 0;
    };
    static const Record* GetPerk(std::int32_t perk)
    {
        auto found = s_records.find(perk);
        return found != s_records.end() ? &found->second : nullptr;
    }
    static inline std::map<std::int32_t, Record> s_records;
    // The synchronisation id of the perk whose device has the metatype; -1
    // for none.
    static std::int32_t FindSyncIdByMetatype(std::int32_t metatype)
    {
        auto found = s_syncIds.find(metatype);
        return found != s_syncIds.end() ? found->second : -1;
    }
    static inline std::map<std::int32_t, std::int32_t> s_syncIds;
    static std::int32_t GetQuantity(std::int32_t perk)
    {
        auto row = s_quantities.find(perk);
        return row != s_quantities.end() ? row->second : 0;
    }
    static inline std::int32_t s_perkCount = 64;
    static inline std::map<std::int32_t, std::array<std::int32_t, 2>> s_values;
    static inline std::map<std::int32_t, std::int32_t> s_quantities;
};
