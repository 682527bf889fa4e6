// Writes the seed corpus of fuzz_array_ops: one seed per operation with its
// operands, sorts with every option bit and with a compare function that
// answers each way and pushes, pops and sorts again, and a longer mix.
#include "support/SeedFiles.h"

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    // Operation n on array 0 is the byte 2n; pushes of varied values first.
    const std::vector<std::uint8_t> fill = {0, 1, 8, 0, 4, 3, 0, 6, 7, 0, 2, 9, 0, 10, 11};
    std::vector<std::vector<std::uint8_t>> seeds;
    for (std::uint8_t op = 0; op < 17; ++op) {
        std::vector<std::uint8_t> seed = fill;
        seed.insert(seed.end(), {std::uint8_t(op * 2), 3, 2, 5, 0x41, 0x80, 0xC0});
        seeds.push_back(seed);
    }
    for (std::uint8_t options : {1, 2, 4, 8, 16, 18, 31}) {
        std::vector<std::uint8_t> seed = fill;
        seed.insert(seed.end(), {12, options, 16, options});
        seeds.push_back(seed);
    }
    std::vector<std::uint8_t> compare = fill;
    compare.insert(compare.end(), {14, 0, 0, 1, 2, 3, 0x21, 0x42, 0x63, 0x60, 2, 1, 0, 3});
    seeds.push_back(compare);
    std::vector<std::uint8_t> mix;
    for (int i = 0; i < 200; ++i)
        mix.push_back(std::uint8_t(i * 37 + 11));
    seeds.push_back(mix);

    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
