#pragma once

#include <cstdint>
#include <string>

#include "webmoor/CustomAttributeList.h"
#include "webmoor/Json.h"

namespace kolvane {

// One copy of a room's record as the lobby server describes the room.
// lobby_host and lobby_port are stored as received; whoever connects there
// validates them first.
struct RoomData
{
    std::string room_id;
    std::string name;
    std::int32_t available_slots = -1;
    std::string lobby_host;
    std::string client_id;
    std::string created;
    webmoor::CustomAttributeList attributes;
    std::int32_t lobby_port = -1;
    std::int32_t capacity = -1;
    bool full = false;
    bool game_started = false;
    bool IsReady = false;

    void Reset();
    // Every field; attributes by name and text, not by kind.
    bool operator==(const RoomData& other) const;
    bool operator!=(const RoomData& other) const { return !(*this == other); }

    // Reads a room object member by member in the object's order ("room_id"
    // and "id" both write the id, the one walked last wins). Texts, integers
    // and truths use the lenient readings of webmoor/Json.h; "success",
    // "action", "members", "owner" are ignored and every other member sets the
    // attribute of its name (replacing an older value). Absent members keep
    // their values. Never fails.
    void ReadJson(const Json::Value& object);
};

// "available_slots" and "capacity": the integer of a number or boolean, 0 for
// anything else.
std::int32_t RoomCountValue(const Json::Value& value);

} // namespace kolvane
