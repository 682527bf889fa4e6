// Writes the starting corpus of the shell's outside-data fuzz target: an
// asset (a links list, a failed fetch, an empty one), alert texts with bars,
// lottery times with frame times, and screen sizes (a zero height among
// them).

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words, std::vector<std::uint8_t> tail = {})
{
    std::vector<std::uint8_t> bytes;
    for (const std::int32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> shift));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

bool Write(const std::string& folder, const std::string& name, int reader, const std::string& text)
{
    return gametest::WriteSeedFile(folder, name, text.data(), text.size(), reader);
}

bool Write(const std::string& folder, const std::string& name, int reader, const std::vector<std::uint8_t>& bytes)
{
    return gametest::WriteSeedFile(folder, name, bytes.data(), bytes.size(), reader);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = Write(folder, "asset_links", 0, std::string("[{\"url\":\"https://example.com/support\"}]"));
    ok &= Write(folder, "asset_failed", 0, std::string("\xEE" "error"));
    ok &= Write(folder, "asset_empty", 0, std::string());
    ok &= Write(folder, "alert_bars", 1, std::string("Connection|lost||try again|"));
    ok &= Write(folder, "alert_long", 1, std::string(3000, '|') + std::string(3000, 'a'));
    ok &= Write(folder, "lottery_hour", 2, Words({3726}, std::vector<std::uint8_t>(64, 99)));
    ok &= Write(folder, "lottery_huge", 2, Words({0x7FFFFFFF}, {1, 2, 3}));
    ok &= Write(folder, "lottery_negative", 2, Words({-5}, {16}));
    ok &= Write(folder, "ratio_standard", 3, Words({1024, 768}));
    ok &= Write(folder, "ratio_zero", 3, Words({1280, 0}));
    return ok ? 0 : 1;
}
