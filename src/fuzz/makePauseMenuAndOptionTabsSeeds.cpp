// Writes the starting corpus of the pause menu's and the option tabs' fuzz
// target: byte runs of several lengths from a fixed generator, and runs of
// one repeated byte, which the target's reader (it takes its choices from
// the end of the input) turns into long walks of one handler and one key.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    std::uint32_t state = 0x2545F491u;
    const auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    int index = 0;
    for (const std::size_t length : {16u, 64u, 256u, 1024u, 4096u}) {
        std::vector<std::uint8_t> bytes(length);
        for (std::uint8_t& byte : bytes)
            byte = next();
        if (!gametest::WriteSeedFile(folder, "mixed" + std::to_string(index++), bytes.data(), bytes.size(), -1))
            return 1;
    }
    for (const std::uint8_t fill : {0x00, 0x01, 0x40, 0x80, 0xFF}) {
        const std::vector<std::uint8_t> bytes(512, fill);
        if (!gametest::WriteSeedFile(folder, "walk" + std::to_string(fill), bytes.data(), bytes.size(), -1))
            return 1;
    }
    return 0;
}
