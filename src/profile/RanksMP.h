#pragma once

#include <cstdint>
#include <vector>

namespace Structs {
// A rank: its title's localised string id and the experience at which it is
// reached.
struct MPRank
{
    std::int32_t title = 0;
    std::int32_t xp = 0;
};
// A veteran rank: its title and the experience that the veteran rank before
// it must reach to take it.
struct MPVeteran
{
    std::int32_t title = 0;
    std::int32_t xp = 0;
};
} // namespace Structs

// The multiplayer rank table: rank i + 1 is record i, veteran rank i + 1 is
// veteran record i. Thresholds are expected to rise with the rank; nothing
// checks it.
class RanksMP
{
public:
    RanksMP() = default;
    RanksMP(std::vector<Structs::MPRank> ranks, std::vector<Structs::MPVeteran> veterans);

    std::int32_t GetRankCount() const { return static_cast<std::int32_t>(m_ranks.size()); }
    std::int32_t GetVeteranCount() const { return static_cast<std::int32_t>(m_veterans.size()); }
    // The highest rank, from 1, whose threshold the experience reaches. The
    // walk stops at the first threshold above it, and rank 1's threshold is
    // never compared: any experience, negative too, is at least rank 1, and
    // so is every experience with an empty table.
    std::int32_t GetRankForXp(std::int32_t xp) const;

private:
    std::vector<Structs::MPRank> m_ranks;
    std::vector<Structs::MPVeteran> m_veterans;
};
