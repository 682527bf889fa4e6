/*
 * Keeps players, settings and match state in step between one server and its clients. Update takes
 * the queued messages, hands each to a decoder chosen by its first byte, and on the server
 * broadcasts a new match state when players came or went. Before that, ProcessPreMatchMessages
 * does the narrower job of obtaining the settings, and puts back what the loaded match must
 * handle. Senders share one static buffer, so a message must be finished and sent before the next
 * is begun. Transport, settings and game state come from the current SyncContext.
 */
#include "multiplayer/WorldSynchronizer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "multiplayer/Comms.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/SyncContext.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "weapons/Weapon.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/MultiplayerMatchSettings.h"
#include "settings/NextMapVote.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "world/World.h"

// One buffer for all senders and all synchronisers in the process. Each Outgoing writes from its
// start, so two that are open at once would overwrite each other.
std::uint8_t WorldSynchronizer::s_messageBuffer[kMessageBufferSize] = {};
// Static, so it outlasts a single synchroniser. ProcessPreMatchMessages sets it after asking for
// or handing over the settings, and clears it once the network session is gone.
bool WorldSynchronizer::s_requestedMatchSettings = false;

namespace {

// The receipt line of an id, null for the ids that have none.
const char* ReceiptText(std::uint8_t id)
{
    // Only a label for the log: an id that yields null here is still dispatched by
    // ProcessMessages.
    switch (id) {
    case 0: return "Received match settings request";
    case 1: return "Received match settings";
    case 2: return "Received player info";
    case 3: return "Received match state";
    case 5: return "Received hit";
    case 6: return "Received respawn request";
    case 8: return "Received respawn confirm";
    case 9: return "Received throw grenade";
    case 10:
    case 11: return "Received throw rocket";
    case 12: return "Received disconnect";
    case 13: return "Received weapon settings";
    case 14: return "Received next match info";
    case 15: return "Received stop match request";
    case 16: return "Received match state request";
    case 29: return "Received kIncConquestScore";
    case 30: return "Received kIncKotHScore";
    case 66:
    case 67: return "Received lottery message";
    case 71: return "Received voice chat room info";
    // Ids 31 to 49 and 52 to 65 share one line. Id 50, for example, lies between the two ranges
    // and gets null, so no receipt is logged for it.
    default: return (id >= 31 && id <= 49) || (id >= 52 && id <= 65) ? "Received gameplay message" : nullptr;
    }
}

} // namespace

// ---- Construction.

WorldSynchronizer::WorldSynchronizer(World* world) : m_world(world)
{
    Comms* comms = Transport();
    // The connection id doubles as the local player slot. Without a transport it is -1, for which
    // GetLocalTeam answers -1 and no slot matches in EncodeSyncPlayerInfoBody.
    m_localSlot = comms != nullptr ? comms->RequestConnectionId() : -1;
    m_matchResultDirty = true;
    m_lastNextMatchRequest = -1;
    m_nextMatchVote.votes = 0;
    // Without any maps there is nothing to vote on, so the vote's world id is 0 and the shared
    // vote is not reset.
    m_nextMatchVote.m_worldId = GetMapCount() > 0 ? ::NextMapVote::Reset() : 0;
}

WorldSynchronizer::~WorldSynchronizer() = default;

// Looked up on each call and not stored, so a test that switches the current context between peers
// also switches the transport, the settings and the HUD used here.
SyncContext& WorldSynchronizer::Context() { return SyncContext::Current(); }

Comms* WorldSynchronizer::Transport() { return SyncContext::Current().GetComms(); }

std::int64_t WorldSynchronizer::BytesLeft(DataStream& stream)
{
    // Signed 64-bit arithmetic lets a position past the end come out negative, which is then
    // reported as nothing left: size 10 at position 12 gives 0, not -2.
    const std::int64_t left = static_cast<std::int64_t>(stream.GetSize()) - stream.Tell();
    return left > 0 ? left : 0;
}

bool WorldSynchronizer::HasBytes(DataStream& stream, std::int64_t bytes, const char* message)
{
    // Meant to be asked before a decoder reads anything, so that a short message is dropped whole
    // and not half applied. With 5 bytes left and 8 wanted, it logs the shortage and returns
    // false.
    if (BytesLeft(stream) >= bytes)
        return true;
    AKLogger::Log(AKLP_MULTIPLAYER, 2, "%s: short message dropped (%lld bytes of %lld)", message,
                  static_cast<long long>(BytesLeft(stream)), static_cast<long long>(bytes));
    return false;
}

bool WorldSynchronizer::TakeMessage(Comms& comms, std::uint32_t end, std::uint8_t*& payload, std::uint32_t& length,
                                    std::uint8_t& device)
{
    // The end is the write position the caller noted before its loop. Messages put back during the
    // pass land behind it and wait for the next pass; checked against the live position, a message
    // that keeps being postponed would hold the loop forever.
    while (comms.GetQueueReadPosition() != end) {
        payload = comms.GetCustomMessageInQueue(&length, &device);
        if (payload == nullptr)
            return false;
        // Empty messages are skipped because the callers read payload[0] without checking the
        // length.
        if (length > 0)
            return true;
    }
    return false;
}

MultiplayerMatchSettings& WorldSynchronizer::Settings() { return Context().GetMatchSettings(); }

// ---- Roles.

bool WorldSynchronizer::IsServer()
{
    Comms* comms = Transport();
    return comms != nullptr && comms->IsServer();
}

bool WorldSynchronizer::IsClient()
{
    // Not the plain opposite of IsServer: without a transport both are false.
    Comms* comms = Transport();
    return comms != nullptr && !comms->IsServer();
}

bool WorldSynchronizer::IsOnline() { return Context().IsOnline(); }

bool WorldSynchronizer::IsMatchHost()
{
    Comms* comms = Transport();
    // Online the match host is a player, who need not be the server. With a level loaded, the flag
    // in the main character's slot decides; without one, the ownership of the room does. Off-line
    // it is whoever holds connection 0.
    if (IsOnline()) {
        if (WorldSynchronizer* synchronizer = Context().GetSynchronizer()) {
            GameObject* main = synchronizer->m_world ? synchronizer->m_world->m_mainCharacter : nullptr;
            const std::int32_t slot = synchronizer->GetNetworkId(main);
            // The range test keeps out -1, given for a missing or unknown main character, and the
            // ids of objects that are not players. In those cases the answer is false, with no
            // second try through the room's owner.
            return slot >= 0 && slot < kPlayerSlots && synchronizer->m_playerSlots[slot].info.IsMatchHost();
        }
        return Context().IsLocalUserRoomOwner();
    }
    return comms != nullptr && comms->RequestConnectionId() == 0;
}

bool WorldSynchronizer::IsWaitingForPlayers() const
{
    // A plain client gets false even if its own flag is set, since only the host or the server
    // waits. ProcessMessages compares the answer before and after a player info message to catch
    // the end of the wait.
    return Transport() != nullptr && (IsMatchHost() || IsServer()) && m_waitingForPlayers;
}

std::int32_t WorldSynchronizer::SenderSlot(std::int32_t device) const
{
    if (!IsServer())
        return -1;
    // Devices count the clients from 0 while their slots begin at 1: device 0 sits in slot 1 and
    // device 2 in slot 3. A device whose slot falls outside the table gives -1, as does any call
    // made away from the server.
    const std::int32_t slot = device + 1;
    return slot >= 1 && slot < kPlayerSlots ? slot : -1;
}

bool WorldSynchronizer::IsHostDevice(std::int32_t device) const
{
    // On a client, device 0 is the server, the same index SendLogged uses to reach it, so what
    // comes from there counts as the host's.
    if (!IsServer())
        return device == 0;
    // Off-line the server is the match host; online the slot marked host.
    if (!IsOnline())
        return false;
    const std::int32_t slot = SenderSlot(device);
    return slot >= 0 && m_playerSlots[slot].player != nullptr && m_playerSlots[slot].info.IsMatchHost();
}

// ---- Network ids.

std::int32_t WorldSynchronizer::GetNetworkId(const GameObject* object) const
{
    if (object == nullptr)
        return -1;
    // A flagged object's id is kFirstObjectId plus its place in the list, so place 3 gives
    // kFirstObjectId + 3. Peers agree on ids only while their lists have the same order, and
    // reordering a list changes what its ids mean. A flagged object that is not listed is still
    // looked for among the players.
    if (Transport() != nullptr && (object->m_flags & kNetworkObjectFlag) != 0) {
        for (std::size_t i = 0; i < m_networkObjects.size(); ++i)
            if (m_networkObjects[i] == object)
                return kFirstObjectId + static_cast<std::int32_t>(i);
    }
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player == object)
            return static_cast<std::int32_t>(slot);
    return -1;
}

GameObject* WorldSynchronizer::GetNetworkObject(std::int32_t id) const
{
    if (id < 0)
        return nullptr;
    if (id < kPlayerSlots)
        return m_playerSlots[id].player;
    // An id between the last slot and kFirstObjectId gives a negative difference. The cast turns
    // it into a huge index, -1 becoming the largest size_t value, so the single size test rejects
    // it too.
    const auto index = static_cast<std::size_t>(id - kFirstObjectId);
    return index < m_networkObjects.size() ? m_networkObjects[index] : nullptr;
}

GameObject* WorldSynchronizer::LookUpNetworkObject(std::int32_t id) const
{
    // Stricter than GetNetworkObject: with m_playerSlotCount at 2, slot id 2 gives null even if
    // the table holds a pointer there. DecodeNetworkObject uses this form for ids that come from a
    // peer.
    if (id >= 0 && id < kPlayerSlots && static_cast<std::uint32_t>(id) >= m_playerSlotCount)
        return nullptr;
    return GetNetworkObject(id);
}

void WorldSynchronizer::EncodeNetworkObject(DataStream& stream, const GameObject* object) const
{
    // The id travels as one byte, so the -1 of an unknown object is sent as 255. Real ids must
    // stay below 255 to remain distinct from it.
    stream.WriteU8(static_cast<std::uint8_t>(GetNetworkId(object) & 0xFF));
}

GameObject* WorldSynchronizer::DecodeNetworkObject(DataStream& stream) const
{
    return LookUpNetworkObject(stream.ReadU8());
}

void WorldSynchronizer::EncodePosition(DataStream& stream, const zanith::core::vector3df& position)
{
    // Three floats in the order X, Y, Z are the wire format; DecodePosition has to read them in
    // the same order.
    stream.WriteFloat(position.X);
    stream.WriteFloat(position.Y);
    stream.WriteFloat(position.Z);
}

void WorldSynchronizer::DecodePosition(zanith::core::vector3df& position, DataStream& stream)
{
    position = zanith::core::vector3df(0.0f, 0.0f, 0.0f);
    position.X = stream.ReadFloat();
    position.Y = stream.ReadFloat();
    position.Z = stream.ReadFloat();
}

// ---- Sending.

void WorldSynchronizer::SendLogged(std::int32_t size, const char* line, std::int32_t device, bool reliable)
{
    Comms* comms = Transport();
    if (comms == nullptr)
        return;
    if (line != nullptr)
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "%s", line);
    // A negative device means the natural audience: for a server all its clients, for a client
    // device 0, the server.
    if (device < 0)
        device = comms->IsServer() ? Comms::kAllDevices : 0;
    // Sends the first size bytes of the shared buffer, so the message must already be complete
    // there. The callers pass the write position of their Outgoing as the size.
    comms->SendCustomMessage(s_messageBuffer, static_cast<std::uint32_t>(size), static_cast<std::uint8_t>(device),
                             reliable);
}

void WorldSynchronizer::Send(std::int32_t size, const char* name, std::int32_t device, bool reliable)
{
    char line[160];
    // A line that does not fit is cut to 159 characters and the terminator; this shortens the log
    // only, not the message.
    std::snprintf(line, sizeof(line), "[SENDING] -- size: %d -- message: %s --", size, name);
    SendLogged(size, line, device, reliable);
}

// Every sender builds its message in the one buffer through a stream like
// this one.
namespace {
struct Outgoing
{
    // The stream is given the address of the buffer object. Members are initialised in the order
    // of their declaration, so buffer has to stay declared before data.
    Outgoing() : buffer(BufferStream::kWrite, WorldSynchronizer::kMessageBufferSize, WorldSynchronizer::s_messageBuffer),
                 data(&buffer, 0)
    {
    }
    // The write position equals the bytes written so far, so ask for it only after the last field.
    std::int32_t Size() { return buffer.Tell(); }
    BufferStream buffer;
    DataStream data;
};
} // namespace

void WorldSynchronizer::SendRequestSettings()
{
    if (Transport() == nullptr)
        return;
    Outgoing out;
    out.data.WriteU8(kRequestSettings);
    out.data.WriteU8(1);
    Send(out.Size(), "kRequestSettings", 0, true);
}

void WorldSynchronizer::SendSyncSettings(std::int32_t device)
{
    if (Transport() == nullptr)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending settings to client id %i", device);
    Outgoing out;
    out.data.WriteU8(kSyncSettings);
    std::uint8_t record[MatchSettingsRecord::kSize];
    MatchSettingsRecord::Write(Settings(), record);
    // One id byte and a record of fixed size: readers check for 1 + kSize bytes before they take
    // it.
    out.data.Write(record, MatchSettingsRecord::kSize);
    char line[160];
    std::snprintf(line, sizeof(line), "[SENDING TO %d  ] -- size: %d -- message: %s --", device, out.Size(),
                  "kSyncSettings");
    // A client can address nobody but the server, so its device argument is replaced by 0; the log
    // line above still shows the one passed in.
    SendLogged(out.Size(), line, IsServer() ? device : 0, true);
}

void WorldSynchronizer::EncodeSyncPlayerInfoBody(DataStream& stream, bool allSlots)
{
    stream.WriteU8(kSyncPlayerInfo);
    // Each entry is a slot byte followed by kSize bytes of info, and empty slots are left out. No
    // count is written ahead of them, so only the end of the message marks the last entry. That is
    // why the match state puts this block at its end.
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        if (m_playerSlots[slot].player == nullptr)
            continue;
        if (!allSlots && static_cast<std::int32_t>(slot) != m_localSlot)
            continue;
        stream.WriteU8(static_cast<std::uint8_t>(slot));
        stream.Write(m_playerSlots[slot].info.bytes, PlayerInfo::kSize);
    }
}

void WorldSynchronizer::SendSyncPlayerInfo()
{
    if (Transport() == nullptr)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending player infos to all clients");
    Outgoing out;
    // The server describes every occupied slot, a client only its own.
    EncodeSyncPlayerInfoBody(out.data, IsServer());
    Send(out.Size(), "kSyncPlayerInfo", -1, true);
}

void WorldSynchronizer::EncodeNextMatchVoteBody(DataStream& stream) const
{
    stream.WriteU8(kNextMatchVote);
    stream.WriteInt(static_cast<std::int32_t>(m_nextMatchVote.votes));
    stream.WriteInt(m_nextMatchVote.m_worldId);
}

void WorldSynchronizer::EncodeSyncMatchStateBody(DataStream& stream)
{
    MultiplayerMatchSettings& settings = Settings();
    // Encoding has a side effect: the counter goes up by one with each state built, even when two
    // go out in the same pass. It is 16 bits wide and wraps from 65535 to 0.
    settings.secondValue = static_cast<std::uint16_t>(settings.secondValue + 1);
    stream.WriteU8(kSyncMatchState);
    stream.WriteInt(settings.leadingValue);
    // The cast makes the upper half of the counter negative: 32767 goes out unchanged, and the
    // next value, 32768, as -32768.
    stream.WriteInt(static_cast<std::int16_t>(settings.secondValue));
    std::uint8_t state[MatchState::kSize];
    m_matchState.Write(state);
    stream.Write(state, MatchState::kSize);
    // The vote is embedded as a whole message, its id byte included, so a reader has to step over
    // that byte here.
    EncodeNextMatchVoteBody(stream);
    // The mode byte comes before the optional block because it tells the reader which one follows:
    // zones for modes 4 and 9, the bomb for 6, and for other modes the player infos at once.
    stream.WriteU8(static_cast<std::uint8_t>(settings.gameMode));
    if (settings.gameMode == 4 || settings.gameMode == 9)
        EncodeZoneBlock(stream);
    else if (settings.gameMode == 6)
        EncodeBombBlock(stream);
    EncodeSyncPlayerInfoBody(stream, true);
}

void WorldSynchronizer::SendSyncMatchState(std::int32_t device)
{
    if (Transport() == nullptr)
        return;
    if (IsServer() && HoldsFinalState()) {
        // Told once the end's points are counted, to every client.
        m_finalStateOwed = true;
        return;
    }
    Outgoing out;
    EncodeSyncMatchStateBody(out.data);
    Send(out.Size(), "kSyncMatchState", device, true);
}

void WorldSynchronizer::SendNextMatch()
{
    if (Transport() == nullptr)
        return;
    Outgoing out;
    out.data.WriteU8(kNextMatch);
    // Two complete messages are nested behind the kNextMatch byte: the settings with their own id,
    // then the match state with its own. ProcessPreMatchMessages relies on this to cut the state
    // off and queue it separately.
    out.data.WriteU8(kSyncSettings);
    std::uint8_t record[MatchSettingsRecord::kSize];
    MatchSettingsRecord::Write(Settings(), record);
    out.data.Write(record, MatchSettingsRecord::kSize);
    EncodeSyncMatchStateBody(out.data);
    Send(out.Size(), "kNextMatch", -1, true);
}

void WorldSynchronizer::SendWeaponSettings(std::int32_t device)
{
    if (Transport() == nullptr || m_world == nullptr || m_world->m_mainCharacter == nullptr)
        return;
    Character* main = m_world->m_mainCharacter->AsCharacter();
    if (main == nullptr || main->weapons == nullptr)
        return;
    // One message goes out per weapon. The Outgoing is created inside the loop so that each
    // message starts again at the beginning of the shared buffer, after the previous one was sent.
    for (std::int32_t i = 0; i < main->weaponCount; ++i) {
        Weapon* weapon = main->weapons[i];
        if (weapon == nullptr)
            continue;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending weapons settings to client id %i", device);
        Outgoing out;
        out.data.WriteU8(kSyncWeaponSettings);
        weapon->EncodeSettings(out.data);
        Send(out.Size(), "kSyncWeaponSettings", device, true);
    }
}

// ---- The dispatcher.

void WorldSynchronizer::ProcessMessages(std::int32_t dt)
{
    // Set for the whole pass and cleared on both ways out; any new early return must clear it as
    // well.
    m_processingMessages = true;
    Comms* comms = Transport();
    if (comms == nullptr || Context().IsHeld()) {
        m_processingMessages = false;
        return;
    }
    const bool server = comms->IsServer();
    bool broadcast = false;
    const std::uint32_t end = comms->GetQueueWritePosition();
    std::uint8_t* payload = nullptr;
    std::uint32_t length = 0;
    std::uint8_t device = 0;
    while (TakeMessage(*comms, end, payload, length, device)) {
        BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(length), payload);
        DataStream stream(&buffer, 0);
        // The id is only peeked at. The stream still stands in front of it, so a decoder has to
        // step over that byte itself.
        const std::uint8_t id = payload[0];
        if (id >= kMessageCount)
            continue;
        if (const char* text = ReceiptText(id))
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "%s", text);
        // A client reads its host here only once its own world has loaded:
        // both play, and the link holds the host to the short silence.
        if (!server)
            comms->MarkPeerInMatch(device);
        switch (id) {
        case kRequestSettings: DecodeRequestSettings(stream, device); break;
        case kSyncSettings: {
            // Noted before decoding, which may overwrite it. Accepted settings restart the match
            // when this value changes, say from 3 to 4; if it stays at 3, only a dedicated server
            // restarts.
            const std::int16_t before = Settings().leadingValue;
            if (DecodeSyncSettings(stream, device) && (IsDedicatedServer() || Settings().leadingValue != before))
                StartNewMatch();
            break;
        }
        case kSyncPlayerInfo: {
            // Asked before decoding, since the arriving player may be the one who ends the wait.
            // The match then starts on the change from waiting to not waiting, and later player
            // infos do not start it again.
            const bool waiting = IsWaitingForPlayers();
            if (!DecodeSyncPlayerInfo(stream, device, nullptr))
                break;
            // A client sends its player once its world has loaded.
            if (server)
                comms->MarkPeerInMatch(device);
            if (Context().IsGameOver()) {
                Context().RefreshLobbyMenus();
                Context().RefreshVoteMenus();
            }
            if (waiting && !IsWaitingForPlayers()) {
                if (Character* main = m_world != nullptr && m_world->m_mainCharacter != nullptr
                                          ? m_world->m_mainCharacter->AsCharacter()
                                          : nullptr)
                    main->ResetWeaponAnimation(0, true);
                StartNewMatch();
            }
            // Only noted here and sent after the loop, so several player infos in one pass share a
            // single broadcast.
            broadcast = true;
            break;
        }
        case kSyncMatchState: DecodeSyncMatchState(stream, device); break;
        case kRespawn:
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Received respawn from client id %u", device);
            // A respawn the decoder refuses goes back into the queue unchanged. It now lies behind
            // the end of this pass, so it is tried again on the next one.
            if (!DecodeRespawn(stream))
                comms->PutCustomMessageInQueue(payload, length, device);
            break;
        case kDisconnect: DecodeDisconnect(stream, device); break;
        case kSyncWeaponSettings:
            // Only the host's values count: a client takes them from the
            // server and nobody else.
            if (IsServer() || !IsHostDevice(device)) {
                AKLogger::Log(AKLP_MULTIPLAYER, 2, "kSyncWeaponSettings: client id %d is not the host", device);
                break;
            }
            Weapon::ReceiveSettings(m_world != nullptr && m_world->m_mainCharacter != nullptr
                                        ? m_world->m_mainCharacter->AsCharacter()
                                        : nullptr,
                                    stream);
            break;
        case kNextMatch: DecodeNextMatch(stream, device); break;
        case kStopMatchRequest: DecodeStopMatchRequest(stream, device); break;
        case kRequestMatchState:
            // Only a server answers requests for the state or for a start; a client drops them.
            if (server)
                DecodeRequestMatchState(stream, device);
            break;
        case kRequestChangeTeam: DecodeRequestChangeTeam(stream, device); break;
        case kStartMatch:
            if (server)
                DecodeStartMatchRequest(stream, device);
            break;
        case kUpdatePlayerRank: DecodeUpdatePlayerRank(stream, device); break;
        case kKickOutPlayer: DecodeKickOutPlayer(stream, device); break;
        case kSyncPlayerXp: DecodeSyncPlayerXp(stream, device); break;
        case kCorruptedProfile: DecodeCorruptedProfile(stream, device); break;
        case kNextMatchVote: DecodeNextMatchVote(stream, device); break;
        case kSetMatchHost: DecodeSetMatchHost(stream, device); break;
        case kReportPlayer: DecodeReportPlayer(stream, device); break;
        case kVoiceChatRoom: DecodeVoiceChatRoom(stream, device); break;
        default: DecodeOther(id, stream, device); break;
        }
    }

    if (server) {
        // Clears the slots whose connection is gone; the server's own slot is exempt from the
        // test. This runs after the messages, so the player infos of this pass are taken in before
        // the slots are judged.
        for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
            if (static_cast<std::int32_t>(slot) == m_localSlot || m_playerSlots[slot].player == nullptr ||
                IsPlayerConnected(static_cast<std::int32_t>(slot)))
                continue;
            UnspawnPlayer(static_cast<std::int32_t>(slot), true);
            if (Context().IsGameOver()) {
                Context().RefreshLobbyMenus();
                Context().RefreshVoteMenus();
            }
            broadcast = true;
        }
        if (broadcast) {
            SendSyncMatchState(Comms::kAllDevices);
            // A decided or stopped match is told twice.
            if (IsMatchOver() && !IsMatchEnded())
                SendSyncMatchState(Comms::kAllDevices);
        }
        if (IsDedicatedServer() && m_noClientTimer >= 0) {
            // The timer runs only while it is 0 or more, and a negative value means it is off. The
            // application quits once the full timeout is reached: with a timeout of 60000, 59999
            // still waits and 60000 quits. Setting -1 first keeps the request from being repeated
            // on the next pass.
            m_noClientTimer += dt;
            if (m_noClientTimer > kNoClientTimeoutMs - 1) {
                AKLogger::Log(AKLP_MULTIPLAYER, 1, "No clients connecting: quit application");
                m_noClientTimer = -1;
                Context().Quit();
            }
        }
    }
    m_processingMessages = false;
}

// ---- The pre-match loop.

bool WorldSynchronizer::ProcessPreMatchMessages()
{
    SyncContext& context = Context();
    MultiplayerMatchSettings& settings = Settings();
    if (!context.IsInNetworkSession()) {
        // A negative leading value marks the settings as missing. Together with the cleared flag
        // it makes the next session obtain them anew and not reuse those of the last one.
        settings.leadingValue = -1;
        s_requestedMatchSettings = false;
        return false;
    }
    Comms* comms = context.GetComms();
    if (comms == nullptr)
        return false;
    const bool server = comms->IsServer();
    // This function is called again and again until the settings are there, so the flag limits a
    // client to one request, or one hand-over if it is the match host.
    if (settings.leadingValue < 0 && !server && !s_requestedMatchSettings) {
        if (IsMatchHost()) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending match settings to dedicated server");
            SendSyncSettings(0);
        } else {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Requesting match settings to server");
            SendRequestSettings();
        }
        s_requestedMatchSettings = true;
    }

    const std::uint32_t end = comms->GetQueueWritePosition();
    std::uint8_t* payload = nullptr;
    std::uint32_t length = 0;
    std::uint8_t device = 0;
    while (TakeMessage(*comms, end, payload, length, device)) {
        const std::uint8_t id = payload[0];
        // Read again for each message, because an earlier one in this pass may have brought the
        // settings. A further settings message is then kept for the loaded match.
        const bool present = settings.leadingValue >= 0;
        BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(length), payload);
        DataStream stream(&buffer, 0);
        switch (id) {
        case kRequestSettings:
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Received match settings request");
            if (server)
                SendSyncSettings(device);
            break;
        case kSyncSettings:
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Received match settings");
            if (present) {
                comms->PutCustomMessageInQueue(payload, length, device);
                break;
            }
            // A server takes settings from a client only online, where the
            // room's host hands them to a dedicated server.
            if (server && !context.IsOnline()) {
                AKLogger::Log(AKLP_MULTIPLAYER, 2, "Match settings from client id %u ignored", device);
                break;
            }
            // The id byte counts too, hence the 1. The check comes before the first read, so the
            // current settings are untouched when the record is incomplete.
            if (!HasBytes(stream, 1 + MatchSettingsRecord::kSize, "DecodeSyncSettings"))
                break;
            stream.ReadU8();
            {
                std::uint8_t record[MatchSettingsRecord::kSize];
                stream.Read(record, MatchSettingsRecord::kSize);
                MatchSettingsRecord::Read(record, settings);
            }
            if (server) {
                // The host hands over its settings while its own leading value is still negative.
                // The server sets 0 to mark them as present, before it passes them on to all
                // devices, the host included.
                settings.leadingValue = 0;
                SendSyncSettings(Comms::kAllDevices);
            }
            break;
        case kSyncPlayerInfo:
        case kRespawnRequest:
            // A server keeps these for ProcessMessages; a client discards them here.
            if (server)
                comms->PutCustomMessageInQueue(payload, length, device);
            break;
        // These wait for ProcessMessages. They are put back in the order they were taken, so they
        // keep their sequence among themselves.
        case kSyncMatchState:
        case kRespawn:
        case kStopMatchRequest:
        case kKickOutPlayer:
        case kCorruptedProfile:
        case kNextMatchVote:
        case kSetMatchHost:
        case kReportPlayer: comms->PutCustomMessageInQueue(payload, length, device); break;
        case kNextMatch:
            if (present || server) {
                comms->PutCustomMessageInQueue(payload, length, device);
                break;
            }
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Received next match info");
            if (!HasBytes(stream, 2 + MatchSettingsRecord::kSize, "DecodeNextMatch"))
                break;
            // Steps over the two id bytes, that of kNextMatch and that of the embedded settings.
            stream.ReadU8();
            stream.ReadU8();
            {
                std::uint8_t record[MatchSettingsRecord::kSize];
                stream.Read(record, MatchSettingsRecord::kSize);
                MatchSettingsRecord::Read(record, settings);
            }
            // The match state that follows waits as a message of its own.
            if (BytesLeft(stream) > 0) {
                // The position now stands right after the record, so the tail begins with the id
                // byte of the embedded state and can be dispatched like any other message. For a
                // record of R bytes the tail starts at 2 + R and is length - 2 - R bytes long.
                const std::int32_t at = stream.Tell();
                comms->PutCustomMessageInQueue(payload + at, length - static_cast<std::uint32_t>(at), device);
            }
            break;
        case kVoiceChatRoom:
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "Received voice chat room info");
            DecodeVoiceChatRoom(stream, device);
            break;
        // Dropped for good, since taking the message has already moved the read position past it.
        default: break;
        }
    }
    // True as soon as settings are present, whether they came in this pass or were there before
    // the call.
    return settings.leadingValue >= 0;
}

// ---- The per-frame update.

void WorldSynchronizer::Update(std::int32_t dt)
{
    // The answers and broadcasts of one update go to each peer packed in as
    // few datagrams as fit, sent as the update ends; a transport replaced
    // meanwhile has no batch of this one's to end.
    Comms* comms = Transport();
    if (comms != nullptr)
        comms->BeginBatch();
    AgeFinalStateHold();
    ProcessMessages(dt);
    if (m_stats != nullptr)
        m_stats->Update(dt);
    UpdateAvatarFlags();
    CheckFlagHolders();
    UpdateSpottedObjects();
    if (comms != nullptr && Transport() == comms)
        comms->EndBatch();
}

// Online, a participant's avatar may be asked for while the avatar
// manager's ring of requests has room; the count is read again per slot
// since each permitted request may fill it.
void WorldSynchronizer::UpdateAvatarFlags()
{
    if (!IsOnline())
        return;
    SyncContext& context = Context();
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        // Once the limit is reached, the remaining slots keep the flag they had; nothing is
        // cleared here.
        if (context.GetPendingAvatarRequests() >= kRoomMaxAvatarRequests)
            return;
        m_playerSlots[slot].avatar = true;
    }
}

void WorldSynchronizer::UpdateWorldStateSync(std::int32_t dt)
{
    m_worldStateTimer += dt;
    if (m_worldStateTimer < kWorldStateIntervalMs)
        return;
    // The timer restarts from 0 and the surplus is dropped: with an interval of 100 and frames of
    // 40, the third frame sends at 120 and the extra 20 is lost. It also restarts when there is no
    // transport.
    m_worldStateTimer = 0;
    if (Transport() == nullptr)
        return;
    {
        // The world states go unreliably and without a log line.
        Outgoing out;
        EncodeSyncWorldSates(out.data);
        SendLogged(out.Size(), nullptr, -1, false);
    }
    // The tie is asked for before and after the clock is refreshed, so that the notice appears at
    // the moment the new clock value brings it about. m_tieShown keeps it from appearing a second
    // time.
    const bool tiedBefore = IsTiedAtTimeLimit();
    m_matchState.clock = Context().GetMatchTimer();
    if (!tiedBefore && IsTiedAtTimeLimit() && !m_tieShown) {
        m_tieShown = true;
        Context().ShowHudMessage(IsTeamMode() ? SyncContext::kTeamTieNoticeText : SyncContext::kTieNoticeText);
    }
}

// ---- Accessors.

std::int32_t WorldSynchronizer::GetLocalTeam() const
{
    if (m_localSlot < 0 || m_localSlot >= kPlayerSlots)
        return -1;
    return m_matchState.players[m_localSlot].GetTeam();
}

std::uint32_t WorldSynchronizer::GetPlayerCount() const
{
    // Counts only occupied slots, so the result can be lower than m_playerSlotCount when someone
    // has left a gap.
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player != nullptr)
            ++count;
    return count;
}

bool WorldSynchronizer::IsPlayerConnected(std::int32_t slot)
{
    Comms* comms = Transport();
    // The slot serves as the connection id, which the transport translates to a device. A negative
    // slot is refused first, as the cast to unsigned would make it a huge id.
    return comms != nullptr && slot >= 0 &&
           comms->IsDeviceConnected(comms->GetDeviceOfConnectionId(static_cast<std::uint32_t>(slot)));
}

void WorldSynchronizer::TakeOutfit(std::int32_t outfit)
{
    // A set bit means the outfit is free. Taking outfit 3 clears the bit worth 8, so a mask of 15
    // becomes 7. The range test is needed because shifting a 32-bit value by a negative amount or
    // by 32 or more is undefined.
    if (outfit >= 0 && outfit < 32)
        m_freeOutfitMask &= ~(1u << outfit);
}

void WorldSynchronizer::ReleaseOutfit(std::int32_t outfit)
{
    // Setting a bit that is already set changes nothing, so releasing an outfit twice has the
    // effect of releasing it once.
    if (outfit >= 0 && outfit < 32)
        m_freeOutfitMask |= 1u << outfit;
}

void WorldSynchronizer::ResetNetworkObjects()
{
    // The objects are deactivated but stay in the list, because their places in it are their
    // network ids. Only the list of deployed objects is emptied.
    for (GameObject* object : m_networkObjects)
        if (object != nullptr && !object->IsInactive())
            object->Deactivate(0);
    m_deployedObjects.clear();
}

std::uint32_t WorldSynchronizer::GetPlayerRelationTextId(const GameObject* character) const
{
    GameObject* main = m_world != nullptr ? m_world->m_mainCharacter : nullptr;
    if (character != nullptr && character == main)
        return 132270;
    const std::int32_t team = GetPlayerTeam(character);
    // Players without a team both report -1, so that value is excluded; otherwise two of them
    // would be labelled as team mates.
    if (team != -1 && main != nullptr && team == GetPlayerTeam(main))
        return 132271;
    return 132272;
}

std::int32_t WorldSynchronizer::GetTeamNameText(std::int32_t side)
{
    // Only sides 0 and 1 have a name; for any other the -1 says there is no text.
    return side == 0 ? 262445 : side == 1 ? 262446 : -1;
}

void WorldSynchronizer::SpawnNetworkObject(const zanith::core::vector3df& position, GameObject* object,
                                           GameObject* launcher)
{
    if (!IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::SpawnNetworkObject - Can by called on server only");
        return;
    }
    if (object == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::SpawnNetworkObject - Unable to spawn a game object null");
        return;
    }
    object->SetPosition(position);
    object->Reset();
    // The launcher is stored after Reset, so nothing that Reset does to the object can undo it.
    object->m_launcher = launcher;
    object->m_ownerMP = launcher;
    // An object can be spawned again before ResetNetworkObjects empties the list; the search keeps
    // it from being listed twice.
    if (std::find(m_deployedObjects.begin(), m_deployedObjects.end(), object) == m_deployedObjects.end())
        m_deployedObjects.push_back(object);
}

bool WorldSynchronizer::SendStartRadarSatellite(GameObject* launcher, std::int32_t type)
{
    if (!IsServer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::SendStartRadarSatellite - Only the server is allowed to start a new "
                      "satellite scan");
        return false;
    }
    // The server applies the sweep itself first and sends the message only on success, so a
    // missing launcher or a refused kind does not reach the clients.
    if (!StartRadarSatellite(launcher, type)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::SendStartRadarSatellite - Unable to start the satellite with type %i", type);
        return false;
    }
    Outgoing out;
    out.data.WriteU8(kStartRadarSatellite);
    EncodeNetworkObject(out.data, launcher);
    out.data.WriteU8(static_cast<std::uint8_t>(type));
    Send(out.Size(), "kStartRadarSatellite", -1, true);
    return true;
}

namespace {

// The characters that share the launcher's sweeps: in a team mode every
// player of its team, else the launcher alone. Kinds are checked before any
// character's timer is indexed by one.
template <typename Apply>
bool ForSweepSide(const WorldSynchronizer& sync, bool teamMode, GameObject* launcher, std::int32_t type,
                  const char* operation, Apply apply)
{
    if (launcher == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::%s - Satellite owner doesn't exist", operation);
        return false;
    }
    if (type < 0 || type >= Character::kRadarSatelliteKinds) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::%s - satellite type %i not allowed", operation, type);
        return false;
    }
    // Outside a team mode, a launcher that is neither a character nor a vehicle changes nothing,
    // yet the result is still true: false is kept for a missing launcher or a kind out of range.
    if (!teamMode) {
        if (Character* character = launcher->IsCharacterOrVehicle() ? launcher->AsCharacter() : nullptr)
            apply(*character);
        return true;
    }
    // The launcher gets no call of its own here; it is reached through its slot like its team
    // mates. Empty slots and players who are neither characters nor vehicles are passed over.
    const std::int32_t team = sync.GetPlayerTeam(launcher);
    for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot) {
        GameObject* player = sync.GetPlayer(slot);
        Character* character = player && player->IsCharacterOrVehicle() ? player->AsCharacter() : nullptr;
        if (character && sync.GetPlayerTeam(character) == team)
            apply(*character);
    }
    return true;
}

} // namespace

bool WorldSynchronizer::StartRadarSatellite(GameObject* launcher, std::int32_t type)
{
    // Starting and stopping both go through ForSweepSide, so the same checks and the same choice
    // of side apply to each.
    return ForSweepSide(*this, IsTeamMode(), launcher, type, "StartRadarSatellite",
                        [type](Character& character) { character.StartRadarSatellite(type); });
}

bool WorldSynchronizer::StopRadarSatellite(GameObject* launcher, std::int32_t type)
{
    // The side is worked out from the teams as they are at this call, not remembered from the
    // start of the sweep.
    return ForSweepSide(*this, IsTeamMode(), launcher, type, "StopRadarSatellite",
                        [type](Character& character) { character.StopRadarSatellite(type); });
}
