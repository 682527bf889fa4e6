#pragma once

#include <cstdint>

// Stand-in for the single-player armour upgrades: the profile item id of an
// upgrade (tests may set the offset); -1 for an upgrade outside 0 to 15.
class ArmorUpgradeSP
{
public:
    static constexpr std::int32_t kCount = 16;
    static inline std::int32_t s_firstItem = 1000;

    static std::int32_t GetArmorUpgrade(std::int32_t upgrade)
    {
        return upgrade >= 0 && upgrade < kCount ? s_firstItem + upgrade : -1;
    }
};
