#pragma once

#include <cstdint>

#include "kolvane/ManagerBase.h"
#include "kolvane/Room.h"

namespace kolvane {

class RoomCore;
class RoomLobbyLink;

// Owns the room cores of one lobby: its current room and the rooms its
// searches found.
class RoomManager : public ManagerBase
{
public:
    // Takes the lobby's library like its sibling managers; rooms need none.
    // 0x80000007 when already initialised, 0x80000010 when no type id is left.
    Result Initialize(webmoor::Webmoor* library);

    // A new room bound to the lobby, registered; null (nothing created) when
    // the manager is not initialised, and null when binding or registering
    // fails. The caller takes its own reference.
    RoomCore* CreateRoom(RoomLobbyLink* lobby);
    // A handle on one of its rooms; empty when not initialised, for null or for
    // a room that is not initialised.
    Room GetRoom(RoomCore* core);

    // The handle type id of its cores, taken by the first initialisation.
    static std::uint32_t s_roomManagedTokenId;
};

} // namespace kolvane
