#pragma once

#include <cstdint>

namespace kolvane {

class UserCore;
class UserManager;

// What a room needs of the lobby connection that owns it: the lobby's user
// manager (which makes the room's owner and members and must outlive the
// lobby's rooms), the lobby's local user, and a counted reference that keeps
// the lobby alive while the room is.
class RoomLobbyLink
{
public:
    // Null when the lobby has none; a room then creates no users.
    virtual UserManager* GetRoomUserManager() = 0;
    // The local player's user, or null.
    virtual UserCore* GetRoomLocalUser() = 0;
    virtual void AddRoomReference() = 0;
    virtual void ReleaseRoomReference() = 0;

protected:
    ~RoomLobbyLink() = default;
};

} // namespace kolvane
