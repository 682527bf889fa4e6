// Reads arbitrary bytes as a room file or as a room user-properties file of
// the kit's level (the first byte chooses). A room file's map section is read
// first; a refused one stops there, else the portal masks follow: a file that
// runs short leaves no room map and the room it stopped in with all-ones
// masks. User-properties records go to their rooms; every room ends with a
// record. Neither read leaves the input.
#include <cstdint>
#include <cstdlib>

#include "level/CustomSceneManager.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "level/SceneRoomMap.h"
#include "records/RecordReader.h"
#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/LevelKitRoomFile.h"

namespace {

struct Level
{
    Level()
    {
        gametest::AddKitLevel(model);
        scene->CollectRooms(model.model.GetRootNode());
        scene->SetupRooms(model.model.GetRootNode());
    }
    gametest::RoomModel model;
    boost::intrusive_ptr<CustomSceneManager> scene{new CustomSceneManager(nullptr, nullptr)};
    Structs::RoomDescriptor defaults;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (std::size_t(1) << 24))
        return 0;
    AKLogger::s_akLogLevel = 4;
    static Level* level = new Level();
    CustomSceneManager& scene = *level->scene;
    const std::int32_t length = static_cast<std::int32_t>(size - 1);
    if (data[0] & 1) {
        BufferStream buffer(BufferStream::kRead, length, const_cast<std::uint8_t*>(data + 1));
        DataStream in(&buffer, 0);
        for (SceneRoom* room : scene.GetRooms())
            for (std::int32_t i = 0; i < room->GetPortalCount(); ++i)
                room->GetPortals()[i]->m_visibleMask = 0xFFFFFFFFu;
        auto map = std::make_unique<SceneRoomMap>(&scene);
        if (map->Read(in)) {
            scene.m_roomMap = std::move(map);
            const bool read = scene.ReadRoomPortalData(in, 1);
            if (read != (scene.m_roomMap != nullptr))
                std::abort();
        }
        if (in.Tell() > length)
            std::abort();
        scene.m_roomMap.reset();
    } else {
        RecordReader in(data + 1, length);
        scene.ReadRoomUserProperties(in, 2, &level->defaults);
        for (SceneRoom* room : scene.GetRooms()) {
            if (!room->GetUserProperties())
                room->SetUserProperties(&level->defaults);
            // Attached records keep no name.
            if (room->m_ownsUserProperties && room->GetUserProperties()->name)
                std::abort();
        }
    }
    return 0;
}
