#pragma once

#include <cstdint>
#include <map>

namespace Structs {
// A grenade record of the multiplayer data: the grenade type it stands for,
// how many a loadout carries, and its class.
struct MPGrenade
{
    std::int32_t typeIndex = 0;
    std::int32_t count = 1;
    std::int32_t grenadeClass = 0;
    // Its icon in the kill messages.
    std::int32_t icon = -1;
};
} // namespace Structs

// Stand-in for the multiplayer grenade table (set by tests): the index of a
// grenade object's metatype (-1 for none) and the record at an index (null,
// and a count of 1, for an index without a record).
class GrenadeMP
{
public:
    using Grenade = Structs::MPGrenade;
    static std::int32_t GetGrenadeIndex(std::int32_t metatype)
    {
        auto found = s_indices.find(metatype);
        return found != s_indices.end() ? found->second : -1;
    }
    static const Structs::MPGrenade* GetGrenade(std::int32_t id)
    {
        auto row = s_records.find(id);
        return row != s_records.end() ? &row->second : nullptr;
    }
    static std::int32_t GetGrenadeCount(std::int32_t id)
    {
        const Structs::MPGrenade* grenade = GetGrenade(id);
        return grenade ? grenade->count : 1;
    }
    static inline std::map<std::int32_t, std::int32_t> s_indices;
    static inline std::map<std::int32_t, Structs::MPGrenade> s_records;
};
