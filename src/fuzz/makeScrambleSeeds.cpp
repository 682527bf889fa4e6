// Writes seed pairs and payloads (empty, one byte, a first byte that is a
// multiple of 60, the longest reliable payload) as the starting corpus of
// the scrambling fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

bool Write(const std::string& folder, const std::string& name, std::uint32_t seed1, std::uint32_t seed2,
           std::vector<std::uint8_t> payload)
{
    std::vector<std::uint8_t> input;
    for (std::uint32_t seed : {seed1, seed2})
        for (int shift = 0; shift < 32; shift += 8)
            input.push_back(static_cast<std::uint8_t>(seed >> shift));
    input.insert(input.end(), payload.begin(), payload.end());
    return gametest::WriteSeedFile(folder, name, input);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = Write(folder, "empty", 1700000000u, 3400000000u, {});
    ok &= Write(folder, "one", 0, 0, {0x42});
    ok &= Write(folder, "sixty", 12345, 24690, {120, 1, 2, 3, 4, 5});
    ok &= Write(folder, "longest", 0xFFFFFFFFu, 0x80000000u, std::vector<std::uint8_t>(1007, 0xA5));
    return ok ? 0 : 1;
}
