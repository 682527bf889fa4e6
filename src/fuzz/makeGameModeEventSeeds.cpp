// Writes short matches of game-mode traffic (a flag captured and returned,
// the bomb picked, planted and defused, zones entered and held, a VIP
// killed and replaced, killstreaks requested, a lottery result repeated) as
// the starting corpus of the game-mode events fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

// Players 0 to 5 are A0 to A2 and B0 to B2; the other object of a message
// indexes the players, then each team's flag and base, the hill flag and
// point, the bomb and its reference point, the two sites, the three zones,
// the sabotage device and the pick-up.
enum Other : std::uint8_t
{
    kA1 = 1,
    kB0 = 3,
    kSite0 = 14,
    kZone0 = 16,
    kDevice = 19,
};

std::vector<std::uint8_t> Match(std::uint8_t header, std::initializer_list<std::uint8_t> steps)
{
    std::vector<std::uint8_t> bytes{header};
    bytes.insert(bytes.end(), steps);
    return bytes;
}

constexpr std::uint8_t kServer = 0x10;
constexpr std::uint8_t kFrame = 0xc0;
constexpr std::uint8_t kKillStreak = 0x80;

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    struct Seed
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Seed seeds[] = {
        {"flag", Match(kServer | 2, {3, 1, 0, kFrame | 63, 0, 0, 9, 1, 0, 3, 1, 0, 29, 1, 0})},
        {"hill", Match(kServer | 3, {4, 3, 0, kFrame | 63, 0, 0, kFrame | 63, 0, 0, 10, 3, 0})},
        {"bomb", Match(kServer | 6, {27, 3, 0, 32, 3, kSite0, kFrame | 63, 0, 0, 31, 1, 0, kFrame | 63, 0, 0,
                                     8, 3, 0})},
        {"zones", Match(kServer | 4, {11, 1, kZone0, 11, 2, kZone0, kFrame | 63, 0, 0, 25, 1, kZone0,
                                      11, 3, kZone0 + 1, kFrame | 63, 0, 0})},
        {"zones_client", Match(9, {11, 1, kZone0 + 2, kFrame | 63, 0, 0, 11, 4, kZone0 + 2})},
        {"vip", Match(kServer | 7, {26, 1, 0, 13, 0x81, kB0, kFrame | 63, 0, 0, kFrame | 63, 0, 0, 14, 2, kA1})},
        {"sabotage", Match(kServer | 5, {30, 1, 0, 30, 1, kDevice})},
        {"killstreaks", Match(kServer | 1, {kKillStreak | 3, 1, 0, kKillStreak | 6, 0, 1, kKillStreak | 1, 0x81, 0})},
        {"lottery", Match(kServer | 1, {kKillStreak | 44, 0, 137, kKillStreak | 45, 0, 137, kKillStreak | 45, 0, 137})},
        {"placed_and_perks", Match(1, {33, 1, 0, 34, 2, 0, 35, 1, 0, 39, 4, 0})},
    };
    bool ok = true;
    for (const Seed& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, seed.name, seed.bytes);
    return ok ? 0 : 1;
}
