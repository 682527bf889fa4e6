#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Optional.h"
#include "webmoor/CustomAttributeList.h"

namespace Json {
class Value;
}

namespace kolvane {

// What the game gives when it creates a lobby: the player's default name and
// attributes (ResetUserSettings puts them back).
struct LobbySettings
{
    std::string name;
    webmoor::CustomAttributeList attributes;
};

// The local player's presentation in the lobby: sent with the login and
// written into the local user's live record once the server accepts it.
struct UserSettings
{
    Optional<std::string> name;
    webmoor::CustomAttributeList attributes;
};

// Arguments of "update room".
struct RoomUpdateSettings
{
    Optional<std::string> name;
    Optional<bool> IsReady;
    webmoor::CustomAttributeList attributes;
};

// Arguments of "create room" and "create team room"; timeout is read only by
// the team form. The reservation codes (owned by the caller) are sent as given
// unless null, an empty array or an empty object.
struct RoomCreateSettings
{
    Optional<std::string> name;
    Optional<std::int32_t> capacity;
    Optional<bool> IsReady;
    Optional<std::int32_t> timeout;
    const Json::Value* reservationCodes = nullptr;
    webmoor::CustomAttributeList attributes;
};

// Where a room lives: its id and its lobby server.
struct RoomAddress
{
    std::string roomId;
    std::string lobbyHost;
    std::int32_t lobbyPort = -1;
};

} // namespace kolvane
