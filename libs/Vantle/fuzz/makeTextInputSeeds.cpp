// Writes the seed corpus of fuzz_text_input: fields with and without a
// limit, multiline and single-line, with a restrict string, and key
// sequences that move the caret, erase at both ends, press enter and type
// plain, wide and refused characters.
#include "moviebuilder/MovieBuilder.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <string>
#include <vector>

using vantle_test::Bytes;

namespace {

struct Key
{
    int keyCode;
    int charCode;
};

Bytes seed(int maxChars, int flags, const std::string& restrict, const std::vector<Key>& keys)
{
    Bytes out = {std::uint8_t(maxChars), std::uint8_t(flags), std::uint8_t(restrict.size())};
    out.insert(out.end(), restrict.begin(), restrict.end());
    for (const Key& key : keys) {
        out.push_back(std::uint8_t(key.keyCode));
        out.push_back(std::uint8_t(key.charCode));
        out.push_back(std::uint8_t(key.charCode >> 8));
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::vector<Bytes> seeds = {
        seed(0, 0, "", {{20, 'a'}, {20, 'b'}, {39, 0}, {54, 0}, {37, 0}, {81, 0}, {82, 0}, {54, 0}, {83, 0}}),
        seed(6, 1, "", {{20, 'x'}, {55, 0}, {20, 'y'}, {55, 0}, {20, 'z'}, {55, 0}, {20, 'w'}}),
        seed(0, 0, "0-9^5", {{20, '1'}, {20, 'a'}, {20, '5'}, {20, 0x4E2D}, {55, 0}}),
        seed(3, 2, "a-z", {{84, 0}, {20, 'q'}, {85, 0}, {81, 0}, {20, 0xFFFF}, {54, 0}, {20, 'r'}}),
    };
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
