/*
 * Drives the online side of the game as a state machine: one client handle, the session, lobby,
 * room and controller handles taken from it, and the managers that work on them. Update runs each
 * frame, first pumping the client and managers, then checking lobby errors and timeouts, then
 * letting StepState advance at most one step of the login chain or of the way into a match. Login
 * stores the credentials that the chain later uses, and Logout only starts an ending that
 * StepLogout and CompleteLogout finish. Failures meet in SetState, which decides whether the
 * player sees an error and which state follows.
 */
#include "online/OnlineServicesManager.h"

#include <openssl/crypto.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "brum/Clock.h"
#include "brum/Console.h"
#include "kolvane/LobbySettings.h"
#include "kolvane/Result.h"
#include "kolvane/ServiceSettings.h"
#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/InGameMessage.h"
#include "menus/MultiplayerMenuPushes.h"
#include "online/MatchWelcome.h"
#include "online/MenuAnswer.h"
#include "progression/PriceListClient.h"
#include "online/RemoteText.h"
#include "orrel/DeviceIdentity.h"
#include "profile/OnlineProfileHost.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/ErrorkMP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "services/GameServices.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASValue.h"
#include "webmoor/Json.h"
#include "webmoor/Socket.h"
#include "webmoor/limits.h"

// Indexed by state number, like the two tables below, so a state that is added or moved needs the
// same change in all three. Describe guards the index and answers "ERROR" outside the range.
const char* const OnlineServicesManager::k_OSM_STATE_DESC[OSMS_COUNT] = {
    "UNINITIALIZED",
    "INIT_CLIENT",
    "INIT_PROFILE_OP_MGR",
    "GET_GAME_PORTAL_URL",
    "GET_OFFLINE_ITEMS_URL",
    "INITIALIZED",
    "INIT_STORAGE",
    "IDLE",
    "INIT_SESSION",
    "GET_PRICE_LIST",
    "INIT_LOBBY",
    "LOGIN",
    "GET_PROFILE",
    "OSMS_SERVER_PROFILE",
    "GET_SERVER_TIME",
    "SEND_ALL_CCGIFT",
    "GIVE FREE ITEMS",
    "RECONNECT",
    "LOGGED_IN",
    "WELCOME_MESSAGE",
    "GET_CONNECTION_ID",
    "START_COMMUNICATION",
    "CONNECTING_TO_SERVER",
    "OSMS_GET_NUM_PLAYERS_ONLINE",
    "OSMS_REGISTERING_TO_ALERT_NOTIFICATION_SERVICE",
    "IN_ROOM",
    "LIST_ROOMS",
    "JOIN_ROOM",
    "IN_TEAM_ROOM",
    "FIND NEW ROOM HOST",
    "LOGOUT",
};

// Says whether CheckTimeout may end a wait in this state. Resting states such as "UNINITIALIZED",
// "LOGGED_IN" and "IN_ROOM" are false, because staying there for long is normal.
const bool OnlineServicesManager::s_StateAllowTimeout[OSMS_COUNT] = {
    false, true, true,  true,  true,  false, true,  false, true, true, true,
    true,  true, true,  true,  true,  true,  true,  false, true, true, true,
    true,  true, true,  false, true,  true,  false, false, true,
};

// Error id raised when a state runs out of time: "INIT_SESSION" at index 8 gives 33. With -1 no
// error is raised; for a state that allows timeouts, CheckTimeout still reports the timeout, and
// StepState can use it to move on, as it does while waiting for the server time.
const std::int32_t OnlineServicesManager::s_StateErrorMessageTimeout[OSMS_COUNT] = {
    -1, 29, 30, 31, 17, -1, 32, -1, 33, 34, 35, 17, 0,  -1, -1, -1,
    21, 36, -1, 20, 20, 37, 37, -1, -1, 9,  19, 18, 9,  -1, -1,
};

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Indexed by console level, so a caller must keep the level at 3 or below. Each value has a
// non-zero top byte, which lets the %x in AddLogLine print all six digits.
constexpr std::uint32_t kLevelColours[4] = {0xFFFFFF, 0xFF0000, 0xFFA500, 0xFFFF00};

// Standard output lines of the failure diagnostics, seen at once.
void PrintFlushed(const char* format, std::uint32_t value)
{
    // The formats use %d, so the code is cast to int and one with its top bit set prints as
    // negative: 0x80000006 appears as -2147483642.
    std::printf(format, static_cast<int>(value));
    std::printf("\n");
    std::fflush(stdout);
}

vantle::ASValue OnlineServicesManagerTruth(bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    return value;
}


std::string ToLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Seconds for measuring how long a state has lasted. Without game services it falls back to the
// millisecond clock divided by 1000, so both sources give the same unit.
double OnlineServicesManager::Now()
{
    const GameServices* services = GameServices::Get();
    return services ? services->Seconds() : static_cast<double>(brum::GetMilliseconds()) / 1000.0;
}

OnlineServicesManager::OnlineServicesManager()
{
    // From here on the library's console output arrives in Log, possibly while the client and
    // managers are still being made, so this object must stay registered only as long as it lives.
    webmoor::Console::SetImpl(this);
    m_client.Create();
    MakeManagers();
}

OnlineServicesManager::~OnlineServicesManager()
{
    // Another object may have registered itself since, and its registration must survive this
    // destructor.
    if (webmoor::Console::s_impl == this)
        webmoor::Console::SetImpl(nullptr);
    // The profile host holds a raw pointer to the operations, so it is cleared before they are
    // destroyed.
    OnlineProfileHost::Current().SetProfileOperations(nullptr);
    // The managers hold handles of the client: they go first.
    m_profileOperations.reset();
    m_leaderboards.reset();
    m_profiles.reset();
    m_feedsManager.reset();
    m_friends.reset();
    m_messaging.reset();
    ClearPassword();
    m_alert.Release();
    m_stats.Release();
    m_numPlayersOnline = -1;
    // Handles are let go from the innermost outwards, room and controller before lobby, then
    // session and host. The client they came from is terminated and released last.
    m_room = kolvane::Room();
    m_controller = kolvane::Controller();
    m_lobby = kolvane::Lobby();
    m_session = kolvane::Session();
    m_host = kolvane::Host();
    if (m_client.IsInitialized())
        m_client.Terminate();
    m_client.Release();
}

const char* OnlineServicesManager::Describe(std::int32_t state)
{
    return state >= 0 && state < OSMS_COUNT ? k_OSM_STATE_DESC[state] : "ERROR";
}

// Replaces all managers, first destroying every old one so that old and new never coexist. The
// profile host is then pointed at the new operations object, since its earlier raw pointer is
// dead. The new managers have no client yet; InitializeServices and the chain supply it.
void OnlineServicesManager::MakeManagers()
{
    m_profileOperations.reset();
    m_leaderboards.reset();
    m_profiles.reset();
    m_feedsManager.reset();
    m_friends.reset();
    m_messaging.reset();
    m_messaging = std::make_unique<MessagingService>(*this);
    m_friends = std::make_unique<FriendManager>(*this);
    m_feedsManager = std::make_unique<FeedsManager>();
    m_profiles = std::make_unique<MultiplayerProfileManager>(m_webmoor);
    m_leaderboards = std::make_unique<LeaderboardManager>();
    m_profileOperations = std::make_unique<ProfileOperations>(m_webmoor, this);
    OnlineProfileHost::Current().SetProfileOperations(m_profileOperations.get());
}

// May be called again at any time: an initialised client is kept and reported as success. A handle
// that was released is created anew before the settings are applied.
bool OnlineServicesManager::InitializeClient()
{
    if (m_client.IsInitialized())
        return true;
    if (!m_client.IsValid())
        m_client.Create();
    kolvane::ClientSettings settings;
    settings.clientId = Application::GetClientId();
    // The backend's device account of this installation.
    const orrel::DeviceIdentifiers device = orrel::DeviceIdentity::Get();
    settings.deviceId = orrel::DeviceIdentity::Format(device.words);
    settings.furtherIds[0] = Application::GetServicePlatformName();
    return kolvane::IsOperationSuccess(m_client.Initialize(settings));
}

void OnlineServicesManager::Init(const webmoor::Webmoor& web)
{
    m_presetSaveTimer = 0;
    // Must be set before MakeManagers, which hands this object to the profile manager and the
    // profile operations.
    m_webmoor = web;
    m_gamePortalUrl.clear();
    if (!InitializeClient()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager::Init failed.");
        SetState(OSMS_ERROR, -1);
        return;
    }
    SetState(OSMS_UNINITIALIZED);
    MakeManagers();
    m_presetToSave = 0;
    // The managers were just rebuilt and know no client, so this flag has to fall or
    // InitializeServices would return early and leave them unconnected.
    m_servicesInitialized = false;
    m_loginRequested = false;
    m_isLoggedIn = false;
    m_dirtyPresets = 0;
    m_alert.Release();
    m_stats.Release();
    m_numPlayersOnline = -1;
}

void OnlineServicesManager::ClearPassword()
{
    // OPENSSL_cleanse overwrites the characters in a way the optimiser may not drop, which clear
    // alone does not do. The empty check avoids taking the address of a first character for
    // nothing.
    if (!m_password.empty())
        OPENSSL_cleanse(&m_password[0], m_password.size());
    m_password.clear();
}

// Stores the credentials and starts the chain; the result only says that the client is usable,
// while success or failure of the login itself shows up later through OnLoginSuccess or
// OnLoginFailed. Null arguments become empty strings, which InitializeSession later rejects with
// their own errors.
bool OnlineServicesManager::Login(const char* userName, const char* password, const char* loginType)
{
    m_lobbyErrorReported = false;
    // Ends the previous login first. This must come before the new values are stored and
    // m_loginRequested is set, because CompleteLogout clears that flag.
    CompleteLogout();
    m_userName = userName != nullptr ? userName : "";
    ClearPassword();
    m_password = password != nullptr ? password : "";
    m_loginType = loginType != nullptr ? loginType : "";
    // Type and name joined by a colon, so type "x" and name "player1" give "x:player1".
    // InitializeServices selects the current profile with it.
    m_credential = m_loginType + ":" + m_userName;
    m_loginRequested = true;
    if (!InitializeClient()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager::Login failed.");
        SetState(OSMS_ERROR, -1);
        return false;
    }
    kolvane::Session session = m_client.GetSession();
    // The client can still hold a session logged in under the earlier account, which would
    // otherwise be taken as the result of this login.
    if (session.IsLoggedIn())
        session.Logout();
    if (m_state == OSMS_UNINITIALIZED || m_state == OSMS_ERROR)
        SetState(OSMS_INIT_CLIENT);
    return true;
}

void OnlineServicesManager::GetCredentials(std::string& credential, std::string& password) const
{
    credential = m_loginType + ":" + m_userName;
    password = m_password;
}

bool OnlineServicesManager::LinkAccount(const char* credential1, const char* password1, const char* credential2,
                                        const char* password2)
{
    return m_profileOperations != nullptr &&
           m_profileOperations->LinkAccount(credential1, password1, credential2, password2);
}

void OnlineServicesManager::SendFriendInvite(const char* credential, bool online)
{
    if (m_messaging != nullptr)
        m_messaging->SendFriendInvite(credential, online);
}

void OnlineServicesManager::ClearDirtyPreset(std::int32_t preset)
{
    // The dirty presets are bits of a 32-bit mask, preset 3 being 0x8. The range check also
    // prevents a shift by 32 or more, which is undefined.
    if (preset >= 0 && preset < 32)
        m_dirtyPresets &= ~(1u << static_cast<std::uint32_t>(preset));
}

// Enters a state and restarts its timeout clock, except that an error is first filtered. Errors
// without a login request fall back silently to OSMS_UNINITIALIZED, and errors during logout or
// before the chain starts are dropped. A login failure goes to OnLoginFailed, and the others are
// shown to the player. After a call with OSMS_ERROR, m_state may therefore be unchanged or
// something else, so callers must read it again rather than assume.
void OnlineServicesManager::SetState(std::int32_t state, std::int32_t error)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "set OnlineServicesManager state from %d (%s) to %d (%s)",
                  static_cast<int>(m_state), Describe(m_state), static_cast<int>(state), Describe(state));
    if (state == OSMS_ERROR) {
        m_pendingInvitations.clear();
        // Nobody asked to be online, so the background chain fails without a message and Update
        // can start it again once its restart timer has run out.
        if (!m_loginRequested) {
            m_state = OSMS_UNINITIALIZED;
            return;
        }
        if (m_state == OSMS_LOGOUT || m_state == OSMS_UNINITIALIZED)
            return;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "OSMS_ERROR");
        // Callers pass -1 when they have no specific id; it becomes the generic error before it is
        // used for any lookup.
        if (error < 0)
            error = kErrorGeneric;
        if (error == kErrorLoginFailed) {
            OnLoginFailed(kErrorLoginFailed);
            return;
        }
        const bool shown = OnError(error);
        // An id without a record of its own is handled as the generic error.
        const MultiplayerManager* tables = MultiplayerManager::s_instance;
        const ErrorkMP* errors = tables != nullptr ? tables->m_errors : nullptr;
        const Structs::MPError* record = nullptr;
        if (errors != nullptr) {
            record = error < errors->GetErrorCount() ? errors->GetError(error) : nullptr;
            if (record == nullptr)
                record = errors->GetError(kErrorGeneric);
        }
        // The state changes only if the message could be shown and its record does not ask to keep
        // it. The early return also leaves m_stateEnterTime as it was, so the time already spent
        // in the state still counts.
        if (!shown || (record != nullptr && record->keepState != 0))
            return;
        // A player who is already logged in returns to the logged-in state after the error, so a
        // failed room search, for example, does not cost the login.
        if (m_isLoggedIn)
            state = OSMS_LOGGED_IN;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Online service MGR SET STATE : %d", static_cast<int>(state));
    m_stateEnterTime = Now();
    m_state = state;
}

bool OnlineServicesManager::OnError(std::int32_t error)
{
    LogStateMessage("OnError", kWhite);
    Application* app = Application::s_instance;
    return app != nullptr && app->ShowErrorMP(error, false);
}

// Maps a lobby or session error code to an id of the game's error table, for SetState, OnError or
// OnLoginFailed. For example 0x80000006 gives 12, while 0x80000007 and 0x80000009 share 7. An
// unlisted code counts as a lost connection and gives 1.
std::int32_t OnlineServicesManager::ConvertTcpError(std::uint32_t code)
{
    PrintFlushed("[Fail Reason] tcpBase: %d", code);
    switch (code) {
    case 0x80000001u: return 5;
    case 0x80000002u: return 10;
    case 0x80000003u: return 6;
    case 0x80000005u: PrintFlushed("[Fail Reason] tcpBase-host: %d", code); return 11;
    case 0x80000006u: PrintFlushed("[Fail Reason] tcpBase-timeout: %d", code); return 12;
    case 0x80000007u: return 7;
    case 0x80000008u: return 20;
    case 0x80000009u: return 7;
    default: PrintFlushed("[Fail Reason] tcpBase-connectionLost: %d", code); return 1;
    }
}

// The chain's steps.

bool OnlineServicesManager::LocateHost(const char* service)
{
    kolvane::ServiceSettings settings;
    settings.serviceName = service;
    settings.locateOnly = false;
    m_host = m_client.CreateHost(settings);
    if (!m_host.IsValid())
        return false;
    const kolvane::Result located = m_host.Locate();
    return kolvane::IsOperationSuccess(located) || located == kolvane::kErrorPending;
}

void OnlineServicesManager::SendGetGamePortalURL()
{
    if (LocateHost("game_portal")) {
        SetState(OSMS_GET_GAME_PORTAL_URL);
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager SendGetGamePortalURL FAILED !! ");
    SetState(OSMS_ERROR, -1);
}

void OnlineServicesManager::SendGetOfflineItemsURL()
{
    std::string address;
    // The portal's address has to be read now, since m_host is reused below for the offline items
    // service.
    m_host.GetAddress(address);
    // The located address carries no scheme; one that does is cut to the
    // host, as the portal operations add their own.
    std::string host = address;
    if (host.find("https://") != std::string::npos)
        host = host.size() > 8 ? host.substr(8) : std::string();
    if (host.find("http://") != std::string::npos)
        host = host.size() > 7 ? host.substr(7) : std::string();
    // Keeps exactly one slash between host and path: with platform "P" and product id 12, both
    // "abc" and "abc/" end as "abc/P/12/public/scripts". An empty host gets no leading slash.
    const char* separator = host.empty() || host.back() == '/' ? "" : "/";
    char path[128];
    std::snprintf(path, sizeof path, "%s%s/%i/public/scripts", separator, Application::GetServicePlatformName(),
                  static_cast<int>(Application::GetPid()));
    m_gamePortalUrl = host + path;
    std::printf("GAMEPORTAL = %s\n", m_gamePortalUrl.c_str());
    std::fflush(stdout);
    m_host = kolvane::Host();
    if (LocateHost("offline_items")) {
        SetState(OSMS_GET_OFFLINE_ITEMS_URL);
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager SendGetOfflineItemsURL FAILED !! ");
    SetState(OSMS_ERROR, -1);
}

void OnlineServicesManager::GetPriceList()
{
    std::string address;
    LocalStoreMP* store = LocalStoreMP::s_instance;
    // The address serves only as proof that the offline items service was really found; its text
    // is not used. Without it, or without a store, the chain ends in an error.
    if (!kolvane::IsOperationSuccess(m_host.GetAddress(address)) || store == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager GetPriceList FAILED !! ");
        SetState(OSMS_ERROR, -1);
        return;
    }
    // The store's price-list client finds the located service itself.
    store->RequestPriceList(m_client);
    SetState(OSMS_GET_PRICE_LIST);
}

// Starts the session login with the stored credentials. The result arrives later: StepState
// watches the session in OSMS_INIT_SESSION. If nothing was started, a missing name is reported
// before a missing password, and any other cause becomes the generic error.
bool OnlineServicesManager::InitializeSession()
{
    m_session = m_client.GetSession();
    bool started = false;
    // The session is never asked to log in without a name or a password.
    if (m_session.IsValid() && !m_userName.empty() && !m_password.empty()) {
        if (!m_session.IsLoggedIn() && !m_session.IsLoggingIn())
            m_session.Logout();
        started = kolvane::IsOperationSuccess(m_session.Login(m_userName, m_password, m_loginType));
    }
    if (started) {
        SetState(OSMS_INIT_SESSION);
        return true;
    }
    if (m_userName.empty()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager InitializeSession no username failed.");
        SetState(OSMS_ERROR, kErrorNoUserName);
        return false;
    }
    if (m_password.empty()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager InitializeSession no pwd failed.");
        SetState(OSMS_ERROR, kErrorNoPassword);
        return false;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager InitializeSession FAILED !! ");
    SetState(OSMS_ERROR, -1);
    return true;
}

// Hands the client to the managers once per login. The chain calls it when the session is up and
// again in OSMS_LOGIN, where the flag makes the second call do nothing. CompleteLogout clears the
// flag so that the next login connects them again.
void OnlineServicesManager::InitializeServices()
{
    if (m_servicesInitialized)
        return;
    m_profiles->SetClientAndCurrentProfile(m_client, m_credential.c_str());
    m_leaderboards->Initialize(m_client);
    m_servicesInitialized = true;
    m_messaging->Init(m_client);
    m_friends->Init(m_client);
    m_feedsManager->Init(m_client);
    // The old alert and statistics handles are released before fresh ones are taken, and -1 marks
    // the player count as unknown until an answer has been read.
    m_alert.Release();
    m_stats.Release();
    m_numPlayersOnline = -1;
    m_alert = m_client.GetAlert();
    m_stats = m_client.GetStats();
}

void OnlineServicesManager::CreateLobby()
{
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings != nullptr ? settings->GetPlayerName() : "";
    // The buffer has one character more than kMaxLobbyName for the terminator and starts zeroed,
    // so the name is terminated even if nothing is copied.
    char cut[kMaxLobbyName + 1] = {};
    StringTable::TruncateText(cut, name != nullptr ? name : "", kMaxLobbyName);
    kolvane::LobbySettings lobby;
    lobby.name = cut;
    m_lobby = m_client.CreateLobby(lobby);
}

PlayerProfileOnline* OnlineServicesManager::OnlineProfile() const { return m_profiles->GetCurrentProfile(); }

bool OnlineServicesManager::IsLobbyInitialized() const { return m_lobby.IsValid(); }

bool OnlineServicesManager::IsLobbyError() const
{
    return m_lobby.GetLastError() != kolvane::kSuccess;
}

bool OnlineServicesManager::IsInRoom() const
{
    bool valid = false;
    // Three checks in order: the room handle must exist, the query about the room must succeed,
    // and its answer must be true. A failed query counts as not being in a room.
    return m_room.IsValid() && kolvane::IsOperationSuccess(m_room.IsValid(valid)) && valid;
}

// Answers.

void OnlineServicesManager::OnLoginSuccess()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "OnlineServicesManager::OnLoginSuccess");
    PlayerProfileOnline* profile = OnlineProfile();
    if (vantle::RenderFX* movie = TopMenuMovie()) {
        // The login is remembered without its password, whatever the
        // remember flag says: passwords are never stored.
        if (GameSettings* settings = GameSettings::GetInstance()) {
            settings->SetUserName(m_userName.c_str());
            settings->SetPassword("");
            settings->SetLoginType(m_loginType.c_str());
            settings->Save();
        }
        EventAnswer answer(movie);
        answer.SetBool("isLoggedIn", true);
        answer.SetText("loginType", m_loginType);
        answer.Succeed("USER_LOGIN_VALIDATED");
        m_friends->AddRequest(0, nullptr, nullptr, false);
        if (profile != nullptr && profile->HasMessages()) {
            // The messages are popped only when there is a player object to build the array with,
            // since a popped message is gone from the profile.
            if (vantle::Player* player = movie->getPlayer()) {
                vantle::ASArray* gifts = vantle::ASArray::create(player);
                vantle::ASValue data;
                data.setObject(gifts);
                while (profile->HasMessages()) {
                    vantle::ASValue gift;
                    gift.setString(vantle::String(profile->PopMessage().c_str()));
                    gifts->pushBack(gift);
                }
                DispatchMenuAnswer(*movie, "SHOW_CCGIFTS_MESSAGES", data);
            }
        }
    }
    if (profile != nullptr && m_lobby.IsValid()) {
        const GameSettings* settings = GameSettings::GetInstance();
        const char* name = settings != nullptr ? settings->GetPlayerName() : nullptr;
        const MultiplayerGameSettings* game = profile->GetMultiplayerGameSettings();
        kolvane::UserSettings user;
        user.name.Set(std::string(name != nullptr ? name : ""));
        user.attributes.Add("rank", webmoor::CustomArgument(profile->GetRank()));
        // A profile without game settings sends -1 as its picture.
        user.attributes.Add("avatar", webmoor::CustomArgument(game != nullptr ? game->GetKillSignaturePicture() : -1));
        user.attributes.Add("rankIcon", webmoor::CustomArgument(profile->GetDisplayRank()));
        // The lobby presents the player so from its next login on; a room
        // the player is in hears the change at once.
        m_lobby.SetUserSettings(user);
        webmoor::CustomAttributeList attributes = user.attributes;
        // UserSettings keeps the name outside its attribute list, while UpdateUser takes a plain
        // list, so the name is added to a copy for it.
        attributes.Add("name", webmoor::CustomArgument(user.name.value));
        m_lobby.UpdateUser(m_lobby.GetLocalUser(), attributes);
    }
}

// Begins the logout and tells the menu why the login failed, using the text of the error's record
// or, for an id outside the table, the generic one. Without a menu movie only the logout happens.
// If no record or string table is available, the message consists of the state number alone.
void OnlineServicesManager::OnLoginFailed(std::int32_t error)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager::OnLoginFailed - Error %i (in Multiplayer.xls)",
                  static_cast<int>(error));
    Logout();
    LogStateMessage("LoginFailed", kWhite);
    vantle::RenderFX* movie = TopMenuMovie();
    if (movie == nullptr)
        return;
    std::string message;
    const MultiplayerManager* tables = MultiplayerManager::s_instance;
    const ErrorkMP* errors = tables != nullptr ? tables->m_errors : nullptr;
    const Structs::MPError* record = nullptr;
    if (errors != nullptr) {
        record = error >= 0 && error < errors->GetErrorCount() ? errors->GetError(error) : nullptr;
        if (record == nullptr)
            record = errors->GetError(kErrorGeneric);
    }
    StringTable* strings = StringTable::GetInstance();
    if (record != nullptr && strings != nullptr) {
        const char* text = strings->GetString(record->message);
        message = text != nullptr ? text : "";
    }
    message += "<font color='#808080' size='50%'> [" + std::to_string(m_state) + "]</font>";
    EventAnswer answer(movie);
    answer.SetData(OnlineServicesManagerTruth(false));
    answer.Fail("USER_LOGIN_VALIDATED", -1, message);
}

// Starts leaving but does not finish: it asks the lobby to leave the room and enters OSMS_LOGOUT.
// StepLogout then waits for the room to close and for unsaved presets before CompleteLogout drops
// the handles. Calls while already logging out, or when nothing is running, have no effect.
void OnlineServicesManager::Logout()
{
    std::printf("[Fail Reason] onlineServicesmanager -- logout\n");
    std::fflush(stdout);
    AKLogger::Log(AKLP_MULTIPLAYER, 0, "OnlineServicesManager::Logout.");
    if (m_state == OSMS_UNINITIALIZED || m_state == OSMS_LOGOUT) {
        std::printf("[Fail Reason onlineServicesmanager] not logged-in\n");
        std::fflush(stdout);
        return;
    }
    bool lobbyReady = false;
    // The lobby is asked to leave only if its handle exists, the login query succeeds with true,
    // and the player really is in a room.
    if (m_lobby.IsValid() && kolvane::IsOperationSuccess(m_lobby.IsLoggedIn(lobbyReady)) && lobbyReady && IsInRoom()) {
        std::printf("[Fail Reason onlineServicesmanager] Leave the room NOW\n");
        std::fflush(stdout);
        m_lobby.LeaveRoom();
    }
    SetState(OSMS_LOGOUT);
}

// Drops the whole login at once, without waiting for a room or for presets. Login, StepLogout, the
// lobby check and the timeout check all end here. The flags fall first and even when the state is
// already OSMS_UNINITIALIZED, and the menu is told in that case too.
void OnlineServicesManager::CompleteLogout()
{
    m_isLoggedIn = false;
    m_lobbyErrorReported = false;
    m_loginRequested = false;
    // Room and controller are let go before the lobby is disconnected, and the lobby before the
    // session logs out, since each came from or depends on the next.
    if (m_state != OSMS_UNINITIALIZED) {
        m_room = kolvane::Room();
        m_controller = kolvane::Controller();
        if (m_lobby.IsValid())
            m_lobby.Disconnect();
        m_lobby = kolvane::Lobby();
        if (m_session.IsValid())
            m_session.Logout();
        m_session = kolvane::Session();
        m_profiles->UnloadAll();
        m_profileOperations->Reset();
        m_alert.Release();
        m_stats.Release();
        m_numPlayersOnline = -1;
        // Only managers that InitializeServices connected need resetting; clearing the flag lets
        // the next login connect them again.
        if (m_servicesInitialized) {
            m_friends->Reset();
            m_feedsManager->Reset();
            m_profiles->UnloadAll();
            m_leaderboards->Uninitialize();
            if (Application* app = Application::s_instance)
                app->DestroyComms();
            m_servicesInitialized = false;
        }
        SetState(OSMS_UNINITIALIZED);
    }
    Gameplay* gameplay = Gameplay::s_instance;
    // In the menus the movie is told that the logout is complete. During a loaded level the game
    // is asked to go back to the main menu instead.
    if (gameplay == nullptr || !gameplay->IsLevelLoaded()) {
        if (vantle::RenderFX* movie = TopMenuMovie())
            DispatchMenuAnswer(*movie, "ON_USER_LOGOUT_COMPLETE", OnlineServicesManagerTruth(true));
    } else {
        gameplay->RequestMainMenu();
    }
}

// Alerts.

bool OnlineServicesManager::IsConnectionAlert(const std::string& data)
{
    webmoor::Json::Value event;
    if (!webmoor::IsOperationSuccess(webmoor::ParseJson(data, event)) || !event.isObject())
        return false;
    const webmoor::Json::Value& type = event["type"];
    return type.isString() && ToLower(type.asString()) == "connection";
}

// Players online.

std::int32_t OnlineServicesManager::ReadPlayersOnline(const std::string& body)
{
    webmoor::Json::Value answer;
    if (!webmoor::IsOperationSuccess(webmoor::ParseJson(body, answer)) || !answer.isObject())
        return -1;
    const webmoor::Json::Value& count = answer["count"];
    if (!count.isNumeric() || count.isBool())
        return -1;
    const double value = count.asDouble();
    // A count is whole and not negative; anything else is no count.
    if (!(value >= 0.0))
        return -1;
    return value >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(value);
}

bool OnlineServicesManager::HandleAlertData(const std::string& data)
{
    if (!IsConnectionAlert(data))
        return false;
    SetState(OSMS_ERROR, kErrorConnectionAlert);
    return true;
}

// Works only once logged in. It handles at most one event per frame and sends a new request only
// when no event waits, the last request has ended and kAlertPollMs has passed. A connection alert
// goes through SetState as an error; other events are taken and ignored.
void OnlineServicesManager::PollAlerts(std::int32_t dt)
{
    if (!m_isLoggedIn || !m_alert.IsInitialized())
        return;
    if (m_alertPollTimer > 0)
        m_alertPollTimer -= dt;
    // An event is taken one per frame, also after its stream has ended: a
    // stream that delivers its last event and closes between two frames
    // would otherwise lose that event, and the next request would drop it.
    if (m_alert.HasServerSideEvent()) {
        webmoor::ServerSideEvent event;
        if (kolvane::IsOperationSuccess(m_alert.PopServerSideEvent(event)))
            HandleAlertData(event.GetData());
        return;
    }
    if (!m_alert.IsRequestRunning() && m_alertPollTimer <= 0) {
        m_alertPollTimer = kAlertPollMs;
        m_alert.GetAlerts();
    }
}

// Presets.

void OnlineServicesManager::RunPresetSaver()
{
    if (m_dirtyPresets == 0 || !m_profileOperations->IsReady())
        return;
    const MultiplayerManager* tables = MultiplayerManager::s_instance;
    const std::uint32_t count =
        tables != nullptr && tables->m_armoryPresets != nullptr
            ? static_cast<std::uint32_t>(tables->m_armoryPresets->GetArmoryPresetCount())
            : 0u;
    // The mask holds 32 bits, so presets beyond the first 32 are never looked at, and without
    // tables the limit is 0 and nothing is saved.
    const std::uint32_t limit = count < 32u ? count : 32u;
    for (; m_presetToSave < limit; ++m_presetToSave) {
        if ((m_dirtyPresets & (1u << m_presetToSave)) == 0)
            continue;
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager -- Save preset %i.", static_cast<int>(m_presetToSave));
        m_profileOperations->SavePreset(OnlineProfile(), static_cast<std::int32_t>(m_presetToSave));
        if (m_dirtyPresets == 0)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager - All presets saved. Reset timeout ");
        break;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager - All presets saved. Reset timeout ");
    m_presetSaveTimer = kPresetSaveMs;
    m_presetToSave = 0;
}

// Runs the saver each time the timer expires, and without waiting for it while joining a room or
// logging out. During OSMS_LOGOUT this lets the dirty mask empty, which StepLogout waits for
// before it completes.
void OnlineServicesManager::SavePresets(std::int32_t dt)
{
    if (!m_isLoggedIn && m_state != OSMS_LOGOUT)
        return;
    if (m_presetSaveTimer <= 0 || m_state == OSMS_JOIN_ROOM || m_state == OSMS_LOGOUT)
        RunPresetSaver();
    else
        m_presetSaveTimer -= dt;
}

// The frame.

void OnlineServicesManager::StepManagers(std::int32_t dt)
{
    m_messaging->Update(dt);
    m_friends->Update(dt);
    m_feedsManager->Update(dt);
    m_profiles->Update(dt);
    m_leaderboards->Update();
    if (LocalStoreMP::s_instance != nullptr)
        LocalStoreMP::s_instance->Update();
    m_profileOperations->Update();
}

// Handles a lobby error in two stages. The first sighting raises the translated error through
// SetState and sets the flag. If the lobby still reports an error on a later frame and the state
// is neither OSMS_ERROR nor OSMS_LOGOUT, for example because SetState went back to OSMS_LOGGED_IN,
// the message is shown again and the login is dropped.
void OnlineServicesManager::CheckLobby()
{
    if (!IsLobbyInitialized() || !IsLobbyError() || m_state == OSMS_ERROR || m_state == OSMS_LOGOUT)
        return;
    const std::int32_t error = ConvertTcpError(m_lobby.GetLastError());
    if (m_lobbyErrorReported) {
        // The quick match being joined is forgotten with the link.
        m_quickMatchGameMode = -1;
        OnError(error);
        CompleteLogout();
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 3,
                  "OnlineServicesManager::Login  m_lobby.IsInitialized() = %s && m_lobby.IsError() = %s  failed.",
                  "true", "true");
    SetState(OSMS_ERROR, error);
    m_lobbyErrorReported = true;
}

// Returns true when the current state has lasted longer than kStateTimeoutSeconds. An error id
// from the table is raised here, so m_state may already be another one when StepState runs in the
// same frame. The absolute difference means that a clock jumping far back also counts as a
// timeout.
bool OnlineServicesManager::CheckTimeout()
{
    if (m_state < 0 || m_state >= OSMS_COUNT || !s_StateAllowTimeout[m_state])
        return false;
    if (std::fabs(Now() - m_stateEnterTime) <= kStateTimeoutSeconds)
        return false;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager:: state timeout");
    const std::int32_t error = s_StateErrorMessageTimeout[m_state];
    if (error != -1) {
        SetState(OSMS_ERROR, error);
        // A login failure sends SetState through OnLoginFailed into OSMS_LOGOUT; after a timeout
        // the logout is finished at once instead of waiting for the room.
        if (m_state == OSMS_LOGOUT)
            CompleteLogout();
    }
    return true;
}

// The background chain may run in the menus, and in a loaded level only while there is no
// synchronizer.
bool OnlineServicesManager::MayRestart() const
{
    const Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr || !gameplay->IsLevelLoaded())
        return true;
    return Gameplay::CurrentSynchronizer() == nullptr;
}

void OnlineServicesManager::Update(std::int32_t dt)
{
    // The client is updated before the managers and the alert poll, so they see this frame's
    // answers. Lobby errors are checked before timeouts, so a broken link is reported under its
    // own id rather than as a timeout.
    if (m_client.IsInitialized()) {
        m_client.Update();
        StepManagers(dt);
        PollAlerts(dt);
        SavePresets(dt);
    }
    CheckLobby();
    const bool timedOut = m_state != OSMS_ERROR && CheckTimeout();
    if (m_restartTimer > 0)
        m_restartTimer -= dt;
    if ((m_state == OSMS_UNINITIALIZED || m_state == OSMS_INITIALIZED) && m_restartTimer <= 0 && MayRestart()) {
        // The timer keeps running in every state and spaces the starts at least kRestartMs apart,
        // so a chain that fails at once does not start again on the next frame.
        m_restartTimer = kRestartMs;
        // A build that names no backend plays offline: nothing to reach, so
        // no chain to start and nothing gone wrong. A login the player asks
        // for still runs the chain and says how it ends.
        if (kolvane::Client::IsBackendConfigured() || m_loginRequested) {
            SetState(OSMS_INIT_CLIENT);
        } else if (!m_offlineSaid) {
            m_offlineSaid = true;
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Online services are off: this build names no online backend");
        }
    }
    StepState(timedOut);
    RefreshDebugText();
}

// Looks at the current state once per frame and moves on when its condition holds. A state entered
// here is handled on the next frame, after the client has been updated again. The timedOut flag is
// accepted in place of an answer only in steps the login can do without; the others leave the
// timeout to SetState.
void OnlineServicesManager::StepState(bool timedOut)
{
    ProfileOperations& operations = *m_profileOperations;
    switch (m_state) {
    case OSMS_INIT_CLIENT:
        if (m_client.IsInitialized()) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "GetGamePortalURL");
            SendGetGamePortalURL();
        }
        break;
    case OSMS_GET_GAME_PORTAL_URL:
    case OSMS_GET_OFFLINE_ITEMS_URL:
        // Both lookups wait on the same m_host. One that is neither located nor still locating has
        // failed.
        if (m_host.IsLocated()) {
            if (m_state == OSMS_GET_GAME_PORTAL_URL) {
                AKLogger::Log(AKLP_MULTIPLAYER, 1, "GetOfflineItemsURL");
                SendGetOfflineItemsURL();
            } else {
                AKLogger::Log(AKLP_MULTIPLAYER, 1, "GetPriceList");
                GetPriceList();
            }
        } else if (!m_host.IsLocating()) {
            SetState(OSMS_ERROR, -1);
        }
        break;
    case OSMS_GET_PRICE_LIST: {
        const LocalStoreMP* store = LocalStoreMP::s_instance;
        if (store != nullptr && store->GetPriceListClient().GetState() == PriceListClient::kReady)
            SetState(OSMS_INITIALIZED);
        break;
    }
    case OSMS_INITIALIZED:
        // Without a login request the chain ends here with the portal and price list fetched, and
        // goes back to rest until the restart timer allows another run.
        if (!m_loginRequested) {
            SetState(OSMS_UNINITIALIZED);
        } else {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Init Session");
            InitializeSession();
        }
        break;
    case OSMS_INIT_SESSION:
        if (m_session.IsLoggedIn()) {
            InitializeServices();
            operations.Init(m_client);
            if (!operations.IsError()) {
                AKLogger::Log(AKLP_MULTIPLAYER, 1, "OSMS_INIT_PROFILE_OP_MGR");
                SetState(OSMS_INIT_PROFILE_OP_MGR);
            } else {
                AKLogger::Log(AKLP_MULTIPLAYER, 3, "OSMS_GET_PRICE_LIST get price list failed.");
                SetState(OSMS_ERROR, -1);
            }
        } else if (!m_session.IsLoggingIn()) {
            // The session's own failure: the lobby is not made yet.
            OnLoginFailed(ConvertTcpError(m_session.GetLastError()));
        }
        break;
    case OSMS_INIT_PROFILE_OP_MGR:
        // Waits until the operations have left their uninitialised state before the lobby is
        // created.
        if (operations.GetState() != ProfileOperations::kUninitialized) {
            CreateLobby();
            if (!IsLobbyError()) {
                AKLogger::Log(AKLP_MULTIPLAYER, 1, "OSMS_INIT_LOBBY");
                SetState(OSMS_INIT_LOBBY);
            } else {
                AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager OSMS_INIT_PROFILE_OP_MGR  failed.");
                SetState(OSMS_ERROR, ConvertTcpError(m_lobby.GetLastError()));
            }
        }
        break;
    case OSMS_INIT_LOBBY:
        if (IsLobbyInitialized()) {
            m_room = m_lobby.GetRoom();
            m_controller = m_lobby.GetController();
            if (m_room.IsInitialized() && m_controller.IsInitialized()) {
                AKLogger::Log(AKLP_MULTIPLAYER, 1, "OSMS_LOGIN");
                SetState(OSMS_LOGIN);
            } else {
                AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManagerOSMS_INIT_LOBBY failed");
                SetState(OSMS_ERROR, -1);
            }
        }
        break;
    case OSMS_LOGIN:
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "InitializeServices");
        InitializeServices();
        SetState(OSMS_REGISTERING_TO_ALERT_NOTIFICATION_SERVICE);
        break;
    case OSMS_REGISTERING_TO_ALERT_NOTIFICATION_SERVICE:
        // A timeout excuses only the alert service. The profile operations must be ready in any
        // case, because the free items request goes through them.
        if ((m_alert.IsInitialized() || timedOut) && operations.IsReady()) {
            m_alertPollTimer = kAlertPollMs;
            m_alert.GetAlerts();
            operations.GiveFreeItems(OnlineProfile());
            SetState(OSMS_GIVE_FREE_ITEMS);
        }
        break;
    case OSMS_GIVE_FREE_ITEMS:
        if (operations.IsReady() || operations.IsError() || timedOut)
            SetState(OSMS_GET_PROFILE);
        break;
    case OSMS_GET_PROFILE: {
        PlayerProfileOnline* profile = OnlineProfile();
        if (profile == nullptr || !profile->IsLoaded())
            break;
        if (profile->IsValid()) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "OSMS_LOGGED_IN");
            // Set several steps before OSMS_LOGGED_IN. From now on alerts are polled, presets are
            // saved, and an error that SetState shows leads to OSMS_LOGGED_IN rather than to
            // OSMS_ERROR.
            m_isLoggedIn = true;
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Getting number of player online...");
            m_stats.OnlineUserCount();
            SetState(OSMS_GET_NUM_PLAYERS_ONLINE);
        } else {
            // This already enters OSMS_LOGOUT, so the SetState call after it finds a logout under
            // way and does not show a second error.
            OnLoginFailed(0);
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager OSMS_GET_PROFILE invalid profile FAILED !! ");
            SetState(OSMS_ERROR, -1);
        }
        break;
    }
    case OSMS_GET_NUM_PLAYERS_ONLINE:
        // The player count is a nicety: a failed or late answer is logged and the login carries
        // on.
        if ((!m_stats.IsRequestRunning() || timedOut) && operations.IsReady()) {
            std::string body;
            if (m_stats.IsResponseReady() && webmoor::IsOperationSuccess(m_stats.GetResponse(body)))
                m_numPlayersOnline = ReadPlayersOnline(body);
            else
                AKLogger::Log(AKLP_MULTIPLAYER, 3,
                              "Error while getting number of player online. don't disconnect for that.");
            operations.GetServerTime(OnlineProfile());
            sendMPPlayButtonState(true);
            SetState(OSMS_GET_SERVER_TIME);
        }
        break;
    case OSMS_GET_SERVER_TIME: {
        const PlayerProfileOnline* profile = OnlineProfile();
        if ((profile != nullptr && profile->IsServerTimeValid()) || operations.IsError() || timedOut) {
            // After an error or a timeout the server time request may still be open; it is
            // cancelled before the gift request is made.
            operations.CancelRequests();
            operations.GiveAllCCGift(OnlineProfile());
            SetState(OSMS_SEND_ALL_CCGIFT);
        }
        break;
    }
    case OSMS_SEND_ALL_CCGIFT:
        if (((operations.IsReady() || operations.IsError()) && m_isLoggedIn) || timedOut) {
            OnLoginSuccess();
            SetState(OSMS_LOGGED_IN);
        }
        break;
    case OSMS_LOGGED_IN:
        StepLoggedIn();
        break;
    case OSMS_JOIN_ROOM:
        StepJoinRoom();
        break;
    case OSMS_IN_TEAM_ROOM:
        StepTeamRoom();
        break;
    case OSMS_WELCOME_MESSAGE:
        if (m_controller.IsReady()) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "SendWelcomeMessage");
            SendWelcomeMessage();
        }
        break;
    case OSMS_GET_CONNECTION_ID: {
        bool empty = true;
        // Only checks that an answer has arrived and leaves it in the queue, where
        // StartCommunication reads it. The room's owner marks the room as ready first, since every
        // player waits for that mark in the next state.
        if (m_controller.IsReceiveQueueEmpty(empty) == kolvane::kSuccess && !empty) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "StartCommunication");
            if (IsRoomOwner()) {
                kolvane::RoomUpdateSettings ready;
                ready.IsReady.Set(true);
                m_lobby.UpdateRoom(ready);
            }
            SetState(OSMS_START_COMMUNICATION);
        }
        break;
    }
    case OSMS_FIND_NEW_ROOM_HOST:
        StepFindNewHost();
        break;
    case OSMS_LIST_ROOMS: {
        // A lobby that is gone or failed has no listing to wait for: the
        // list then goes out empty.
        bool done = false;
        const kolvane::Result result = m_lobby.IsFindRoomDone(done);
        if (done || result == kolvane::kErrorInvalidHandle || result == kolvane::kErrorInvalidState)
            OnRoomListReceived();
        break;
    }
    case OSMS_START_COMMUNICATION: {
        bool roomReady = false;
        // The room is refreshed each frame so that the ready mark set by its owner becomes visible
        // here.
        if (m_room.IsValid())
            m_room.Refresh();
        if (m_room.IsReady(roomReady) == kolvane::kSuccess && roomReady)
            StartCommunication();
        break;
    }
    case OSMS_CONNECTING_TO_SERVER:
        if (Application* app = Application::s_instance; app != nullptr && app->IsInNetworkSession())
            SetState(OSMS_IN_ROOM);
        break;
    case OSMS_LOGOUT:
        StepLogout(timedOut);
        break;
    default:
        break;
    }
}

void OnlineServicesManager::OnRoomListReceived()
{
    sendCustomGamesReady();
    SetState(OSMS_LOGGED_IN);
}

namespace {

void ShowGenericError()
{
    if (Application* app = Application::s_instance)
        app->ShowErrorMP(OnlineServicesManager::kErrorGeneric, false);
}

} // namespace

// Takes the controller's answer from the queue and passes it on with the host's name. If the queue
// is empty or reading fails, the state stays as it is and the next frame tries again.
void OnlineServicesManager::StartCommunication()
{
    std::printf("[Fail Reason] StartCommunication\n");
    std::fflush(stdout);
    bool empty = true;
    if (m_controller.IsReceiveQueueEmpty(empty) != kolvane::kSuccess || empty)
        return;
    std::string answer(webmoor::kMaxLinkMessageBytes, '\0');
    std::uint32_t length = 0;
    if (m_controller.Receive(answer.data(), static_cast<std::uint32_t>(answer.size()), length) != kolvane::kSuccess)
        return;
    // The buffer was made for the largest message; cutting it to the received length keeps the
    // padding zeros out of the parser.
    answer.resize(length);
    std::string host;
    m_controller.GetHost(host);
    AnswerController(answer, host);
}

// Turns the answer into a port and a connection id, resolves the host and opens the connection to
// it. A refusal, an unreadable answer or an unknown host shows the generic error and leaves the
// state unchanged, so the wait then ends by timeout or logout. Text from the other side passes
// through QuoteRemoteText before it is logged.
void OnlineServicesManager::AnswerController(const std::string& answer, const std::string& host)
{
    std::uint16_t port = 0;
    std::uint32_t connectionId = 0;
    const MatchWelcome::Answer reading = MatchWelcome::ReadAnswer(answer.data(), answer.size(), port, connectionId);
    if (reading == MatchWelcome::Answer::Refused) {
        PrintFlushed("[Fail Reason] TCP-connection ID: %d", connectionId);
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "OnlineServicesManager::StartCommunication - tcpConnectionID -1, show error connection lost "
                      "generic");
        ShowGenericError();
        return;
    }
    if (reading == MatchWelcome::Answer::Malformed) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager::StartCommunication - unreadable answer %s",
                      QuoteRemoteText(answer).c_str());
        ShowGenericError();
        return;
    }
    PrintFlushed("[Fail Reason] TCP-connection ID: %d", connectionId);
    webmoor::SocketAddress address{};
    // Resolve returns 0 on success. An empty name is refused before the lookup.
    if (host.empty() || webmoor::Socket::Resolve(host.c_str(), port, address) != 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager::StartCommunication - host %s not resolved",
                      QuoteRemoteText(host).c_str());
        ShowGenericError();
        return;
    }
    const std::string dotted = webmoor::Socket::AddressToString(address);
    if (vantle::RenderFX* movie = TopMenuMovie())
        DispatchMenuAnswer(*movie, "REMOVE_POPUP_CANCEL_BUTTON", OnlineServicesManagerTruth(false));
    if (Application* app = Application::s_instance)
        app->CreateComms(2, false, dotted.c_str(), port, static_cast<std::int32_t>(connectionId));
    SetState(OSMS_CONNECTING_TO_SERVER);
}

// Waits for the lobby to take the player out of the room, unless the lobby has failed or time is
// up. Unsaved presets then hold back CompleteLogout until the mask is empty, and a timeout gives
// up on them.
void OnlineServicesManager::StepLogout(bool timedOut)
{
    if (m_room.IsValid())
        m_room.Refresh();
    if (IsInRoom() && !IsLobbyError() && !timedOut)
        return;
    if (m_dirtyPresets == 0 || timedOut)
        CompleteLogout();
    sendMPPlayButtonState(true);
}

// The on-screen log.

void OnlineServicesManager::Log(std::uint32_t level, const char* format, va_list arguments)
{
    const std::uint32_t shown = webmoor::ConsoleImplInterface::s_logLevel;
    if (format == nullptr || (level > 3 && level > shown))
        return;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[WEBMOOR_%s] ", webmoor::Console::LevelName(level));
    char message[1024];
    std::vsnprintf(message, sizeof message, format, arguments);
    const std::string line = std::string(prefix) + message;
    if (level <= shown) {
        brum::Println("%s", line.c_str());
        AKLogger::Log(AKLP_MULTIPLAYER, 0, "%s", line.c_str());
    }
    if (level <= 3)
        AddLogLine(InGameMessage::EscapeMarkup(line), kLevelColours[level]);
}

void OnlineServicesManager::AddLogLine(const std::string& text, std::uint32_t colour)
{
    char line[2048];
    std::snprintf(line, sizeof line, "<font color='#%x'>%s</font>\n", static_cast<unsigned>(colour), text.c_str());
    // The lock covers the lines together with the changed flag. A std::mutex cannot be taken twice
    // by one thread, so code running under it must not log through this method.
    std::lock_guard<std::mutex> lock(m_logMutex);
    // At kMaxLogLines the oldest line makes room for the new one.
    if (m_logLines.size() >= kMaxLogLines)
        m_logLines.erase(m_logLines.begin());
    m_logLines.emplace_back(line);
    m_logChanged = true;
}

void OnlineServicesManager::LogStateMessage(const std::string& text, std::uint32_t colour)
{
    // In a state outside the table, such as an error state, there is no name to print and nothing
    // is logged.
    if (m_state < 0 || m_state >= OSMS_COUNT)
        return;
    const std::string line = text + " state=" + k_OSM_STATE_DESC[m_state] + " [" + std::to_string(m_state) + "]";
    AKLogger::Log(AKLP_MULTIPLAYER, 0, "%s", line.c_str());
    AddLogLine(line, colour);
}

void OnlineServicesManager::RefreshDebugText()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // The text is joined and set only after a line was added, which spares the menu the work on
    // all other frames.
    if (!m_logChanged)
        return;
    std::string joined;
    for (const std::string& line : m_logLines)
        joined += line;
    if (vantle::RenderFX* movie = TopMenuMovie()) {
        vantle::CharacterHandle field = movie->find("debug_txt");
        if (field.isValid())
            field.setHtmlText(vantle::String(joined.c_str()));
    }
    m_logChanged = false;
}

std::vector<std::string> OnlineServicesManager::GetLogLines() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Returns a copy made under the lock, so the caller can go through it while new lines arrive.
    return m_logLines;
}

bool OnlineServicesManager::HasLogChanged() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_logChanged;
}
