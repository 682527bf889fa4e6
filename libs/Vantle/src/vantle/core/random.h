#pragma once

#include <cstdint>

// The movie player's one random generator (a complementary multiply-with-carry
// generator with a lag of 8), shared by every player of the program.
namespace vantle {

// Restarts the sequence from a seed (0 counts as 12345). The program starts
// as if seeded with 987654321.
void seedRandom(std::uint32_t seed);
// The next 32-bit value.
std::uint32_t randomUInt();
// The next value as a float in [0, 1).
float randomFloat();

} // namespace vantle
