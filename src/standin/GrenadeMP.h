#pragma once

#include <cstdint>
#include <map>

namespace Structs {
// A grenade record of the multiplayer data: the grenade type it stands for
// and how many a loadout carries.
struct MPGrenade
{
    std::int32_t typeIndex = 0;
    std::int32_t count = 1;
};
} // namespace Structs

// Stand-in for the multiplayer grenade table (set by tests): null, and a
// count of 1, for an id without a record.
class GrenadeMP
{
public:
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
    static inline std::map<std::int32_t, Structs::MPGrenade> s_records;
};
