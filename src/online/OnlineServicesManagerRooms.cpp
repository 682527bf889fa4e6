// The rooms-and-matches half of the online services manager: what it does
// from the lobby's home state on (rooms made, joined and searched for, the
// team room with invited friends, the game controller's welcome, the host's
// succession and the match settings published to the room).

#include "online/OnlineServicesManager.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "brum/Console.h"
#include "kolvane/Result.h"
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/LocalRoom.h"
#include "menus/MultiplayerMenuPushes.h"
#include "multiplayer/WorldSynchronizer.h"
#include "online/MatchWelcome.h"
#include "online/MenuAnswer.h"
#include "profile/PlayerProfileBase.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"

namespace {

// A team room's seats.
constexpr std::int32_t kTeamRoomCapacity = 6;
// The room attributes the update compares with the match settings.
const char* const kWorldId = "WorldId";
const char* const kGameMode = "GameMode";
const char* const kTimeLimit = "TimeLimit";
const char* const kScoreLimit = "ScoreLimit";


// The lobby's creation record of a room's settings.
kolvane::RoomCreateSettings CreateSettings(const kolvane::RoomSettings& settings)
{
    // The lobby takes its own record type for creation, so the settings are carried over field by
    // field; a setting added to one record must be added here too to reach the lobby.
    kolvane::RoomCreateSettings create;
    create.name = settings.name;
    create.capacity = settings.capacity;
    create.IsReady = settings.IsReady;
    create.attributes = settings.attributes;
    return create;
}

// Points into the GameSettings singleton, so callers neither free it nor assume it is there: it is
// null while no instance exists.
const MultiplayerMatchSettings* MatchSettings()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? &settings->matchSettings : nullptr;
}

// A room attribute as the lobby keeps it (other players and servers write
// them, and the lobby keeps their texts): an integer is an optional minus
// and decimal digits within 32 bits, a flag "true" or "false"; false when
// the attribute is absent or reads otherwise.
bool ReadInt(const webmoor::CustomAttributeList& attributes, const char* name, std::int32_t& out)
{
    const std::string& text = attributes[name].GetText();
    std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    // Refuses an empty text and a lone minus. The limit of ten digits also keeps the sum below
    // from overflowing 64 bits, at the price of refusing longer zero-padded numbers such as
    // "00000000001".
    if (at == text.size() || text.size() - at > 10)
        return false;
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        value = value * 10 + (text[at] - '0');
    }
    // The sign is applied before the range check, so "-2147483648" is accepted while "2147483648"
    // is refused.
    if (text[0] == '-')
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    // Written on success alone: a caller's preset value survives an absent or malformed attribute.
    out = static_cast<std::int32_t>(value);
    return true;
}

bool ReadBool(const webmoor::CustomAttributeList& attributes, const char* name, bool& out)
{
    // The match is exact, so "True" or "1" is refused and leaves out as the caller set it.
    const std::string& text = attributes[name].GetText();
    if (text != "true" && text != "false")
        return false;
    out = text == "true";
    return true;
}

std::string RoomOwnerCredential(const kolvane::Room& room)
{
    // Stays empty when the room has no valid owner; callers test for that before comparing
    // credentials.
    std::string credential;
    kolvane::User owner = room.GetOwner();
    if (owner.IsValid())
        owner.GetCredential(credential);
    return credential;
}

} // namespace

bool OnlineServicesManager::IsRoomOwnedBy(const char* credential) const
{
    const std::string owner = RoomOwnerCredential(m_room);
    // The empty test comes first so that a room without an owner never counts as owned, even when
    // the credential compared with it is empty as well.
    return !owner.empty() && FriendManager::SameIgnoringCase(owner, credential != nullptr ? credential : m_credential);
}

bool OnlineServicesManager::IsRoomOwner() const
{
    bool owner = false;
    // A query that fails counts as not being the owner, so owner-only work is skipped in doubt.
    return m_room.IsValid() && m_room.IsLocalUserOwner(owner) == kolvane::kSuccess && owner;
}

// The room states.

void OnlineServicesManager::StepLoggedIn()
{
    // Stays false without a valid room, and the step then goes on to the pending room name.
    bool changed = false;
    if (m_room.IsValid())
        m_room.HasChanged(changed);
    if (changed && IsInRoom()) {
        // Sent on entering either kind of room, before any state change below, because the
        // invitations were held back until there was a room to invite to.
        SendPendingInvitations();
        if (!m_room.IsTeamRoom()) {
            // With a synchronizer already present the state is left alone; without one the next
            // state polls the room and calls ConnectGame.
            if (Gameplay::CurrentSynchronizer() == nullptr) {
                AKLogger::Log(AKLP_MULTIPLAYER, 1, "ConnectGame");
                SetState(OSMS_JOIN_ROOM);
            }
            return;
        }
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Entered team room");
        if (!IsRoomOwner())
            sendMPPlayButtonState(false);
        // Kept beyond the team room: SendWelcomeMessage later sends it as the player's team, when
        // m_room may already be the match room.
        m_teamOwnerCredential = RoomOwnerCredential(m_room);
        PushPartyForceRefresh();
        PushLobby();
        SetState(OSMS_IN_TEAM_ROOM);
        return;
    }
    if (!m_pendingRoomName.empty())
        JoinPendingRoom();
}

void OnlineServicesManager::StepJoinRoom()
{
    // This state reads the room afresh on each step instead of waiting for a reported change.
    if (m_room.IsValid())
        m_room.Refresh();
    // Changed armoury presets hold the join back until the portal operations have cleared their
    // bits through ClearDirtyPreset. A single bit still set is enough to keep the player waiting
    // here.
    if (!IsInRoom() || m_dirtyPresets != 0)
        return;
    if (m_room.IsTeamRoom()) {
        SetState(OSMS_IN_TEAM_ROOM);
        PushLobby();
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "ConnectGame");
    ConnectGame();
}

void OnlineServicesManager::StepTeamRoom()
{
    bool changed = false;
    if (m_room.IsValid())
        m_room.HasChanged(changed);
    const bool teamRoom = m_room.IsTeamRoom();
    // Both conditions are needed: a room that has stopped being a team room must be followed into
    // the match even if no change was reported with it.
    if (!changed && teamRoom)
        return;
    if (IsInRoom())
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Team room was updated");
    // The team room has become a match room, so the join step takes over and connects the player;
    // otherwise the party list is simply redrawn.
    if (!teamRoom)
        SetState(OSMS_JOIN_ROOM);
    else
        PushPartyForceRefresh();
}

void OnlineServicesManager::StepFindNewHost()
{
    bool found = false;
    m_lobby.HasOwnerChanged(found);
    if (found) {
        // The lobby reports the change, but the owner is read from m_room, so the room is
        // refreshed first to avoid comparing with the old owner.
        if (m_room.IsValid())
            m_room.Refresh();
        const std::string owner = RoomOwnerCredential(m_room);
        // True when the succession fell to this player, who then has to announce the new host in
        // the match and republish the room. Other players go straight on to ending the watch.
        if (!owner.empty() && FriendManager::SameIgnoringCase(owner, m_credential)) {
            WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
            GameObject* player =
                synchronizer != nullptr ? synchronizer->GetPlayer(synchronizer->GetLocalPlayerIndex()) : nullptr;
            if (player != nullptr)
                synchronizer->SendSetMatchHost(player);
            // Forced, since the match settings may equal what the room already shows; -1 publishes
            // the full time limit as the time remaining.
            UpdateRoomSettings(-1, true);
        }
        m_lobby.StopOwnerWatch();
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "New host found: %s", owner.c_str());
        SetState(OSMS_LOGGED_IN);
        return;
    }
    bool searching = false;
    // Waits while the search runs. A query that fails is treated like a finished search, so the
    // state cannot hang on it.
    if (m_lobby.IsWatchingOwner(searching) == kolvane::kSuccess && searching)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "IsSearchingForNewRoomOwner finished without finding a new host");
    SetState(OSMS_LOGGED_IN);
}

void OnlineServicesManager::ConnectGame()
{
    // Stays false if the room cannot tell, which sends an owner down the launch path and makes a
    // guest wait.
    bool started = false;
    m_room.IsGameStarted(started);
    kolvane::Result sent = kolvane::kSuccess;
    // Three cases: an owner whose game has not started launches it; once the game has started,
    // owner and guest alike ask for its controller; a guest of a game not yet started sends
    // nothing.
    if (IsRoomOwner() && !started) {
        sent = m_lobby.LaunchGame();
        if (sent != kolvane::kSuccess) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager ConnectGame (is owner) FAILED !! ");
            SetState(OSMS_ERROR, -1);
            return;
        }
    } else if (started) {
        sent = m_lobby.RequestGameController();
        if (sent != kolvane::kSuccess) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager ConnectGame FAILED !! ");
            SetState(OSMS_ERROR, -1);
            return;
        }
    } else {
        // The state is left as it is, so a guest in OSMS_JOIN_ROOM comes back here on a later
        // step, after the room has been refreshed.
        return;
    }
    SetState(OSMS_WELCOME_MESSAGE);
}

void OnlineServicesManager::SendWelcomeMessage()
{
    MatchWelcome::Fields fields;
    fields.credential = m_credential;
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings != nullptr ? settings->GetPlayerName() : nullptr;
    // A null name becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    fields.name = name != nullptr ? name : "";
    fields.team = m_teamOwnerCredential;
    fields.isOwner = IsRoomOwner();
    // The game parameters, the room id and the lobby's address go out in the owner's message
    // alone; for a guest these fields keep their defaults.
    if (fields.isOwner) {
        if (const MultiplayerMatchSettings* match = MatchSettings()) {
            char parameters[512] = {};
            // The parameters are set only if something was written to the buffer; otherwise the
            // field keeps its default.
            if (match->WriteToGameParam(parameters, sizeof parameters) > 0)
                fields.gameParams = parameters;
        }
        m_room.GetRoomId(fields.roomId);
        m_room.GetLobbyHost(fields.lobbyHost);
        std::uint32_t port = 0;
        m_room.GetLobbyPort(port);
        fields.lobbyPort = static_cast<std::int32_t>(port);
    }
    std::string message;
    // A message that cannot be built is not sent in part: the login state machine gets the generic
    // error instead.
    if (!MatchWelcome::BuildMessage(fields, message)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "OnlineServicesManager::SendWelcomeMessage - the message is too long");
        SetState(OSMS_ERROR, kErrorGeneric);
        return;
    }
    // The JSON text between the message's first byte and its line feed; the
    // player's name is the player's own text: printed, it stays text.
    const std::string text = message.substr(1, message.find('\n') - 1);
    const std::string shown = brum::EscapeMarkup(text, text.size());
    AKLogger::Log(AKLP_ONLINE_LOBBY, 1, "sending welcome message to server : %s", shown.c_str());
    // The whole message goes out with its first byte and line feed, by explicit size; the escaped
    // copy above is for the log alone.
    m_controller.Send(message.data(), static_cast<std::uint32_t>(message.size()));
    SetState(OSMS_GET_CONNECTION_ID);
}

// Invitations.

void OnlineServicesManager::SendPendingInvitations()
{
    // The map is keyed by credential, so a friend invited twice while waiting gets one invitation,
    // with the online flag given last.
    for (const auto& [credential, isOnline] : m_pendingInvitations)
        SendFriendInvite(credential.c_str(), isOnline);
    // Emptied so that the next room does not invite the same friends again, and so that
    // InviteFriend sees that a new team room must be made.
    m_pendingInvitations.clear();
}

void OnlineServicesManager::InviteFriend(const char* credential, bool isOnline)
{
    const std::string friendCredential = credential != nullptr ? credential : "";
    if (m_state == OSMS_LOGGED_IN) {
        // An empty map means that no team room has been asked for yet, so the test must come
        // before the insertion below. Inviting two friends in a row makes one room: the first call
        // creates it and the second just adds to the map.
        if (m_pendingInvitations.empty()) {
            kolvane::RoomCreateSettings team;
            team.capacity.Set(kTeamRoomCapacity);
            m_lobby.CreateTeamRoom(team);
        }
        m_pendingInvitations[friendCredential] = isOnline;
        return;
    }
    if (m_state == OSMS_IN_ROOM || m_state == OSMS_IN_TEAM_ROOM) {
        SendFriendInvite(friendCredential.c_str(), isOnline);
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Friend Invitation failed");
    if (vantle::RenderFX* movie = TopMenuMovie())
        DispatchMenuAnswer(*movie, "ON_INVITE_FRIEND_RESPONSE", menuanswer::Flag(false));
}

// Rooms.

webmoor::CustomAttributeList OnlineServicesManager::RoomAttributes(bool update, std::int32_t remainingTime) const
{
    // Returned empty when there are no match settings.
    webmoor::CustomAttributeList attributes;
    const MultiplayerMatchSettings* match = MatchSettings();
    if (match == nullptr)
        return attributes;
    std::int32_t rank = 0;
    if (update) {
        // An update takes the rank from the match settings, narrowed to a signed byte: a stored
        // 255 is published as -1. Creation uses the rank of the player's profile instead.
        rank = static_cast<std::int8_t>(static_cast<std::uint8_t>(match->rank));
    } else if (const GameSettings* settings = GameSettings::GetInstance()) {
        if (const PlayerProfileBase* profile = settings->GetProfile())
            rank = profile->GetRank();
    }
    // With a limit of 600, an update given 90 publishes 90 as the time remaining; an update given
    // -1, or a creation, publishes 600.
    const std::int32_t remaining = update && remainingTime != -1 ? remainingTime : match->timeLimit;
    // The attribute holds the map index, not the world id, so UpdateRoomSettings must convert in
    // the same way before it compares.
    attributes.Add(kWorldId, webmoor::CustomArgument(WorldSynchronizer::GetMapIndexFromWorldId(match->worldId)));
    attributes.Add(kGameMode, webmoor::CustomArgument(match->gameMode));
    attributes.Add(kScoreLimit, webmoor::CustomArgument(match->scoreLimit));
    // The full limit is published even when the time remaining differs, which lets a later update
    // detect a changed limit.
    attributes.Add(kTimeLimit, webmoor::CustomArgument(match->timeLimit));
    attributes.Add("Rank", webmoor::CustomArgument(rank));
    attributes.Add("AutoAim", webmoor::CustomArgument(match->ruleFlag3));
    attributes.Add("Regeneration", webmoor::CustomArgument(true));
    attributes.Add("Private", webmoor::CustomArgument(match->ruleFlag6));
    attributes.Add("AutoBalance", webmoor::CustomArgument(match->ruleFlag4));
    attributes.Add("MilitarySupport", webmoor::CustomArgument(MultiplayerMatchSettings::HasMilitarySupport(match->gameMode)));
    attributes.Add("TimeRemaining", webmoor::CustomArgument(remaining));
    attributes.Add("IsCustomMatch", webmoor::CustomArgument(match->customGame));
    attributes.Add("VoiceChat", webmoor::CustomArgument(true));
    return attributes;
}

kolvane::RoomSettings OnlineServicesManager::BuildRoomSettings() const
{
    kolvane::RoomSettings room;
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings != nullptr ? settings->GetUserName() : nullptr;
    room.name.Set(std::string(name != nullptr ? name : ""));
    if (const MultiplayerMatchSettings* match = MatchSettings())
        room.capacity.Set(match->maxPlayers);
    room.IsReady.Set(false);
    // The creation column: the profile's rank, and the time limit as the time remaining.
    room.attributes = RoomAttributes(false, -1);
    return room;
}

bool OnlineServicesManager::CreateRoom(const kolvane::RoomSettings& settings)
{
    // In a team room neither the room nor the state is given up, so StepTeamRoom can notice the
    // change to the match room and follow it.
    if (m_state != OSMS_IN_TEAM_ROOM) {
        m_lobby.LeaveRoom();
        // OSMS_LOGGED_IN is where StepLoggedIn watches for the newly made room and starts the
        // connection.
        SetState(OSMS_LOGGED_IN);
    }
    return m_lobby.CreateRoom(CreateSettings(settings)) == kolvane::kSuccess;
}

bool OnlineServicesManager::CreateCustomGame()
{
    if (!IsLobbyInitialized() || IsLobbyError() || !m_isLoggedIn)
        return false;
    const kolvane::RoomSettings settings = BuildRoomSettings();
    // Set before the request, whatever the state was, so that StepLoggedIn picks up the new room
    // once the lobby reports it.
    SetState(OSMS_LOGGED_IN);
    return m_lobby.CreateRoom(CreateSettings(settings)) == kolvane::kSuccess;
}

bool OnlineServicesManager::JoinCustomGame(const std::string& roomId)
{
    for (const kolvane::Room& room : m_lobby.GetRooms()) {
        std::string id;
        // A room whose id cannot be read is passed over, not taken as the end of the search.
        if (room.GetRoomId(id) != kolvane::kSuccess || id != roomId)
            continue;
        if (m_room.IsTeamRoom())
            m_lobby.JoinRoomAsTeam(room);
        else
            m_lobby.JoinRoom(room);
        SetState(OSMS_JOIN_ROOM);
        // Tells that the room was listed, not that the join succeeded; StepJoinRoom waits until
        // the player is in a room.
        return true;
    }
    return false;
}

bool OnlineServicesManager::UpdateRoomSettings(std::int32_t remainingTime, bool force)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const MultiplayerMatchSettings* match = MatchSettings();
    if (!IsLobbyInitialized() || IsLobbyError() || !m_isLoggedIn || gameplay == nullptr ||
        !gameplay->IsLevelLoaded() || match == nullptr)
        return false;
    if (m_room.IsValid())
        m_room.Refresh();
    webmoor::CustomAttributeList current;
    m_room.GetAttributes(current);
    std::int32_t world = -1;
    std::int32_t mode = -1;
    std::int32_t timeLimit = -1;
    std::int32_t scoreLimit = -1;
    // Reading stops at the first attribute that is absent or malformed, leaving the rest at -1;
    // read is then false, which alone counts as a change below.
    const bool read = ReadInt(current, kWorldId, world) && ReadInt(current, kGameMode, mode) &&
                      ReadInt(current, kTimeLimit, timeLimit) && ReadInt(current, kScoreLimit, scoreLimit);
    // An explicit time remaining counts as a change by itself, since the room's own TimeRemaining
    // is not compared.
    const bool changed = remainingTime != -1 || !read ||
                         world != WorldSynchronizer::GetMapIndexFromWorldId(match->worldId) ||
                         mode != match->gameMode || timeLimit != match->timeLimit || scoreLimit != match->scoreLimit;
    // Unless forced, the settings must also name the world now loaded. If they already name
    // another map, a changed score limit is not published while the old one is being played. False
    // therefore also means that there was nothing to send.
    if (!force && !(changed && match->worldId == gameplay->m_currentWorldId))
        return false;
    // Carries the name and the attributes; capacity and readiness are not set by an update.
    kolvane::RoomUpdateSettings update;
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings != nullptr ? settings->GetUserName() : nullptr;
    update.name.Set(std::string(name != nullptr ? name : ""));
    update.attributes = RoomAttributes(true, remainingTime);
    return m_lobby.UpdateRoom(update) == kolvane::kSuccess;
}

bool OnlineServicesManager::ReturnToLobby()
{
    const Application* app = Application::s_instance;
    if (app == nullptr || !app->IsOnlineMode())
        return false;
    // Set before the request to leave, so the manager is back in its home state even when the
    // result is false.
    SetState(OSMS_LOGGED_IN);
    return m_lobby.LeaveRoom() == kolvane::kSuccess;
}

void OnlineServicesManager::CancelJoin()
{
    const Application* app = Application::s_instance;
    if (app == nullptr || !app->IsOnlineMode())
        return;
    SetState(OSMS_LOGGED_IN);
    m_lobby.LeaveRoom();
}

// A creation under way is given up just like a join: home state first, then the room is left.
void OnlineServicesManager::CancelCreate() { CancelJoin(); }

void OnlineServicesManager::OnJoinRoomError(std::int32_t error)
{
    webmoor::CustomAttributeList attributes;
    // Without readable attributes the kind of match is unknown, so neither an error is shown nor
    // the room left.
    if (!m_room.IsValid() || m_room.GetAttributes(attributes) != kolvane::kSuccess || attributes.Size() == 0)
        return;
    // A missing or malformed flag leaves this false, and the room is handled as a quick match.
    bool custom = false;
    ReadBool(attributes, "IsCustomMatch", custom);
    if (custom) {
        std::printf("[Fail Reason] OnlineServicesmanager:JoinRoomError\n");
        std::fflush(stdout);
        if (Application* app = Application::s_instance)
            app->ShowErrorMP(error, true);
        ReturnToLobby();
        return;
    }
    std::int32_t mode = -1;
    // Read before the room is left, as the new search below needs the mode. If it is unreadable,
    // the player stays in the lobby and no search starts.
    const bool known = ReadInt(attributes, kGameMode, mode);
    ReturnToLobby();
    if (known)
        startMatchmaking(mode, false);
}

void OnlineServicesManager::FindNewHost()
{
    if (!IsLoggedIn() || IsLoggingOut()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "IsLoggedIn() == false ! Cannot find new host");
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Updating room to find the new host");
    // The state changes only once the watch is running, because StepFindNewHost takes a watch that
    // is not searching as a search without result.
    if (m_lobby.StartOwnerWatch() == kolvane::kSuccess)
        SetState(OSMS_FIND_NEW_ROOM_HOST);
}

void OnlineServicesManager::JoinPendingRoom()
{
    // The comparison rests on the order of the enum: it turns away OSMS_LOGOUT, which comes after
    // the last room state.
    if (m_pendingRoomName.empty() || !IsLobbyInitialized() || m_state > OSMS_FIND_NEW_ROOM_HOST)
        return;
    // States from which a search may begin are first brought to OSMS_LOGGED_IN. In the others,
    // such as the login steps or a join under way, the name is kept for StepLoggedIn to pick up
    // later.
    switch (m_state) {
    case OSMS_IDLE:
    case OSMS_IN_ROOM:
    case OSMS_LIST_ROOMS:
    case OSMS_IN_TEAM_ROOM:
    case OSMS_FIND_NEW_ROOM_HOST: SetState(OSMS_LOGGED_IN); break;
    case OSMS_LOGGED_IN: break;
    default: return;
    }
    const std::string& name = m_pendingRoomName;
    // The part before the first bar is the member's credential: "ann|42" gives "ann". Without a
    // bar, find returns npos and the whole name is used.
    const std::string member = name.substr(0, name.find('|'));
    // Two filters look for the room by its id and two by a member in it, each pair once for team
    // rooms and once without that condition. Full rooms are excluded in all four.
    std::vector<kolvane::RoomFilter> filters(4);
    filters[0].id.Set({name});
    filters[0].full.Set(false);
    filters[0].team.Set(true);
    filters[1].id.Set({name});
    filters[1].full.Set(false);
    filters[2].member.Set({member});
    filters[2].full.Set(false);
    filters[3].member.Set({member});
    filters[3].full.Set(false);
    filters[3].team.Set(true);
    kolvane::RoomSearchPlan plan;
    plan.filters.Set(filters);
    m_lobby.FindRoom(plan);
    // Cleared last because name is a reference to this string. Clearing it makes the search a
    // single attempt; otherwise StepLoggedIn would start it again on its next step.
    m_pendingRoomName.clear();
}

void OnlineServicesManager::ProcessAutoStart()
{
    if (m_isLoggedIn && m_state == OSMS_LOGGED_IN)
        JoinPendingRoom();
}
