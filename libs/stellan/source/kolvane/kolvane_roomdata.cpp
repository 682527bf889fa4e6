#include "kolvane/RoomData.h"

#include "kolvane/UserData.h"

namespace kolvane {

std::int32_t RoomCountValue(const Json::Value& value)
{
    return value.isNumeric() || value.isBool() ? webmoor::JsonInt(value) : 0;
}

void RoomData::Reset()
{
    *this = RoomData();
}

bool RoomData::operator==(const RoomData& other) const
{
    return room_id == other.room_id && name == other.name && available_slots == other.available_slots &&
           lobby_host == other.lobby_host && client_id == other.client_id && created == other.created &&
           attributes == other.attributes && lobby_port == other.lobby_port && capacity == other.capacity &&
           full == other.full && game_started == other.game_started && IsReady == other.IsReady;
}

void RoomData::ReadJson(const Json::Value& object)
{
    // Only an object has members; anything else reads as nothing.
    if (!object.isObject())
        return;
    for (webmoor::JsonIterator it = webmoor::JsonBegin(object); it != webmoor::JsonEnd(object); ++it) {
        const std::string member = webmoor::JsonIteratorName(it);
        const Json::Value& value = *it;
        if (member == "room_id" || member == "id")
            room_id = webmoor::JsonText(value);
        else if (member == "name")
            name = webmoor::JsonText(value);
        else if (member == "lobby_host")
            lobby_host = webmoor::JsonText(value);
        else if (member == "client_id")
            client_id = webmoor::JsonText(value);
        else if (member == "created")
            created = webmoor::JsonText(value);
        else if (member == "lobby_port")
            lobby_port = webmoor::JsonInt(value);
        else if (member == "available_slots")
            available_slots = RoomCountValue(value);
        else if (member == "capacity")
            capacity = RoomCountValue(value);
        else if (member == "full")
            full = webmoor::JsonTruth(value);
        else if (member == "game_started")
            game_started = webmoor::JsonTruth(value);
        else if (member == "IsReady")
            IsReady = webmoor::JsonTruth(value);
        else if (member != "success" && member != "action" && member != "members" && member != "owner")
            SetAttributeText(attributes, member, value);
    }
}

} // namespace kolvane
