#pragma once

// The level kit's level models of rooms and portals, its room files and room
// user-properties files: a room file is the room-map section (written by the
// room map's own writer) followed by the portal masks of every room in
// room-array order (written by the rooms themselves); a user-properties file
// is a record count and the records. Part of the level kit (LevelKit.h);
// kept free of the kit's other parts so that the fuzz seeds use it alone.

#include <cstdint>
#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "records/RoomDescriptor.h"
#include "render/SetupSceneNode.h"
#include "support/LevelKitRoomMap.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/IVideoDriver.h"

namespace gametest {

using zanith::core::aabbox3df;

// A named node of a level model with a local box of its own.
class BoxNode : public zanith::scene::CEmptySceneNode
{
public:
    BoxNode(const std::string& name, const aabbox3df& box) : CEmptySceneNode(-1)
    {
        setName(name.c_str());
        setBoundingBox(box);
    }
};

// A level model as the room setup reads it: an empty model whose root gets
// boxed nodes (each with the game's node data, so a unique id).
struct RoomModel
{
    zanith::scene::ISceneNode* Add(const std::string& name, const aabbox3df& box,
                                   zanith::scene::ISceneNode* parent = nullptr)
    {
        zanith::scene::ISceneNode::Ptr node(new BoxNode(name, box));
        SetupSceneNode(node.get());
        (parent ? parent : model.GetRootNode())->addChild(node);
        node->refreshAbsolutePosition(false);
        return node.get();
    }
    SceneObject model;
};

// The kit's level of rooms: "room_a" (x 0 to 1000), "room_b" (1000 to
// 2000), "room_c_a" (2000 to 3000, seen from room_a through a bypass), all y
// 0 to 300 and z 0 to 1000, and "multi_x" above them; the portals
// "portal_a_b" (named, at x = 1000) and "portal_c" (room_c_a with the first
// room its box touches, room_b, at x = 2000); "portalX" and "roomX" (no
// underscore) and nodes below a room ("room_a_PIVOT", "room_deep") take no
// part.
inline void AddKitLevel(RoomModel& level)
{
    zanith::scene::ISceneNode* a = level.Add("room_a", {0, 0, 0, 1000, 300, 1000});
    level.Add("room_a_PIVOT", {0, 0, 0, 10, 10, 10}, a);
    level.Add("room_deep", {0, 0, 0, 10, 10, 10}, a);
    level.Add("portalX", {990, 0, 400, 1010, 200, 600});
    level.Add("multi_x", {0, 400, 0, 3000, 500, 1000});
    level.Add("portal_a_b", {990, 0, 400, 1010, 200, 600});
    level.Add("room_c_a", {2000, 0, 0, 3000, 300, 1000});
    level.Add("roomX", {0, 0, 0, 3000, 300, 1000});
    level.Add("portal_c", {1990, 0, 400, 2010, 200, 600});
    level.Add("room_b", {1000, 0, 0, 2000, 300, 1000});
}

// The room map of the kit's level: 30 x 10 cells of 100 units from x, z = 0,
// columns of rooms 0 to 2 by x.
inline RoomMapLayout KitLevelMap()
{
    RoomMapLayout layout = EmptyRoomMap(30, 10);
    layout.origin[0] = layout.origin[2] = 50;
    layout.columns = {{{0, 0}}, {{1, 0}}, {{2, 0}}};
    for (std::int32_t z = 0; z < 10; ++z)
        for (std::int32_t x = 0; x < 30; ++x)
            layout.Cell(x, z) = static_cast<std::uint8_t>(x / 10);
    return layout;
}


// The masks of every ordinary portal of the scene, in room and portal order.
inline std::vector<std::uint32_t> PortalMasks(const CustomSceneManager& scene)
{
    std::vector<std::uint32_t> masks;
    for (const SceneRoom* room : scene.GetRooms())
        for (std::int32_t i = 0; i < room->GetPortalCount(); ++i)
            if (!room->GetPortals()[i]->IsBypass())
                masks.push_back(room->GetPortals()[i]->m_visibleMask);
    return masks;
}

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

// The room file of the kit's level: the kit's room map, then the masks 1, 2,
// 3, ... of its ordinary portals in room and portal order.
inline std::vector<std::uint8_t> KitRoomFileBytes()
{
    // The rooms go before the model whose nodes they hold.
    RoomModel level;
    AddKitLevel(level);
    boost::intrusive_ptr<CustomSceneManager> scene(new CustomSceneManager(nullptr, nullptr));
    scene->CollectRooms(level.model.GetRootNode());
    scene->SetupRooms(level.model.GetRootNode());
    std::uint32_t mask = 1;
    for (SceneRoom* room : scene->GetRooms())
        for (std::int32_t i = 0; i < room->GetPortalCount(); ++i)
            if (!room->GetPortals()[i]->IsBypass())
                room->GetPortals()[i]->m_visibleMask = mask++;
    return RoomFileBytes(KitLevelMap(), scene->GetRooms());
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
