// Writes discovered servers and list commands as the starting corpus of the
// server rows fuzz target: a full page of named servers shown and paged,
// a name with markup and one that fills its whole field, a page far past
// the table, and joins of rows in and out of the table.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One server: a name of its own length, on a multiplayer map, then the
// rank, player count and maximum players, aim assist on, the next slot.
void Server(Bytes& out, const std::string& name, std::uint8_t map)
{
    out.insert(out.end(), {0, static_cast<std::uint8_t>(name.size())});
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), {0, map, 5, 0, 0, 0, 3, 0, 0, 0, 8, 0, 0, 0, 1, 200});
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    std::vector<Bytes> seeds;
    {
        Bytes seed = {12};
        for (int i = 0; i < 12; ++i)
            Server(seed, "server" + std::to_string(i), static_cast<std::uint8_t>(i % 9));
        seed.insert(seed.end(), {1, 0, 0, 0, 0, 2, 0, 2, 0, 0});
        seeds.push_back(seed);
    }
    {
        Bytes seed = {2};
        Server(seed, "<b>&amp;\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82", 6);
        seed.insert(seed.end(), {1, 0x40});
        seed.insert(seed.end(), 256, 'x');
        seed.insert(seed.end(), {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 200});
        seed.insert(seed.end(), {0, 0, 0, 0, 0});
        seeds.push_back(seed);
    }
    {
        Bytes seed = {3};
        for (int i = 0; i < 3; ++i)
            Server(seed, "s" + std::to_string(i), 1);
        seed.insert(seed.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0, 0x84, 12, 'b', 't', 'n', '_', 's', 'e', 'r', 'v', 'e',
                                 'r', '0', '3', 0x84, 2, '9', '9', 0x84, 1, '3', 5, 0});
        seeds.push_back(seed);
    }
    bool ok = true;
    int index = 0;
    for (const Bytes& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "servers" + std::to_string(index++), seed);
    return ok ? 0 : 1;
}
