// The scene manager's rooms: the room array made from the level model's top
// nodes, their portals, the room file (room map, then the portal masks), the
// rooms' user properties and the room lookups.
#include "level/CustomSceneManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "level/MultiRoomObject.h"
#include "level/SceneObject.h"
#include "level/ScenePortal.h"
#include "level/ScenePortalBypass.h"
#include "level/SceneRoom.h"
#include "level/SceneRoomMap.h"
#include "records/RecordReader.h"
#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "resources/DataStream.h"
#include "resources/ResStream.h"

using zanith::scene::ISceneNode;

namespace {

// Builds the level's rooms from the model's top nodes and finds them again by name or position.
// LoadRooms fixes the order: read the room map, make and sort the rooms, join them with portals,
// hang the nodes under the scene root, then read the portal masks from the same stream. Node names
// carry the structure, through their prefix and the tokens between underscores. The mask reader
// and the first-match lookups rely on the sorted order of m_rooms. User properties are matched by
// room name, so the rooms must exist first.
bool NameBegins(const ISceneNode* node, const char* prefix)
{
    const char* name = node ? node->getName() : nullptr;
    return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The tokens of a name between its "_" separators (empty ones dropped).
std::vector<std::string> Tokens(const char* name)
{
    // "room_3__7" gives room, 3 and 7: the empty piece between the two underscores is dropped, and
    // the last token is added after the loop because no separator follows it.
    std::vector<std::string> tokens;
    std::string token;
    for (const char* c = name; *c; ++c) {
        if (*c != '_') {
            token += *c;
        } else if (!token.empty()) {
            tokens.push_back(token);
            token.clear();
        }
    }
    if (!token.empty())
        tokens.push_back(token);
    return tokens;
}

std::uint32_t UniqueIdOf(const SceneRoom* room)
{
    const SceneObject::UserData* data = SceneObject::UserData::Of(room->GetNode());
    return data ? data->m_id : 0;
}

bool BoxesTouch(const zanith::core::aabbox3df& a, const zanith::core::aabbox3df& b)
{
    return a.MinEdge.X <= b.MaxEdge.X && b.MinEdge.X <= a.MaxEdge.X && a.MinEdge.Y <= b.MaxEdge.Y &&
           b.MinEdge.Y <= a.MaxEdge.Y && a.MinEdge.Z <= b.MaxEdge.Z && b.MinEdge.Z <= a.MaxEdge.Z;
}

// The least bytes of one user-properties record: thirty words and the
// name's length.
constexpr std::int32_t k_userPropertiesRecordBytes = 31 * 4;

} // namespace

bool IsRoomNode(const ISceneNode* node) { return NameBegins(node, "room_") || NameBegins(node, "multi_"); }

bool IsMultiRoomNode(const ISceneNode* node) { return NameBegins(node, "multi_"); }

bool IsPortalNode(const ISceneNode* node) { return NameBegins(node, "portal_"); }

// Plain rooms come before multi rooms, then names go by bytes, so "room_10" sorts before "room_2".
// The id separates rooms of equal name, since std::sort does not keep their order by itself; a
// different order would hand rooms the wrong masks from the file.
bool CustomSceneManager::CompareRooms(const SceneRoom* a, const SceneRoom* b)
{
    const bool multiA = a->IsMultiRoom();
    const bool multiB = b->IsMultiRoom();
    if (multiA != multiB)
        return !multiA;
    const int byName = std::strcmp(a->GetName(), b->GetName());
    if (byName != 0)
        return byName < 0;
    return UniqueIdOf(a) < UniqueIdOf(b);
}

void CustomSceneManager::LoadRooms(SceneObject* levelModel, std::int32_t roomFileId)
{
    m_levelModelFileId = levelModel ? levelModel->GetModelId() : -1;
    m_roomMap.reset();
    ResStream file(roomFileId);
    DataStream in(&file, 0);
    // A refused room map (logged by its reader) leaves the level without one:
    // rooms are then found by their boxes, and the masks behind it cannot be
    // placed.
    bool mapRead = false;
    if (roomFileId != -1 && file.IsOpen()) {
        auto map = std::make_unique<SceneRoomMap>(this);
        mapRead = map->Read(in);
        if (mapRead)
            m_roomMap = std::move(map);
    }
    // Attaching comes last because it takes the nodes out of this root, whose children the two
    // calls before it walk.
    if (ISceneNode* root = levelModel ? levelModel->GetRootNode() : nullptr) {
        CollectRooms(root);
        SetupRooms(root);
        AttachRoomNodesToRoot();
    }
    // The masks follow the room map in the stream, so their start is known only after the whole
    // map has been read.
    if (mapRead)
        ReadRoomPortalData(in, roomFileId);
}

// Each room reads on from where the one before it stopped, so one failure leaves the rest without
// a known position and ends the reading.
bool CustomSceneManager::ReadRoomPortalData(DataStream& stream, std::int32_t fileId)
{
    for (SceneRoom* room : m_rooms) {
        if (room->ReadPortalData(stream))
            continue;
        // A file made for another level model: what it says of the rooms
        // cannot be trusted, and no room keeps a part of its masks.
        AKLogger::LogGeneral("ERROR: room file %d ends inside the portal data of %s: its room map is dropped\n",
                             fileId, room->GetName());
        for (std::int32_t i = 0; i < room->GetPortalCount(); ++i)
            room->GetPortals()[i]->m_visibleMask = 0xFFFFFFFFu;
        m_roomMap.reset();
        return false;
    }
    return true;
}

// Deletes the rooms of an earlier build, so no SceneRoom pointer may be kept across the call; the
// two the manager holds here are cleared.
void CustomSceneManager::CollectRooms(ISceneNode* root)
{
    // A room or portal takes its node out of the tree when it goes. Those
    // collected before from this same model leave their nodes in it, so that
    // a second build over the model finds its rooms again.
    const auto keepUnder = [root](BoxedNode* boxed) {
        if (boxed && boxed->m_node && boxed->m_node->getParent() == root)
            boxed->m_node.reset();
    };
    for (SceneRoom* room : m_rooms) {
        for (std::int32_t i = 0; i < room->GetPortalCount(); ++i)
            keepUnder(room->GetPortals()[i]);
        keepUnder(room);
        delete room;
    }
    m_rooms.clear();
    m_currentRoom = m_lastRoom = nullptr;
    // The first call has no array and just counts; the second fills the array sized from that
    // count. Both apply the same test to the same children, so the numbers agree.
    const std::int32_t count = CreateRooms(root, nullptr);
    m_rooms.assign(static_cast<std::size_t>(count), nullptr);
    CreateRooms(root, m_rooms.data());
    std::sort(m_rooms.begin(), m_rooms.end(), &CustomSceneManager::CompareRooms);
}

std::int32_t CustomSceneManager::CreateRooms(ISceneNode* root, SceneRoom** rooms)
{
    std::int32_t count = 0;
    if (!root)
        return 0;
    for (ISceneNode& child : root->getChildren()) {
        if (!IsRoomNode(&child))
            continue;
        if (rooms) {
            const NodePtr node(&child);
            rooms[count] = IsMultiRoomNode(&child) ? new MultiRoomObject(node, this) : new SceneRoom(node, this);
        }
        ++count;
    }
    return count;
}

void CustomSceneManager::SetupRooms(ISceneNode* root)
{
    if (!root)
        return;
    // Phase 1: a pair of portals for each portal node, in child order.
    for (ISceneNode& child : root->getChildren()) {
        if (!IsPortalNode(&child))
            continue;
        const std::vector<std::string> tokens = Tokens(child.getName());
        SceneRoom* a = nullptr;
        SceneRoom* b = nullptr;
        bool search = true;
        if (tokens.size() > 1) {
            a = FindRoomByName(("room_" + tokens[1]).c_str());
            if (tokens.size() > 2) {
                b = FindRoomByName(("room_" + tokens[2]).c_str());
                search = b == nullptr;
            }
            if (!a)
                search = true;
        }
        if (search) {
            const zanith::core::aabbox3df box = child.getTransformedBoundingBox(0);
            for (SceneRoom* room : m_rooms) {
                if (!BoxesTouch(room->m_box, box))
                    continue;
                if (!a) {
                    a = room;
                } else {
                    b = room;
                    break;
                }
            }
        }
        if (!a || !b) {
            AKLogger::LogGeneral("WARNING: %s joins no two rooms: no portal is made\n", child.getName());
            continue;
        }
        const NodePtr node(&child);
        // Each portal is named for the room it leads to and is kept by the opposite one: intoB
        // belongs to a, intoA to b. The two share one node.
        auto* intoB = new ScenePortal(node, b, this);
        auto* intoA = new ScenePortal(node, a, this);
        ScenePortal::LinkTwins(intoB, intoA);
        // A portal that a full room refuses goes without taking the shared
        // node out of the tree.
        const bool keptInA = a->AddPortal(intoB);
        const bool keptInB = b->AddPortal(intoA);
        if (!keptInA) {
            intoA->m_twin = nullptr;
            intoB->m_node.reset();
            delete intoB;
        }
        if (!keptInB) {
            // If room a refused its portal, intoB is already deleted and may not be touched.
            if (keptInA)
                intoB->m_twin = nullptr;
            intoA->m_node.reset();
            delete intoA;
        }
    }
    // Phase 2: the bypass portals that the room names ask for.
    for (SceneRoom* room : m_rooms) {
        const std::vector<std::string> tokens = Tokens(room->GetName());
        // A plain room's own token is skipped: "room_3_7" starts at 7. A multi room has none, so
        // in "multi_3_7" both 3 and 7 name rooms that see it.
        for (std::size_t i = room->IsMultiRoom() ? 1 : 2; i < tokens.size(); ++i) {
            SceneRoom* seeing = FindRoomByName(("room_" + tokens[i]).c_str());
            if (!seeing)
                continue;
            // The bypass leads to this room and is stored in the one that sees it. VisitRoom
            // follows it only from the camera's current room. A refused one is still owned here
            // and is deleted.
            auto* bypass = new ScenePortalBypass(room, this);
            if (!seeing->AddPortal(bypass))
                delete bypass;
        }
    }
}

void CustomSceneManager::AttachRoomNodesToRoot()
{
    ISceneNode* root = getRootSceneNode();
    if (!root)
        return;
    const auto attach = [root](ISceneNode* node) {
        if (!node)
            return;
        if (node->getParent() != root)
            root->addChild(NodePtr(node));
        node->refreshAbsolutePosition(false);
    };
    for (SceneRoom* room : m_rooms) {
        attach(room->GetNode());
        for (std::int32_t i = 0; i < room->GetPortalCount(); ++i)
            attach(room->GetPortals()[i]->GetNode());
    }
}

void CustomSceneManager::ApplyRoomUserProperties(std::int32_t fileId, Structs::RoomDescriptor* defaults)
{
    if (fileId != -1) {
        ResStream file(fileId);
        if (file.IsOpen()) {
            RecordReader in(&file);
            ReadRoomUserProperties(in, fileId, defaults);
        }
    }
    // Runs after the file, whatever came of it, so rooms it did not name and rooms behind a broken
    // record get the defaults.
    for (SceneRoom* room : m_rooms)
        if (!room->GetUserProperties())
            room->SetUserProperties(defaults);
}

void CustomSceneManager::ReadRoomUserProperties(RecordReader& in, std::int32_t fileId,
                                                Structs::RoomDescriptor* defaults)
{
    const std::int32_t count = in.ReadInt();
    if (in.IsBad() || count < 0) {
        AKLogger::LogGeneral("ERROR: room user properties %d have no record count\n", fileId);
        return;
    }
    for (std::int32_t i = 0; i < count && !in.IsBad(); ++i) {
        auto* record = new Structs::RoomDescriptor();
        // The least record is 31 * 4 = 124 bytes, so with 123 left nothing is read. Records
        // already applied stay in force.
        if (in.Remaining() < k_userPropertiesRecordBytes || !record->Read(in)) {
            AKLogger::LogGeneral("ERROR: room user properties %d end inside record %d of %d\n", fileId, i, count);
            delete record;
            return;
        }
        const char* name = record->name ? record->name : "";
        SceneRoom* room = FindRoomByName(record->name);
        if (!room) {
            AKLogger::LogGeneral("ERROR: User properties were defined on non-room object %s\n", name);
            delete record;
            continue;
        }
        if (room->GetUserProperties())
            AKLogger::LogGeneral("ERROR: User properties were defined on 2 room with name %s\n", name);
        room->SetOwnedUserProperties(record, defaults);
        // The name served the lookup and the messages above; the local pointer refers to the same
        // text, so it can be freed only now. Clearing the field keeps the record's new owner from
        // using freed memory.
        CustomFree(record->name);
        record->name = nullptr;
    }
}

SceneRoom* CustomSceneManager::FindRoomByName(const char* text) const
{
    if (!text || !*text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    for (SceneRoom* room : m_rooms) {
        const char* name = room->GetName();
        // A match has to end at a token border: "room_1" finds "room_1" and "room_1_4" but not
        // "room_12". Equal first characters prove the name is at least that long, so name[length]
        // can be read.
        if (std::strncmp(name, text, length) == 0 && (name[length] == '\0' || name[length] == '_'))
            return room;
    }
    return nullptr;
}

SceneRoom* CustomSceneManager::GetRoomAt(const zanith::core::vector3df& point, bool searchNeighbours) const
{
    // With a map its answer is final, even when null; the boxes are not tried. Without one,
    // searchNeighbours has no effect and the first room in sorted order wins where boxes overlap.
    if (m_roomMap)
        return m_roomMap->GetRoom(point, searchNeighbours);
    for (SceneRoom* room : m_rooms)
        if (room->m_box.isPointInside(point))
            return room;
    return nullptr;
}

SceneRoom* CustomSceneManager::GetRoomAtOr(const zanith::core::vector3df& point, SceneRoom* fallback) const
{
    SceneRoom* room = GetRoomAt(point, true);
    return room ? room : fallback;
}

SceneRoom* CustomSceneManager::FindCameraRoom(const zanith::core::vector3df& from, const zanith::core::vector3df& to,
                                              SceneRoom* current) const
{
    if (!current)
        return GetRoomAtOr(to, nullptr);
    // Once a room is known, the camera leaves it only through a portal whose doorway the step
    // crosses; passing anywhere else keeps the current room. The first crossed portal in the list
    // decides, so one call moves by one room at most.
    for (std::int32_t i = 0; i < current->GetPortalCount(); ++i) {
        const ScenePortal* portal = current->GetPortals()[i];
        if (!portal->IsBypass() && portal->IsCrossedBySegment(from, to))
            return portal->m_farRoom;
    }
    return current;
}

zanith::core::aabbox3df CustomSceneManager::GetRoomsBoundingBox() const
{
    if (m_rooms.empty())
        return {-1, -1, -1, 1, 1, 1};
    zanith::core::aabbox3df box;
    box.reset(m_rooms.front()->m_box.MinEdge);
    for (const SceneRoom* room : m_rooms) {
        box.addInternalPoint(room->m_box.MinEdge);
        box.addInternalPoint(room->m_box.MaxEdge);
    }
    return box;
}

void CustomSceneManager::SnapToRoomMapGrid(zanith::core::vector3df& point,
                                           const zanith::core::vector3df& direction) const
{
    if (!m_roomMap)
        return;
    // X has priority: a direction of (1, 0, 1) uses the X edge alone, and one along Y moves
    // nothing.
    if (direction.X != 0.0f)
        m_roomMap->SnapToCellEdgeX(point);
    else if (direction.Z != 0.0f)
        m_roomMap->SnapToCellEdgeZ(point);
}
