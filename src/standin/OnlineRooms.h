#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

// Stand-in for the rooms-and-matches half of the online services manager,
// which the manager derives from until they are
// built: the room operations the match code, the transport and the menus
// reach are recorded under the manager's name; the connection state the
// system events reset, the online-mode flag without a transport, the ready
// flag and the room name the main menu fills in are plain values tests set.
class OnlineRooms
{
public:
    // Publishes the match settings to the lobby room (recorded).
    void UpdateRoomSettings() { CallLog::Record("OnlineServicesManager::UpdateRoomSettings"); }
    // A failed join of an online room (7 full, 18 refused) and leaving the
    // room (recorded).
    void OnJoinRoomError(std::int32_t code)
    {
        CallLog::Record("OnlineServicesManager::OnJoinRoomError " + std::to_string(code));
    }
    void LeaveRoom() { CallLog::Record("OnlineServicesManager::LeaveRoom"); }
    // The automatic start's next step (recorded).
    void ProcessAutoStart() { CallLog::Record("OnlineServicesManager::ProcessAutoStart"); }

    std::int32_t connectionState = 1;
    bool online = false;
    bool ready = false;
    std::string m_roomName;
};
