// Writes message inputs (each kind, plain, wide, broken and markup names,
// formats with matching and mismatched conversions) as the starting corpus
// of the message-text fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The length takes one byte, so a text may have at most 255 bytes. A longer one would be written
// whole behind a length that has wrapped.
void Field(Bytes& out, const std::string& text)
{
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Writes the value low byte first. The cast to unsigned keeps the bits of negative numbers, so -50
// becomes CE FF FF FF.
void Word(Bytes& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    std::string korean;
    // Each round adds one three-byte character, 42 bytes in all.
    for (int i = 0; i < 14; ++i)
        korean += "\xEA\xB0\x80";
    struct Seed
    {
        std::uint8_t kind;
        std::string first, second, format;
        std::int32_t a, b, c;
    };
    const Seed seeds[] = {
        {0, "Rook", "Wren", "", 1, 7, 0},
        {0, korean, "<b>&'\"", "", 3, -1, 0},
        {1, "abcdefghijklmnopqrs", "", "%s took the flag", -1, 0, 0},
        {2, "\xEA\xB0", "", "%s%s", 5, 0, 0},
        {3, "", "", "%s%d XP%s", 1, -50, 3},
        {4, "", "", "Win %s", 0, 0, 0},
        {5, "", "", "%d%%", 2, 3, 0},
        {6, "", "", "%n%x%99999s", 4, 0, 0},
    };
    bool ok = true;
    int index = 0;
    for (const Seed& seed : seeds) {
        // The braces make a vector holding the kind as its one byte, where parentheses would make
        // that many zero bytes. The three texts and three words must follow in this order.
        Bytes bytes{seed.kind};
        Field(bytes, seed.first);
        Field(bytes, seed.second);
        Field(bytes, seed.format);
        Word(bytes, seed.a);
        Word(bytes, seed.b);
        Word(bytes, seed.c);
        ok &= gametest::WriteSeedFile(folder, "message" + std::to_string(index++), bytes);
    }
    return ok ? 0 : 1;
}
