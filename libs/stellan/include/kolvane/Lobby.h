#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/Controller.h"
#include "kolvane/LobbySettings.h"
#include "kolvane/ManagedHandler.h"
#include "kolvane/Room.h"
#include "kolvane/User.h"

namespace kolvane {

class LobbyCore;
struct RoomFilter;
struct RoomSearchPlan;

// A handle on the client's lobby connection (see LobbyCore). Every operation
// answers 0x80000001 (false, or an empty handle) when the lobby, or a room or
// user handle given with it, does not resolve. An action answering 0 was
// queued; the server's refusal later fails the lobby (its last error).
class Lobby : public ManagedHandler<LobbyCore>
{
public:
    using ManagedHandler::ManagedHandler;
    Result GetLastError() const override { return GetCoreLastError(); }

    Result IsLoggedIn(bool& out) const;
    Result StartOwnerWatch();
    Result StopOwnerWatch();
    Result IsWatchingOwner(bool& out) const;
    Result HasOwnerChanged(bool& out) const;
    Result SetDisconnectWhenIdle(bool on);
    Result Disconnect();
    bool IsLobbyAddressKnown() const;
    Room GetRoom() const;
    Controller GetController() const;
    User GetLocalUser() const;

    Result SetUserSettings(const UserSettings& settings);
    Result ApplyUserSettings(const UserSettings& settings);
    Result ResetUserSettings();

    Result RequestRoomInfo();
    Result EnterRoom(const RoomAddress& address);
    Result JoinRoom(const Room& room);
    Result JoinRoom(const Room& room, const std::string& reservationCode);
    Result LeaveRoom();
    Result RemoveUserFromRoom(const User& user);
    Result RequestGameController();
    Result LaunchGame();
    Result UpdateUser(const User& user, const webmoor::CustomAttributeList& attributes);
    Result UpdateRoom(const RoomUpdateSettings& settings);
    Result CreateRoom(const RoomCreateSettings& settings);
    Result CreateTeamRoom(const RoomCreateSettings& settings);
    Result Reserve(const Json::Value& reservationCodes);
    Result RemoveReservation(const Json::Value& reservationCodes);

    // Room searches (one at a time; 0x80000003 while one is pending).
    Result ListRooms(const Optional<RoomFilter>& filter);
    Result FindRoom(const RoomSearchPlan& plan);
    Result FindRoomForTeam(const RoomSearchPlan& plan);
    Result CancelFindRoom();
    // 0x80000003 for a failed lobby; writes whether no search is pending and,
    // once none is, answers the matchmaker's failure, or 0x80004002 unless
    // its status was 2xx.
    Result IsFindRoomDone(bool& done) const;
    // The rooms of the last listing, each refreshed; empty for an unresolved
    // handle.
    std::vector<Room> GetRooms() const;
    // False (and 0) while a search runs; else publishes every listed room.
    Result HaveRoomsChanged(bool& changed);
    Result JoinRoomAsTeam(const Room& room);
    Result JoinRoomAsTeam(const Room& room, const std::string& reservationCode);

    LobbyCore* GetCore() const;
};

} // namespace kolvane
