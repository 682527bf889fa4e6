#pragma once

#include <cstdint>
#include <map>

// Stand-in for the multiplayer weapon table: the icon of a weapon kind (by
// its metatype) in the kill messages; -1 for a kind without a record. Set by
// tests.
class WeaponMP
{
public:
    static std::int32_t GetWeaponIcon(std::int32_t metatype)
    {
        auto found = s_icons.find(metatype);
        return found == s_icons.end() ? -1 : found->second;
    }
    static inline std::map<std::int32_t, std::int32_t> s_icons;
};
