// The rank table's experience walk: the highest rank whose threshold is
// reached, stopping at the first one above the experience.

#include <gtest/gtest.h>

#include <cstdint>

#include "profile/RanksMP.h"

namespace {

TEST(RanksMP, TheRankIsTheHighestWhoseThresholdIsReached)
{
    const RanksMP ranks({{10, 0}, {11, 100}, {12, 300}}, {{20, 1000}, {21, 2000}});
    EXPECT_EQ(3, ranks.GetRankCount());
    EXPECT_EQ(2, ranks.GetVeteranCount());
    struct Row
    {
        std::int32_t xp;
        std::int32_t rank;
    };
    for (const Row row : {Row{0, 1}, Row{99, 1}, Row{100, 2}, Row{299, 2}, Row{300, 3}, Row{1000000, 3}, Row{-5, 1}})
        EXPECT_EQ(row.rank, ranks.GetRankForXp(row.xp)) << row.xp;

    // A lower threshold after a higher one is never reached.
    const RanksMP falling({{0, 0}, {0, 500}, {0, 200}}, {});
    EXPECT_EQ(1, falling.GetRankForXp(300));
    // Every experience is rank 1 with no ranks at all.
    const RanksMP empty;
    EXPECT_EQ(0, empty.GetRankCount());
    EXPECT_EQ(1, empty.GetRankForXp(0));
    EXPECT_EQ(1, empty.GetRankForXp(5000));
}

} // namespace
