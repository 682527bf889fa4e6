#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "kolvane/Optional.h"
#include "webmoor/CustomAttributeList.h"

namespace kolvane {

// One filter of a room search: every set field becomes one query parameter
// of the matchmaker's room search (lists joined with ","), every attribute one
// more. A new filter has nothing set.
struct RoomFilter
{
    Optional<std::vector<std::string>> id;
    Optional<std::vector<std::string>> name;
    Optional<std::vector<std::string>> member;
    Optional<std::vector<std::string>> owner;
    Optional<std::vector<std::string>> reservation;
    Optional<std::int32_t> available_slots;
    Optional<bool> game_started;
    Optional<bool> full;
    Optional<bool> team;
    webmoor::CustomAttributeList attributes;
};

// How a search ends, and the room it creates when it finds none.
struct RoomSettings
{
    // The search modes.
    static constexpr std::uint32_t kJoinRandom = 0;
    static constexpr std::uint32_t kList = 1;
    static constexpr std::uint32_t kMoveTeam = 2;

    // "create room" members.
    Optional<std::string> name;
    Optional<bool> IsReady;
    Optional<std::int32_t> capacity;
    // Left out when null, an empty array or an empty object.
    Json::Value reservation_codes;
    webmoor::CustomAttributeList attributes;
    // Presented when joining a found room.
    Optional<std::string> reservation_code;
    bool createIfNotFound = false;
    std::uint32_t searchMode = kJoinRandom;
};

// One search as the lobby runs it.
struct RoomSearch
{
    RoomSettings settings;
    Optional<RoomFilter> filter;
};

// What the game hands to a find operation: the filters are tried from the
// last to the first, one search each, until one finds rooms.
struct RoomSearchPlan
{
    RoomSettings settings;
    Optional<std::vector<RoomFilter>> filters;
};

} // namespace kolvane
