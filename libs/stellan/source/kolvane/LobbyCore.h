#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "kolvane/ControllerManager.h"
#include "kolvane/Host.h"
#include "kolvane/LobbySettings.h"
#include "kolvane/Optional.h"
#include "kolvane/RoomLobbyLink.h"
#include "kolvane/RoomManager.h"
#include "kolvane/RoomSearch.h"
#include "kolvane/TCPBase.h"
#include "kolvane/UserManager.h"

namespace kolvane {

class ControllerCore;
class MatchmakerCore;
class RoomCore;
class UserCore;

// The client's connection to the lobby service: the lobby link plus what the
// client knows of its place in the lobby (current room, local user, the
// game-controller link, a room move in progress). Messages from the server are
// dispatched by their "action"; a refusal fails the link with a code that says
// why (room full, room not found, anything else).
//
// Addresses that steer the link (the located lobby address, a room's lobby
// host) are checked as host[:port] before the link goes there. Attributes the
// game gives never replace the fixed members of a message: an action whose
// attributes use one of those names is refused, the login leaves such
// attributes out.
//
// Rooms are found through the matchmaker service, one search at a time: the
// answer is listed, one result is joined, the next filter is tried or a room
// is created. A team room's owner reserves seats for its members in the room
// it found and tells them to follow ("JoinRoomAsTeam"); each member then finds
// that room by id and joins with its own credential as reservation code.
// Result rooms that nothing keeps are deleted by the next update.
class LobbyCore : public TCPBase, public RoomLobbyLink
{
public:
    // How long the current room may go without news before it is asked for.
    static constexpr double kRoomRefreshSeconds = 1.0;

    // Picks an index below count (count > 0) uniformly.
    using RoomPicker = std::function<std::size_t(std::size_t count)>;

    LobbyCore();
    ~LobbyCore() override;

    Result Initialize(const LobbySettings& settings, const Token& token, const Host& lobbyHost, const Host& authHost,
                      const Host& matchmakerHost, const std::string& clientId, const std::string& credential,
                      webmoor::Webmoor* library);
    Result Update() override;
    Result Terminate() override;
    Result Close(bool dropRequests) override;
    // The dispatch of one message from the server; public for the fuzz target.
    Result HandleMessage(const char* bytes, std::uint32_t size) override;
    Result BuildLoginMessage(Json::Value& message) override;
    bool ShouldClose() override;

    Result Disconnect() { return Close(true); }
    Result Reconnect();
    bool IsLobbyAddressKnown();
    Result SetUserSettings(const UserSettings& settings);
    Result ApplyUserSettings(const UserSettings& settings);
    Result ResetUserSettings();
    void SetDisconnectWhenIdle(bool on) { m_disconnectWhenIdle = on; }
    bool GetDisconnectWhenIdle() const { return m_disconnectWhenIdle; }
    // 0 off, 1 watching, 2 the room's owner changed while watching.
    void SetOwnerWatch(std::int32_t state) { m_ownerWatch = state; }
    std::int32_t GetOwnerWatch() const { return m_ownerWatch; }
    bool HasOwnerChanged() const { return m_ownerWatch == 2; }

    // The actions. 0 means queued; the server's answer comes through the
    // dispatch. See the .cpp for the checks of each.
    Result RequestRoomInfo();
    Result RequestRoomInfoAt(const std::string& roomId, const std::string& host, std::int32_t port);
    Result EnterRoom(const std::string& roomId, const std::string& host, std::int32_t port);
    Result JoinRoom(RoomCore* room, const Optional<std::string>& reservationCode);
    Result LeaveRoom();
    Result RemoveUserFromRoom(UserCore* user);
    Result RequestGameController();
    Result LaunchGame();
    Result UpdateUser(UserCore* user, const webmoor::CustomAttributeList& attributes);
    Result UpdateLocalUser(const webmoor::CustomAttributeList& attributes);
    Result UpdateRoom(const RoomUpdateSettings& settings);
    Result CreateRoom(const RoomCreateSettings& settings);
    Result CreateTeamRoom(const RoomCreateSettings& settings);
    Result Reserve(RoomCore* room, const Json::Value& reservationCodes);
    Result ReserveInCurrentRoom(const Json::Value& reservationCodes);
    Result RemoveReservation(const Json::Value& reservationCodes);

    // The searches. 0x80000003 while one is pending (nothing changes).
    Result ListRooms(const Optional<RoomFilter>& filter);
    Result FindRoom(const RoomSearchPlan& plan);
    Result FindRoomForTeam(const RoomSearchPlan& plan);
    Result StartSearch(const RoomSearch& search);
    // Run by the update: ends a pending search whose request has stopped.
    Result ProcessSearchResult();
    // Ends the pending search with the matchmaker's answer body (at most
    // webmoor::kMaxSearchRooms rooms are read) and acts on it; public for
    // the fuzz target and the benchmark.
    Result ApplySearchAnswer(const std::string& body);
    Result CancelFindRoom();
    Result IsFindRoomDone(bool& done) const;
    bool IsSearchPending() const { return m_searchPending; }
    const RoomSearch& GetRunningSearch() const { return m_runningSearch; }
    const RoomSearchPlan& GetStoredPlan() const { return m_storedPlan; }
    const std::vector<RoomCore*>& GetRoomList() const { return m_roomList; }
    Result HaveRoomsChanged(bool& changed);
    MatchmakerCore* GetMatchmaker() const { return m_matchmaker; }
    // Replaces the uniform choice among found rooms; null restores the default.
    void SetRoomPicker(RoomPicker picker);

    // The team move: the owner reserves seats for the current team room's
    // members in the target, a member joins it with its own credential.
    Result JoinRoomAsTeam(RoomCore* target, const Optional<std::string>& reservationCode);
    // The live credentials of every slot whose published member is set, in
    // slot order; the local user's left out unless includeLocal.
    Result BuildTeamReservationCodes(Json::Value& codes, bool includeLocal) const;

    RoomCore* GetCurrentRoom() const { return m_currentRoom; }
    UserCore* GetLocalUser() const { return m_localUser; }
    ControllerCore* GetControllerCore() const { return m_controller; }
    RoomManager& GetRoomManager() { return m_roomManager; }
    UserManager& GetUserManager() { return m_userManager; }
    ControllerManager& GetControllerManager() { return m_controllerManager; }
    const std::string& GetTargetRoomId() const { return m_targetRoomId; }

    UserManager* GetRoomUserManager() override { return &m_userManager; }
    UserCore* GetRoomLocalUser() override { return m_localUser; }
    void AddRoomReference() override { AddRef(); }
    void ReleaseRoomReference() override { Release(); }

protected:
    Result CloseIdle() override;
    // Makes and launches the matchmaker's search request; tests without a
    // network replace it.
    virtual Result LaunchSearch(const RoomFilter& filter);

private:
    // Takes host and port from the located lobby address; false when it
    // cannot be read or is not a valid host:port.
    bool TakeLobbyAddress();
    void RefreshRoom();
    void CloseCommon();
    Result OnLogin();
    Result OnRoomInfo(const Json::Value& message);
    Result OnRoomObject(const Json::Value& message, bool teamRoom);
    // "create room" while in a team room: the new room receives the team.
    Result OnTeamTargetCreated(const Json::Value& message);
    // A "JoinRoomAsTeam" naming another room: find it and join it.
    Result FollowTeam(const std::string& targetId);
    // No failure, a matchmaker that is idle and no search pending.
    bool CanStartSearch() const;
    // Stores the plan and takes its settings; false when no search may start.
    bool BeginPlan(const RoomSearchPlan& plan, RoomSearch& search);
    // Takes the plan's next filter (from the back) into the search.
    void TakeNextFilter(RoomSearch& search);
    // The search found nothing: "create room" from the settings.
    Result CreateFromSettings(const RoomSettings& settings);
    // Releases the rooms of the listing.
    void ReleaseRoomList();
    // Deletes the rooms and users that nothing references any more.
    void PurgeUnusedCores();
    Result OnGameControllerReply(const Json::Value& message);
    Result OnReserveReply();
    Result FailAnswer(const Json::Value& message);
    // 0x80000003 when the lobby failed, 0x80000006 without a current room.
    Result CheckCurrentRoom() const;
    // The checks, then the message for the current room.
    Result SendToCurrentRoom(Json::Value message);
    // An action about a user of the current room, carrying its live credential.
    Result SendUserAction(const char* action, UserCore* user, const webmoor::CustomAttributeList& attributes);
    // Queues "action" with the room's id, sent to the room's own server.
    Result SendRoomMessage(RoomCore* room, Json::Value& message);
    Result SendCreate(const RoomCreateSettings& settings, bool team);
    Result Queue(Json::Value& message, bool targeted, const std::string& host, std::int32_t port);

    UserSettings m_userSettings;
    RoomCore* m_currentRoom = nullptr;
    RoomSearchPlan m_storedPlan;
    std::string m_targetRoomId;
    std::string m_enteredRoomId;
    std::string m_targetHost;
    std::int32_t m_targetPort = -1;
    std::vector<RoomCore*> m_roomList;
    UserCore* m_localUser = nullptr;
    MatchmakerCore* m_matchmaker = nullptr;
    ControllerCore* m_controller = nullptr;
    bool m_searchPending = false;
    RoomSearch m_runningSearch;
    RoomPicker m_roomPicker;
    double m_roomUpdateTime = 0;
    Host m_lobbyHost;
    // Kept located for the room searches.
    Host m_matchmakerHost;
    // Declared before the managers' users so that they outlive them: the
    // rooms go first, then the users (rooms release users).
    ControllerManager m_controllerManager;
    UserManager m_userManager;
    RoomManager m_roomManager;
    bool m_managersInitialized = false;
    std::string m_clientId;
    std::string m_credential;
    std::string m_defaultName;
    webmoor::CustomAttributeList m_defaultAttributes;
    bool m_addressResolved = false;
    std::int32_t m_ownerWatch = 0;
    bool m_disconnectWhenIdle = false;
};

} // namespace kolvane
