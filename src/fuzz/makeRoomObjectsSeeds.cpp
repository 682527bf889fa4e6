// Writes rooms in the room-objects fuzz target's form as its starting
// corpus: a local host of each kind (a short name, a name cut inside a
// two-byte character, a name without its terminator, a world no map has)
// and online rooms with the published attributes, missing ones and values
// of the wrong kind.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Word(Bytes& out, std::int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
}

void Text(Bytes& out, const std::string& text)
{
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

Bytes Local(const std::string& name, bool unterminated, std::int32_t mode, std::int32_t world)
{
    Bytes out{0};
    const std::uint8_t address[16] = {2, 0, 0x1e, 0xd7, 192, 168, 1, 10};
    out.insert(out.end(), address, address + 16);
    out.push_back(static_cast<std::uint8_t>(unterminated ? 255 : name.size()));
    out.insert(out.end(), name.begin(), name.end());
    for (int i = static_cast<int>(name.size()); unterminated && i < 255; ++i)
        out.push_back('x');
    for (const std::int32_t value : {mode, 0, 8, world, 5, 10})
        Word(out, value);
    out.push_back(1);
    Word(out, 1000);
    Word(out, 999);
    return out;
}

Bytes OnlineRoom(const std::vector<std::pair<std::uint8_t, std::pair<std::uint8_t, std::string>>>& attributes)
{
    Bytes out{1};
    Word(out, 3);
    Word(out, 8);
    Text(out, "Ann");
    Text(out, "room-1");
    out.push_back(static_cast<std::uint8_t>(attributes.size()));
    for (const auto& [name, value] : attributes) {
        out.push_back(name);
        out.push_back(value.first);
        out.push_back(static_cast<std::uint8_t>(value.second.size()));
        out.insert(out.end(), value.second.begin(), value.second.end());
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<Bytes> seeds = {
        Local("host", false, 1, 900),
        Local("abcdefghijk\xC3\x85z", false, 8, 901),
        Local("", true, 3, 4242),
        OnlineRoom({}),
        // ScoreLimit, TimeLimit, WorldId, GameMode as integers; the flags.
        OnlineRoom({{2, {1, "25"}}, {3, {1, "10"}}, {4, {1, "1"}}, {5, {1, "2"}}, {6, {5, "true"}},
                    {7, {5, "false"}}, {8, {5, "true"}}}),
        // Out of range and of the wrong kind.
        OnlineRoom({{4, {1, "99999"}}, {5, {6, "two"}}, {2, {4, "1e300"}}, {6, {1, "7"}}}),
    };
    bool ok = true;
    int index = 0;
    for (const Bytes& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "room" + std::to_string(index++), seed);
    return ok ? 0 : 1;
}
