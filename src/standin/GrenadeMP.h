#pragma once

#include <cstdint>
#include <map>
#include <vector>

// Stand-in for the multiplayer grenade table: the index of a grenade object's
// metatype (-1 for none) and the record at an index (its class), both set by
// tests; null for an index without a record.
class GrenadeMP
{
public:
    struct Grenade
    {
        std::int32_t grenadeClass = 0;
    };
    static std::int32_t GetGrenadeIndex(std::int32_t metatype)
    {
        auto found = s_indices.find(metatype);
        return found != s_indices.end() ? found->second : -1;
    }
    static const Grenade* GetGrenade(std::int32_t index)
    {
        return index >= 0 && index < static_cast<std::int32_t>(s_records.size()) ? &s_records[std::size_t(index)]
                                                                                 : nullptr;
    }
    static inline std::map<std::int32_t, std::int32_t> s_indices;
    static inline std::vector<Grenade> s_records;
};
