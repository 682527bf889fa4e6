// Reads arbitrary bytes as the room-map section of a room file over three
// rooms, then looks up and snaps 32 points taken from the input. A refused
// section leaves an empty map that finds no room; a read one answers only
// rooms of the array, and leaves the stream inside the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "level/CustomSceneManager.h"
#include "level/SceneRoomMap.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "level/SceneRoom.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/IVideoDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t(1) << 24))
        return 0;
    AKLogger::s_akLogLevel = 4;
    static CustomSceneManager* scene = [] {
        auto* s = new CustomSceneManager(nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            s->m_rooms.push_back(new SceneRoom(nullptr, s));
        return s;
    }();
    BufferStream buffer(BufferStream::kRead, std::int32_t(size), const_cast<std::uint8_t*>(data));
    DataStream in(&buffer, 0);
    SceneRoomMap map(scene);
    const bool read = map.Read(in);
    if (in.Tell() > std::int32_t(size))
        std::abort();
    if (!read && (map.m_grid || !map.m_columns.empty()))
        std::abort();
    for (int i = 0; i < 32; ++i) {
        float p[3] = {float(i * 37 % 500) - 250.0f, float(i * 11 % 40), float(i * 53 % 700) - 350.0f};
        const std::size_t at = 4 + std::size_t(i) * 12;
        if (at + 12 <= size)
            std::memcpy(p, data + at, 12);
        zanith::core::vector3df point(p[0], p[1], p[2]);
        const std::int32_t index = map.GetRoomIndex(point, i % 2 == 0);
        if (!read && index != -1)
            std::abort();
        SceneRoom* room = map.GetRoom(point, i % 2 == 0);
        if (room && (index < 0 || index >= 3 || room != scene->m_rooms[std::size_t(index)]))
            std::abort();
        map.SnapToCellEdgeX(point);
        map.SnapToCellEdgeZ(point);
    }
    return 0;
}
