/*
 * Gives callers a handle to a lobby and passes their calls on to the LobbyCore behind it. Each
 * call resolves the handle anew, so a handle whose core is gone answers with an error or an empty
 * object instead of touching it. Calls that return a Result go through OnCore; those that return a
 * bool, a handle or a list test the core themselves. Room and User arguments are resolved the same
 * way before the core sees them.
 */
#include "kolvane/Lobby.h"

#include "kolvane/LobbyCore.h"
#include "kolvane/RoomCore.h"
#include "kolvane/UserCore.h"

namespace kolvane {

namespace {

// Runs an operation on the resolved core; 0x80000001 when it does not resolve.
template <typename Operation> Result OnCore(LobbyCore* core, Operation operation)
{
    return core ? operation(*core) : kErrorInvalidHandle;
}

} // namespace

LobbyCore* Lobby::GetCore() const
{
    return Resolve();
}

Result Lobby::IsLoggedIn(bool& out) const
{
    // The out value is written only when the handle resolves; on kErrorInvalidHandle the caller's
    // variable stays as it was.
    return OnCore(Resolve(), [&](LobbyCore& core) {
        out = core.IsLoggedIn();
        return kSuccess;
    });
}

Result Lobby::StartOwnerWatch()
{
    return OnCore(Resolve(), [](LobbyCore& core) {
        core.SetOwnerWatch(1);
        return kSuccess;
    });
}

Result Lobby::StopOwnerWatch()
{
    return OnCore(Resolve(), [](LobbyCore& core) {
        core.SetOwnerWatch(0);
        return kSuccess;
    });
}

Result Lobby::IsWatchingOwner(bool& out) const
{
    return OnCore(Resolve(), [&](LobbyCore& core) {
        // Only state 1 counts as watching. LobbyCore moves the state to 2 once it finds a changed
        // owner credential, so this turns false then, without a call to StopOwnerWatch.
        out = core.GetOwnerWatch() == 1;
        return kSuccess;
    });
}

Result Lobby::HasOwnerChanged(bool& out) const
{
    return OnCore(Resolve(), [&](LobbyCore& core) {
        out = core.HasOwnerChanged();
        return kSuccess;
    });
}

Result Lobby::SetDisconnectWhenIdle(bool on)
{
    return OnCore(Resolve(), [on](LobbyCore& core) {
        core.SetDisconnectWhenIdle(on);
        return kSuccess;
    });
}

Result Lobby::Disconnect()
{
    return OnCore(Resolve(), [](LobbyCore& core) { return core.Disconnect(); });
}

bool Lobby::IsLobbyAddressKnown() const
{
    LobbyCore* core = Resolve();
    // The order matters: the null test comes before the core is used, and a core still in kCreated
    // answers false without being asked about its address.
    return core && core->GetState() != TCPBase::kCreated && core->IsLobbyAddressKnown();
}

Room Lobby::GetRoom() const
{
    LobbyCore* core = Resolve();
    // There is no Result to carry an error here, so an unresolved lobby shows up as a
    // default-constructed Room.
    return core ? core->GetRoomManager().GetRoom(core->GetCurrentRoom()) : Room();
}

Controller Lobby::GetController() const
{
    LobbyCore* core = Resolve();
    return core ? core->GetControllerManager().GetController(core->GetControllerCore()) : Controller();
}

User Lobby::GetLocalUser() const
{
    LobbyCore* core = Resolve();
    return core ? core->GetUserManager().GetUser(core->GetLocalUser()) : User();
}

Result Lobby::SetUserSettings(const UserSettings& settings)
{
    // Only stores the settings, which go out with the next login message. ApplyUserSettings also
    // closes and reopens the link, so that such a login follows.
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.SetUserSettings(settings); });
}

Result Lobby::ApplyUserSettings(const UserSettings& settings)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.ApplyUserSettings(settings); });
}

Result Lobby::ResetUserSettings()
{
    return OnCore(Resolve(), [](LobbyCore& core) { return core.ResetUserSettings(); });
}

Result Lobby::RequestRoomInfo()
{
    return OnCore(Resolve(), [](LobbyCore& core) { return core.RequestRoomInfo(); });
}

Result Lobby::EnterRoom(const RoomAddress& address)
{
    return OnCore(Resolve(), [&](LobbyCore& core) {
        return core.EnterRoom(address.roomId, address.lobbyHost, address.lobbyPort);
    });
}

Result Lobby::JoinRoom(const Room& room)
{
    RoomCore* target = room.GetCore();
    // A room handle that does not resolve is turned into a null core, so the caller gets the same
    // kErrorInvalidHandle as for a dead lobby, and LobbyCore is not called.
    return OnCore(target ? Resolve() : nullptr,
                  [&](LobbyCore& core) { return core.JoinRoom(target, Optional<std::string>()); });
}

Result Lobby::JoinRoom(const Room& room, const std::string& reservationCode)
{
    RoomCore* target = room.GetCore();
    // The code counts as set even when the string is empty, so the request then carries a
    // reservation_code member, which the overload without a code leaves out.
    return OnCore(target ? Resolve() : nullptr,
                  [&](LobbyCore& core) { return core.JoinRoom(target, Optional<std::string>(reservationCode)); });
}

Result Lobby::LeaveRoom()
{
    return OnCore(Resolve(), [](LobbyCore& core) { return core.LeaveRoom(); });
}

Result Lobby::RemoveUserFromRoom(const User& user)
{
    UserCore* target = user.GetCore();
    return OnCore(target ? Resolve() : nullptr, [&](LobbyCore& core) { return core.RemoveUserFromRoom(target); });
}

Result Lobby::RequestGameController()
{
    return OnCore(Resolve(), [](LobbyCore& core) { return core.RequestGameController(); });
}

Result Lobby::LaunchGame()
{
    return OnCore(Resolve(), [](LobbyCore& core) { return core.LaunchGame(); });
}

Result Lobby::UpdateUser(const User& user, const webmoor::CustomAttributeList& attributes)
{
    UserCore* target = user.GetCore();
    return OnCore(target ? Resolve() : nullptr, [&](LobbyCore& core) { return core.UpdateUser(target, attributes); });
}

Result Lobby::UpdateRoom(const RoomUpdateSettings& settings)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.UpdateRoom(settings); });
}

Result Lobby::CreateRoom(const RoomCreateSettings& settings)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.CreateRoom(settings); });
}

Result Lobby::CreateTeamRoom(const RoomCreateSettings& settings)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.CreateTeamRoom(settings); });
}

Result Lobby::Reserve(const Json::Value& reservationCodes)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.ReserveInCurrentRoom(reservationCodes); });
}

Result Lobby::RemoveReservation(const Json::Value& reservationCodes)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.RemoveReservation(reservationCodes); });
}

Result Lobby::ListRooms(const Optional<RoomFilter>& filter)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.ListRooms(filter); });
}

Result Lobby::FindRoom(const RoomSearchPlan& plan)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.FindRoom(plan); });
}

Result Lobby::FindRoomForTeam(const RoomSearchPlan& plan)
{
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.FindRoomForTeam(plan); });
}

Result Lobby::CancelFindRoom()
{
    return OnCore(Resolve(), [](LobbyCore& core) { return core.CancelFindRoom(); });
}

Result Lobby::IsFindRoomDone(bool& done) const
{
    // The flag and the Result are separate answers: after a failed search done is true while the
    // Result holds the error, so callers need to look at both.
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.IsFindRoomDone(done); });
}

std::vector<Room> Lobby::GetRooms() const
{
    std::vector<Room> rooms;
    LobbyCore* core = Resolve();
    if (!core)
        return rooms;
    // Each handle is refreshed before it goes into the list. An unresolved lobby and a search
    // without results look the same to the caller: an empty vector.
    for (RoomCore* listed : core->GetRoomList()) {
        Room room = core->GetRoomManager().GetRoom(listed);
        room.Refresh();
        rooms.push_back(room);
    }
    return rooms;
}

Result Lobby::HaveRoomsChanged(bool& changed)
{
    // This query is not const because the core commits the pending changes of the listed rooms
    // while it looks for them.
    return OnCore(Resolve(), [&](LobbyCore& core) { return core.HaveRoomsChanged(changed); });
}

Result Lobby::JoinRoomAsTeam(const Room& room)
{
    RoomCore* target = room.GetCore();
    return OnCore(target ? Resolve() : nullptr,
                  [&](LobbyCore& core) { return core.JoinRoomAsTeam(target, Optional<std::string>()); });
}

Result Lobby::JoinRoomAsTeam(const Room& room, const std::string& reservationCode)
{
    RoomCore* target = room.GetCore();
    // The core does not send this code: a team member presents its own credential instead, and the
    // owner reserves seats by credential.
    return OnCore(target ? Resolve() : nullptr, [&](LobbyCore& core) {
        return core.JoinRoomAsTeam(target, Optional<std::string>(reservationCode));
    });
}

} // namespace kolvane
