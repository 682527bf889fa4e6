#pragma once

#include <cstdint>
#include <string>

#include "kolvane/RoomSearch.h"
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
    // The room record of the match settings (an empty one here), a room
    // made of it, an online room joined by its id, and the join or the
    // creation under way given up (recorded).
    kolvane::RoomSettings BuildRoomSettings() const
    {
        CallLog::Record("OnlineServicesManager::BuildRoomSettings");
        return {};
    }
    void CreateRoom(const kolvane::RoomSettings&) { CallLog::Record("OnlineServicesManager::CreateRoom"); }
    void JoinRoom(const std::string& id) { CallLog::Record("OnlineServicesManager::JoinRoom " + id); }
    void CancelJoin() { CallLog::Record("OnlineServicesManager::CancelJoin"); }
    void CancelCreate() { CallLog::Record("OnlineServicesManager::CancelCreate"); }
    // The room settings published again, for a slot and a flag (recorded).
    void UpdateRoomSettings(std::int32_t slot, std::int32_t flag)
    {
        CallLog::Record("OnlineServicesManager::UpdateRoomSettings " + std::to_string(slot) + " " +
                        std::to_string(flag));
    }
    // The automatic start's next step (recorded).
    void ProcessAutoStart() { CallLog::Record("OnlineServicesManager::ProcessAutoStart"); }
    // An invitation of a friend to the party (recorded with the id and the
    // online flag).
    void InviteFriend(const char* friendId, bool isOnline)
    {
        CallLog::Record(std::string("OnlineServicesManager::InviteFriend ") + (friendId != nullptr ? friendId : "") +
                        (isOnline ? " online" : " offline"));
    }

    std::int32_t connectionState = 1;
    bool online = false;
    bool ready = false;
    std::string m_roomName;
};
