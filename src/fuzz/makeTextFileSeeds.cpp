// Writes log filter files (current, outdated, cut) and SubRip files (LF,
// CRLF, multi-line and overlapping cues) as the starting corpus of the
// filter and subtitle fuzz target.

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/SeedFile.h"
#include "support/SubtitleFixtures.h"

namespace {

// Version, 28 switches, level, little-endian.
std::string FilterFile(std::uint32_t version, std::int32_t level)
{
    std::string bytes(36, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(version >> (8 * i));
        bytes[32 + i] = static_cast<char>(static_cast<std::uint32_t>(level) >> (8 * i));
    }
    for (int i = 4; i < 32; i += 3)
        bytes[i] = 1;
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = gametest::WriteSeedFile(folder, "filters_v7", FilterFile(7, 2));
    ok &= gametest::WriteSeedFile(folder, "filters_v6", FilterFile(6, 3));
    ok &= gametest::WriteSeedFile(folder, "filters_cut", FilterFile(7, 1).substr(0, 17));
    ok &= gametest::WriteSeedFile(folder, "subtitles_lf", gametest::SubtitlesLF());
    ok &= gametest::WriteSeedFile(folder, "subtitles_crlf", gametest::SubtitlesCRLF());
    ok &= gametest::WriteSeedFile(folder, "subtitles_cut", gametest::SubtitlesLF().substr(0, 40));
    return ok ? 0 : 1;
}
