/*
 * Keeps one global generator whose eight words and carry determine the sequence; randomFloat also
 * draws from it, so both kinds of draw advance the same state.
 */
#include "vantle/core/random.h"

namespace vantle {

namespace {

struct Generator
{
    std::uint32_t q[8];
    std::uint32_t carry;
    std::uint32_t index;

    explicit Generator(std::uint32_t seed) { reseed(seed); }

    void reseed(std::uint32_t seed)
    {
        // The xorshift steps below would turn 0 into 0 for every word.
        if (seed == 0)
            seed = 12345;
        carry = 362436;
        // next() steps the index first, so the first draw uses q[0].
        index = 7;
        std::uint32_t j = seed;
        for (std::uint32_t& word : q) {
            j ^= j << 13;
            j ^= j >> 17;
            j ^= j << 5;
            word = j;
        }
    }

    std::uint32_t next()
    {
        index = (index + 1) & 7;
        std::uint64_t t = std::uint64_t(716514398) * q[index] + carry;
        carry = std::uint32_t(t >> 32);
        std::uint32_t low = std::uint32_t(t);
        std::uint32_t x = low + carry;
        // The sum wrapped past 32 bits; the lost carry is added back to both parts.
        if (x < carry) {
            ++x;
            ++carry;
        }
        q[index] = 0xFFFFFFFEu - x;
        return q[index];
    }
};

Generator s_generator(987654321);

} // namespace

void seedRandom(std::uint32_t seed)
{
    s_generator.reseed(seed);
}

std::uint32_t randomUInt()
{
    return s_generator.next();
}

float randomFloat()
{
    // 24 bits fit a float exactly, so the largest result is 16777215/16777216, below 1.
    return float(randomUInt() >> 8) * (1.0f / 16777216.0f);
}

} // namespace vantle
