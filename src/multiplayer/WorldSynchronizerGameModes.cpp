// The game modes' events between the peers: flag, zone, VIP, bomb and
// sabotage events, the placed-object and perk requests, killstreak
// launches and the lottery. A client asks, the server applies and tells
// every client; an event message is about one character, and a client may
// speak only for its own.

#include "multiplayer/WorldSynchronizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "multiplayer/Comms.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "objects/GameObjectManager.h"
#include "random/GameRandom.h"
#include "world/GameModes.h"
#include "world/World.h"

namespace {

// One byte for the message id, one for the character's network id and two for the signed
// parameter, as EncodeGameplayMessage writes them. The lottery messages have the same size.
constexpr std::int32_t kEventMessageSize = 4;
// Messages and events are numbered separately. These are message numbers, and 31 is also the
// offset that turns a message number into an index of kMessageEvents, so the table must keep
// starting there.
constexpr std::int32_t kFirstEventMessage = 31;
constexpr std::int32_t kPlacedObjectMessage = 48;
constexpr std::int32_t kFirstKillStreakMessage = 52;
constexpr std::int32_t kLastKillStreakMessage = 60;
constexpr std::int32_t kFirstPerkMessage = 61;
constexpr std::int32_t kLastPerkMessage = 65;
constexpr std::int32_t kLotteryRequestMessage = 66;
constexpr std::int32_t kLotteryResultMessage = 67;

// Perk events 35 to 39 match messages 61 to 65 one by one, so the message is found by arithmetic:
// event 37 gives 61 + 37 - 35 = 63.
constexpr std::int32_t kFirstPerkEvent = 35;
constexpr std::int32_t kLastPerkEvent = 39;
// Event 33 and the one after it, 34, are both placed-object requests and travel as messages 48 and
// 49.
constexpr std::int32_t kPlacedObjectEvent = 33;
// This event has no entry in kModeEvents or kMessageEvents; RequestGameplayMessage answers it in a
// branch of its own.
constexpr std::int32_t kDropBombEvent = 8;
constexpr std::int32_t kLotteryRequestEvent = 40;
constexpr std::int32_t kLotteryResultEvent = 41;

// The perks that events 35 to 39 use.
constexpr std::int32_t kPerkOfEvent[] = {11, 32, 19, 9, 34};

// The event each message from 31 to 67 carries (-1: none).
constexpr std::int32_t kMessageEvents[] = {
    3,  28, 29, 9,  11, 25, 13, 26, 14, 7,  31, 1,  27, 32, 0,  2,  30, 33, 34, // 31 to 49
    -1, -1,                                                                     // 50, 51: radar
    15, 16, 18, 19, 20, 21, 22, 23, 17,                                         // 52 to 60
    35, 36, 37, 38, 39,                                                         // 61 to 65
    40, 41,                                                                     // 66, 67
};

// The messages of the game modes' events (31 to 47) and the modes they are
// sent in.
struct ModeEvent
{
    std::int32_t event;
    std::int32_t message;
    // An event of a single mode repeats that mode, so the lookup can compare both entries without
    // a special case. {4, 9} marks an event the two conquest modes share.
    std::int32_t modes[2];
};
// The event alone does not settle the message, nor the message the event: events 3 and 4 both
// travel as 31, the first in mode 2 and the second in mode 3. An event missing here, or asked for
// in another mode, has no mode message.
constexpr ModeEvent kModeEvents[] = {
    {3, 31, {2, 2}},  {4, 31, {3, 3}},  {28, 32, {2, 2}}, {29, 33, {2, 2}}, {9, 34, {2, 2}},  {10, 34, {3, 3}},
    {11, 35, {4, 9}}, {25, 36, {4, 9}}, {13, 37, {7, 7}}, {26, 38, {7, 7}}, {14, 39, {7, 7}}, {7, 40, {7, 7}},
    {31, 41, {6, 6}}, {1, 42, {6, 6}},  {27, 43, {6, 6}}, {32, 44, {6, 6}}, {0, 45, {6, 6}},  {2, 46, {6, 6}},
    {30, 47, {5, 5}},
};

// Accepts 31 to 49 and 52 to 67. The gap is 50 and 51, for which kMessageEvents holds -1; the
// lottery's 66 and 67 are inside the range.
bool IsEventMessage(std::int32_t id)
{
    return (id >= kFirstEventMessage && id <= 49) || (id >= kFirstKillStreakMessage && id <= kLotteryResultMessage);
}

// The server's own world raises the flag, zone and VIP events (31 to 40)
// and tells the clients; a client asks only for the bomb and sabotage
// events, the placed objects, its killstreak launches and perk uses.
constexpr std::int32_t kFirstClientEventMessage = 41;

// The server's filter in DecodeGameplayMessage: 41 to 49 and 52 to 65. The lottery's 66 and 67
// stay out, since DecodeLotteryMessage does its own check of who may send which.
bool IsClientEventMessage(std::int32_t id)
{
    return (id >= kFirstClientEventMessage && id <= 49) ||
           (id >= kFirstKillStreakMessage && id <= kLastPerkMessage);
}

// Gives the first position of the object, or -1 for null and for an object the list does not hold.
// The answer travels as a message parameter and At turns it back into an object on the other side.
template <typename List> std::int32_t IndexIn(const List& list, const GameObject* object)
{
    if (object == nullptr)
        return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == object)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Any index may be passed in, including one just read from a message: a negative or too large one
// gives null. So the -1 of IndexIn comes back as "no object".
template <typename List> GameObject* At(const List& list, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

} // namespace

// Both the event and the mode must match: event 11 gives message 35 in modes 4 and 9 and -1 in
// mode 2. RequestGameplayMessage depends on that -1 to go on to the bomb, perk and placed-object
// branches.
std::int32_t WorldSynchronizer::GetGameplayMessageId(std::int32_t event, std::int32_t mode)
{
    for (const ModeEvent& entry : kModeEvents)
        if (entry.event == event && (entry.modes[0] == mode || entry.modes[1] == mode))
            return entry.message;
    return -1;
}

// The lookup is by offset: message 52 has index 21 and carries event 15. It does not know the
// mode, so a message that two events share gives one of them: 31 is always event 3 and 34 always
// event 9. The radar's 50 and 51 give -1, as does a number outside the table.
std::int32_t WorldSynchronizer::GetGameplayMessageEvent(std::int32_t messageId)
{
    const std::int32_t index = messageId - kFirstEventMessage;
    return index >= 0 && index < static_cast<std::int32_t>(std::size(kMessageEvents)) ? kMessageEvents[index] : -1;
}

// ---- The mode's objects as events name them.

GameObject* WorldSynchronizer::GetZoneObject(std::int32_t zone) const
{
    // Outside modes 4 and 9 the answer is null even though m_zoneObjects may be filled, because
    // CollectGameModeObjects lists the first set's zones in every mode but 9.
    const std::int32_t mode = Settings().gameMode;
    if ((mode != 4 && mode != 9) || !ValidZone(zone))
        return nullptr;
    for (const auto& [object, index] : m_zoneObjects)
        if (index == zone)
            return object;
    return nullptr;
}

// The index is the position in m_bombZones, which follows the order of the world's object list. It
// names the same zone on another peer only when both hold those objects in the same order.
std::int32_t WorldSynchronizer::GetBombZoneIndex(const GameObject* object) const { return IndexIn(m_bombZones, object); }

// This index is a position in the list after its sort by name, so unlike a bomb zone's it does not
// depend on the order of the object list.
std::int32_t WorldSynchronizer::GetSabotageDeviceIndex(const GameObject* object) const
{
    return IndexIn(m_sabotageDevices, object);
}

GameObject* WorldSynchronizer::GetBombZone(std::int32_t index) const { return At(m_bombZones, index); }

GameObject* WorldSynchronizer::GetSabotageDeviceAt(std::int32_t index) const { return At(m_sabotageDevices, index); }

// ---- Requests.

bool WorldSynchronizer::RequestGameplayMessage(GameObject* character, std::int32_t event, std::int32_t value)
{
    // The callers' flag carries nothing the message needs.
    return RequestGameplayMessage(character, event, static_cast<GameObject*>(nullptr));
}

// The branches are tried in order: an event with a message in this mode, the bomb's drop, perks,
// placed objects. An event that fits none of them is logged and refused. For the mode events, true
// means that this peer may go on with the event, while a client that has just sent a request gets
// false and waits for the server.
bool WorldSynchronizer::RequestGameplayMessage(GameObject* character, std::int32_t event, GameObject* object)
{
    const std::int32_t message = GetGameplayMessageId(event, Settings().gameMode);
    if (message != -1) {
        // Stays -1 for messages that name no object, such as 31 or 42.
        std::int32_t parameter = -1;
        // The kind of number depends on the message: a zone index for 35 and 36, a network id for
        // 37 and 39, a bomb zone for 44 and 45, a sabotage device for 47. The switch in
        // DecodeGameplayMessage undoes this case by case, so the two must change together.
        switch (message) {
        case 35:
        case 36: parameter = GetZoneIndex(object); break;
        case 37:
        case 39: parameter = GetNetworkId(object); break;
        case 44:
        case 45: parameter = GetBombZoneIndex(object); break;
        case 47: parameter = GetSabotageDeviceIndex(object); break;
        default: break;
        }
        return SendRequestMessage(character, message, parameter);
    }
    // The bomb's drop travels in no event message: the server applies it
    // and the match state's bomb block shows it to the clients.
    if (event == kDropBombEvent && Settings().gameMode == 6)
        return (IsServer() || m_layingBombDown) && !IsMatchOver();
    // May be null. A client's request does not need it, since the message names the character by
    // network id; the server's branches test it before use.
    Character* user = character != nullptr ? character->AsCharacter() : nullptr;
    if (event >= kFirstPerkEvent && event <= kLastPerkEvent) {
        if (!IsServer())
            return SendRequestMessage(character, kFirstPerkMessage + event - kFirstPerkEvent, -1);
        // The server applies the perk at once and sends nothing: event 37 is entry 2 of
        // kPerkOfEvent, perk 19. The answer is true even when there was no character to use it.
        if (user != nullptr)
            user->UsePerk(kPerkOfEvent[event - kFirstPerkEvent]);
        return true;
    }
    if (event == kPlacedObjectEvent || event == kPlacedObjectEvent + 1) {
        if (!IsServer())
            return SendRequestMessage(character, kPlacedObjectMessage + event - kPlacedObjectEvent, -1);
        // Here the result is the world's own answer, so a refused placement reaches the caller as
        // false.
        return m_world != nullptr && user != nullptr && m_world->HandleMultiplayerEvent(user, event, object) != 0;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::RequestGameplayMessage - 01 - Problem with eventType %i",
                  event);
    return false;
}

// Launches use messages 52 to 60. With the local flag set, the server runs the killstreak in its
// own world and sends no message; in the other cases, and on a client whatever the flag says, it
// goes out through SendRequestMessage.
bool WorldSynchronizer::RequestKillStreakMessage(GameObject* character, std::int32_t event, std::int32_t parameter,
                                                 bool local)
{
    std::int32_t message = -1;
    // The message is found by searching the table backwards from the event, as the numbers do not
    // run in step: event 16 is message 53, but event 17 is message 60 and event 18 is message 54.
    for (std::int32_t id = kFirstKillStreakMessage; id <= kLastKillStreakMessage; ++id)
        if (GetGameplayMessageEvent(id) == event)
            message = id;
    if (message == -1) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::RequestGameplayMessage - 00 - Problem with eventType %i", event);
        return false;
    }
    if (local && IsServer()) {
        Character* user = character != nullptr ? character->AsCharacter() : nullptr;
        if (m_world != nullptr && user != nullptr)
            m_world->KillStreak(user, event, parameter);
        // True says that the server handled the launch here, even if the world or the character
        // was missing and nothing was started.
        return true;
    }
    return SendRequestMessage(character, message, parameter);
}

// Unlike the other events, a lottery message has one receiver: the client asks the server, and the
// server answers only the device of the character concerned.
bool WorldSynchronizer::RequestLotteryMessage(GameObject* character, std::int32_t event, std::int32_t parameter)
{
    if (IsMatchOver() || Transport() == nullptr)
        return false;
    if (event != kLotteryRequestEvent && event != kLotteryResultEvent) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::RequestLotteryMessage - 00 - Problem with eventType %i",
                      event);
        return false;
    }
    const std::int32_t id = GetNetworkId(character);
    // Device 0 is where a client's messages go, the server; only the server replaces it with a
    // participant's device.
    std::int32_t device = 0;
    if (IsServer()) {
        // The server's own participant gets its answer here: sent, it would
        // reach every client.
        if (id < 0 || id == m_localSlot)
            return true;
        device = static_cast<std::uint8_t>(Transport()->GetDeviceOfConnectionId(static_cast<std::uint32_t>(id)));
    }
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    // The caller chooses the event, not the direction. The receiving side enforces that in
    // DecodeLotteryMessage, which takes requests on the server and results on a client.
    EncodeLotteryMessage(out, character, event == kLotteryRequestEvent ? kLotteryRequestMessage : kLotteryResultMessage,
                         parameter);
    Send(buffer.Tell(), "RequestLotteryMessage", device, true);
    return true;
}

// The parameter must fit a signed 16-bit number. The two casts keep its bits, so -1 travels as
// 65535 and ReadS16 gives -1 again.
void WorldSynchronizer::EncodeGameplayMessage(DataStream& stream, GameObject* character, std::int32_t messageId,
                                              std::int32_t parameter) const
{
    stream.WriteU8(static_cast<std::uint8_t>(messageId));
    EncodeNetworkObject(stream, character);
    stream.WriteU16(static_cast<std::uint16_t>(static_cast<std::int16_t>(parameter)));
}

// The result tells the caller whether to apply the event itself: true on the server, which sends
// to all devices, and false on a client, which has only asked. False also stands for a finished
// match, a missing transport and a number that is no event message, and then nothing was sent.
bool WorldSynchronizer::SendRequestMessage(GameObject* character, std::int32_t messageId, std::int32_t parameter)
{
    if (IsMatchOver() || Transport() == nullptr || !IsEventMessage(messageId))
        return false;
    const bool server = IsServer();
    // While a client works through received messages, the event comes from the server. Sending it
    // would echo it back, so the client skips that and answers true, which lets the event be
    // applied.
    if (!server && m_processingMessages)
        return true;
    // The buffer is shared by the senders of this class and Send gets only the length, so the
    // message must go out before another one is encoded.
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeGameplayMessage(out, character, messageId, parameter);
    Send(buffer.Tell(), "RequestMessage", server ? Comms::kAllDevices : 0, true);
    return server;
}

// ---- Decoding.

Character* WorldSynchronizer::EventCharacter(std::int32_t id, std::int32_t device, const char* message) const
{
    // Gives the character an event speaks about, or null when this sender may not speak for it.
    // The callers stop at null, so this one method holds the sender check for both the gameplay
    // and the lottery messages.
    GameObject* object = LookUpNetworkObject(id);
    Character* character = object != nullptr && object->IsCharacterOrVehicle() ? object->AsCharacter() : nullptr;
    if (character == nullptr)
        return nullptr;
    // On a client the character may be anyone's, because the server tells of all players; what
    // counts is that the message came from the host.
    if (!IsServer()) {
        if (IsHostDevice(device))
            return character;
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "%s from device %d dropped: only the server sends it", message, device);
        return nullptr;
    }
    const std::int32_t slot = SenderSlot(device);
    // The server compares the looked-up object with the player in the sender's own slot, so an
    // object that the character owns or has thrown does not qualify.
    if (slot < 0 || m_playerSlots[slot].player != object) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "%s: client id %d may not speak for network id %d", message, device, id);
        return nullptr;
    }
    // Until the respawn is confirmed the event is dropped without a log line, as messages sent
    // around a respawn may arrive early.
    return m_spawnConfirmed[slot] ? character : nullptr;
}

// The checks run from cheap to specific: size, whether a client may send this message at all,
// whether it may speak for the character, and whether this peer handles requests. The world is
// touched only after all of them.
bool WorldSynchronizer::DecodeGameplayMessage(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, kEventMessageSize, "DecodeGameplayMessage"))
        return false;
    // The dispatcher left the id byte in the stream, so it is read again here; the whole message
    // has been read before the first check that can refuse it.
    const std::int32_t id = stream.ReadU8();
    const std::int32_t characterId = stream.ReadU8();
    const std::int32_t parameter = stream.ReadS16();
    // Applies on the server only. A client's message 31, for example, is dropped because the
    // server's own world raises that event.
    if (IsServer() && !IsClientEventMessage(id)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeGameplayMessage: client id %d may not send message %d, dropped",
                      device, id);
        return false;
    }
    Character* character = EventCharacter(characterId, device, "DecodeGameplayMessage");
    if (character == nullptr || m_world == nullptr)
        return false;
    // Placed-object and perk requests go to the server only; it applies
    // them and tells nobody.
    const bool request = id == kPlacedObjectMessage || id == kPlacedObjectMessage + 1 ||
                         (id >= kFirstPerkMessage && id <= kLastPerkMessage);
    if (request && !IsServer())
        return false;
    const std::int32_t event = GetGameplayMessageEvent(id);
    // Killstreak launches use the parameter as a plain number and leave before the switch below,
    // which would take it for an object. Message 53 reaches the world as event 16.
    if (id >= kFirstKillStreakMessage && id <= kLastKillStreakMessage) {
        m_world->HandleKillStreakEvent(character, event, parameter);
        return true;
    }
    GameObject* object = nullptr;
    // The counterpart of the switch in RequestGameplayMessage. An index that no list holds gives
    // null here.
    switch (id) {
    case 35:
    case 36: object = GetZoneObject(parameter); break;
    case 37:
    case 39: object = LookUpNetworkObject(parameter); break;
    case 44:
    case 45: object = GetBombZone(parameter); break;
    case 47: object = GetSabotageDeviceAt(parameter); break;
    default: break;
    }
    // The object is null both for messages that carry none and for an index that could not be
    // resolved, so the world's handler has to cope with null.
    m_world->HandleMultiplayerEvent(character, event, object);
    return true;
}

// Kept apart from DecodeGameplayMessage because the direction decides here: the same peer never
// takes both messages. The sender's right to the character is checked first, then the message
// number against this peer's role.
bool WorldSynchronizer::DecodeLotteryMessage(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, kEventMessageSize, "DecodeLotteryMessage"))
        return false;
    const std::int32_t id = stream.ReadU8();
    const std::int32_t characterId = stream.ReadU8();
    const std::int32_t parameter = stream.ReadS16();
    Character* character = EventCharacter(characterId, device, "DecodeLotteryMessage");
    if (character == nullptr)
        return false;
    // A client asks, the server answers: a result from a client or a
    // request from the server is refused.
    if (id != (IsServer() ? kLotteryRequestMessage : kLotteryResultMessage)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeLotteryMessage: message %d from device %d dropped", id, device);
        return false;
    }
    return ReceiveLotteryMessage(m_world, id, character, parameter);
}

// The lottery ids also pass IsEventMessage, so their own case is what keeps them out of
// DecodeGameplayMessage.
bool WorldSynchronizer::DecodeGameModeMessage(std::uint8_t id, DataStream& stream, std::int32_t device)
{
    switch (id) {
    case kCaptureZone: return DecodeCaptureZone(stream, device);
    case kIncConquestScore: return DecodeIncConquestScore(stream, device);
    case kIncKotHScore: return DecodeIncKotHScore(stream, device);
    case kAddKillStreak: return DecodeAddKillStreak(stream, device);
    case kLotteryRequest:
    case kLotteryResult: return DecodeLotteryMessage(stream, device);
    default:
        if (IsEventMessage(id))
            return DecodeGameplayMessage(stream, device);
        // An id that nothing handles still counts as handled, and nothing is read from the stream
        // for it.
        return true;
    }
}

// ---- The mode's level objects.

namespace {

// Object types of the modes' level objects.
constexpr std::int32_t kFlagBaseTypes[] = {910, 911};
// Indexed by team, like the other two-entry tables here, so one loop over the teams can fill
// flags, bases, flag zones and VIP markers.
constexpr std::int32_t kFlagTypes[] = {912, 913};
// The flag of mode 3 belongs to no team. It takes the third place in m_modeFlags, and calls name
// it with team -1.
constexpr std::int32_t kHillFlagType = 1487;
constexpr std::int32_t kHillBaseType = 1486;
// The two conquest modes have a zone type each: this one is in play in mode 4, the second in mode
// 9.
constexpr std::int32_t kFirstSetZoneType = 925;
constexpr std::int32_t kSecondSetZoneType = 2549;
constexpr std::int32_t kSabotageDeviceType = 2214;
constexpr std::int32_t kBombType = 887;
constexpr std::int32_t kBombSpawnType = 886;
constexpr std::int32_t kBombZoneType = 888;
constexpr std::int32_t kSensorZoneType = 2220;
constexpr std::int32_t kFlagZoneTypes[] = {914, 915};
constexpr std::int32_t kHillZoneType = 1488;
constexpr std::int32_t kVipMarkerTypes[] = {2547, 2548};
constexpr std::int32_t kSiteMarkerType = 889;
constexpr std::int32_t kLinkedSiteMarkerType = 885;
constexpr std::int32_t kZoneFollowerType = 926;
constexpr std::size_t kMaxZoneFollowers = 3;
// The objects a perk may spot.
constexpr std::int32_t kTrackedTypes[] = {1324, 1375, 473, 470, 471, 909, 923, 944, 1485, 2219};
// Limits for the collection below: an object found after its list is full is left out, so which
// ones stay depends on the order of the object list.
constexpr std::size_t kMaxSabotageDevices = 4;
constexpr std::size_t kMaxBombZones = 3;
constexpr std::size_t kMaxSiteMarkers = 5;
// All seven types also stand in kTrackedTypes, so a spawn point ends up in two lists. A type added
// here does not become tracked by itself.
constexpr std::int32_t kSpawnPointTypes[] = {923, 909, 470, 471, 2219, 944, 1485};

bool IsSpawnPointType(std::int32_t type)
{
    return std::find(std::begin(kSpawnPointTypes), std::end(kSpawnPointTypes), type) != std::end(kSpawnPointTypes);
}

// The seventeen types the local player's respawn switches off.
bool IsRespawnClearedType(std::int32_t type)
{
    return (type >= 2340 && type <= 2344) || (type >= 2349 && type <= 2351) || (type >= 2354 && type <= 2360) ||
           type == 2362 || type == 2363;
}

} // namespace

// Everything is emptied first and then filled in one pass over the world's objects, so no pointer
// from an earlier level survives, not even when there is no world and the method returns early.
// ResetGameModeElements works on what is found here and needs this done before it.
void WorldSynchronizer::CollectGameModeObjects()
{
    for (GameObject*& flag : m_modeFlags)
        flag = nullptr;
    for (GameObject*& holder : m_flagHolders)
        holder = nullptr;
    m_flagBases[0] = m_flagBases[1] = nullptr;
    m_hillPoint = nullptr;
    m_bomb = nullptr;
    m_bombReference = nullptr;
    m_bombZones.clear();
    m_sabotageDevices.clear();
    m_zoneObjects.clear();
    // -1 means that no team owns the zone; there is an entry for each possible zone, found in the
    // level or not.
    m_zoneOwnerTeams.assign(static_cast<std::size_t>(kZoneCount), -1);
    for (GameObject*& zone : m_sensorZones)
        zone = nullptr;
    m_sensorZoneCount = 0;
    m_flagZones[0] = m_flagZones[1] = nullptr;
    m_hillZone = nullptr;
    m_vipMarkers[0] = m_vipMarkers[1] = nullptr;
    m_siteMarkers.clear();
    m_linkedSiteMarkers.clear();
    m_conquestZoneSets[0].clear();
    m_conquestZoneSets[1].clear();
    m_spawnPoints.clear();
    m_respawnClearedObjects.clear();
    m_zoneFollowers.clear();
    m_trackedObjects.clear();
    m_currentSite = nullptr;
    if (m_world == nullptr || m_world->m_objectManager == nullptr)
        return;
    // The mode picks which zone type is numbered in m_zoneObjects, so the objects must be
    // collected again when the mode changes between 4 and 9.
    const std::int32_t zoneType = Settings().gameMode == 9 ? kSecondSetZoneType : kFirstSetZoneType;
    for (GameObject* object = m_world->m_objectManager->GetHead(); object != nullptr; object = object->m_next) {
        const std::int32_t type = object->m_metatype;
        // Spawn points are tracked too: this test stands apart.
        if (std::find(std::begin(kTrackedTypes), std::end(kTrackedTypes), type) != std::end(kTrackedTypes))
            m_trackedObjects.push_back(object);
        // The first object of a type wins; a second one in the level is ignored, because the place
        // is no longer null.
        for (std::int32_t team = 0; team < 2; ++team) {
            if (type == kFlagTypes[team] && m_modeFlags[team] == nullptr)
                m_modeFlags[team] = object;
            if (type == kFlagBaseTypes[team] && m_flagBases[team] == nullptr)
                m_flagBases[team] = object;
            if (type == kFlagZoneTypes[team] && m_flagZones[team] == nullptr)
                m_flagZones[team] = object;
            if (type == kVipMarkerTypes[team] && m_vipMarkers[team] == nullptr)
                m_vipMarkers[team] = object;
        }
        if (type == kHillZoneType && m_hillZone == nullptr)
            m_hillZone = object;
        else if (type == kSiteMarkerType && m_siteMarkers.size() < kMaxSiteMarkers)
            m_siteMarkers.push_back(object);
        else if (type == kLinkedSiteMarkerType)
            m_linkedSiteMarkers.push_back(object);
        else if (type == kZoneFollowerType && m_zoneFollowers.size() < kMaxZoneFollowers)
            m_zoneFollowers.push_back(object);
        else if (IsSpawnPointType(type) && m_spawnPoints.size() < static_cast<std::size_t>(kMaxSpawnPoints))
            m_spawnPoints.push_back(object);
        else if (IsRespawnClearedType(type) &&
                 m_respawnClearedObjects.size() < static_cast<std::size_t>(kMaxRespawnClearedObjects))
            m_respawnClearedObjects.push_back(object);
        // Both sets are collected whatever the mode, so that ResetGameModeElements can also switch
        // off the zones that are not in play. A zone of the current set is listed a second time
        // below, in m_zoneObjects.
        for (std::int32_t set = 0; set < 2; ++set)
            if (type == (set == 0 ? kFirstSetZoneType : kSecondSetZoneType) &&
                m_conquestZoneSets[set].size() < static_cast<std::size_t>(kZoneCount))
                m_conquestZoneSets[set].push_back(object);
        // A chain of its own, since the zones were already taken once above. A zone's index is the
        // size of m_zoneObjects before it is added, so the first is 0 and the numbers have no
        // gaps.
        if (type == kHillFlagType && m_modeFlags[2] == nullptr)
            m_modeFlags[2] = object;
        else if (type == kHillBaseType && m_hillPoint == nullptr)
            m_hillPoint = object;
        else if (type == kBombType && m_bomb == nullptr)
            m_bomb = object;
        else if (type == kBombSpawnType && m_bombReference == nullptr)
            m_bombReference = object;
        else if (type == kBombZoneType && m_bombZones.size() < kMaxBombZones)
            m_bombZones.push_back(object);
        else if (type == kSabotageDeviceType && m_sabotageDevices.size() < kMaxSabotageDevices)
            m_sabotageDevices.push_back(object);
        else if (type == zoneType && m_zoneObjects.size() < static_cast<std::size_t>(kZoneCount))
            m_zoneObjects.emplace_back(object, static_cast<std::int32_t>(m_zoneObjects.size()));
        else if (type == kSensorZoneType && m_sensorZoneCount < kMaxSensorZones)
            m_sensorZones[m_sensorZoneCount++] = object;
    }
    // The order by name decides which device is armed first and which comes next, and it is the
    // index sent in messages. The comparison is by character, so a name ending in 10 sorts before
    // the same name ending in 2, and devices with equal names have no fixed order.
    std::sort(m_sabotageDevices.begin(), m_sabotageDevices.end(), [](GameObject* a, GameObject* b) {
        return std::strcmp(a->GetName(), b->GetName()) < 0;
    });
    MarkNetworkObjectWriters();
}

// Writes the holder in both places, the match's record and the flag's m_ownerMP, so that
// CheckFlagHolders sees no difference afterwards. It does not change how the flag looks;
// UpdateFlag does that. The record is kept even when the level has no such flag.
void WorldSynchronizer::SetFlagHolder(std::int32_t team, GameObject* holder)
{
    const std::int32_t slot = FlagSlot(team);
    if (slot < 0)
        return;
    m_flagHolders[slot] = holder;
    if (m_modeFlags[slot] != nullptr)
        m_modeFlags[slot]->m_ownerMP = holder;
}

// Finds holders that changed on the flag itself by comparing m_ownerMP with the record. The three
// flags are those of teams 0 and 1 and, as -1, the one of mode 3.
void WorldSynchronizer::CheckFlagHolders()
{
    for (const std::int32_t team : {0, 1, -1}) {
        GameObject* flag = GetFlag(team);
        const std::int32_t slot = FlagSlot(team);
        if (flag == nullptr || flag->m_ownerMP == m_flagHolders[slot])
            continue;
        // Recorded before the update, and UpdateFlag keeps the holder, so the same change is not
        // handled again on the next call.
        m_flagHolders[slot] = flag->m_ownerMP;
        UpdateFlag(team);
    }
}

// ---- VIP election.

GameObject* WorldSynchronizer::ChooseNextVIP(std::int32_t team)
{
    // Draws one player at random from the team's characters that are active and at full health.
    // Null means that the team is invalid or that nobody qualifies at the moment.
    if (team != 0 && team != 1)
        return nullptr;
    // One place for each slot, and each slot adds at most one candidate, so the count cannot run
    // past the array.
    GameObject* candidates[kPlayerSlots] = {};
    std::int32_t count = 0;
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        GameObject* player = m_playerSlots[slot].player;
        Character* character = player != nullptr && player->IsCharacterOrVehicle() ? player->AsCharacter() : nullptr;
        // The health must equal the maximum exactly, so a player with the slightest damage is
        // passed over.
        if (character == nullptr || character->IsInactive() || m_matchState.players[slot].GetTeam() != team ||
            character->health != character->GetMaxHealth(false))
            continue;
        candidates[count++] = player;
    }
    // The test of the count also guards the remainder, which would otherwise divide by zero for an
    // empty team.
    return count > 0 ? candidates[GameRandom::Next() % count] : nullptr;
}

// SetVIP is called with null too when no candidate was found, so the choice and the record always
// agree.
GameObject* WorldSynchronizer::ChooseNewVip(std::int32_t team)
{
    GameObject* chosen = ChooseNextVIP(team);
    SetVIP(team, chosen);
    return chosen;
}

// ---- Conquest presence.

namespace {

// The mask is read as unsigned so that slot 15, the sign bit of the 16-bit value, is handled like
// the others. A mask of 5 has slots 0 and 2 set and counts 2.
std::int32_t CountSlots(std::int16_t mask)
{
    std::int32_t count = 0;
    for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot)
        count += (static_cast<std::uint16_t>(mask) >> slot) & 1;
    return count;
}

} // namespace

// An invalid team or zone counts as empty instead of reading outside m_zoneCapture.
std::int32_t WorldSynchronizer::CountPlayersInZone(std::int32_t team, std::int32_t zone) const
{
    return (team == 0 || team == 1) && ValidZone(zone) ? CountSlots(m_zoneCapture[team][zone]) : 0;
}

// Looks in the mask of the team the player has now, so an entry made under the other team would
// not be found.
bool WorldSynchronizer::IsPlayerInZone(std::int32_t zone, const GameObject* character) const
{
    const std::int32_t slot = GetNetworkId(character);
    const std::int32_t team = character != nullptr ? GetPlayerTeam(character) : -1;
    if (!ValidZone(zone) || slot < 0 || slot >= kPlayerSlots || (team != 0 && team != 1))
        return false;
    return (static_cast<std::uint16_t>(m_zoneCapture[team][zone]) >> slot & 1) != 0;
}

// An owned zone is contested as soon as one player of the other team is inside, with or without a
// defender. A zone without an owner needs players of both teams.
bool WorldSynchronizer::IsZoneContested(std::int32_t zone) const
{
    const std::int32_t owner = GetZoneOwnerTeam(zone);
    if (owner == 0 || owner == 1)
        return CountPlayersInZone(1 - owner, zone) > 0;
    return CountPlayersInZone(0, zone) > 0 && CountPlayersInZone(1, zone) > 0;
}

// Progress restarts from zero at the present time. Setting the stamp matters as much as the value:
// AdvanceZoneProgress counts the time since that stamp and would otherwise credit time from before
// the reset.
void WorldSynchronizer::ResetZoneProgress(std::int32_t zone)
{
    if (!ValidZone(zone))
        return;
    Comms* comms = Transport();
    m_zoneTimeValues[zone] = 0;
    m_zoneTimeStamps[zone] = comms != nullptr ? static_cast<std::int64_t>(comms->Now()) : 0;
}

// Adds the time passed since the last stamp, multiplied by the rate, so it may be called at uneven
// intervals.
void WorldSynchronizer::AdvanceZoneProgress(std::int32_t zone, float rate)
{
    if (!ValidZone(zone))
        return;
    Comms* comms = Transport();
    const std::int64_t now = comms != nullptr ? static_cast<std::int64_t>(comms->Now()) : 0;
    // With 500 passed and a rate of 2 the gain is 1000. The limit of one billion below keeps the
    // conversion within the 32-bit range, since casting a larger float would be undefined.
    const float gained = static_cast<float>(now - m_zoneTimeStamps[zone]) * rate;
    // A rate from content never turns the progress into nonsense.
    if (std::isfinite(gained))
        m_zoneTimeValues[zone] += static_cast<std::int32_t>(std::clamp(gained, -1.0e9f, 1.0e9f));
    // The stamp moves on even when the gain was thrown away, so an interval is never counted
    // twice.
    m_zoneTimeStamps[zone] = now;
}

// Presence is one bit for each slot, kept per team and zone. Only real changes get past the check
// for a player already inside, so repeated calls leave the capture running.
void WorldSynchronizer::AddPlayerToZone(std::int32_t zone, GameObject* character)
{
    const std::int32_t slot = GetNetworkId(character);
    const std::int32_t team = character != nullptr ? GetPlayerTeam(character) : -1;
    if (!ValidZone(zone) || slot < 0 || slot >= kPlayerSlots || (team != 0 && team != 1))
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Add Player in Conquest Zone. Team: %d zoneIndex: %d", team, zone);
    // A player already inside changes nothing (its entry must not restart
    // the capture).
    if (IsPlayerInZone(zone, character))
        return;
    // Slot 3 sets bit 8, for example. The counts below are taken after this, so they include the
    // player who just entered.
    m_zoneCapture[team][zone] = static_cast<std::int16_t>(m_zoneCapture[team][zone] | 1 << slot);
    const std::int32_t owner = GetZoneOwnerTeam(zone);
    const std::int32_t first = CountPlayersInZone(0, zone);
    const std::int32_t second = CountPlayersInZone(1, zone);
    // The capture restarts only for the first player in an otherwise empty zone that his team does
    // not own. A second team mate makes the count 2 and leaves the progress alone, as does
    // entering a zone the team already holds.
    if ((first == 1 && second == 0 && owner != 0) || (second == 1 && first == 0 && owner != 1))
        ResetZoneProgress(zone);
}

// The counterpart of AddPlayerToZone. The team is the one the player has at this moment, so the
// player has to be taken out before a change of team; afterwards the bit would be searched in the
// wrong mask.
void WorldSynchronizer::RemovePlayerFromZone(std::int32_t zone, GameObject* character)
{
    const std::int32_t slot = GetNetworkId(character);
    const std::int32_t team = character != nullptr ? GetPlayerTeam(character) : -1;
    if (!ValidZone(zone) || slot < 0 || slot >= kPlayerSlots || (team != 0 && team != 1))
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Remove Player in Conquest Zone. Team: %d zoneIndex: %d", team, zone);
    // Clearing a bit that is not set changes nothing, so no test for presence is needed here.
    m_zoneCapture[team][zone] = static_cast<std::int16_t>(m_zoneCapture[team][zone] & ~(1 << slot));
    const std::int32_t owner = GetZoneOwnerTeam(zone);
    // Counted after the removal. When the last player of a team leaves, progress is dropped if the
    // team owns the zone or nobody does; in a zone the other team owns it is left as it stands.
    if (CountPlayersInZone(team, zone) == 0 && (owner == team || (owner != 0 && owner != 1)))
        ResetZoneProgress(zone);
}

// ---- A new match.

namespace {

// The time limit the sabotage devices' health is reckoned with when the
// match has none: without one the first device would have no health and
// the mode could not be played.
constexpr std::int32_t kSabotageDefaultMinutes = 10;
constexpr float kSabotageHealthPerMinuteAndPlayer = 66.66667f;
constexpr std::int32_t kBombTickSound = 59;
constexpr std::int32_t kBombAlarmSound = 188;
constexpr std::int32_t kSabotageDoneSound = 7597;
constexpr std::int32_t kSabotageAlarmSound = 239;
constexpr std::int32_t kWorldFlagTimerMs = 30000;
constexpr float kCarriedFlagScale = 0.75f;
// The world's sabotage step after a device went down: the HUD's device
// bar, display and markers follow the armed device.
constexpr std::int32_t kSabotageStep = 5;

void PlaceFlagOn(GameObject* flag, GameObject* base)
{
    flag->SetPosition(base->GetPosition());
}

// "Deactivated" objects leave play whole (GameObject::Deactivate); a flag
// that is merely hidden keeps its holder, so "inactive" there is the
// enabled bit alone.
void Deactivate(GameObject* object)
{
    if (object != nullptr)
        object->Deactivate(0);
}

void SetActive(GameObject* object, bool active)
{
    object->SetEnabled(nullptr, active);
}

void HideAndDeactivate(GameObject* object)
{
    if (object == nullptr)
        return;
    object->SetVisible(false);
    object->Deactivate(0);
}

// A follower (flag zone, zone follower) belongs to the object it follows,
// which gets the mark of an object owning a live companion.
void SetFollowed(GameObject* follower, GameObject* followed)
{
    // Sets both ends of the link. The mark on the followed object does not survive that object's
    // reset, so this must be called after it.
    follower->m_owner = followed;
    followed->m_flags |= gamemodes::kFlagBombHolder;
}

void StopSound(std::int32_t id)
{
    if (SoundManager* sounds = SoundManager::s_instance)
        sounds->StopSound(id, 0);
}

} // namespace

// The health grows with the length of the match and the configured player limit, not with the
// players present. Without a time limit and with 8 players it is 10 * 8 * 66.66667, cut to 5333.
std::int32_t WorldSynchronizer::GetSabotageDeviceStartHealth() const
{
    const MultiplayerMatchSettings& settings = Settings();
    const std::int32_t minutes = settings.timeLimit > 0 ? settings.timeLimit : kSabotageDefaultMinutes;
    return static_cast<std::int32_t>(static_cast<float>(minutes) * static_cast<float>(settings.maxPlayers) *
                                     kSabotageHealthPerMinuteAndPlayer);
}

// Derives the flag's whole appearance from its holder and the mode, so it can be called after any
// change. A holder that is a player hides the flag, another character carries it attached and
// smaller, and any other holder, such as the base, leaves it standing free.
void WorldSynchronizer::UpdateFlag(std::int32_t team)
{
    Hud* hud = Gameplay::CurrentHud();
    GameObject* flag = GetFlag(team);
    // Without a flag there is nothing to place, but the objective markers are still refreshed.
    if (flag == nullptr) {
        if (hud != nullptr)
            hud->UpdateObjectiveMarkers();
        return;
    }
    const std::int32_t mode = Settings().gameMode;
    // Each flag shows only in its own mode: -1 in mode 3, the team flags in mode 2.
    const bool ofMode = team == -1 ? mode == 3 : mode == 2;
    if (GameObject* base = GetFlagBase(team)) {
        if (mode == 2) {
            base->Reset();
            base->SetVisible(true);
        } else if (IsServer()) {
            base->Deactivate(0);
        }
    }
    // Read before the reset further down, which is why the holder can be put back afterwards.
    GameObject* holder = flag->m_ownerMP;
    if (holder != nullptr && holder->IsPlayer()) {
        flag->SetVisible(false);
        SetActive(flag, false);
    } else if (ofMode) {
        // A reset keeps the holder: it is the flag's state in the match.
        flag->Reset();
        flag->m_ownerMP = holder;
        flag->SetVisible(true);
        SetActive(flag, true);
    } else {
        flag->SetVisible(false);
        SetActive(flag, false);
    }
    // Attaching comes after the visibility branch because a reset there would come too late for a
    // flag already attached.
    if (holder != nullptr && holder->IsCharacterOrVehicle() && !holder->IsPlayer()) {
        flag->AttachToObjectNode(holder, "flag_hold", false);
        flag->SetScale({kCarriedFlagScale, kCarriedFlagScale, kCarriedFlagScale});
        Character* carrier = holder->AsCharacter();
        if (carrier != nullptr && carrier->health <= 0.0f)
            carrier->health = 1.0f;
    } else {
        // Also reached when a player holds the flag, which is hidden then. Scale and rotation are
        // set back here because an earlier carrier may have left the flag at three quarters of its
        // size.
        flag->Detach();
        flag->m_attachParent = nullptr;
        flag->SetScale({1.0f, 1.0f, 1.0f});
        flag->SetRotation({0.0f, 0.0f, 0.0f});
    }
    if (hud != nullptr) {
        hud->UpdateFlagMarkers();
        hud->UpdateObjectiveMarkers();
    }
}

// Brings every mode's objects to their state at the start of a match: those of the current mode
// are reset and placed, the others are deactivated. It runs on each peer, but linking the
// followers and arming the first sabotage device are left to the server. The lists must have been
// filled by CollectGameModeObjects.
void WorldSynchronizer::ResetGameModeElements()
{
    const std::int32_t mode = Settings().gameMode;
    const bool server = IsServer();
    Hud* hud = Gameplay::CurrentHud();
    if (hud != nullptr) {
        if (m_waitingForPlayers)
            hud->actionBar.Hide(ProgressBar::kBar | ProgressBar::kText);
        else
            hud->actionBar.Show(ProgressBar::kBar | ProgressBar::kText);
    }

    Deactivate(m_vipMarkers[0]);
    Deactivate(m_vipMarkers[1]);
    HideSiteMarkers();
    StopSound(kBombTickSound);
    StopSound(kBombAlarmSound);

    if (m_bomb != nullptr) {
        if (mode == 6) {
            m_bomb->Reset();
            m_bomb->m_ownerMP = nullptr;
            // The bomb starts where the level's spawn object stands; FindRoom follows because the
            // position has just changed.
            if (m_bombReference != nullptr)
                m_bomb->SetPosition(m_bombReference->GetPosition());
            m_bomb->FindRoom();
        } else {
            m_bomb->Deactivate(0);
        }
    }
    m_bombOwner = nullptr;
    if (Gameplay* gameplay = Gameplay::s_instance)
        gameplay->ReleaseEndOfMatchObject();
    m_defusers.clear();
    // While the match still waits for players, mode 6 is treated like any other mode here: the
    // bomb was placed above but is hidden again, and its zones stay out of play.
    if (mode == 6 && !m_waitingForPlayers) {
        if (m_bomb != nullptr) {
            m_bomb->Reset();
            m_bomb->SetVisible(true);
        }
        for (GameObject* zone : m_bombZones)
            zone->Reset();
    } else {
        HideAndDeactivate(m_bomb);
        for (GameObject* zone : m_bombZones)
            zone->Deactivate(0);
    }

    // Clears owners, presence masks and progress together, since a mask left from the last match
    // would count players who are no longer inside. The time stamp may be 0: the first player to
    // enter an unowned zone resets it.
    for (std::int32_t zone = 0; zone < kZoneCount; ++zone) {
        SetZoneOwnerTeam(zone, -1);
        m_zoneCapture[0][zone] = m_zoneCapture[1][zone] = 0;
        m_zoneTimeValues[zone] = 0;
        m_zoneTimeStamps[zone] = 0;
        m_zoneMembers[zone].clear();
        m_zoneTimers[zone] = 0.0f;
    }
    const bool conquest = mode == 4 || mode == 9;
    for (std::int32_t set = 0; set < 2; ++set) {
        // Set 0 belongs to mode 4 and set 1 to mode 9, so at most one of the two is in play.
        const bool inPlay = mode == (set == 0 ? 4 : 9);
        const std::vector<GameObject*>& zones = m_conquestZoneSets[set];
        for (GameObject* zone : zones) {
            if (inPlay)
                zone->Reset();
            else
                zone->Deactivate(0);
        }
        // On the server each follower follows the zone of its index.
        if (inPlay && server)
            for (std::size_t i = 0; i < m_zoneFollowers.size() && i < zones.size(); ++i) {
                // The zones were reset in the loop above, so the mark set on them here stays.
                // Followers are paired by index, and the shorter of the two lists ends the
                // pairing.
                SetFollowed(m_zoneFollowers[i], zones[i]);
                m_zoneFollowers[i]->Reset();
            }
    }
    // The followers serve whichever set is in play.
    if (!conquest)
        for (GameObject* follower : m_zoneFollowers)
            follower->Deactivate(0);
    m_queuedConquestPoints[0] = m_queuedConquestPoints[1] = 0;
    // Killstreak cooldowns and limits count within one match.
    ResetAllKillStreakUses();
    m_vips[0] = m_vips[1] = nullptr;
    m_vipTimers[0] = m_vipTimers[1] = kNoTimer;

    if (mode == 2) {
        for (std::int32_t team = 0; team < 2; ++team) {
            GameObject* flag = m_modeFlags[team];
            GameObject* base = m_flagBases[team];
            GameObject* zone = m_flagZones[team];
            // A missing object is only logged. The steps below test for null themselves, so a
            // level without it still gets the rest of its setup.
            if (flag == nullptr)
                AKLogger::Log(AKLP_MULTIPLAYER, 3, "ResetGameModeElements : no flag found for ctf team %d", team + 1);
            if (base == nullptr)
                AKLogger::Log(AKLP_MULTIPLAYER, 3, "ResetGameModeElements : no flagBase found for ctf team %d",
                              team + 1);
            if (zone == nullptr)
                AKLogger::Log(AKLP_MULTIPLAYER, 3, "ResetGameModeElements : no flagZone found for ctf team %d",
                              team + 1);
            if (flag != nullptr && base != nullptr) {
                // The base is the holder of a flag at home. It is no character, so UpdateFlag
                // leaves the flag standing free. The base is snapped to the ground before the flag
                // takes over its position, so both end up at the same height.
                SetFlagHolder(team, base);
                base->SnapToGround(true);
                PlaceFlagOn(flag, base);
            }
            UpdateFlag(team);
            // After the flag's placement, whose reset would clear its mark.
            if (server && flag != nullptr && zone != nullptr)
                SetFollowed(zone, flag);
            if (m_world != nullptr) {
                m_world->m_modeCounters[team] = kWorldFlagTimerMs;
                m_world->m_modeFlags[team] = false;
            }
        }
    } else {
        // No flag is held outside its mode: a holder left from an earlier
        // match would differ between the peers, a client's world keeping
        // what it last saw.
        for (std::int32_t team = 0; team < 2; ++team) {
            SetFlagHolder(team, nullptr);
            Deactivate(m_modeFlags[team]);
            Deactivate(m_flagBases[team]);
            Deactivate(m_flagZones[team]);
        }
    }
    if (mode == 3) {
        GameObject* flag = m_modeFlags[2];
        if (flag == nullptr || m_hillPoint == nullptr || m_hillZone == nullptr)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "ResetGameModeElements : no flagZone found for koth");
        if (flag != nullptr) {
            // Not the last word on the flag: UpdateFlag(-1) below resets and shows it again, as
            // this is its own mode.
            flag->Deactivate(0);
            if (m_hillPoint != nullptr) {
                SetFlagHolder(-1, m_hillPoint);
                PlaceFlagOn(flag, m_hillPoint);
            }
        }
        UpdateFlag(-1);
        if (server && flag != nullptr && m_hillZone != nullptr)
            SetFollowed(m_hillZone, flag);
    } else {
        SetFlagHolder(-1, nullptr);
        Deactivate(m_modeFlags[2]);
        Deactivate(m_hillPoint);
        Deactivate(m_hillZone);
    }

    // The devices stand with the local player's side when it defends them
    // (team 1).
    const std::int32_t faction = m_world != nullptr && GetPlayerTeam(m_world->m_mainCharacter) == 1 ? 1 : 2;
    // Every device starts inactive. That state is what OnSabotageDeviceDestroyed looks for when it
    // picks the next one, so a device left active here would be skipped later.
    for (GameObject* device : m_sabotageDevices) {
        device->Deactivate(0);
        device->m_matchFaction = faction;
    }
    m_sabotageDevice = nullptr;
    m_sabotageDeviceHealth = 0;
    m_doneSabotageDevices.clear();
    // The server arms the first device by name, and only once the match is no longer waiting for
    // players.
    if (mode == 5 && server && !m_waitingForPlayers && !m_sabotageDevices.empty())
        ArmSabotageDevice(m_sabotageDevices.front());
    UpdateScoreDisplay();
}

void WorldSynchronizer::StopSabotageDeviceSounds()
{
    for (GameObject* device : m_sabotageDevices)
        device->StopSound(kSabotageAlarmSound, 0);
}

// ---- Site markers.

void WorldSynchronizer::HideSiteMarkers()
{
    // Hides the markers but leaves m_currentSite as it is, which is why SetCurrentSite also looks
    // at the visible flag.
    for (GameObject* marker : m_siteMarkers)
        HideAndDeactivate(marker);
    for (GameObject* marker : m_linkedSiteMarkers)
        HideAndDeactivate(marker);
}

void WorldSynchronizer::SetCurrentSite(GameObject* site)
{
    // Being the same site is not enough to return: HideSiteMarkers may have hidden it since, and
    // then it has to be shown again.
    if (site == m_currentSite && (site == nullptr || (site->m_flags & GameObject::kFlagVisible) != 0))
        return;
    HideSiteMarkers();
    m_currentSite = site;
    // A reset brings the flags and link of the record back: the markers are
    // shown after it, and a link set since is kept.
    if (site != nullptr) {
        // The link is read before the reset. If the reset brings one back, that one is used;
        // otherwise the link from before is restored, so the second marker is not lost.
        GameObject* linked = site->GetLinkedObject();
        site->Reset();
        if (site->GetLinkedObject() != nullptr)
            linked = site->GetLinkedObject();
        else
            site->SetLinkedObject(linked);
        site->SetVisible(true);
        SetActive(site, true);
        site->UpdateNavNode();
        site->FindRoom();
        if (linked != nullptr) {
            linked->Reset();
            linked->SetVisible(true);
            SetActive(linked, true);
        }
    }
    if (Hud* hud = Gameplay::CurrentHud())
        hud->UpdateObjectiveMarkers();
}

// An index that no marker has, such as -1, gives a null site: the markers are hidden and no site
// is current.
void WorldSynchronizer::SetCurrentSiteIndex(std::int32_t index)
{
    SetCurrentSite(At(m_siteMarkers, index));
}

// Gives -1 when no site is current or the site is not among the markers, which SetCurrentSiteIndex
// turns back into no site.
std::int32_t WorldSynchronizer::GetCurrentSiteIndex() const { return IndexIn(m_siteMarkers, m_currentSite); }

// The device must not be null. Its health is written after the reset, so the start value stands
// whatever the reset does to it.
void WorldSynchronizer::ArmSabotageDevice(GameObject* device)
{
    m_sabotageDevice = device;
    m_sabotageDeviceHealth = GetSabotageDeviceStartHealth();
    device->Reset();
    if (Character* character = device->AsCharacter())
        character->health = static_cast<float>(m_sabotageDeviceHealth);
}

// The fallen device's place in the sorted list decides what follows. Only the server arms the next
// device or ends the match; the score, the sound and the world's script step run on the clients as
// well.
void WorldSynchronizer::OnSabotageDeviceDestroyed(GameObject* device)
{
    // Only a device of the match can fall: anything else would score, or
    // end the match, for nothing.
    const std::int32_t index = GetSabotageDeviceIndex(device);
    if (index < 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "OnSabotageDeviceDestroyed: not a sabotage device of this match");
        return;
    }
    Hud* hud = Gameplay::CurrentHud();
    if (IsServer()) {
        GameObject* next = nullptr;
        // The search goes forward only and takes the first device that is still inactive: after
        // index 1 falls, 2 is tried and then 3. Devices before the fallen one are not considered
        // again.
        for (std::size_t i = static_cast<std::size_t>(index + 1); i < m_sabotageDevices.size(); ++i)
            if (m_sabotageDevices[i]->IsInactive()) {
                next = m_sabotageDevices[i];
                break;
            }
        if (next != nullptr) {
            ArmSabotageDevice(next);
            if (hud != nullptr)
                hud->UpdateObjectiveMarkers();
        } else {
            // No device is left after this one, so the match is decided here.
            Decide(MatchState::kDecided);
            m_matchResultDirty = true;
            IsMatchOver();
        }
    }
    AddTeamScore(nullptr, 0, 1);
    GameObject::PlayUISound(kSabotageDoneSound);
    m_matchResultDirty = true;
    if (m_world != nullptr)
        m_world->OnScriptEvent(kSabotageStep);
}

// After the end of the match the bomb adds no point, but the answer is still true; before it, the
// answer is that of AddTeamScore.
bool WorldSynchronizer::OnBombScored()
{
    if (IsMatchOver())
        return true;
    return AddTeamScore(nullptr, 0, 1);
}
