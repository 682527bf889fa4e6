#include "profile/RanksMP.h"

#include <utility>

RanksMP::RanksMP(std::vector<Structs::MPRank> ranks, std::vector<Structs::MPVeteran> veterans)
    : m_ranks(std::move(ranks)), m_veterans(std::move(veterans))
{
}

std::int32_t RanksMP::GetRankForXp(std::int32_t xp) const
{
    const std::int32_t count = GetRankCount();
    std::int32_t rank = 1;
    while (rank < count && m_ranks[static_cast<std::size_t>(rank)].xp <= xp)
        ++rank;
    return rank;
}
