/*
 * Runs the client's side of a lobby session: it queues JSON requests, turns the answers into
 * changes of the current room and drives matchmaker searches. Update first settles the lobby
 * address, then runs the link, the search, the room refresh and the controller. Answers arrive in
 * HandleMessage, which often queues a "get room info" whose answer fills the current room. The
 * target id, host and port carry a join from its request to its answer; the pending flag, running
 * search and stored plan carry a search across updates. Initialize has to succeed before the rest
 * is used.
 */
#include "kolvane/LobbyCore.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "kolvane/CalendarClock.h"
#include "kolvane/ControllerCore.h"
#include "kolvane/HostAddress.h"
#include "kolvane/LobbyJSONRequest.h"
#include "kolvane/MatchmakerFindRoom.h"
#include "kolvane/RoomCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/UserCore.h"
#include "webmoor/Console.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/Json.h"
#include "webmoor/limits.h"

namespace kolvane {

namespace {

// Members the client itself fills in; attributes never replace them.
bool IsFixedMember(const std::string& name)
{
    static const char* const kFixed[] = {"action",    "access_token",     "room_id",           "credential",
                                         "client_id", "reservation_code", "reservation_codes", "is_team_room"};
    for (const char* fixed : kFixed)
        if (name == fixed)
            return true;
    return false;
}

// Lets a request be refused as a whole, where AddAttributes alone would leave the entry out
// without telling the caller.
bool UsesFixedMember(const webmoor::CustomAttributeList& attributes)
{
    for (const auto& entry : attributes)
        if (IsFixedMember(entry.first))
            return true;
    return false;
}

void AddAttributes(Json::Value& message, const webmoor::CustomAttributeList& attributes)
{
    for (const auto& entry : attributes)
        if (!IsFixedMember(entry.first))
            message[entry.first] = entry.second.GetText();
}

// A host and port named by the backend: a plain host name or address and a
// port the link can connect to.
bool IsLinkAddress(const std::string& host, std::int32_t port)
{
    std::string checked;
    // The colon test keeps out a host that brings its own port, and with it IPv6 literals. The
    // comparison admits only text that ParseHostAddress hands back unchanged. Ports 0 and 65536
    // are both refused.
    return port >= 1 && port <= 65535 && host.find(':') == std::string::npos && ParseHostAddress(host, checked) &&
           checked == host;
}

// The live id, lobby host and lobby port of a room; 0x80000006 without a live id.
Result ReadRoomAddress(const RoomCore& room, std::string& roomId, std::string& host, std::int32_t& port)
{
    // The reads stop at the first failure, so on an error the later output values keep what the
    // caller put in them.
    Result result = room.GetLiveRoomId(roomId);
    if (result == kSuccess)
        result = room.GetLiveLobbyHost(host);
    if (result == kSuccess)
        result = room.GetLiveLobbyPort(port);
    return result;
}

// The same, where the link is to go: 0x80000002 for an address that is not a
// plain host and port.
Result ReadRoomLinkAddress(const RoomCore& room, std::string& roomId, std::string& host, std::int32_t& port)
{
    const Result result = ReadRoomAddress(room, roomId, host, port);
    if (result != kSuccess)
        return result;
    return IsLinkAddress(host, port) ? kSuccess : kErrorInvalidArgument;
}

Json::Value NewAction(const char* action)
{
    Json::Value message(Json::objectValue);
    message["action"] = action;
    return message;
}

bool IsEmptyCodes(const Json::Value* codes)
{
    // A null pointer, a JSON null and an empty array or object all count as no codes; a string or
    // a number does not.
    return !codes || codes->isNull() || ((codes->isArray() || codes->isObject()) && codes->empty());
}

// The default choice among found rooms: uniform, from a generator of the
// lobby's own thread.
std::size_t PickUniformly(std::size_t count)
{
    // The count must be at least 1, since count - 1 would wrap around for 0; callers test for an
    // empty result first. The generator is seeded once per thread and then reused.
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

} // namespace

LobbyCore::LobbyCore()
{
    // A null picker installs PickUniformly, so m_roomPicker can be called without a test from here
    // on.
    SetRoomPicker(nullptr);
}

LobbyCore::~LobbyCore()
{
    Terminate();
}

Result LobbyCore::Initialize(const LobbySettings& settings, const Token& token, const Host& lobbyHost,
                             const Host& authHost, const Host& matchmakerHost, const std::string& clientId,
                             const std::string& credential, webmoor::Webmoor* library)
{
    m_matchmakerHost = matchmakerHost;
    m_defaultName = settings.name;
    m_defaultAttributes = settings.attributes;
    m_lobbyHost = lobbyHost;
    m_clientId = clientId;
    m_credential = credential;
    m_ownerWatch = 0;
    // Drops what an earlier session left, such as queued requests, the room list and the join
    // target, before the base takes the new token. The defaults stored above survive it, because
    // closing clears only m_userSettings.
    Result result = Close(true);
    if (result != kSuccess)
        return result;
    result = TCPBase::Initialize(token, authHost, library);
    if (result != kSuccess)
        return result;
    // From here on each piece is made only when it is absent. A second call keeps the pieces that
    // exist, and a call after a failure goes on with the ones still missing.
    if (!m_managersInitialized) {
        if (m_controllerManager.Initialize(library) != kSuccess || m_userManager.Initialize(library) != kSuccess ||
            m_roomManager.Initialize(library) != kSuccess) {
            // One or two managers may already be set up at this point, so everything is torn down
            // again. The caller sees kErrorAlreadyExists unless the teardown itself fails.
            const Result terminated = Terminate();
            return terminated != kSuccess ? terminated : kErrorAlreadyExists;
        }
        m_managersInitialized = true;
    }
    if (!m_currentRoom) {
        m_currentRoom = m_roomManager.CreateRoom(this);
        if (!m_currentRoom)
            return kErrorOperationFailed;
        // This is the lobby's own reference. Without it the purge at the start of Update would
        // delete the room as unused; the controller and the local user are held the same way.
        m_currentRoom->AddRef();
    }
    if (!m_controller) {
        m_controller = m_controllerManager.CreateController(token, authHost);
        if (!m_controller)
            return kErrorOperationFailed;
        m_controller->AddRef();
    }
    if (!m_matchmaker) {
        MatchmakerCore* matchmaker = webmoor::ExternalAlloc::New<MatchmakerCore>();
        if (!matchmaker)
            return kErrorOutOfMemory;
        ServiceInfo info;
        info.clientId = clientId;
        info.host = matchmakerHost;
        info.token = token;
        info.library = library;
        // The matchmaker becomes a member only after SetInfo succeeds. Until then nothing else
        // knows of it, so a failure can delete it directly.
        const Result set = matchmaker->SetInfo(info);
        if (set != kSuccess) {
            webmoor::ExternalAlloc::Delete(matchmaker);
            return set;
        }
        matchmaker->AddRef();
        m_matchmaker = matchmaker;
    }
    if (!m_localUser) {
        m_localUser = m_userManager.CreateUser();
        if (!m_localUser)
            return kErrorOperationFailed;
        m_localUser->AddRef();
    }
    return kSuccess;
}

Result LobbyCore::Terminate()
{
    // The lobby's own references go first, then the managers are cleared. Every pointer is set to
    // null after its release, so a second call, such as the destructor's after an explicit one,
    // finds nothing left to release.
    if (m_currentRoom) {
        m_currentRoom->Release();
        m_currentRoom = nullptr;
    }
    ReleaseRoomList();
    if (m_controller) {
        m_controller->Release();
        m_controller = nullptr;
    }
    if (m_localUser) {
        m_localUser->Release();
        m_localUser = nullptr;
    }
    // Rooms hold users, so the rooms go first.
    m_roomManager.Clear();
    m_controllerManager.Clear();
    m_userManager.Clear();
    m_managersInitialized = false;
    m_targetRoomId.clear();
    m_enteredRoomId.clear();
    m_targetHost.clear();
    m_targetPort = -1;
    m_searchPending = false;
    if (m_matchmaker) {
        // No manager owns the matchmaker, so it is taken down by hand: the member is cleared, the
        // lobby's reference is given back, and the object is deleted only if IsDeletable agrees.
        MatchmakerCore* matchmaker = m_matchmaker;
        m_matchmaker = nullptr;
        matchmaker->Release();
        matchmaker->Terminate();
        if (matchmaker->IsDeletable())
            webmoor::ExternalAlloc::Delete(matchmaker);
    }
    // A lobby initialized again has to settle its address anew before Update runs the link.
    m_addressResolved = false;
    return TCPBase::Terminate();
}

Result LobbyCore::Update()
{
    // What the last update and the messages since then left unreferenced.
    PurgeUnusedCores();
    // Until the address is settled an update does nothing beyond this branch: no link traffic,
    // search result, refresh or controller update. Even the update that settles it returns here,
    // so the link first runs on the one after.
    if (!m_addressResolved) {
        if (IsLobbyAddressKnown()) {
            if (TakeLobbyAddress())
                m_addressResolved = true;
            else
                SetLastError(kErrorOperationFailed);
        } else if (m_lobbyHost.HasError()) {
            // A refused or failed locate fails the lobby once, as requests do;
            // the host is made idle, so that the lobby reopened asks again.
            webmoor::Console::Print(2, "kolvane: the lobby's address could not be located\n");
            m_lobbyHost.Reset();
            SetLastError(kErrorOperationFailed);
        } else if (!HasError() && !m_lobbyHost.IsLocating() && !m_lobbyHost.IsLocated()) {
            // Reached only without an error, so after a failed locate no new one starts until the
            // error has been cleared.
            m_lobbyHost.Locate();
        }
        return kSuccess;
    }
    TCPBase::Update();
    // A failed search ends silently: the game asks IsFindRoomDone.
    ProcessSearchResult();
    RefreshRoom();
    if (m_controller)
        m_controller->Update();
    return kSuccess;
}

// The address counts as known in one of three ways: the current room has a live id, the link
// already holds a host and port, or the locate has delivered a non-empty address.
bool LobbyCore::IsLobbyAddressKnown()
{
    if (m_currentRoom && m_currentRoom->HasLiveId())
        return true;
    std::string host;
    std::int32_t port = -1;
    GetHost(host);
    GetPort(port);
    // The last condition is false only while a locate is running and has not finished. A held
    // address is thus not used while a newer one is being fetched.
    if (port != -1 && !host.empty() && (m_lobbyHost.IsLocated() || !m_lobbyHost.IsLocating()))
        return true;
    std::string address;
    return !m_lobbyHost.IsLocating() && m_lobbyHost.GetAddress(address) == kSuccess && !address.empty();
}

bool LobbyCore::TakeLobbyAddress()
{
    std::string held;
    std::int32_t heldPort = -1;
    GetHost(held);
    GetPort(heldPort);
    // An address the link already holds wins over the located one, which is then not even read.
    if (heldPort != -1 && !held.empty())
        return true;
    // A room with a live id and no located address yet: the link keeps what it
    // holds and the room's own server is named by its requests.
    std::string located;
    if (m_lobbyHost.GetAddress(located) != kSuccess || located.empty())
        return m_currentRoom && m_currentRoom->HasLiveId();
    // For "h:7000" the host is "h" and the port 7000. Without a colon substr takes the whole text
    // and the port is 0, which IsLinkAddress refuses.
    const std::size_t colon = located.find(':');
    const std::string host = located.substr(0, colon);
    const std::int32_t port =
        colon == std::string::npos ? 0 : static_cast<std::int32_t>(std::atoi(located.c_str() + colon + 1));
    // atoi stops at the first character that is not a digit and ignores leading zeros, so the text
    // is rebuilt and compared. "h:07000" and "h:7000x" both read as port 7000, but neither equals
    // "h:7000", and both are refused.
    if (!IsLinkAddress(host, port) || located != host + ":" + std::to_string(port)) {
        webmoor::Console::Print(2, "kolvane: the located lobby address is not a host:port; refused\n");
        return false;
    }
    SetHost(host);
    SetPort(port);
    return true;
}

// Asks for the current room's info again once kRoomRefreshSeconds have passed. Answers that fill
// the room also set m_roomUpdateTime, so a recent one puts the next refresh off.
void LobbyCore::RefreshRoom()
{
    // Without a login the refresh runs only for an owner watch in state 1; once the watch has
    // found a change and moved to 2, that exception ends.
    if (HasError() || (!IsLoggedIn() && m_ownerWatch != 1))
        return;
    if (!m_currentRoom || !m_currentRoom->IsInitialized() || !m_currentRoom->HasLiveId())
        return;
    const double now = static_cast<double>(CalendarClock::Now());
    if (now - m_roomUpdateTime <= kRoomRefreshSeconds)
        return;
    std::string liveId;
    m_currentRoom->GetLiveRoomId(liveId);
    // No refresh goes out while the lobby is on its way to another room. With live room "A" and
    // target "B" nothing is sent; with target "A", or neither a target nor an entered room, the
    // request goes out.
    if ((m_targetRoomId.empty() && m_enteredRoomId.empty()) || m_targetRoomId == liveId) {
        // The time moves only when the request was queued, so a refused one is tried again on the
        // next update.
        if (RequestRoomInfo() == kSuccess)
            m_roomUpdateTime = now;
    }
}

Result LobbyCore::BuildLoginMessage(Json::Value& message)
{
    const Result built = TCPBase::BuildLoginMessage(message);
    if (built != kSuccess)
        return built;
    if (m_userSettings.name.isSet)
        message["name"] = m_userSettings.name.value;
    for (const auto& entry : m_userSettings.attributes) {
        // The base has filled the message by now, and attributes must not replace its members. An
        // attribute called "name" is skipped as well, because the name comes from its own setting.
        if (IsFixedMember(entry.first) || entry.first == "name")
            continue;
        message[entry.first] = entry.second.GetText();
    }
    return kSuccess;
}

// The login answer is not read for user data. The local user is filled from the settings and
// identity the client holds, put into the JSON shape that UpdateFromJson takes. The fixed members
// and the name are written after the attributes and come from the lobby's own fields.
Result LobbyCore::OnLogin()
{
    if (!m_localUser)
        return kErrorNotAvailable;
    Json::Value object(Json::objectValue);
    for (const auto& entry : m_userSettings.attributes)
        if (!IsFixedMember(entry.first) && entry.first != "name")
            object[entry.first] = entry.second.GetText();
    if (m_userSettings.name.isSet)
        object["name"] = m_userSettings.name.value;
    object["client_id"] = m_clientId;
    object["credential"] = m_credential;
    return m_localUser->UpdateFromJson(object);
}

Result LobbyCore::HandleMessage(const char* bytes, std::uint32_t size)
{
    if (HasError())
        return kErrorInvalidState;
    webmoor::LockScope lock(m_lock);
    Json::Value message;
    // Text that is not JSON, JSON that is not an object and an object without a true "success" all
    // end in FailAnswer, so the action below is read only from a successful answer.
    if (webmoor::ParseJson(std::string(bytes, size), message) != webmoor::kSuccess || !message.isObject() ||
        !webmoor::JsonTruth(webmoor::GetJsonMember(message, "success")))
        return FailAnswer(message);
    const std::string action = webmoor::JsonText(webmoor::GetJsonMember(message, "action"));
    if (action == "login")
        return OnLogin();
    // Login has to be answered first. Another action before it sets the lobby's error, yet returns
    // kSuccess because the message itself has been dealt with.
    if (!IsLoggedIn()) {
        SetLastError(kErrorOperationFailed);
        return kSuccess;
    }
    if (action == "create room") {
        // While the lobby sits in a team room, a newly created room is the place the team is to
        // move to. It must not overwrite the team room here, since the members are still to be
        // told through it.
        if (m_currentRoom && m_currentRoom->HasLiveId() && m_currentRoom->IsTeamRoom())
            return OnTeamTargetCreated(message);
        return OnRoomObject(message, false);
    }
    if (action == "create team room")
        return OnRoomObject(message, true);
    if (action == "join room") {
        m_roomUpdateTime = static_cast<double>(CalendarClock::Now());
        if (!m_currentRoom)
            return kErrorNotAvailable;
        // The join answer is not used for room data. The old room is emptied and the new one is
        // asked for at the address JoinRoom stored, as the emptied room can no longer supply it.
        m_currentRoom->Reset();
        return RequestRoomInfoAt(m_targetRoomId, m_targetHost, m_targetPort);
    }
    if (action == "get room info")
        return OnRoomInfo(message);
    if (action == "launch game" || action == "get game controller")
        return OnGameControllerReply(message);
    if (action == "leave room")
        return m_currentRoom ? m_currentRoom->ResetLiveData() : kErrorNotAvailable;
    // These answers only say that something changed, so the room is read again to learn its new
    // state.
    if (action == "update room" || action == "update user" || action == "remove reservation")
        return RequestRoomInfo();
    if (action == "reserve")
        return OnReserveReply();
    // An unknown action has no code to read, so the null value makes this a plain
    // kErrorOperationFailed.
    return FailAnswer(Json::Value());
}

// Turns a refusal into the lobby's last error. "room_full" becomes kErrorAlreadyExists,
// "room_not_found" kErrorNotFound, and other codes or none kErrorOperationFailed. The failure is
// reported through that error alone, while the message counts as handled.
Result LobbyCore::FailAnswer(const Json::Value& message)
{
    const std::string code = webmoor::JsonText(webmoor::GetJsonMember(message, "code"));
    if (code == "room_full")
        SetLastError(kErrorAlreadyExists);
    else if (code == "room_not_found")
        SetLastError(kErrorNotFound);
    else
        SetLastError(kErrorOperationFailed);
    return kSuccess;
}

Result LobbyCore::OnRoomObject(const Json::Value& message, bool teamRoom)
{
    if (!m_currentRoom)
        return kErrorNotAvailable;
    const Result updated = m_currentRoom->UpdateFromJson(message);
    if (updated != kSuccess)
        return updated;
    m_roomUpdateTime = static_cast<double>(CalendarClock::Now());
    // The flag is only ever raised here; for an ordinary room it stays as UpdateFromJson left it.
    if (teamRoom)
        m_currentRoom->SetTeamRoom(true);
    return kSuccess;
}

Result LobbyCore::OnRoomInfo(const Json::Value& message)
{
    if (!m_currentRoom)
        return kSuccess;
    const Json::Value room = webmoor::GetJsonMember(message, "room");
    if (!room.isObject())
        return kSuccess;
    // The room a join is heading for comes first, then an entered one, then the current one. An
    // answer about another room is dropped: with target "B", a late answer for "A" must not fill
    // the current room.
    std::string expected = !m_targetRoomId.empty() ? m_targetRoomId : m_enteredRoomId;
    if (expected.empty())
        m_currentRoom->GetLiveRoomId(expected);
    if (expected.empty() || webmoor::JsonText(webmoor::GetJsonMember(room, "id")) != expected)
        return kSuccess;
    // The owner of a team room writes this attribute in OnReserveReply to tell the members where
    // the team goes. While a search is pending it is ignored and the room is updated as usual,
    // since a second search could not start.
    const Json::Value follow = webmoor::GetJsonMember(room, "JoinRoomAsTeam");
    if (!follow.isNull() && !m_searchPending) {
        const std::string targetId = webmoor::JsonText(follow);
        // An empty value names no room, and an id equal to the target means the member is already
        // on its way, so neither starts another search.
        if (targetId.empty() || targetId == m_targetRoomId)
            return m_currentRoom->UpdateFromJson(room);
        return FollowTeam(targetId);
    }
    const Result updated = m_currentRoom->UpdateFromJson(room);
    m_roomUpdateTime = static_cast<double>(CalendarClock::Now());
    if (m_ownerWatch == 1) {
        UserCore* owner = nullptr;
        std::string snapshot;
        std::string live;
        // The snapshot is the owner's credential as last published, the live one as just read from
        // the answer, so the update above has to come first. A difference moves the watch to 2,
        // which also ends this comparison for later answers.
        if (m_currentRoom->GetOwner(owner) == kSuccess && owner && owner->GetCredential(snapshot) == kSuccess &&
            owner->GetLiveCredential(live) == kSuccess && snapshot != live)
            m_ownerWatch = 2;
    }
    return updated;
}

Result LobbyCore::OnGameControllerReply(const Json::Value& message)
{
    if (!m_controller || !m_currentRoom)
        return kErrorNotAvailable;
    const std::string host = webmoor::JsonText(webmoor::GetJsonMember(message, "controller_host"));
    std::int32_t port = 0;
    // The port may come as a number or as text. Text that does not begin with a number becomes 0
    // through atoi, and the address check below then refuses it.
    if (webmoor::ReadJsonValue(webmoor::GetJsonMember(message, "controller_port"), port) != webmoor::kSuccess) {
        const std::string text = webmoor::JsonText(webmoor::GetJsonMember(message, "controller_port"));
        port = static_cast<std::int32_t>(std::atoi(text.c_str()));
    }
    if (!IsLinkAddress(host, port)) {
        webmoor::Console::Print(2, "kolvane: a game-controller address is not a host and port; refused\n");
        return kErrorInvalidArgument;
    }
    return m_controller->ConnectGame(m_currentRoom, host, port);
}

// Second step of moving a team. Once the target has reserved the seats, the owner publishes the
// target's id on the team room, where members find it in OnRoomInfo. The answer to that update
// requests the target's info, which turns the owner's current room into the target. A reservation
// outside a team move only refreshes the room.
Result LobbyCore::OnReserveReply()
{
    bool isOwner = false;
    std::string liveId;
    if (m_currentRoom && m_currentRoom->HasLiveId() && m_currentRoom->IsTeamRoom() &&
        m_currentRoom->IsLocalUserOwner(isOwner) == kSuccess && isOwner &&
        m_currentRoom->GetLiveRoomId(liveId) == kSuccess && liveId != m_targetRoomId) {
        // The target id stays: it is the value published below and the id RequestRoomInfo asks for
        // afterwards. The host and port can go, because both requests use the current room's
        // address.
        m_enteredRoomId.clear();
        m_targetHost.clear();
        m_targetPort = -1;
        RoomUpdateSettings settings;
        settings.attributes.Add("JoinRoomAsTeam", webmoor::CustomArgument(m_targetRoomId));
        return UpdateRoom(settings);
    }
    return RequestRoomInfo();
}

void LobbyCore::CloseCommon()
{
    ReleaseRoomList();
    m_userSettings = UserSettings();
    m_targetRoomId.clear();
    m_targetHost.clear();
    m_enteredRoomId.clear();
    m_targetPort = -1;
}

// Unlike CloseIdle, this also closes the controller and clears the local user's live data. The
// current room is reset only when requests are dropped too.
Result LobbyCore::Close(bool dropRequests)
{
    CloseCommon();
    if (dropRequests && m_currentRoom)
        m_currentRoom->Reset();
    if (m_controller)
        m_controller->Close(dropRequests);
    if (m_localUser)
        m_localUser->ResetLiveData();
    return TCPBase::Close(dropRequests);
}

// Leaves the current room, the controller and the local user as they are, so the game can still
// read them after an idle close.
Result LobbyCore::CloseIdle()
{
    CloseCommon();
    return TCPBase::Close(false);
}

bool LobbyCore::ShouldClose()
{
    if (m_disconnectWhenIdle)
        return true;
    bool ready = false;
    // Without the idle setting, the link may close only when the controller is ready and the
    // room's live state says ready. A missing controller or room, or a failed read, keeps it open.
    return m_controller && m_controller->IsReady() && m_currentRoom && m_currentRoom->IsLiveReady(ready) == kSuccess &&
           ready;
}

Result LobbyCore::Reconnect()
{
    const Result closed = Close(true);
    return closed != kSuccess ? closed : Open();
}

Result LobbyCore::SetUserSettings(const UserSettings& settings)
{
    m_userSettings = settings;
    return kSuccess;
}

// User settings travel in the login message, so applying them takes a close and a new open. The
// base's Close is called directly, which keeps the room list and the current room.
Result LobbyCore::ApplyUserSettings(const UserSettings& settings)
{
    if (m_controller)
        m_controller->Close(true);
    // The close forgets the settings, so they are stored after it.
    const Result closed = TCPBase::Close(false);
    m_userSettings = settings;
    return closed != kSuccess ? closed : Open();
}

Result LobbyCore::ResetUserSettings()
{
    UserSettings defaults;
    defaults.name.Set(m_defaultName);
    defaults.attributes = m_defaultAttributes;
    return ApplyUserSettings(defaults);
}

// Last step of the lobby's requests. A targeted request carries its own host and port, which are
// checked here whatever the caller did before; for an untargeted one the two arguments are not
// read.
Result LobbyCore::Queue(Json::Value& message, bool targeted, const std::string& host, std::int32_t port)
{
    if (targeted && !IsLinkAddress(host, port)) {
        webmoor::Console::Print(2, "kolvane: a room's lobby address is not a host "
                                   "and port; nothing sent\n");
        return kErrorInvalidArgument;
    }
    LobbyRequestBase* request = targeted ? webmoor::ExternalAlloc::New<LobbyJSONRequest>(host, port, message)
                                         : webmoor::ExternalAlloc::New<LobbyJSONRequest>(message);
    if (!request)
        return kErrorOutOfMemory;
    return PushRequest(request);
}

// Sends to the server that holds the given room, which must not be null. A room_id already in the
// message is kept, so a caller can ask that server about another room.
Result LobbyCore::SendRoomMessage(RoomCore* room, Json::Value& message)
{
    std::string roomId;
    std::string host;
    std::int32_t port = -1;
    const Result result = ReadRoomAddress(*room, roomId, host, port);
    if (result != kSuccess)
        return result;
    if (!message.isMember("room_id"))
        message["room_id"] = roomId;
    return Queue(message, true, host, port);
}

Result LobbyCore::CheckCurrentRoom() const
{
    if (HasError())
        return kErrorInvalidState;
    return m_currentRoom ? kSuccess : kErrorNotAvailable;
}

Result LobbyCore::SendToCurrentRoom(Json::Value message)
{
    const Result checked = CheckCurrentRoom();
    return checked != kSuccess ? checked : SendRoomMessage(m_currentRoom, message);
}

Result LobbyCore::RequestRoomInfo()
{
    const Result checked = CheckCurrentRoom();
    if (checked != kSuccess)
        return checked;
    Json::Value message = NewAction("get room info");
    // During a join or a team move the question is about the target, though it still goes to the
    // current room's server.
    if (!m_targetRoomId.empty())
        message["room_id"] = m_targetRoomId;
    return SendRoomMessage(m_currentRoom, message);
}

Result LobbyCore::RequestRoomInfoAt(const std::string& roomId, const std::string& host, std::int32_t port)
{
    Json::Value message = NewAction("get room info");
    message["room_id"] = roomId;
    return Queue(message, true, host, port);
}

// Sends no join, only a request for the room's info. The id is kept so that OnRoomInfo accepts an
// answer about a room that is not the current one; a join target that is set still takes
// precedence there.
Result LobbyCore::EnterRoom(const std::string& roomId, const std::string& host, std::int32_t port)
{
    m_enteredRoomId = roomId;
    return RequestRoomInfoAt(roomId, host, port);
}

Result LobbyCore::JoinRoom(RoomCore* room, const Optional<std::string>& reservationCode)
{
    if (HasError())
        return kErrorInvalidState;
    if (!room)
        return kErrorInvalidArgument;
    if (!m_currentRoom)
        return kErrorInvalidState;
    std::string roomId;
    std::string host;
    std::int32_t port = -1;
    // The address is read and checked before the target fields change, so a join refused here
    // leaves an earlier target in place.
    const Result result = ReadRoomLinkAddress(*room, roomId, host, port);
    if (result != kSuccess)
        return result;
    Json::Value message = NewAction("join room");
    message["room_id"] = roomId;
    // The "join room" answer is followed by a request to this id, host and port, so they are
    // stored before the message is queued.
    m_targetRoomId = roomId;
    m_targetHost = host;
    m_targetPort = port;
    m_enteredRoomId.clear();
    if (reservationCode.isSet)
        message["reservation_code"] = reservationCode.value;
    return Queue(message, true, host, port);
}

Result LobbyCore::LeaveRoom()
{
    return SendToCurrentRoom(NewAction("leave room"));
}

Result LobbyCore::SendUserAction(const char* action, UserCore* user,
                                 const webmoor::CustomAttributeList& attributes)
{
    const Result checked = CheckCurrentRoom();
    if (checked != kSuccess)
        return checked;
    // The credential below says which user is meant. Attributes that use a fixed member's name are
    // refused before anything is read or sent.
    if (!user || UsesFixedMember(attributes))
        return kErrorInvalidArgument;
    std::string credential;
    const Result read = user->GetLiveCredential(credential);
    if (read != kSuccess)
        return read;
    Json::Value message = NewAction(action);
    message["credential"] = credential;
    AddAttributes(message, attributes);
    return SendRoomMessage(m_currentRoom, message);
}

Result LobbyCore::RemoveUserFromRoom(UserCore* user)
{
    // This is the same action LeaveRoom sends; the added credential makes it about the given user.
    return SendUserAction("leave room", user, webmoor::CustomAttributeList());
}

Result LobbyCore::RequestGameController()
{
    return SendToCurrentRoom(NewAction("get game controller"));
}

Result LobbyCore::LaunchGame()
{
    return SendToCurrentRoom(NewAction("launch game"));
}

Result LobbyCore::UpdateUser(UserCore* user, const webmoor::CustomAttributeList& attributes)
{
    return SendUserAction("update user", user, attributes);
}

Result LobbyCore::UpdateLocalUser(const webmoor::CustomAttributeList& attributes)
{
    // Without a local user the null pointer is caught in SendUserAction, which answers
    // kErrorInvalidArgument.
    return UpdateUser(m_localUser, attributes);
}

Result LobbyCore::UpdateRoom(const RoomUpdateSettings& settings)
{
    const Result checked = CheckCurrentRoom();
    if (checked != kSuccess)
        return checked;
    if (UsesFixedMember(settings.attributes))
        return kErrorInvalidArgument;
    Json::Value message = NewAction("update room");
    if (settings.name.isSet)
        message["name"] = settings.name.value;
    if (settings.IsReady.isSet)
        message["IsReady"] = settings.IsReady.value ? "true" : "false";
    // Attributes are written last, so one called "name" or "IsReady" takes the place of the
    // setting written above.
    AddAttributes(message, settings.attributes);
    return SendRoomMessage(m_currentRoom, message);
}

// Builds both kinds of create request. IsReady goes out only for an ordinary room and the timeout
// only for a team room, so the setting that does not fit the kind is left out without an error.
Result LobbyCore::SendCreate(const RoomCreateSettings& settings, bool team)
{
    if (HasError())
        return kErrorInvalidState;
    if (UsesFixedMember(settings.attributes))
        return kErrorInvalidArgument;
    Json::Value message(Json::objectValue);
    message["action"] = team ? "create team room" : "create room";
    if (settings.name.isSet)
        message["name"] = settings.name.value;
    if (settings.capacity.isSet)
        message["capacity"] = settings.capacity.value;
    if (!team && settings.IsReady.isSet)
        message["IsReady"] = settings.IsReady.value ? "true" : "false";
    if (team && settings.timeout.isSet)
        message["timeout"] = std::to_string(settings.timeout.value);
    // Empty codes are left out of the message instead of being sent as an empty list.
    if (!IsEmptyCodes(settings.reservationCodes))
        message["reservation_codes"] = *settings.reservationCodes;
    if (team)
        message["is_team_room"] = "true";
    AddAttributes(message, settings.attributes);
    // The room does not exist yet and has no server of its own, so the request goes out
    // untargeted; the empty host and the -1 are placeholders.
    return Queue(message, false, std::string(), -1);
}

Result LobbyCore::CreateRoom(const RoomCreateSettings& settings)
{
    return SendCreate(settings, false);
}

Result LobbyCore::CreateTeamRoom(const RoomCreateSettings& settings)
{
    return SendCreate(settings, true);
}

// The room need not be the current one: JoinRoomAsTeam reserves seats in the target while the
// lobby is still in the team room.
Result LobbyCore::Reserve(RoomCore* room, const Json::Value& reservationCodes)
{
    if (HasError())
        return kErrorInvalidState;
    if (!room)
        return kErrorNotAvailable;
    Json::Value message = NewAction("reserve");
    message["reservation_codes"] = reservationCodes;
    return SendRoomMessage(room, message);
}

Result LobbyCore::ReserveInCurrentRoom(const Json::Value& reservationCodes)
{
    return Reserve(m_currentRoom, reservationCodes);
}

Result LobbyCore::RemoveReservation(const Json::Value& reservationCodes)
{
    if (HasError())
        return kErrorInvalidState;
    if (!m_currentRoom || !m_currentRoom->IsValid())
        return kErrorNotAvailable;
    std::string roomId;
    std::string host;
    std::int32_t port = -1;
    Result result = m_currentRoom->GetLiveRoomId(roomId);
    if (result == kSuccess)
        result = m_currentRoom->GetLobbyHost(host);
    if (result == kSuccess)
        result = m_currentRoom->GetLiveLobbyPort(port);
    if (result != kSuccess)
        return result;
    Json::Value message = NewAction("remove reservation");
    message["room_id"] = roomId;
    message["reservation_codes"] = reservationCodes;
    return Queue(message, true, host, port);
}

void LobbyCore::SetRoomPicker(RoomPicker picker)
{
    m_roomPicker = picker ? std::move(picker) : RoomPicker(&PickUniformly);
}

void LobbyCore::ReleaseRoomList()
{
    // Gives back the references ApplySearchAnswer took. The rooms themselves stay with the manager
    // until a later purge finds them unused.
    for (RoomCore* room : m_roomList)
        room->Release();
    m_roomList.clear();
}

void LobbyCore::PurgeUnusedCores()
{
    // Rooms hold users, so the rooms go first.
    m_roomManager.UpdateAll();
    m_userManager.UpdateAll();
}

// One search runs at a time. Both tests are needed: a cancelled search is no longer pending while
// its request still runs, and a finished request may have an answer that has not been applied.
bool LobbyCore::CanStartSearch() const
{
    return !HasError() && m_matchmaker && !m_matchmaker->IsRequestRunning() && !m_searchPending;
}

Result LobbyCore::StartSearch(const RoomSearch& search)
{
    if (!CanStartSearch())
        return kErrorInvalidState;
    // The search is stored because ApplySearchAnswer needs its mode and settings on a later
    // update. The pending flag raised here comes down when the answer is applied, when none
    // arrives, on a cancel or on Terminate.
    m_runningSearch = search;
    m_searchPending = true;
    return LaunchSearch(search.filter.value);
}

Result LobbyCore::LaunchSearch(const RoomFilter& filter)
{
    return m_matchmaker->LaunchOperation<matchmaker::FindRoom>([&](matchmaker::FindRoom& request) {
        request.SetRoomPathId(m_clientId);
        request.SetFilter(filter);
    });
}

Result LobbyCore::ListRooms(const Optional<RoomFilter>& filter)
{
    RoomSearch search;
    search.settings.searchMode = RoomSettings::kList;
    search.filter = filter;
    return StartSearch(search);
}

// Filters are used from the back of the stored plan and removed as they go: a plan of A, B, C
// tries C, then B, then A. Without filters a default one is used, so search.filter is set either
// way.
void LobbyCore::TakeNextFilter(RoomSearch& search)
{
    Optional<std::vector<RoomFilter>>& filters = m_storedPlan.filters;
    if (filters.isSet && !filters.value.empty()) {
        search.filter.Set(filters.value.back());
        filters.value.pop_back();
    } else {
        search.filter.Set(RoomFilter());
    }
}

bool LobbyCore::BeginPlan(const RoomSearchPlan& plan, RoomSearch& search)
{
    // A refused search leaves the running one's plan as it was.
    if (!CanStartSearch())
        return false;
    m_storedPlan = plan;
    search.settings = plan.settings;
    return true;
}

Result LobbyCore::FindRoom(const RoomSearchPlan& plan)
{
    RoomSearch search;
    if (!BeginPlan(plan, search))
        return kErrorInvalidState;
    // The plan's own mode is overridden, since the call decides what happens with the rooms found.
    search.settings.searchMode = RoomSettings::kJoinRandom;
    TakeNextFilter(search);
    return StartSearch(search);
}

Result LobbyCore::FindRoomForTeam(const RoomSearchPlan& plan)
{
    RoomSearch search;
    if (!BeginPlan(plan, search))
        return kErrorInvalidState;
    if (!m_currentRoom || !m_currentRoom->HasLiveId() || !m_currentRoom->IsTeamRoom())
        return kErrorNotAvailable;
    bool isOwner = false;
    if (m_currentRoom->IsLocalUserOwner(isOwner) != kSuccess || !isOwner)
        return kErrorInvalidState;
    TakeNextFilter(search);
    std::uint32_t slots = 0;
    const Result counted = m_currentRoom->GetMemberSlotCount(slots);
    if (counted != kSuccess)
        return counted;
    // The room has to take the whole team, so the filter asks for as many seats as the team room
    // has member slots: with three slots available_slots becomes 3, whatever the plan's filter
    // said.
    search.filter.value.available_slots.Set(static_cast<std::int32_t>(slots));
    search.settings.searchMode = RoomSettings::kMoveTeam;
    return StartSearch(search);
}

Result LobbyCore::ProcessSearchResult()
{
    if (m_matchmaker)
        m_matchmaker->Update();
    // A cancelled search has its flag down, so its answer, should it still arrive, is left unread
    // here.
    if (!m_searchPending || !m_matchmaker || m_matchmaker->IsRequestRunning())
        return kSuccess;
    if (!m_matchmaker->IsResponseReady()) {
        m_searchPending = false;
        return kErrorOperationFailed;
    }
    std::string body;
    // A body that cannot be read is treated as a search without results, so the next filter or the
    // creation of a room still gets its turn.
    if (m_matchmaker->GetResponse(body) != kSuccess)
        body.clear();
    return ApplySearchAnswer(body);
}

Result LobbyCore::ApplySearchAnswer(const std::string& body)
{
    // Lowered before the branches below, because some of them start a follow-up search and
    // CanStartSearch refuses one while the flag is up.
    m_searchPending = false;
    std::vector<RoomCore*> results;
    Json::Value parsed;
    if (!body.empty() && webmoor::ParseJson(body, parsed) == webmoor::kSuccess && parsed.isArray()) {
        const Json::ArrayIndex count = std::min<Json::ArrayIndex>(parsed.size(), webmoor::kMaxSearchRooms);
        if (parsed.size() > count)
            webmoor::Console::Print(2, "kolvane: a room search answered more rooms than are read; the rest is "
                                       "left out\n");
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            // The manager owns the new room and nothing references it yet. It lasts until the
            // purge at the start of the next update, which is enough for the joins below, as they
            // read its address at once.
            RoomCore* room = m_roomManager.CreateRoom(this);
            // A room that cannot be made or read is left out; the next update
            // deletes what nothing references.
            if (room && room->UpdateFromJson(parsed[i]) == kSuccess)
                results.push_back(room);
        }
    }
    // This refers into m_runningSearch, which a follow-up search overwrites, so it must not be
    // read after one has started.
    const RoomSettings& settings = m_runningSearch.settings;
    switch (settings.searchMode) {
    case RoomSettings::kList:
        ReleaseRoomList();
        m_roomList = std::move(results);
        // The kept rooms get the lobby's reference before the next purge can run; without it they
        // would be deleted while still on the list.
        for (RoomCore* room : m_roomList)
            room->AddRef();
        return kSuccess;
    case RoomSettings::kJoinRandom:
        // The modulo brings a picker's answer into range: 7 with three rooms selects index 1.
        if (!results.empty())
            return JoinRoom(results[m_roomPicker(results.size()) % results.size()], settings.reservation_code);
        // With a plan of A and B, B was tried first; if it found nothing, A is still stored and is
        // searched now. Only when no filter is left does createIfNotFound decide. The plan is
        // passed as a copy, apart from the stored one that FindRoom rewrites.
        if (m_storedPlan.filters.isSet && !m_storedPlan.filters.value.empty())
            return FindRoom(RoomSearchPlan(m_storedPlan));
        return settings.createIfNotFound ? CreateFromSettings(settings) : kSuccess;
    case RoomSettings::kMoveTeam: {
        if (!m_currentRoom || !m_currentRoom->HasLiveId() || !m_currentRoom->IsTeamRoom())
            return kErrorNotAvailable;
        if (!results.empty())
            return JoinRoomAsTeam(results[m_roomPicker(results.size()) % results.size()],
                                  settings.reservation_code);
        if (!settings.createIfNotFound)
            return kSuccess;
        // The new room is created with seats for the teammates, not for the local user: a team of
        // a, b and c with a local gives the codes b and c. The "create room" answer then reaches
        // OnTeamTargetCreated, because the lobby is still in the team room.
        RoomSettings copy = settings;
        copy.reservation_codes = Json::Value(Json::arrayValue);
        const Result built = BuildTeamReservationCodes(copy.reservation_codes, false);
        return built != kSuccess ? built : CreateFromSettings(copy);
    }
    default:
        return kSuccess;
    }
}

Result LobbyCore::CreateFromSettings(const RoomSettings& settings)
{
    RoomCreateSettings create;
    create.name = settings.name;
    create.capacity = settings.capacity;
    create.IsReady = settings.IsReady;
    // Only a pointer into settings is kept, so settings has to outlive the call; SendCreate copies
    // the codes into the message before it returns.
    create.reservationCodes = &settings.reservation_codes;
    create.attributes = settings.attributes;
    return CreateRoom(create);
}

Result LobbyCore::CancelFindRoom()
{
    if (HasError())
        return kErrorInvalidState;
    // The matchmaker's request is not stopped, only its answer is ignored. A new search is refused
    // until that request has ended.
    m_searchPending = false;
    return kSuccess;
}

Result LobbyCore::IsFindRoomDone(bool& done) const
{
    if (HasError())
        return kErrorInvalidState;
    // Set before the checks below, so a search that is over but failed gives done as true together
    // with an error.
    done = !m_searchPending;
    if (m_searchPending)
        return kSuccess;
    if (!m_matchmaker)
        return kErrorInvalidRequest;
    const Result last = m_matchmaker->GetLastError();
    if (!IsOperationSuccess(last))
        return last;
    std::uint32_t status = 0;
    if (m_matchmaker->GetResponseCode(status) != kSuccess)
        return kErrorInvalidRequest;
    // An answer of 200 to 299 counts as success; 404, for example, gives kErrorInvalidRequest
    // although the request itself got through.
    return status >= 200 && status <= 299 ? kSuccess : kErrorInvalidRequest;
}

Result LobbyCore::HaveRoomsChanged(bool& changed)
{
    changed = false;
    if (m_searchPending || !m_matchmaker || m_matchmaker->IsRequestRunning())
        return kSuccess;
    // The commit runs for every room even after a change was found, since each room has to publish
    // its own. When one fails, the rooms before it stay committed.
    for (RoomCore* room : m_roomList) {
        bool one = false;
        const Result committed = room->CommitChanges(one);
        if (committed != kSuccess)
            return committed;
        changed = changed || one;
    }
    return kSuccess;
}

// Collects the live credentials of the current room's members as reservation codes. Codes already
// in an array are kept and added to; a value of another kind is replaced by an empty array. On a
// failed read the codes gathered so far stay in it.
Result LobbyCore::BuildTeamReservationCodes(Json::Value& codes, bool includeLocal) const
{
    if (!codes.isArray())
        codes = Json::Value(Json::arrayValue);
    if (!m_currentRoom)
        return kErrorNotAvailable;
    // The local user's live credential is the one the lobby logged in with;
    // its published copy may never have been asked for.
    std::string local;
    if (!includeLocal) {
        if (!m_localUser)
            return kErrorNotAvailable;
        const Result read = m_localUser->GetLiveCredential(local);
        if (read != kSuccess)
            return read;
    }
    // Every published member counts, wherever its slot lies, so that a member
    // behind an emptied slot still finds its seat reserved.
    for (const UserCore* member : m_currentRoom->GetMemberSlots()) {
        // An emptied slot has no credential and is passed over instead of ending the loop.
        if (!member->HasCredential())
            continue;
        std::string credential;
        const Result read = member->GetLiveCredential(credential);
        if (read != kSuccess)
            return read;
        if (!includeLocal && credential == local)
            continue;
        codes.append(credential);
    }
    return kSuccess;
}

// Starts moving a team to the target, and works differently for its two kinds of caller: a member
// joins at once, while the owner first reserves seats for everyone. In the owner's case the move
// goes on in OnReserveReply.
Result LobbyCore::JoinRoomAsTeam(RoomCore* target, const Optional<std::string>& reservationCode)
{
    if (HasError())
        return kErrorInvalidState;
    if (!target)
        return kErrorInvalidArgument;
    if (!m_currentRoom || !m_currentRoom->HasLiveId() || !m_currentRoom->IsTeamRoom())
        return kErrorInvalidState;
    bool isOwner = false;
    const Result owner = m_currentRoom->IsLocalUserOwner(isOwner);
    if (owner != kSuccess)
        return owner;
    // A member presents its own credential, the seat its owner reserved for
    // it; the owner reserves seats by credential. Neither sends the given code.
    if (!isOwner) {
        Optional<std::string> ownCode;
        const Result read = m_localUser ? m_localUser->GetLiveCredential(ownCode.value) : kErrorNotAvailable;
        if (read != kSuccess)
            return read;
        ownCode.isSet = true;
        return JoinRoom(target, ownCode);
    }
    static_cast<void>(reservationCode);
    std::string roomId;
    std::string host;
    std::int32_t port = -1;
    const Result read = ReadRoomLinkAddress(*target, roomId, host, port);
    if (read != kSuccess)
        return read;
    // The target has to be known before the "reserve" answer arrives, since OnReserveReply
    // compares it with the current room and publishes it.
    m_targetRoomId = roomId;
    m_targetHost = host;
    m_targetPort = port;
    Json::Value codes(Json::arrayValue);
    // The owner needs a seat as well, so the local user is included: a team of a, b and c gives
    // all three codes.
    const Result built = BuildTeamReservationCodes(codes, true);
    return built != kSuccess ? built : Reserve(target, codes);
}

Result LobbyCore::OnTeamTargetCreated(const Json::Value& message)
{
    // The new room serves only as the target of the move; the team room stays current, and the
    // lobby takes no reference here. Its address is read within this call, before a purge can
    // delete it.
    RoomCore* created = m_roomManager.CreateRoom(this);
    if (!created)
        return kErrorNotAvailable;
    Result result = created->UpdateFromJson(message);
    if (result == kSuccess)
        result = JoinRoomAsTeam(created, Optional<std::string>());
    if (result == kSuccess)
        m_roomUpdateTime = static_cast<double>(CalendarClock::Now());
    return result;
}

// Runs on a member that finds a target id in the team room's info. The attribute holds only the
// id, while a join needs the room's host and port as well, so a search by that id supplies them
// and joins the room it finds.
Result LobbyCore::FollowTeam(const std::string& targetId)
{
    RoomSearch search;
    const Result read = m_localUser ? m_localUser->GetLiveCredential(search.settings.reservation_code.value)
                                    : kErrorNotAvailable;
    if (read != kSuccess)
        return read;
    // The owner reserved the seats by credential, so the member's own credential serves as its
    // code. With createIfNotFound off, a target that no longer exists does not make the member
    // open a room of its own.
    search.settings.reservation_code.isSet = true;
    search.settings.createIfNotFound = false;
    search.settings.searchMode = RoomSettings::kJoinRandom;
    RoomFilter filter;
    filter.id.Set({targetId});
    search.filter.Set(filter);
    return StartSearch(search);
}

} // namespace kolvane
