// The player's one random generator.
#include "vantle/core/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Each draw advances the one shared generator, so callers seed it first to get a known sequence.
std::vector<std::uint32_t> draw(int count)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(vantle::randomUInt());
    return out;
}

TEST(RandomTest, TheProgramSeedGivesAFixedSequence)
{
    // Worked out by hand from the recurrence: lag 8, multiplier 716514398,
    // carry 362436, the seed spread by three xor-shifts.
    vantle::seedRandom(987654321);
    EXPECT_EQ(draw(8), (std::vector<std::uint32_t>{3168642946u, 3180673740u, 3939981913u, 2132033537u, 3233235308u,
                           369474450u, 1306789115u, 3190790101u}));
}

TEST(RandomTest, SeedZeroCountsAsTwelveThousandThreeHundredFortyFive)
{
    vantle::seedRandom(0);
    const std::vector<std::uint32_t> zero = draw(64);
    vantle::seedRandom(12345);
    EXPECT_EQ(draw(64), zero);
    vantle::seedRandom(12346);
    EXPECT_NE(draw(64), zero);
}

TEST(RandomTest, TheFloatFormIsTheTop24BitsBelowOne)
{
    vantle::seedRandom(42);
    const std::vector<std::uint32_t> values = draw(1000);
    // Seeded again so that the floats are made from the same 1000 draws.
    vantle::seedRandom(42);
    for (std::uint32_t value : values) {
        const float f = vantle::randomFloat();
        // Exact comparison works because 24 bits fit a float without rounding. The largest draw,
        // 4294967295, gives 16777215 / 16777216, still below 1.
        EXPECT_EQ(f, float(value >> 8) / 16777216.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    // Leaves the shared generator at the seed of the first test.
    vantle::seedRandom(987654321);
}

} // namespace
