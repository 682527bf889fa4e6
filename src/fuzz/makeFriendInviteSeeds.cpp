// Writes the starting corpus of the friend invitation fuzz target: a flag
// byte (bit 0: no sender, bit 1: no invite id), the sender's length, the
// sender's bytes and the invite id's (a room id, none, a friend in other
// case, format and markup characters, bytes that are no UTF-8, a zero byte
// inside a text).

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

std::vector<std::uint8_t> Seed(std::uint8_t flags, const std::string& sender, const std::string& invite)
{
    std::vector<std::uint8_t> bytes{flags, static_cast<std::uint8_t>(sender.size())};
    bytes.insert(bytes.end(), sender.begin(), sender.end());
    bytes.insert(bytes.end(), invite.begin(), invite.end());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::vector<std::uint8_t>> seeds = {
        Seed(0, "orbnet:bo", "room-1"),
        Seed(0, "ORBNET:ZOE", ""),
        Seed(0, "orbnet:%s%n<b>&'\"", "%d|x"),
        Seed(0, "orbnet:\xC3\xA9\xFF\xFE", "\x80\x80"),
        Seed(0, std::string("orb\0net", 7), std::string("ro\0om", 5)),
        Seed(1, "", "room-2"),
        Seed(2, "orbnet:zoe", "ignored"),
        Seed(3, "", ""),
    };
    return gametest::WriteSeedFiles(folder, "invite", seeds) ? 0 : 1;
}
