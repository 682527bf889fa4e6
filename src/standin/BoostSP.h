#pragma once

#include <cstdint>
#include <map>

// Stand-in for the single-player boosts as the shop reaches them: each boost
// names its store item (the boosts are what tests set; an unknown index has
// none).
class BoostSP
{
public:
    struct Boost
    {
        std::int32_t storeItem = -1;
    };
    static const Boost* GetBoost(std::int32_t index)
    {
        auto found = s_boosts.find(index);
        return found == s_boosts.end() ? nullptr : &found->second;
    }
    static inline std::map<std::int32_t, Boost> s_boosts;
};
