// Writes filter lists of every kind, whole and cut short, as the seed
// corpus of fuzz_read_filters.
#include "support/FilterListBuilder.h"
#include "support/SeedFiles.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    using vantle_test::FilterListBuilder;
    const std::uint8_t color[4] = {0x11, 0x22, 0x33, 0x44};
    float matrix[20] = {};
    // Entries 0, 6, 12 and 18 become 1 and the other sixteen stay 0: in rows of five that is the
    // diagonal of a 4 by 5 matrix, which leaves colours as they are.
    for (int i = 0; i < 20; i += 6)
        matrix[i] = 1.0f;
    std::vector<vantle_test::Bytes> seeds = {
        FilterListBuilder().bytes(),
        FilterListBuilder().blur(4, 4, 1).bytes(),
        FilterListBuilder().dropShadow(color, 4, 4, 0.78, 4, 1, 0x80 | 1).glow(color, 6, 6, 2, 0x20 | 1).bytes(),
        FilterListBuilder().bevel().gradient(4, 3).gradient(7, 2).convolution(3, 3).colorMatrix(matrix).bytes(),
        FilterListBuilder().kind(9).blur(1, 2, 3).bytes(),
        FilterListBuilder().blur(2, 2, 1).bytes(5),
    };
    vantle_test::Bytes cut = FilterListBuilder().colorMatrix(matrix).glow(color, 1, 1, 1, 0).bytes();
    // Halving the bytes keeps the start as built, so the data runs out before the two filters are
    // complete.
    cut.resize(cut.size() / 2);
    seeds.push_back(cut);
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
