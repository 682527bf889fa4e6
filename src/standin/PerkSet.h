#pragma once

#include <cstdint>
#include <vector>

// Stand-in for a character's set of multiplayer perks: one flag per perk of
// the perk table, set by tests.
class PerkSet
{
public:
    explicit PerkSet(std::int32_t size = 0) : m_perks(size > 0 ? static_cast<std::size_t>(size) : 0) {}

    std::int32_t GetSize() const { return static_cast<std::int32_t>(m_perks.size()); }
    // False for a perk outside the set.
    bool HasPerk(std::int32_t perk) const { return perk >= 0 && perk < GetSize() && m_perks[std::size_t(perk)]; }
    // A perk outside the set is ignored.
    void Add(std::int32_t perk)
    {
        if (perk >= 0 && perk < GetSize())
            m_perks[std::size_t(perk)] = true;
    }

    void Clear() { m_perks.assign(m_perks.size(), false); }
    // Takes another set's perks (a loadout's).
    void Assign(const PerkSet& other) { m_perks = other.m_perks; }

private:
    std::vector<bool> m_perks;
};
