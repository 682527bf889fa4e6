// Writes the kit level's room file (whole, cut inside its masks and inside
// its map) and user-properties files (records with and without unset fields,
// a duplicate, an unknown and an unnamed one; one cut short) as the starting
// corpus of the room file fuzz target. The first byte chooses the reader: 1
// the room file, 0 the user properties.

#include <string>
#include <vector>

#include "support/LevelKitRoomFile.h"
#include "support/SeedFile.h"

namespace {

std::vector<std::uint8_t> Tagged(std::uint8_t tag, const std::vector<std::uint8_t>& bytes, std::size_t cut = 0)
{
    std::vector<std::uint8_t> out{tag};
    out.insert(out.end(), bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    using Record = gametest::RoomPropertiesRecord;
    const std::vector<std::uint8_t> roomFile = gametest::KitRoomFileBytes();
    Record unset = Record::Filled("room_a", SceneRoom::k_unsetField);
    unset.fields[4] = -1;
    const std::vector<std::uint8_t> properties = gametest::RoomPropertiesBytes(
        {unset, Record::Filled("room_b", 7), Record::Filled("room_a", 3), Record::Filled("room_zz", 1),
         Record::Filled("", 2), Record::Filled("room_c", 9)});
    bool ok = true;
    ok &= gametest::WriteSeedFile(folder, "room_file", Tagged(1, roomFile));
    ok &= gametest::WriteSeedFile(folder, "room_file_cut_masks", Tagged(1, roomFile, 6));
    ok &= gametest::WriteSeedFile(folder, "room_file_cut_map", Tagged(1, roomFile, 40));
    ok &= gametest::WriteSeedFile(folder, "properties", Tagged(0, properties));
    ok &= gametest::WriteSeedFile(folder, "properties_cut", Tagged(0, properties, 30));
    return ok ? 0 : 1;
}
