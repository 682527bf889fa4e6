#pragma once

// The level kit's room files and room user-properties files: a room file is
// the room-map section (written by the room map's own writer) followed by
// the portal masks of every room in room-array order (written by the rooms
// themselves); a user-properties file is a record count and the records.
// Part of the level kit (LevelKit.h); kept free of the kit's other parts so
// that the fuzz seeds use it alone.

#include <cstdint>
#include <string>
#include <vector>

#include "level/SceneRoom.h"
#include "records/RoomDescriptor.h"
#include "support/LevelKitRoomMap.h"

namespace gametest {

// The room file of a level: the layout's room-map section, then the masks of
// the rooms as they stand.
inline std::vector<std::uint8_t> RoomFileBytes(const RoomMapLayout& layout, const std::vector<SceneRoom*>& rooms)
{
    SceneRoomMap map(nullptr);
    FillRoomMap(map, layout);
    return WrittenBytes([&](DataStream& out) {
        map.Write(out);
        for (const SceneRoom* room : rooms)
            room->WritePortalData(out);
    });
}

// One record of a user-properties file: fields 1 to 30 and the room name
// (none: a length of 0).
struct RoomPropertiesRecord
{
    std::int32_t fields[Structs::RoomDescriptor::kFieldCount] = {};
    std::string name;

    // Every field set to value.
    static RoomPropertiesRecord Filled(const std::string& name, std::int32_t value)
    {
        RoomPropertiesRecord record;
        record.name = name;
        for (std::int32_t& field : record.fields)
            field = value;
        return record;
    }
};

// A user-properties file: the count (the records' number unless one is
// given), then each record's thirty words and its name.
inline std::vector<std::uint8_t> RoomPropertiesBytes(const std::vector<RoomPropertiesRecord>& records,
                                                     std::int32_t count = -1)
{
    return WrittenBytes([&](DataStream& out) {
        out.WriteInt(count >= 0 ? count : static_cast<std::int32_t>(records.size()));
        for (const RoomPropertiesRecord& record : records) {
            for (std::int32_t field : record.fields)
                out.WriteInt(field);
            out.WriteString32(record.name.c_str());
        }
    });
}

} // namespace gametest
