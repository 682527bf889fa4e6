/*
 * Runs the multiplayer link over one datagram socket: it hosts or searches, admits peers, sends,
 * and reads what arrives. A host calls StartServer; a client calls StartClient, DiscoverServers
 * and then Connect. From there update does the work: time-outs, the network watch, pings and
 * reading, inside one send batch. m_state decides what a datagram means: a discovery answer while
 * searching, and once connected the traffic of the slot with that address or, on a host, a request
 * for admission. The device table, the connection flags and the peer timers share one slot index
 * below DEVICE_MAX.
 */
#include "multiplayer/CWlanIPhone.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"

using namespace linkwire;
using brum::platform::SocketOpenFailure;
using brum::platform::SocketStatus;

namespace {

bool StartsWithMagic(const std::uint8_t* data, std::uint32_t length)
{
    // The length is tested first, so a datagram of under four bytes is never read as a number.
    return length >= 4 && ReadU32(data) == Comms::kDiscoveryMagic;
}

// The magic and nothing but zeros to the request's size.
bool IsDiscoveryRequest(const std::uint8_t* data, std::uint32_t length)
{
    // The exact size matters beyond recognition: AnswerDiscovery caps its reply at the request's
    // length, so a reply is never longer than what asked for it.
    if (length != CWlanIPhone::kDiscoveryRequestSize || !StartsWithMagic(data, length))
        return false;
    for (std::uint32_t i = 4; i < length; ++i)
        if (data[i] != 0)
            return false;
    return true;
}

// Copies at most capacity - 1 bytes of a text that need not be terminated.
void CWlanIPhoneCopyText(char* out, std::size_t capacity, const std::uint8_t* data, std::size_t length)
{
    // The capacity must be at least 1, since 0 - 1 would wrap to a huge size.
    const std::size_t take = std::min(length, capacity - 1);
    std::memcpy(out, data, take);
    out[take] = '\0';
}

// The session port of the environment: a whole number up to 65535 (0 lets
// the system pick the host's); anything else is logged and the default kept.
std::uint16_t PortSetting()
{
    const char* text = std::getenv(CWlanIPhone::kPortVariable);
    if (text == nullptr || text[0] == '\0')
        return CWlanIPhone::kDefaultPort;
    char* end = nullptr;
    const unsigned long port = std::strtoul(text, &end, 10);
    // strtoul accepts a minus sign and wraps the value, hence the test of the first character.
    // Text such as 80x stops at the x, and a number too large for the type comes back as its
    // maximum, above 65535.
    if (*end != '\0' || text[0] == '-' || port > 65535) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "CWlanIPhone - %s '%s' is not a port: %u kept", CWlanIPhone::kPortVariable,
                      text, static_cast<unsigned>(CWlanIPhone::kDefaultPort));
        return CWlanIPhone::kDefaultPort;
    }
    return static_cast<std::uint16_t>(port);
}

// A terminated text into a fixed field, cut to fit; null gives an empty one.
void CopyTerminated(char* out, std::size_t capacity, const char* text)
{
    // The last byte stays zero from this fill, because strncpy writes no terminator when the text
    // is cut.
    std::memset(out, 0, capacity);
    if (text)
        std::strncpy(out, text, capacity - 1);
}

} // namespace

CWlanIPhone::CWlanIPhone(bool online)
{
    m_mode = online ? COMMS_MODE_ONLINE : COMMS_MODE_LOCAL;
    m_port = PortSetting();
    const char* bind = std::getenv(kBindVariable);
    SetBindAddress(bind && bind[0] ? bind : kDefaultBindAddress);
    const char* broadcast = std::getenv(kBroadcastVariable);
    SetBroadcastAddress(broadcast && broadcast[0] ? broadcast : kDefaultBroadcastAddress);
    m_lastNetworkCheck = Now();
    // Starting from true lets the first quiet spell of a peer be logged as a change.
    std::fill(std::begin(m_responsive), std::end(m_responsive), true);
    // One block is cut into kReceiveBatch equal slices, and m_incoming keeps pointers into it. It
    // must not be resized afterwards, or those pointers would dangle.
    m_incomingBytes.assign(std::size_t{kReceiveBatch} * kDatagramBufferSize, 0);
    for (std::uint32_t i = 0; i < kReceiveBatch; ++i) {
        m_incoming[i].buffer = m_incomingBytes.data() + std::size_t{i} * kDatagramBufferSize;
        m_incoming[i].capacity = kDatagramBufferSize;
    }
    m_outgoingBytes.assign(std::size_t{kSendBatch} * kBatchDatagramSize, 0);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone:: constructor");
}

CWlanIPhone::~CWlanIPhone()
{
    CloseSocket();
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone:: destructor");
}

void CWlanIPhone::SetBindAddress(const char* address) { CopyTerminated(m_bindAddress, sizeof(m_bindAddress), address); }

void CWlanIPhone::SetBroadcastAddress(const char* address)
{
    CopyTerminated(m_broadcastAddress, sizeof(m_broadcastAddress), address);
}

bool CWlanIPhone::IsNetworkAvailable() { return Application::IsNetworkAvailable(); }

bool CWlanIPhone::IsLoadingLevel()
{
    Application* application = Application::s_instance;
    return application && application->IsLoading();
}

// The socket.

bool CWlanIPhone::IsSocketOpen() const { return m_socket.IsOpen(); }

std::size_t CWlanIPhone::SendDatagrams(const brum::platform::OutgoingDatagram* datagrams, std::size_t count,
                                       SocketStatus* status, int* error)
{
    return m_socket.SendBatch(datagrams, count, status, error);
}

SocketStatus CWlanIPhone::SendDatagram(const SocketAddress& to, const void* data, std::size_t size, int* error)
{
    // What the batch holds went first, so that every datagram leaves in
    // the order it was sent.
    FlushDatagrams();
    // A batch of one, so the status alone tells the outcome and the returned count is not needed.
    const brum::platform::OutgoingDatagram datagram{to, data, size};
    SocketStatus status = SocketStatus::Done;
    SendDatagrams(&datagram, 1, &status, error);
    return status;
}

void CWlanIPhone::FlushDatagrams()
{
    const std::uint32_t count = m_outgoingCount;
    // Cleared before anything is sent, so the batch is empty on every way out, the early return
    // included.
    m_outgoingCount = 0;
    std::uint32_t next = 0;
    while (next < count) {
        // What a send that failed did to the socket holds for the rest.
        if (!IsSocketOpen()) {
            m_state = WLAN_STATE_IDLE;
            return;
        }
        SocketStatus status = SocketStatus::Done;
        int error = 0;
        // The count returned covers the datagrams sent from the front. With five queued and two
        // sent, next becomes 2, that datagram is given up, and the loop goes on from 3.
        next += static_cast<std::uint32_t>(SendDatagrams(m_outgoing + next, count - next, &status, &error));
        if (next >= count)
            return;
        // The one that was not sent is lost, as a send of its own would
        // have lost it; the rest still go.
        TakeSendResult(status == SocketStatus::Done ? SocketStatus::WouldBlock : status, error);
        ++next;
    }
}

void CWlanIPhone::ShutSocket()
{
    // Flushing with no socket would set m_state to idle as a side effect, so a closed socket just
    // loses its batch.
    if (m_socket.IsOpen())
        FlushDatagrams();
    m_outgoingCount = 0;
    // Datagrams received but not yet handled belong to the old socket; kept, they would be handed
    // out as traffic of the next one.
    m_incomingNext = m_incomingCount = 0;
    m_socket.Close();
}

bool CWlanIPhone::InitSocket(bool bindToPort)
{
    // An open socket is reused with the port it already has; bindToPort counts only for a new one.
    if (IsSocketOpen())
        return true;
    // A socket that does not listen on the session port still binds to the
    // bind address, on a port of the system's choosing.
    const std::uint16_t port = bindToPort ? m_port : 0;
    if (bindToPort)
        AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "InitSocket : IsOnline = (%s)",
                      m_mode == COMMS_MODE_ONLINE ? "true" : "false");
    SocketOpenFailure failure = SocketOpenFailure::None;
    int error = 0;
    if (m_socket.Open(m_bindAddress, port, &failure, &error))
        return true;
    switch (failure) {
    case SocketOpenFailure::Lookup:
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "CWlanIPhone::InitSocket getaddrinfo failed: %d", error);
        break;
    case SocketOpenFailure::Create:
        AKLogger::LogGeneral("CWlanIPhone::InitSocket Error at socket(): %d\n", error);
        break;
    case SocketOpenFailure::Bind:
        AKLogger::LogGeneral("CWlanIPhone::InitSocket bind failed: %d\n", error);
        break;
    case SocketOpenFailure::Option:
    case SocketOpenFailure::None:
        AKLogger::LogGeneral("CWlanIPhone::InitSocket setsockopt failed: %d\n", error);
        break;
    }
    // The full close also clears the device list and sets the state to idle, not just the socket.
    CloseSocket();
    return false;
}

void CWlanIPhone::CloseSocket()
{
    if (m_socket.IsOpen())
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "close socket");
    // Shut before the state is reset, because the flush inside can still change m_state; the lines
    // below have the last word.
    ShutSocket();
    ClearDevicesList();
    m_connected = false;
    m_state = WLAN_STATE_IDLE;
    // The next search may report an unreachable target again.
    m_searchFailureLogged = false;
}

// Roles.

bool CWlanIPhone::StartServer(bool openSocket)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone::StartServer");
    // Set ahead of the checks: a start that fails leaves the role at server and the state idle.
    m_isServer = true;
    // No client could prove itself to a host without a secret.
    if (!HasMatchSecret()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "CWlanIPhone::StartServer - no match secret configured (%s): no match opened",
                      kSecretVariable);
        m_state = WLAN_STATE_IDLE;
        return false;
    }
    // With openSocket false the state becomes connected without a look at the socket; the next
    // UpdateLink puts it back to idle if none is open.
    if (openSocket && !InitSocket(true)) {
        m_state = WLAN_STATE_IDLE;
        return false;
    }
    if (openSocket)
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone::StartServer - match open on port %u",
                      static_cast<unsigned>(GetBoundPort()));
    m_state = WLAN_STATE_CONNECTED;
    return true;
}

bool CWlanIPhone::StartClient()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone::StartClient");
    // Only the role changes here; the socket is opened by DiscoverServers.
    m_isServer = false;
    return true;
}

std::size_t CWlanIPhone::SearchTargets(const char* serverAddress, const char* broadcastAddress,
                                       const char* (&targets)[kMaxSearchTargets])
{
    // A configured server replaces the broadcast altogether. The targets are borrowed pointers,
    // good for as long as the strings passed in.
    if (serverAddress != nullptr && serverAddress[0] != '\0') {
        targets[0] = serverAddress;
        return 1;
    }
    const char* broadcast = broadcastAddress != nullptr ? broadcastAddress : "";
    targets[0] = broadcast;
    // A broadcast address that is itself loopback already reaches this machine, so a second target
    // would send the same host two requests.
    if (std::strncmp(broadcast, "127.", 4) == 0)
        return 1;
    targets[1] = kSameMachineAddress;
    return 2;
}

// Lets WatchNetwork accept a machine without a network while the search can still find a host on
// it. It takes its targets from SearchTargets, as DiscoverServers does, so the two agree on what
// is searched.
bool CWlanIPhone::SearchesThisMachine() const
{
    if (m_mode != COMMS_MODE_LOCAL)
        return false;
    const char* targets[kMaxSearchTargets] = {};
    const std::size_t count = SearchTargets(m_serverAddress, m_broadcastAddress, targets);
    return std::any_of(targets, targets + count, [](const char* target) { return std::strncmp(target, "127.", 4) == 0; });
}

bool CWlanIPhone::DiscoverServers()
{
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "CWlanIPhone::DiscoverServers");
    m_lastDiscoverTime = Now();
    if (!InitSocket(false)) {
        m_state = WLAN_STATE_IDLE;
        return false;
    }
    const char* targets[kMaxSearchTargets] = {};
    const std::size_t count = SearchTargets(m_serverAddress, m_broadcastAddress, targets);
    std::uint8_t request[kDiscoveryRequestSize] = {};
    WriteU32(request, kDiscoveryMagic);
    // The search holds while one of its targets is reached: a machine
    // without a network refuses the broadcast but still finds its own host.
    std::size_t failed = 0;
    int error = 0;
    for (std::size_t i = 0; i < count; ++i) {
        SocketAddress to{};
        // A malformed address is a configuration error and ends the search at once, even if an
        // earlier target was already asked. An unreachable one is merely counted.
        if (!brum::platform::MakeSocketAddress(targets[i], m_port, to)) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "CWlanIPhone::DiscoverServers - '%s' is not an IPv4 address",
                          targets[i]);
            m_state = WLAN_STATE_IDLE;
            return false;
        }
        // WouldBlock counts as reached, so a full send buffer does not fail the search.
        if (SendDatagram(to, request, sizeof(request), &error) != SocketStatus::Error)
            continue;
        ++failed;
        // Logged once until the socket closes, as searches repeat. If the broadcast is refused and
        // this machine answers, failed is 1 of 2: one warning, and the search holds. When all
        // fail, the error below reports it.
        if (failed < count && !m_searchFailureLogged) {
            m_searchFailureLogged = true;
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "CWlanIPhone::DiscoverServers - %s cannot be reached (%d): not searched",
                          targets[i], error);
        }
    }
    if (failed == count) {
        AKLogger::LogGeneral("CWlanIPhone::Error when sending discover message: %d\n", error);
        CloseSocket();
        return false;
    }
    // A request lost to a full send buffer is repeated by the next search.
    m_state = WLAN_STATE_DISCOVERING;
    return true;
}

bool CWlanIPhone::Connect(std::uint32_t device)
{
    // The device is an index into the list that the search filled, so it means something only
    // while that search is running and its slot holds a record.
    if (m_state != WLAN_STATE_DISCOVERING || m_isServer || device >= DEVICE_MAX || !m_pDevices[device])
        return false;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone::Connect to server %d", static_cast<int>(device));
    m_connecting = true;
    // Reserved bytes, four zero bytes, the player's name: the server reads
    // none of it.
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings ? settings->GetPlayerName() : "";
    // Cut to the room behind the six leading bytes, which stay zero from the initialiser.
    const std::size_t nameLength = std::min<std::size_t>(std::strlen(name), GameSettings::kMaxPlayerName);
    std::uint8_t datagram[6 + GameSettings::kMaxPlayerName] = {};
    std::memcpy(datagram + 6, name, nameLength);
    // What the search sent where no host listened yet says nothing of the
    // host now chosen.
    brum::platform::UndeliveredDatagram stale;
    // Left in the queue, such a report would make DropPeersWhosePortsClosed disconnect this host
    // at the next read, as soon as the state is connected.
    while (m_socket.TakeUndelivered(stale)) {
    }
    int error = 0;
    if (SendDatagram(m_pDevices[device]->m_address, datagram, 6 + nameLength, &error) == SocketStatus::Error) {
        m_connecting = false;
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "CWlanIPhone::Connect Error: send failed: %d", error);
        CloseSocket();
        return false;
    }
    Connected(device);
    // The slot's clocks restart here, so CheckTimeouts measures silence from the connection and
    // not from the last discovery answer.
    StartPeerTimers(device);
    m_state = WLAN_STATE_CONNECTED;
    return true;
}

// Ends the session with all peers, whatever slot is passed. It does not set the state to idle as
// CloseSocket does; the next UpdateLink does so on finding the socket closed.
void CWlanIPhone::Disconnect(std::uint32_t)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone::Disconnect");
    // The slots are disconnected while the socket is open, so anything this puts into the batch is
    // still flushed by ShutSocket.
    for (std::uint32_t slot = 0; slot < std::min(m_iDevicesCount, DEVICE_MAX); ++slot)
        Comms::Disconnect(slot);
    ShutSocket();
    // Runs over the whole table rather than the device count, so a record behind a gap is removed
    // too.
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot)
        RemoveDevice(slot);
    m_iDevicesCount = 0;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Comms::ClearDevicesList - m_iDevicesCount : %i", static_cast<int>(m_iDevicesCount));
}

void CWlanIPhone::RemoveDevice(std::uint32_t slot)
{
    if (slot >= DEVICE_MAX) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "CWlanIPhone::RemoveDevice - deviceId %i is not correct, it should be < DEVICE_MAX (%i)",
                      static_cast<int>(slot), static_cast<int>(DEVICE_MAX));
        return;
    }
    Comms::RemoveDevice(slot);
}

// Names.

const char* CWlanIPhone::GetDeviceName()
{
    // Looked up once and kept. Only the part before the first dot is used: den.local becomes den.
    // A failed lookup leaves the name empty, so the next call tries again.
    if (m_deviceName[0] == '\0') {
        int error = 0;
        if (brum::platform::GetHostName(m_deviceName, sizeof(m_deviceName), &error)) {
            if (char* dot = std::strchr(m_deviceName, '.'))
                *dot = '\0';
        } else {
            m_deviceName[0] = '\0';
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error %d when getting local host name.", error);
        }
    }
    return m_deviceName;
}

void CWlanIPhone::SetDeviceName(const char* name) { CopyTerminated(m_deviceName, sizeof(m_deviceName), name); }

// Sending.

bool CWlanIPhone::DeviceSend(const std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool reliable)
{
    if (device == kAllDevices) {
        bool all = true;
        // With &= a slot that refuses does not stop the ones after it. True means that all
        // DEVICE_MAX slots took the packet, and an unconnected slot refuses.
        for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot)
            all &= DeviceSend(packet, length, static_cast<std::uint8_t>(slot), reliable);
        return all;
    }
    if (!IsSocketOpen()) {
        m_state = WLAN_STATE_IDLE;
        return false;
    }
    if (device >= DEVICE_MAX || !m_bDevicesCnx[device] || !m_pDevices[device])
        return false;
    // In a batch the datagram waits for the others of its update, to leave
    // with them in as few system calls as they fit.
    if (IsBatchOpen() && length <= kBatchDatagramSize) {
        if (m_outgoingCount == kSendBatch)
            FlushDatagrams();
        std::uint8_t* bytes = m_outgoingBytes.data() + std::size_t{m_outgoingCount} * kBatchDatagramSize;
        // Copied because the datagram leaves later, when the caller may have reused its buffer.
        std::memcpy(bytes, packet, length);
        m_outgoing[m_outgoingCount++] = {m_pDevices[device]->m_address, bytes, length};
        // True here means queued. A failure at the flush shows in m_state, not in this result.
        return true;
    }
    int error = 0;
    return TakeSendResult(SendDatagram(m_pDevices[device]->m_address, packet, length, &error), error);
}

// Sorts a send's outcome into lost or broken. A full buffer changes nothing in the link, while an
// error marks it idle but leaves the socket open, so closing is up to the caller.
bool CWlanIPhone::TakeSendResult(SocketStatus status, int error)
{
    switch (status) {
    case SocketStatus::Done:
        return true;
    case SocketStatus::WouldBlock:
        // Lost like any datagram on the way; the link resends what must arrive.
        return false;
    case SocketStatus::Error:
        break;
    }
    AKLogger::LogGeneral("CWlanIPhone::DeviceSend send failed: %d\n", error);
    m_connected = false;
    m_state = WLAN_STATE_IDLE;
    return false;
}

// Sends the first length bytes of m_datagram, so the answer has to be built there beforehand. An
// error closes the socket and clears the device list, which is why ReadDatagrams looks at the
// socket again after each datagram.
void CWlanIPhone::SendAnswer(const SocketAddress& sender, std::uint32_t length)
{
    int error = 0;
    if (SendDatagram(sender, m_datagram, length, &error) == SocketStatus::Error) {
        AKLogger::LogGeneral("CWlanIPhone::Error when responding using udp socket: %d\n", error);
        CloseSocket();
    }
}

void CWlanIPhone::SendRoomFull(const SocketAddress& sender)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "host is full");
    // Clears the header as well, so the message type is the one byte that is written after it.
    std::memset(m_datagram, 0, kRoomFullPacketSize);
    m_datagram[kHeaderSize] = BT_MESSAGE_ROOM_FULL;
    SendAnswer(sender, kRoomFullPacketSize);
}

void CWlanIPhone::AnswerDiscovery(const SocketAddress& sender, std::uint32_t requestLength)
{
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "CWlanIPhone::update discover 3");
    // The answer fits the request: the settings text whole or not at all, the
    // name cut to what is left.
    const std::uint32_t capacity = std::min(requestLength, kDatagramBufferSize);
    // Ten fixed bytes: the magic at 0, two zero bytes at 4, the text's length at 6; the text
    // starts at 10. HandleDiscoveryAnswer reads the same layout, so the two must change together.
    std::memset(m_datagram, 0, 10);
    WriteU32(m_datagram, kDiscoveryMagic);
    const GameSettings* settings = GameSettings::GetInstance();
    std::int32_t textLength = 0;
    if (settings) {
        textLength = settings->matchSettings.WriteToGameParam(reinterpret_cast<char*>(m_datagram + 10),
                                                              capacity - 10);
        // A negative result counts as no text; unclamped, it would become a huge length in the
        // unsigned sums below.
        textLength = std::max(textLength, 0);
    }
    WriteU32(m_datagram + 6, static_cast<std::uint32_t>(textLength));
    std::uint32_t length = 10 + static_cast<std::uint32_t>(textLength);
    const char* name = settings ? settings->GetPlayerName() : "";
    // The name takes what remains and has no terminator, its end being the datagram's end. With a
    // capacity of 100 and a text of 40, it starts at 50 and gets up to 50 bytes.
    const std::size_t nameLength = std::min<std::size_t>(std::strlen(name), capacity - length);
    std::memcpy(m_datagram + length, name, nameLength);
    length += static_cast<std::uint32_t>(nameLength);
    int error = 0;
    if (SendDatagram(sender, m_datagram, length, &error) == SocketStatus::Error) {
        AKLogger::LogGeneral("CWlanIPhone::Error when responding using udp socket: %d\n", error);
        CloseSocket();
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "CWlanIPhone::update discover 4");
}

// Pacing and time-outs.

bool CWlanIPhone::IsDeviceResponsive(std::uint32_t device)
{
    // Only a host paces its peers; for a client or an index outside the table the answer is yes.
    if (!m_isServer || device >= DEVICE_MAX)
        return true;
    // Asked for every packet sent: the window is said as the answer turns
    // from yes to no, not at each question.
    const std::uint64_t now = Now();
    const std::uint64_t quiet = now - m_lastReceiveTime[device];
    const bool joining = now - m_joinTime[device] < 10000;
    // A peer that joined 3000 ms ago and has been quiet for 1500 still counts as responsive; one
    // that joined 12000 ms ago is over the limit after 600.
    const bool responsive = quiet < (joining ? 2000u : 500u);
    if (!responsive && m_responsive[device]) {
        if (joining)
            AKLogger::Log(AKLP_MULTIPLAYER, 0, "We are in the 10 first second, allow 2000 ms between messages");
        else
            AKLogger::Log(AKLP_MULTIPLAYER, 0, "Allow 500 ms between message / realTime - lastReceiveTime = %i",
                          static_cast<int>(quiet));
    }
    m_responsive[device] = responsive;
    return responsive;
}

void CWlanIPhone::ResetPeerTimers()
{
    const std::uint64_t now = Now();
    // A new join time reopens the ten-second window of IsDeviceResponsive and, with m_inMatch
    // cleared, the load limit of CheckTimeouts. The receive times are left as they are.
    std::fill(std::begin(m_joinTime), std::end(m_joinTime), now);
    // A new load: every peer loads again.
    std::fill(std::begin(m_inMatch), std::end(m_inMatch), false);
}

// Ends the peer's loading allowance: from now on CheckTimeouts gives it kSilenceTimeoutMs, until
// ResetPeerTimers or a new peer in the slot clears the mark.
void CWlanIPhone::MarkPeerInMatch(std::uint32_t device)
{
    if (device < DEVICE_MAX)
        m_inMatch[device] = true;
}

// The slot must be below DEVICE_MAX; it is not checked here. All four values are set because a
// reused slot still carries those of its last peer, whose old receive time could time out the new
// one at once.
void CWlanIPhone::StartPeerTimers(std::uint32_t slot)
{
    const std::uint64_t now = Now();
    m_joinTime[slot] = now;
    m_lastReceiveTime[slot] = now;
    m_inMatch[slot] = false;
    m_responsive[slot] = true;
}

bool CWlanIPhone::IsAnySlotConnected() const
{
    return std::any_of(std::begin(m_bDevicesCnx), std::end(m_bDevicesCnx), [](bool connected) { return connected; });
}

// Drops the slots that have been silent too long. False means that a client's session has ended
// here and UpdateLink must do nothing more with it.
bool CWlanIPhone::CheckTimeouts(std::uint64_t now)
{
    // A host counts as identified from the start, a client once its connection id is no longer -1.
    const bool identified = m_isServer || m_connectionId != -1;
    if (!identified && !IsAnySlotConnected())
        return true;
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot) {
        if (!m_bDevicesCnx[slot])
            continue;
        std::uint64_t limit = kSilenceTimeoutMs;
        // The load limit needs all three: an identified link, a peer not yet in the match, and a
        // join no longer ago than that limit. A peer that takes longer to load falls back to the
        // silence limit.
        if (identified && !m_inMatch[slot] && now - m_joinTime[slot] <= kLoadTimeoutMs)
            limit = kLoadTimeoutMs;
        if (now - m_lastReceiveTime[slot] <= limit)
            continue;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "wlan_iphone TIMEOUT client %d", static_cast<int>(slot));
        AKLogger::Log(AKLP_MULTIPLAYER, 0, "%lld - %lld > %d", static_cast<long long>(now),
                      static_cast<long long>(m_lastReceiveTime[slot]), static_cast<int>(kSilenceTimeoutMs));
        DisconnectDevice(slot);
        // A client that loses slot 0 before it has a connection id ends the whole session and
        // shows the error. With an id, the slot alone is dropped and the update goes on.
        if (!m_isServer && !m_bDevicesCnx[0] && m_connectionId == -1) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "wlan_iphone TIMEOUT info : %i", static_cast<int>(m_connectionId));
            Disconnect(0);
            if (Application* application = Application::s_instance)
                application->ShowErrorMP(12, true);
            return false;
        }
    }
    return true;
}

void CWlanIPhone::WatchNetwork(std::uint64_t now)
{
    // A connected peer is proof enough of a network, so the count of failures starts afresh once
    // the last one leaves.
    if (IsAnySlotConnected()) {
        m_failedNetworkChecks = 0;
        m_lastNetworkCheck = now;
        return;
    }
    if (now - m_lastNetworkCheck <= 1000)
        return;
    if (IsNetworkAvailable() || SearchesThisMachine()) {
        m_failedNetworkChecks = 0;
    } else if (++m_failedNetworkChecks > 5) {
        // Reached at the sixth failed check in a row, about six seconds at one check a second; a
        // single good check sets the count back to 0.
        m_error = COMMS_ERROR_TIMEOUT;
    }
    m_lastNetworkCheck = now;
}

// Admission.

std::uint32_t CWlanIPhone::CountAdmitted(std::int32_t slot) const
{
    std::uint32_t count = 0;
    // Records count, connected or not. The slot passed in is left out, so a peer already in the
    // table can be judged without counting itself; -1 leaves out none.
    for (std::uint32_t i = 0; i < DEVICE_MAX; ++i)
        if (m_pDevices[i] && static_cast<std::int32_t>(i) != slot)
            ++count;
    return count;
}

bool CWlanIPhone::IsFull(std::int32_t slot) const
{
    const GameSettings* settings = GameSettings::GetInstance();
    const std::int32_t maxPlayers = settings ? settings->matchSettings.maxPlayers : MultiplayerMatchSettings().maxPlayers;
    // The host takes one place itself. With maxPlayers 4, two admitted peers leave room (3 <= 2 is
    // false) and three fill it. The signed comparison keeps a maximum of 0 full, where an unsigned
    // -1 would be huge.
    return maxPlayers - 1 <= static_cast<std::int32_t>(CountAdmitted(slot));
}


// Receiving.

std::int32_t CWlanIPhone::FindDeviceByAddress(const SocketAddress& address) const
{
    for (std::uint32_t slot = 0; slot < std::min(m_iDevicesCount, DEVICE_MAX); ++slot)
        if (m_pDevices[slot] && m_pDevices[slot]->m_address == address)
            return static_cast<std::int32_t>(slot);
    return -1;
}

bool CWlanIPhone::HandleDiscoveryAnswer(const SocketAddress& sender, const std::uint8_t* data, std::uint32_t length)
{
    // Magic, two reserved bytes, the settings text's length with its zero,
    // the text, then the name to the end.
    if (length < 10 || !StartsWithMagic(data, length))
        return false;
    const std::uint32_t textLength = ReadU32(data + 6);
    // The length is known to be at least 10, so the subtraction cannot wrap. The text must hold a
    // zero within its own length, or its end would be sought in the name.
    if (textLength > length - 10 || (textLength > 0 && !std::memchr(data + 10, 0, textLength))) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "CWlanIPhone::update - malformed discovery answer of %u bytes dropped",
                      length);
        return false;
    }
    // A host that answers again refreshes its record, so repeated searches do not list it twice.
    std::int32_t slot = FindDeviceByAddress(sender);
    if (slot < 0) {
        auto* record = new CommsDevice();
        record->m_address = sender;
        if (!AddDevice(record, -1, false, false)) {
            // A record that AddDevice refuses still belongs to this method.
            delete record;
            return false;
        }
        // Slot -1 asks AddDevice to choose the place, and the new record is then taken from the
        // end of the list.
        slot = static_cast<std::int32_t>(m_iDevicesCount) - 1;
        m_seen[slot] = true;
    }
    CommsDevice* record = m_pDevices[slot];
    record->m_reserved[0] = data[4];
    record->m_reserved[1] = data[5];
    // Reset before the text is read, so that an answer without settings does not keep the world of
    // an earlier one.
    record->m_matchSettings.SetWorldId(-1);
    if (textLength > 0) {
        char text[128];
        // A text over 127 bytes is cut to the local buffer and terminated there.
        CWlanIPhoneCopyText(text, sizeof(text), data + 10, textLength);
        record->m_matchSettings.ReadFromGameParam(text);
    }
    // The rest is the name: in an answer of 60 bytes with a text of 40, the text fills bytes 10 to
    // 49 and the name 50 to 59.
    CWlanIPhoneCopyText(record->m_name, sizeof(record->m_name), data + 10 + textLength, length - 10 - textLength);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone::Server name = %s", record->m_name);
    m_seen[slot] = true;
    m_lastReceiveTime[slot] = Now();
    return true;
}

void CWlanIPhone::LogUnknownSender(const char* what, std::uint32_t length)
{
    // A flood of strangers' datagrams writes one line a period, not one each.
    ++m_unknownSinceLog;
    const std::uint64_t now = Now();
    // The flag lets the very first datagram be logged at once. Those that follow within the period
    // are just counted, and the first one after it reports them together with itself.
    if (m_unknownLogged && now - m_unknownLogTime < kUnknownSenderLogPeriodMs)
        return;
    if (m_unknownSinceLog == 1)
        AKLogger::Log(AKLP_MULTIPLAYER, 0, "CWlanIPhone::update - %s of %u bytes from an unknown sender dropped", what,
                      length);
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 0,
                      "CWlanIPhone::update - %u datagrams from unknown senders dropped, the last a %s of %u bytes",
                      m_unknownSinceLog, what, length);
    m_unknownLogged = true;
    m_unknownLogTime = now;
    m_unknownSinceLog = 0;
}

// Deals with a datagram from an address that has no slot: a search, a handshake hello, a handshake
// response or noise. A slot is given only for a response that passes its check. The result tells
// ReadDatagrams whether to go on reading in this update.
bool CWlanIPhone::HandleUnknownOnServer(const SocketAddress& sender, const std::uint8_t* data, std::uint32_t length)
{
    const bool discovery = IsDiscoveryRequest(data, length);
    // The exact length is compared first, which also makes sure that the type byte behind the
    // header exists.
    const bool hello = length == kHeaderSize + kTypeSizes[AUTH_HELLO] && data[kHeaderSize] == AUTH_HELLO;
    const bool response = length == kHeaderSize + kTypeSizes[AUTH_RESPONSE] && data[kHeaderSize] == AUTH_RESPONSE;
    if (discovery) {
        if (IsFull(-1))
            SendRoomFull(sender);
        else
            AnswerDiscovery(sender, length);
        return false;
    }
    if (hello) {
        // Answered at once and forgotten: a challenge, or a refusal when the
        // room is full. No slot is held for a peer that has not answered,
        // so hellos that are never followed up keep no one out.
        AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "CWlanIPhone::update listen 1");
        // The sender's address goes into the challenge, and CheckStatelessResponse below is given
        // the address again, so no record of the peer is needed in between.
        const std::uint32_t size = BuildStatelessChallenge(data, length, sender.data(), sender.size(),
                                                           IsFull(-1) ? kAuthRoomFull : 0, m_datagram);
        if (size > 0)
            SendAnswer(sender, size);
        return true;
    }
    if (!response) {
        // A connect datagram, or anything else from an address that has not
        // proved itself: nothing to answer.
        LogUnknownSender("datagram", length);
        return true;
    }
    if (!CheckStatelessResponse(data, length, sender.data(), sender.size())) {
        LogUnknownSender("handshake response that failed its check", length);
        return true;
    }
    // The room filled up since the challenge: the peer's next handshake
    // hears that it is full.
    if (IsFull(-1))
        return true;
    std::int32_t slot = -1;
    // A free slot has neither a connection nor a record; the lowest one is taken.
    for (std::uint32_t i = 0; i < DEVICE_MAX && slot < 0; ++i)
        if (!m_bDevicesCnx[i] && !m_pDevices[i])
            slot = static_cast<std::int32_t>(i);
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "CWlanIPhone::update listen devIdx = %d", static_cast<int>(slot));
    auto* record = new CommsDevice();
    record->m_address = sender;
    record->m_reserved[0] = data[0];
    record->m_reserved[1] = data[1];
    AKLogger::Log(AKLP_MULTIPLAYER_COMM, 1, "CWlanIPhone::update received message : %d", data[kHeaderSize]);
    // A slot of -1 must not get as far as AddDevice, which would take it as a request to choose a
    // place, as the discovery answers use it.
    if (slot < 0 || !AddDevice(record, slot, false, false)) {
        delete record;
        SendRoomFull(sender);
        return false;
    }
    Connected(static_cast<std::uint32_t>(slot));
    // Started before the next CheckTimeouts can see the slot as connected with its former peer's
    // clock.
    StartPeerTimers(static_cast<std::uint32_t>(slot));
    // The response ends the handshake in the new slot: the session starts
    // and the peer hears it in the first tagged datagram.
    AdoptStatelessChallenge(static_cast<std::uint32_t>(slot), data);
    return OnDataRecv(data, length, static_cast<std::uint32_t>(slot));
}

// Routes one datagram by state and sender. False ends the reading for this update; the datagrams
// already received stay in m_incoming for the next one.
bool CWlanIPhone::HandleDatagram(const SocketAddress& sender, const std::uint8_t* data, std::uint32_t length)
{
    if (!data || length == 0)
        return true;
    if (m_state == WLAN_STATE_DISCOVERING) {
        // Before any connection only discovery answers count.
        HandleDiscoveryAnswer(sender, data, length);
        return false;
    }
    if (m_state != WLAN_STATE_CONNECTED)
        return false;
    for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot) {
        if (!m_bDevicesCnx[slot])
            continue;
        if (!m_pDevices[slot]) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "CWlanIPhone::update - m_pDevices[%i] is null", static_cast<int>(slot));
            continue;
        }
        if (m_pDevices[slot]->m_address != sender)
            continue;
        // Stamped before the content is looked at, so whatever comes from the peer's address keeps
        // its slot from timing out.
        m_lastReceiveTime[slot] = Now();
        // A refusal is treated as a full queue, and reading stops to give the queue time to empty.
        if (!OnDataRecv(data, length, slot)) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "CWlanIPhone::Queue overflow !!!");
            return false;
        }
        return true;
    }
    if (!m_isServer) {
        // A client answers no stranger: a reply would reflect their traffic.
        LogUnknownSender("datagram", length);
        return true;
    }
    return HandleUnknownOnServer(sender, data, length);
}

// Takes the socket's reports of datagrams that found a closed port and disconnects the peer at
// that address, without waiting for the silence limit. False means that a client has lost its
// session.
bool CWlanIPhone::DropPeersWhosePortsClosed()
{
    brum::platform::UndeliveredDatagram report;
    while (m_socket.TakeUndelivered(report)) {
        // Reports that do not count are still taken, so the queue is emptied and none lingers into
        // a later session.
        if (m_state != WLAN_STATE_CONNECTED || !report.portClosed)
            continue;
        for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot) {
            if (!m_bDevicesCnx[slot] || !m_pDevices[slot] || m_pDevices[slot]->m_address != report.to)
                continue;
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "wlan_iphone PORT CLOSED client %d: its program is gone",
                          static_cast<int>(slot));
            DisconnectDevice(slot);
            // A client that lost its host has no session left to read.
            if (!m_isServer && !m_bDevicesCnx[0])
                return false;
            break;
        }
    }
    return true;
}

void CWlanIPhone::ReadDatagrams()
{
    if (!m_socket.IsOpen())
        return;
    // What the last receives heard of the datagrams sent before them.
    if (!DropPeersWhosePortsClosed() || !m_socket.IsOpen())
        return;
    // A search handles one datagram per update, since HandleDatagram ends the reading after it
    // anyway.
    const std::uint32_t maxDatagrams = m_state == WLAN_STATE_DISCOVERING ? 1 : kMaxDatagramsPerUpdate;
    std::uint32_t bytes = 0;
    // A read that found fewer datagrams than it had room for emptied the
    // socket: what it brought is all there is for this update.
    bool drained = false;
    // The byte budget is tested before each datagram, so the last one may go past it.
    for (std::uint32_t count = 0; count < maxDatagrams && bytes < kMaxBytesPerUpdate; ++count) {
        // What an earlier update left in the batch is handled first; the socket is asked again
        // once that is used up, because a new receive writes over the same buffers.
        if (m_incomingNext == m_incomingCount) {
            if (drained)
                return;
            m_incomingNext = m_incomingCount = 0;
            // No more is asked for than this update may still handle: with a limit of 100 and 90
            // handled, at most 10.
            const std::uint32_t room = std::min(kReceiveBatch, maxDatagrams - count);
            std::size_t received = 0;
            int error = 0;
            const SocketStatus status = m_socket.ReceiveBatch(m_incoming, room, &received, &error);
            if (status == SocketStatus::WouldBlock)
                return;
            if (status == SocketStatus::Error) {
                AKLogger::LogGeneral("CWlanIPhone::Error when receiving data with udp socket: %d\n", error);
                return;
            }
            m_incomingCount = static_cast<std::uint32_t>(received);
            drained = received < room;
            if (m_incomingCount == 0)
                return;
        }
        // Counted as taken before it is handled, so a return in the middle does not bring the same
        // datagram round again.
        const brum::platform::ReceivedDatagram& datagram = m_incoming[m_incomingNext++];
        const auto length = static_cast<std::uint32_t>(datagram.size);
        bytes += length;
        const std::int32_t state = m_state;
        if (!HandleDatagram(datagram.from, static_cast<const std::uint8_t*>(datagram.buffer), length))
            return;
        // A refusal or a failed send may have closed the socket or changed
        // the role in the middle of the loop.
        if (m_state != state || !IsSocketOpen())
            return;
    }
}

bool CWlanIPhone::update()
{
    // What one update sends a peer (resends, acknowledgements, pings and the
    // answers to what it reads) shares datagrams, which leave as it returns.
    BeginBatch();
    // The work is a method of its own so that its early returns still come back to EndBatch; a
    // batch left open would hold back later sends.
    UpdateLink();
    EndBatch();
    // The result says nothing of the link's health, which is read from m_state and m_error.
    return true;
}

void CWlanIPhone::UpdateLink()
{
    Comms::update();
    // The differences taken from this time are unsigned: a stamp later than now would wrap into an
    // enormous silence and drop the peer.
    const std::uint64_t now = Now();
    if (!CheckTimeouts(now))
        return;
    WatchNetwork(now);
    // More than a second between rounds. The counter goes up once a round, after the sends, so all
    // peers are pinged under the same value.
    if (m_isServer && now - m_lastPingRound > 1000) {
        for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot)
            if (m_bDevicesCnx[slot])
                SendPing(static_cast<std::uint8_t>(slot));
        ++m_pingCounter;
        m_lastPingRound = now;
    }
    if (m_state == WLAN_STATE_DISCOVERING) {
        if (!IsSocketOpen()) {
            m_state = WLAN_STATE_IDLE;
            m_connected = false;
            return;
        }
        ReadDatagrams();
    } else if (m_state == WLAN_STATE_CONNECTED) {
        if (!IsSocketOpen()) {
            m_state = WLAN_STATE_IDLE;
            return;
        }
        // While a level loads, the datagrams wait in the socket and the receive times stand still,
        // so the load limit in CheckTimeouts has to outlast the load.
        if (!IsLoadingLevel())
            ReadDatagrams();
    }
}
