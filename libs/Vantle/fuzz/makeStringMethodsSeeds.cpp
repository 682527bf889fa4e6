// Writes the seed corpus of fuzz_string_methods: the texts of the String
// tests and the UTF-8 byte tables, each followed by the fuzzer's eight tail
// bytes (two positions, a count and the search text's cut).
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
    std::vector<const char*> texts = {"h\xC3\xA9llo", "a,b,,", "a.b.c", "\xC3\xA9\xC3\xA9\xC3\xA9", "abcdef",
        "1.5e3", "  42", "3000000000", "0x1A", "", "\xF0\x9F\x98\x80,x,\xF0\x9F\x98\x80"};
    for (const auto& c : vantle_test::utf8DecodeCases())
        texts.push_back(c.bytes);
    // Positions 1 and 4, a count of 2, and a one-byte search text from byte
    // 1 (length in bits 12 to 14 of the cut).
    const std::uint8_t tail[] = {1, 0, 4, 0, 2, 0, 1, 0x10};
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const char* text : texts) {
        std::vector<std::uint8_t> seed(text, text + std::strlen(text));
        seed.insert(seed.end(), tail, tail + sizeof tail);
        seeds.push_back(seed);
    }
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
