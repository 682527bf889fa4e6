// Writes the UTF-8 byte tables of the tests as the seed corpus of fuzz_utf8,
// one file per case: the two bytes the fuzzer takes for the substring's ends,
// then the case's bytes.
#include "support/SeedFiles.h"
#include "support/Utf8Cases.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    int index = 0;
    for (const auto& c : vantle_test::utf8DecodeCases()) {
        std::vector<std::uint8_t> seed = {1, 3};
        seed.insert(seed.end(), c.bytes, c.bytes + std::strlen(c.bytes));
        if (!vantle_test::writeSeedFile(argv[1], index++, seed.data(), seed.size()))
            return 1;
    }
    return 0;
}
