#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kolvane/Client.h"
#include "kolvane/Controller.h"
#include "kolvane/Host.h"
#include "kolvane/Lobby.h"
#include "kolvane/LobbySettings.h"
#include "kolvane/Room.h"
#include "kolvane/RoomSearch.h"
#include "kolvane/Services.h"
#include "kolvane/Session.h"
#include "online/FeedsManager.h"
#include "online/FriendManager.h"
#include "online/FriendOwner.h"
#include "online/LeaderboardManager.h"
#include "online/MessagingOwner.h"
#include "online/MessagingService.h"
#include "online/PortalOwner.h"
#include "online/ProfileOperations.h"
#include "progression/MultiplayerProfileManager.h"
#include "webmoor/Console.h"
#include "webmoor/Webmoor.h"

class PlayerProfileOnline;
namespace gametest {
struct OnlineSessionAccess;
}

// The game's one owner of the online session: it logs the player in through
// a chain of backend steps (the game portal's and the price list's
// locations, the price list, the session, the portal operations, the lobby,
// the alerts, free items, the profile, the players online, the server time
// and the gifts), keeps the lobby link, owns the managers of the social
// features, runs the player's rooms and matches (the team room with invited
// friends, the game controller's welcome, the hand-over to the game
// transport and the host's succession) and answers the menus by movie
// events. One state machine, stepped
// once per frame by Update; every error goes through SetState(-1, id). It is
// also the web library's console: the library's important lines and the
// manager's own state messages are kept in a small coloured on-screen log.
// Main thread only, but for Log, which the web library may call from its
// workers (the on-screen log has its own lock).
class OnlineServicesManager : public webmoor::ConsoleImplInterface,
                              public PortalOwner,
                              public FriendOwner,
                              public MessagingOwner
{
public:
    enum State : std::int32_t
    {
        OSMS_ERROR = -1,
        OSMS_UNINITIALIZED = 0,
        OSMS_INIT_CLIENT = 1,
        OSMS_INIT_PROFILE_OP_MGR = 2,
        OSMS_GET_GAME_PORTAL_URL = 3,
        OSMS_GET_OFFLINE_ITEMS_URL = 4,
        OSMS_INITIALIZED = 5,
        OSMS_INIT_STORAGE = 6,
        OSMS_IDLE = 7,
        OSMS_INIT_SESSION = 8,
        OSMS_GET_PRICE_LIST = 9,
        OSMS_INIT_LOBBY = 10,
        OSMS_LOGIN = 11,
        OSMS_GET_PROFILE = 12,
        OSMS_SERVER_PROFILE = 13,
        OSMS_GET_SERVER_TIME = 14,
        OSMS_SEND_ALL_CCGIFT = 15,
        OSMS_GIVE_FREE_ITEMS = 16,
        OSMS_RECONNECT = 17,
        OSMS_LOGGED_IN = 18,
        OSMS_WELCOME_MESSAGE = 19,
        OSMS_GET_CONNECTION_ID = 20,
        OSMS_START_COMMUNICATION = 21,
        OSMS_CONNECTING_TO_SERVER = 22,
        OSMS_GET_NUM_PLAYERS_ONLINE = 23,
        OSMS_REGISTERING_TO_ALERT_NOTIFICATION_SERVICE = 24,
        OSMS_IN_ROOM = 25,
        OSMS_LIST_ROOMS = 26,
        OSMS_JOIN_ROOM = 27,
        OSMS_IN_TEAM_ROOM = 28,
        OSMS_FIND_NEW_ROOM_HOST = 29,
        OSMS_LOGOUT = 30,
        OSMS_COUNT = 31,
    };

    // The descriptions of states 0 to 30, whether each times out and the
    // multiplayer error it then reports (-1: none, the waiting state moves on).
    static const char* const k_OSM_STATE_DESC[OSMS_COUNT];
    static const bool s_StateAllowTimeout[OSMS_COUNT];
    static const std::int32_t s_StateErrorMessageTimeout[OSMS_COUNT];
    // Seconds a state that times out may last.
    static constexpr double kStateTimeoutSeconds = 60.0;
    // An idle manager starts the chain again after this many milliseconds.
    static constexpr std::int32_t kRestartMs = 600000;
    // The alert request is started again after this many milliseconds.
    static constexpr std::int32_t kAlertPollMs = 300000;
    // Runs of the preset saver are this many milliseconds apart.
    static constexpr std::int32_t kPresetSaveMs = 300000;
    // The on-screen log keeps at most this many lines.
    static constexpr std::size_t kMaxLogLines = 21;
    // The lobby name is cut to this many characters.
    static constexpr std::int32_t kMaxLobbyName = 15;
    // Multiplayer errors raised here.
    static constexpr std::int32_t kErrorGeneric = 1;
    static constexpr std::int32_t kErrorNoPassword = 3;
    static constexpr std::int32_t kErrorNoUserName = 4;
    static constexpr std::int32_t kErrorConnectionAlert = 25;
    static constexpr std::int32_t kErrorLoginFailed = 100;

    // The monotonic seconds the state time-outs count: the installed
    // services' clock, the framework's without services.
    static double Now();

    // Registers itself as the web library's console; makes the online
    // client's core.
    OnlineServicesManager();
    ~OnlineServicesManager() override;
    OnlineServicesManager(const OnlineServicesManager&) = delete;
    OnlineServicesManager& operator=(const OnlineServicesManager&) = delete;

    // Start-up: the client initialised, state 0, the owned managers made anew.
    void Init(const webmoor::Webmoor& web);
    // False only when the client cannot be initialised.
    bool Login(const char* userName, const char* password, const char* loginType);
    // Leaves the room and enters OSMS_LOGOUT.
    void Logout();
    void Update(std::int32_t dt);

    bool IsLoggedIn() const { return m_isLoggedIn; }
    bool IsLoggingOut() const { return m_isLoggedIn && m_state == OSMS_LOGOUT; }
    bool IsReady() const { return m_isLoggedIn && ready; }
    std::int32_t GetState() const { return m_state; }
    // The credential ("orbnet:ann") and the password of the last login.
    void GetCredentials(std::string& credential, std::string& password) const override;
    // An account link queued at the game portal (false when it cannot take
    // it now).
    bool LinkAccount(const char* credential1, const char* password1, const char* credential2,
                     const char* password2) override;
    // A state, or the error request (-1) with a multiplayer error id.
    void SetState(std::int32_t state, std::int32_t error = -1);
    void OnLoginSuccess();
    void OnLoginFailed(std::int32_t error) override;
    // Logs the error with the state and shows the multiplayer error popup;
    // the popup's answer.
    bool OnError(std::int32_t error);
    // The multiplayer error of an online-client result code; prints the
    // code (and its kind) to standard output.
    static std::int32_t ConvertTcpError(std::uint32_t code);
    void CompleteLogout();
    // The custom-games screen's room listing was sent: its answer is awaited
    // (OSMS_LIST_ROOMS). When it arrives the list goes to the current movie
    // and the manager is back in OSMS_LOGGED_IN.
    void SetListRoomsState() { SetState(OSMS_LIST_ROOMS); }
    void OnRoomListReceived();

    // Rooms and matches.
    // A friend invited: in the lobby a team room is made first and the
    // invitation waits until it is entered; in a team room or a match it
    // goes at once; elsewhere the menus hear that it failed.
    void InviteFriend(const char* credential, bool isOnline);
    // The listed room with exactly this id joined (as a team from a team
    // room); false when no listed room has it.
    bool JoinCustomGame(const std::string& roomId);
    // A room of the match settings made for the custom game being set up.
    bool CreateCustomGame();
    // A room made from the settings (the current one left first unless in a
    // team room); true when the lobby took the request.
    bool CreateRoom(const kolvane::RoomSettings& settings);
    // The room record of the match settings (the creation column).
    kolvane::RoomSettings BuildRoomSettings() const;
    // The match settings published to the room: only what changed, unless
    // forced. remainingTime -1 publishes the time limit as the time left.
    bool UpdateRoomSettings(std::int32_t remainingTime, bool force);
    // Back to the lobby's home state, the room left (online mode only).
    bool ReturnToLobby();
    // Giving up a join or a creation under way: back to the lobby.
    void CancelJoin();
    void CancelCreate();
    // The game server refused the player (7 full, 18 refused): a custom
    // match shows the error and returns to the lobby; a quick match is
    // searched again in the room's game mode.
    void OnJoinRoomError(std::int32_t error);
    // The match host left: the lobby is asked for the room's new owner.
    void FindNewHost();
    // The room name waiting (an automatic start's, an accepted invitation's)
    // searched for in the lobby.
    void JoinPendingRoom();
    // An automatic start's step: the pending room searched for once the
    // player is in the lobby (until then the lobby state picks it up).
    void ProcessAutoStart();
    // The credential of the owner of the last team room entered (empty:
    // none since the manager was made).
    const std::string& GetTeamOwnerCredential() const { return m_teamOwnerCredential; }

    // The players online by the stats service's last count; -1 until a
    // count arrives and again whenever the connection state is dropped.
    std::int32_t GetNumPlayersOnline() const { return m_numPlayersOnline; }
    // The count of the service's answer ({"count": n}): a whole number from
    // 0 on, held to 32 bits; -1 for any other text.
    static std::int32_t ReadPlayersOnline(const std::string& body);

    // The alert step: an event's data text; a "type" of "connection"
    // (ignoring case) is the error request 25. Whether it was.
    bool HandleAlertData(const std::string& data);
    static bool IsConnectionAlert(const std::string& data);

    // The web library's log lines (any thread).
    void Log(std::uint32_t level, const char* format, va_list arguments) override;
    void AddLogLine(const std::string& text, std::uint32_t colour);
    void LogStateMessage(const std::string& text, std::uint32_t colour);
    // Shows the on-screen log in the top menu movie's "debug_txt" field.
    void RefreshDebugText();
    std::vector<std::string> GetLogLines() const;
    bool HasLogChanged() const;

    // What the game-portal operations read.
    const std::string& GetGamePortalUrl() const override { return m_gamePortalUrl; }
    const std::string& GetCredential() const override { return m_credential; }
    std::uint32_t GetDirtyPresets() const override { return m_dirtyPresets; }
    void ClearDirtyPreset(std::int32_t preset) override;

    MultiplayerProfileManager& GetMultiplayerProfileManager() override { return *m_profiles; }
    const MultiplayerProfileManager& GetMultiplayerProfileManager() const { return *m_profiles; }
    LeaderboardManager& GetLeaderboardManager() override { return *m_leaderboards; }
    FeedsManager& GetFeedsManager() { return *m_feedsManager; }
    FriendManager& GetFriendManager() override { return *m_friends; }
    MessagingService& GetMessagingService() { return *m_messaging; }
    // The lobby's current room (an empty handle without a lobby).
    kolvane::Room GetLobbyRoom() const override { return m_lobby.GetRoom(); }
    // Whether the owner of the room the player is in has that credential
    // (letter case ignored), the local user's with null; false without a
    // room or an owner.
    bool IsRoomOwnedBy(const char* credential) const;
    // An invitation to the room the player is in, queued for the friend
    // (by credential, with the friend's online flag) at the messaging
    // service; it goes out once the player is in a team room or a match.
    void SendFriendInvite(const char* credential, bool online);
    ProfileOperations& GetProfileOperations() { return *m_profileOperations; }
    const kolvane::Client& GetClient() const { return m_client; }
    // The web library handle given to Init (empty before).
    const webmoor::Webmoor& GetWebmoor() const { return m_webmoor; }
    const kolvane::Lobby& GetLobby() const { return m_lobby; }

    // Bit n: armoury preset n changed and waits to be saved (the menus set
    // bits; the portal operations clear them).
    std::uint32_t m_dirtyPresets = 0;
    // The game mode of the quick match being joined, -1 none.
    std::int32_t m_quickMatchGameMode = -1;
    // The room name an automatic start or an accepted invitation leaves to
    // search for in the lobby (empty: none).
    std::string m_pendingRoomName;
    // Online mode without a transport (the menus' online section), the
    // ready flag, and the connection state a system event resets.
    bool online = false;
    bool ready = false;
    std::int32_t connectionState = 1;

private:
    // The tests' way to a logged-in session without a backend.
    friend struct gametest::OnlineSessionAccess;

    bool InitializeClient();
    void MakeManagers();
    void InitializeServices();
    bool InitializeSession();
    void SendGetGamePortalURL();
    void SendGetOfflineItemsURL();
    void GetPriceList();
    void CreateLobby();
    bool LocateHost(const char* service);
    void StepManagers(std::int32_t dt);
    void PollAlerts(std::int32_t dt);
    void SavePresets(std::int32_t dt);
    void RunPresetSaver();
    void CheckLobby();
    bool CheckTimeout();
    bool MayRestart() const;
    void StepState(bool timedOut);
    void StepLogout(bool timedOut);
    // The controller's oldest message read as its answer to the welcome.
    void StartCommunication();
    // The answer's decision: a refusal or an unreadable answer shows error
    // 1 and keeps the state; an accepted one hands the match to the game
    // transport at the controller's host (OSMS_CONNECTING_TO_SERVER).
    void AnswerController(const std::string& answer, const std::string& host);
    // The room states' steps.
    void StepLoggedIn();
    void StepJoinRoom();
    void StepTeamRoom();
    void StepFindNewHost();
    // Launches the room's game (owner) or asks for its game controller.
    void ConnectGame();
    void SendWelcomeMessage();
    // The invitations queued before the team room existed, sent.
    void SendPendingInvitations();
    // The attribute map of the match settings; update: the update column.
    webmoor::CustomAttributeList RoomAttributes(bool update, std::int32_t remainingTime) const;
    bool IsRoomOwner() const;
    bool IsLobbyInitialized() const;
    bool IsLobbyError() const;
    bool IsInRoom() const;
    PlayerProfileOnline* OnlineProfile() const;
    // The password dropped: its bytes wiped first.
    void ClearPassword();
    static const char* Describe(std::int32_t state);

    kolvane::Client m_client;
    kolvane::Lobby m_lobby;
    kolvane::Controller m_controller;
    kolvane::Room m_room;
    kolvane::Session m_session;
    kolvane::Host m_host;
    std::unique_ptr<MessagingService> m_messaging;
    std::unique_ptr<FriendManager> m_friends;
    std::unique_ptr<FeedsManager> m_feedsManager;
    std::unique_ptr<MultiplayerProfileManager> m_profiles;
    std::unique_ptr<LeaderboardManager> m_leaderboards;
    std::unique_ptr<ProfileOperations> m_profileOperations;
    std::string m_userName;
    std::string m_password;
    std::string m_loginType;
    std::string m_credential;
    std::string m_gamePortalUrl;
    std::map<std::string, bool> m_pendingInvitations;
    std::string m_teamOwnerCredential;
    webmoor::Webmoor m_webmoor;
    std::int32_t m_state = OSMS_UNINITIALIZED;
    double m_stateEnterTime = 0.0;
    bool m_servicesInitialized = false;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_logLines;
    bool m_logChanged = false;
    std::uint32_t m_presetToSave = 0;
    std::int32_t m_presetSaveTimer = 0;
    bool m_loginRequested = false;
    std::int32_t m_restartTimer = 0;
    // Whether the manager has said that the build names no backend.
    bool m_offlineSaid = false;
    bool m_isLoggedIn = false;
    kolvane::Alert m_alert;
    kolvane::Stats m_stats;
    std::int32_t m_alertPollTimer = 0;
    bool m_lobbyErrorReported = false;
    std::int32_t m_numPlayersOnline = -1;
};
