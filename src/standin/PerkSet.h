#pragma once

#include <cstdint>

// Stand-in for a character's set of multiplayer perks: one bit per perk,
// set by tests.
class PerkSet
{
public:
    static constexpr std::int32_t kSize = 64;

    // False for a perk outside the set.
    bool HasPerk(std::int32_t perk) const { return perk >= 0 && perk < kSize && (m_bits >> perk & 1u) != 0; }
    void Add(std::int32_t perk)
    {
        if (perk >= 0 && perk < kSize)
            m_bits |= std::uint64_t{1} << perk;
    }

private:
    std::uint64_t m_bits = 0;
};
