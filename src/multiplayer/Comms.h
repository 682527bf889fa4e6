#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "brum/ChallengeResponse.h"
#include "brum/MessageTag.h"
#include "multiplayer/CommsDevice.h"
#include "multiplayer/LinkProtocol.h"

namespace zanith {
class ITimer;
}

// The link layer of a multiplayer match: a star of up to 32 peers around one
// server. It frames game messages into packets, numbers, acknowledges and
// resends the reliable ones, keeps a ring of incoming game messages for the
// synchroniser, pings the clients and keeps the device table. It knows no
// sockets: a derived transport sends one datagram to one device
// (DeviceSend) and hands every datagram it receives to OnDataRecv.
//
// Before any link message flows to or from a peer, both sides prove that
// they know the match secret (a challenge and response over both sides'
// nonces); from then on every datagram carries a counter and a tag under a
// session key, and one that fails either is dropped before it is parsed.
// Reliable messages are delivered in the order they were sent. Main thread
// only.
class Comms
{
public:
    static constexpr std::uint32_t DEVICE_MAX = 32;
    static constexpr std::uint8_t kAllDevices = 255;
    static constexpr std::int32_t COMMS_MODE_LOCAL = 0;
    static constexpr std::int32_t COMMS_MODE_ONLINE = 2;
    static constexpr std::int32_t COMMS_ERROR_NONE = 0;
    static constexpr std::int32_t COMMS_ERROR_TIMEOUT = 1;
    static constexpr std::int32_t HOST_DISCONNECTED = 2;
    static constexpr std::uint32_t kQueueEntries = 128;
    static constexpr std::uint32_t kQueueEntrySize = 1024;
    static constexpr std::uint32_t kDiscoveryMagic = 0x00051280;
    // Where the match secret of a local session comes from when the game
    // gives none.
    static constexpr const char* kSecretVariable = "ARKWARDEN_MP_SECRET";

    Comms();
    virtual ~Comms();
    Comms(const Comms&) = delete;
    Comms& operator=(const Comms&) = delete;

    virtual bool update();
    virtual bool DiscoverServers() { return true; }
    virtual bool StartServer(bool /*openSocket*/) { return true; }
    virtual bool StartClient() { return true; }
    // Transmits one datagram to one device.
    virtual bool DeviceSend(const std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool reliable);
    virtual const char* GetDeviceName() { return m_deviceName; }
    virtual void SetDeviceName(const char*) {}
    virtual bool Connect(std::uint32_t /*device*/) { return true; }
    virtual void Disconnect(std::uint32_t device);
    virtual void ClearDeviceConnection(std::uint32_t device);
    virtual void ResetPeerTimers() {}
    // The peer on this device has loaded the match's world and plays: its
    // silence no longer gets the grace of a peer still loading.
    virtual void MarkPeerInMatch(std::uint32_t /*device*/) {}
    virtual bool AddDevice(CommsDevice* device, std::int32_t slot, bool replace, bool matchByName);
    virtual void RemoveDevice(std::uint32_t slot);
    virtual void CloseSocket() {}
    virtual bool IsDeviceResponsive(std::uint32_t /*device*/) { return true; }

    // The match secret both ends must share; never logged. Without one no
    // peer authenticates.
    void SetMatchSecret(const void* secret, std::size_t size);
    bool HasMatchSecret() const { return !m_secret.empty(); }
    // The secret of the local match that the menus host or that a join code
    // gave: every transport made after takes it in place of
    // ARKWARDEN_MP_SECRET. Empty: none (the reset point, also on shutdown).
    static void SetLocalMatchSecret(const std::vector<std::uint8_t>& secret);
    static bool HasLocalMatchSecret();
    // The engine timer the link reads its time stamps from; null reads the
    // application's device timer.
    void SetClock(const zanith::ITimer* clock) { m_clock = clock; }
    std::uint64_t Now() const;

    // Sending and receiving. False when the message is refused (too long).
    bool SendCustomMessage(const std::uint8_t* data, std::uint32_t length, std::uint8_t device, bool reliable);
    std::uint8_t* GetCustomMessageInQueue(std::uint32_t* length, std::uint8_t* device);
    void PutCustomMessageInQueue(std::uint8_t* data, std::uint32_t length, std::uint8_t device);
    void SendMessage(const std::uint8_t* body, std::uint32_t size, std::uint8_t device, bool reliable);
    // Packets sent to one device between BeginBatch and the matching
    // EndBatch share datagrams (each at most kBatchDatagramSize bytes with
    // its trailer), which leave as EndBatch returns or as one fills up; a
    // receiver parses the packets of a datagram one after the other.
    // Batches nest: the outermost EndBatch sends. Outside a batch every
    // packet leaves at once in a datagram of its own.
    void BeginBatch() { ++m_batchDepth; }
    void EndBatch();
    // One received datagram: handshake messages, or packets behind a checked
    // trailer. False only when a custom message could not be queued.
    bool OnDataRecv(const std::uint8_t* datagram, std::uint32_t length, std::uint32_t device);
    bool QueuePut(const std::uint8_t* bytes, std::uint32_t length, std::uint8_t device);
    std::uint8_t* QueueGet(std::uint32_t* length, std::uint8_t* device);
    void SendPing(std::uint8_t device);
    void SendAck(std::uint32_t device);
    void SendMessageFromQueue(std::uint32_t device);

    // Acknowledgements.
    std::uint32_t BuildAckBits(std::uint32_t device) const;
    bool InsertReceivedSequence(std::uint32_t device, std::uint32_t sequence);
    void MarkReceived(std::uint32_t device, std::uint32_t sequence);
    void RemoveSentPacket(std::uint32_t device, std::uint32_t sequence);
    // RemoveSentPacket of base - i for every bit i set in bits.
    void RemoveAcknowledged(std::uint32_t device, std::uint32_t base, std::uint32_t bits);

    // Handshake and scrambling.
    std::int32_t RequestConnectionId();
    static void DeriveKey(char* keyOut, std::uint32_t seed1, std::uint32_t seed2);
    static std::uint32_t PackKey(const char* keyString, std::uint32_t seed1, std::uint32_t seed2);
    void ScramblePayload(std::uint8_t* payload, std::uint32_t length, std::uint8_t device) const;
    void UnscramblePayload(std::uint8_t* payload, std::uint32_t length, std::uint8_t device) const;
    // Whether the device's link proved the match secret.
    bool IsDeviceAuthenticated(std::uint32_t device) const;
    // Datagrams dropped because their trailer did not check.
    std::uint32_t GetDroppedDatagramCount() const { return m_droppedDatagrams; }
    // On a client, since its handshake with the server began: the server
    // answered with a challenge that this side's secret does not check, so
    // the server holds another secret (a damaged copy would be one among
    // good ones, and a good one admits this side).
    bool ServerHoldsAnotherSecret() const { return m_serverHoldsAnotherSecret; }

    // Identity and device access.
    bool IsServer() const { return m_isServer; }
    std::uint32_t GetConnectionIdOfDevice(std::uint8_t slot) const;
    std::uint32_t GetDeviceOfConnectionId(std::uint32_t id) const;
    bool IsDeviceConnected(std::uint32_t slot) const;
    std::uint32_t GetDevicesCount() const { return m_iDevicesCount; }
    std::uint32_t CountDevices() const;
    CommsDevice* GetDevice(std::uint32_t slot) const;
    void MoveDeviceToFront(std::uint32_t slot);
    std::uint32_t GetQueueReadPosition() const { return m_queueRead; }
    std::uint32_t GetQueueWritePosition() const { return m_queueWrite; }
    bool IsQueueEmpty() const { return m_queueRead == m_queueWrite; }
    bool IsQueueFull() const { return (m_queueWrite + 1) % kQueueEntries == m_queueRead; }
    void ClearQueue() { m_queueRead = m_queueWrite = 0; }
    void SetServerAddress(const char* address);
    std::uint32_t GetConnectedDevicesCount() const;
    void ResetDeviceIterator() { m_iterator = 0; }
    CommsDevice* GetNextDevice();
    void RemoveUnconnectedDevices();
    CommsDevice* GetDeviceByID(std::int32_t id) const;

    // Device table.
    void Connected(std::uint32_t slot);
    void DisconnectDevice(std::uint32_t slot);
    void ClearDevicesList();
    void RemoveHolesInDevicesList();
    void UpdateServerDiscoveredList();

    // A packet waiting for its acknowledgement.
    struct PacketRecord
    {
        std::uint32_t sequence = 0;
        std::uint64_t time = 0;
        std::uint32_t length = 0;
        std::uint8_t device = 0;
        std::uint8_t bytes[linkwire::kPacketCapacity] = {};
        bool sent = false;
    };

    char m_serverAddress[1024] = {};
    std::uint16_t m_port = 0;
    std::uint32_t m_onlineConnectionId = 0;
    std::uint32_t m_discoveryMagic = kDiscoveryMagic;
    std::uint8_t m_reserved[2] = {};
    std::uint64_t m_lastPingRound = 0;
    CommsDevice* m_pDevices[DEVICE_MAX] = {};
    bool m_bDevicesCnx[DEVICE_MAX] = {};
    std::uint64_t m_pingTime[DEVICE_MAX] = {};
    std::uint64_t m_pingSendTime[DEVICE_MAX] = {};
    std::uint32_t m_pingCounter = 0;
    std::uint32_t m_iDevicesCount = 0;
    std::uint32_t m_iDevicesConnected = 0;
    std::uint32_t m_iterator = 0;
    char m_deviceName[30] = {};
    std::uint64_t m_lastAckTime[DEVICE_MAX] = {};
    std::uint64_t m_lastDiscoverTime = 0;
    bool m_seen[DEVICE_MAX] = {};
    std::int32_t m_mode = COMMS_MODE_LOCAL;
    bool m_connecting = false;
    bool m_connected = false;
    bool m_isServer = false;
    std::uint8_t m_queueDevice[kQueueEntries] = {};
    std::uint8_t m_queueData[kQueueEntries][kQueueEntrySize] = {};
    std::uint32_t m_queueLength[kQueueEntries] = {};
    std::uint32_t m_queueRead = 0;
    std::uint32_t m_queueWrite = 0;
    std::uint32_t m_localSequence[DEVICE_MAX] = {};
    std::uint32_t m_remoteSequence[DEVICE_MAX] = {};
    std::uint64_t m_lastReceiveTime[DEVICE_MAX] = {};
    std::list<PacketRecord> m_sentPackets[DEVICE_MAX];
    // Serially ascending, at most 32 numbers.
    std::vector<std::uint32_t> m_receivedSequences[DEVICE_MAX];
    std::uint32_t m_receiveWindow[DEVICE_MAX] = {};
    std::uint32_t m_receiveBase[DEVICE_MAX] = {};
    // The next reliable sequence number to hand on from each device; the
    // ones after it that arrived early wait.
    std::uint32_t m_deliverNext[DEVICE_MAX] = {};
    bool m_connectionIdRequested = false;
    std::int32_t m_error = COMMS_ERROR_NONE;
    std::int32_t m_connectionId = -1;
    std::int32_t m_scrambleMethod = 1;

protected:
    // The challenge flags the server answers a peer's hello with (room full,
    // refused); 0 admits it. The transport device decides.
    virtual std::uint8_t GetAdmissionFlags(std::uint32_t /*slot*/) { return 0; }
    // A server's side of the handshake with a peer that holds no slot yet,
    // which keeps nothing for it until it has proved the secret: the sender
    // is the peer's address as bytes. The challenge to a hello goes into
    // out (kHeaderSize + the challenge's size); its length, 0 when there is
    // nothing to answer.
    std::uint32_t BuildStatelessChallenge(const std::uint8_t* hello, std::uint32_t length, const void* sender,
                                          std::size_t senderSize, std::uint8_t flags, std::uint8_t* out);
    // Whether a response from such a peer answers a challenge this server
    // made for that sender, in this period or the last one, with the secret.
    bool CheckStatelessResponse(const std::uint8_t* response, std::uint32_t length, const void* sender,
                                std::size_t senderSize);
    // Leaves a freshly connected slot challenged with the nonces its checked
    // response carries; OnDataRecv of the response then ends the handshake.
    void AdoptStatelessChallenge(std::uint32_t slot, const std::uint8_t* response);
    // Parses packets as if they had come behind a checked trailer, for the
    // fuzz targets and benchmarks of the parser.
    bool ParseCheckedDatagram(const std::uint8_t* data, std::uint32_t length, std::uint32_t device);
    // Lets a device's packets flow without a handshake or tags, for
    // benchmarks that time the link without its authentication. Nothing in
    // the game calls it.
    void OpenLinkWithoutAuthentication(std::uint32_t device);
    // Whether a send batch is open: datagrams handed to DeviceSend now may
    // wait for the batch's end (FlushDatagrams), in the order they came.
    bool IsBatchOpen() const { return m_batchDepth > 0; }
    // The outermost batch has ended and every datagram of it has been
    // handed to DeviceSend: a transport that held them back sends them now.
    virtual void FlushDatagrams() {}

private:
    enum class AuthState : std::uint8_t
    {
        None,
        HelloSent,
        Challenged,
        Refused,
        Authenticated,
    };
    // What a device's link proved, and the counters of its trailers.
    struct LinkAuth
    {
        AuthState state = AuthState::None;
        // On a client: the server has sent a datagram that checked.
        bool confirmed = false;
        bool untagged = false;
        std::uint8_t flags = 0;
        std::uint8_t clientNonce[linkwire::kNonceSize] = {};
        std::uint8_t serverNonce[linkwire::kNonceSize] = {};
        brum::ChallengeResponse::Digest sessionKey{};
        // The session key set up once for the tags of every datagram.
        brum::MessageTag tag;
        std::uint64_t since = 0;
        std::uint64_t lastHandshake = 0;
        bool handshakeSent = false;
        // On a client: handshakes started since the connection (the first
        // one is 0), and while a retry waits, when it starts.
        std::uint32_t attempt = 0;
        std::uint64_t retryAt = 0;
        std::uint32_t sendCounter = 0;
        bool receivedAny = false;
        std::uint32_t receiveHighest = 0;
        std::uint64_t receiveSeen = 0;
        bool hasUnreliable = false;
        std::uint32_t lastUnreliable = 0;
    };

    std::uint32_t DeviceLimit(std::uint32_t device) const;
    // A packet (header and link message) built in place, length bytes:
    // numbered and kept for resending when reliable, then transmitted.
    void SendPacket(std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool reliable);
    // The record a reliable packet is built in, at the end of the device's
    // unacknowledged ones; null, with the device dropped, when it has left
    // too many unacknowledged.
    PacketRecord* NewReliableRecord(std::uint8_t device);
    // Numbers the packet of length bytes built in the device's newest record
    // (its header written here) and transmits it when the window allows.
    void SendReliableRecord(PacketRecord& record, std::uint32_t length, std::uint8_t device);
    // A custom message's frame (type, size, payload, scrambled online) at frame.
    void WriteCustomFrame(std::uint8_t* frame, const std::uint8_t* data, std::uint32_t length,
                          std::uint8_t device) const;
    // One packet to a device: into the device's open batch, or at once in a
    // datagram of its own.
    void Transmit(const std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool reliable);
    // Appends the trailer (counter and tag) to a datagram's length bytes,
    // which have kTrailerSize bytes of room after them, and sends it.
    void SealAndSend(std::uint8_t* datagram, std::uint32_t length, std::uint8_t device, bool reliable);
    void FlushBatch(std::uint32_t device);
    // An acknowledgement message of what has been received from the device.
    void TransmitAck(std::uint32_t device);
    bool LinkOpen(std::uint32_t device) const;
    bool ParsePackets(const std::uint8_t* data, std::uint32_t length, std::uint32_t device, bool counted,
                      std::uint32_t counter);
    bool AcceptReliable(std::uint32_t device, std::uint32_t sequence);
    bool HandleLinkMessage(const std::uint8_t* message, std::uint32_t size, std::uint32_t device);
    void DeliverHeld(std::uint32_t device);
    void AnswerConnectionIdRequest(std::uint32_t device);
    void ReceiveConnectionId(const std::uint8_t* message, std::uint32_t device);
    void HandleRefusal(bool roomFull);
    void ResetSlot(std::uint32_t slot);
    // Both directions of the payload scrambling (back: unscramble).
    void Scramble(std::uint8_t* payload, std::uint32_t length, std::uint8_t device, bool back) const;

    // The handshake.
    void DriveHandshakes();
    void HandleHandshake(const std::uint8_t* data, std::uint32_t length, std::uint32_t device);
    void SendHandshake(const std::uint8_t* body, std::uint32_t size, std::uint32_t device);
    void SendHello(std::uint32_t device);
    void SendChallenge(std::uint32_t device);
    void SendResponse(std::uint32_t device);
    bool ComputeServerMac(const LinkAuth& link, std::uint8_t flags, brum::ChallengeResponse::Digest& mac) const;
    bool ComputeClientMac(const LinkAuth& link, brum::ChallengeResponse::Digest& mac) const;
    bool StartSession(LinkAuth& link);
    void DropUnchecked(std::uint32_t device);
    // Starts a client's handshake with the server afresh after its pause;
    // false once every attempt is spent.
    bool RetryHandshake(std::uint32_t slot, std::uint64_t now);
    // The server nonce of a stateless challenge; false when it cannot be made.
    bool MakeCookie(const void* sender, std::size_t senderSize, const std::uint8_t* clientNonce, std::uint64_t period,
                    std::uint8_t* cookie);

    const zanith::ITimer* m_clock = nullptr;
    std::vector<std::uint8_t> m_secret;
    LinkAuth m_link[DEVICE_MAX];
    // The server's key for its stateless challenges, made on first use.
    std::uint8_t m_cookieKey[linkwire::kCookieKeySize] = {};
    bool m_hasCookieKey = false;
    // Reliable link messages that arrived ahead of their turn, by sequence
    // number modulo the window, and the next number to hand on.
    std::array<std::vector<std::uint8_t>, linkwire::kWindowSize> m_held[DEVICE_MAX];
    std::uint32_t m_droppedDatagrams = 0;
    bool m_serverHoldsAnotherSecret = false;
    std::uint64_t m_lastDropLog = 0;
    // The open batches: their depth, and per device the packets waiting for
    // their datagram (room is kept for the trailer).
    std::uint32_t m_batchDepth = 0;
    std::uint8_t m_batch[DEVICE_MAX][linkwire::kBatchDatagramSize] = {};
    std::uint32_t m_batchLength[DEVICE_MAX] = {};
    bool m_batchReliable[DEVICE_MAX] = {};
    // Acknowledged packet records kept for the next reliable sends, so that a
    // steady stream of messages allocates none.
    std::list<PacketRecord> m_spareRecords;
    bool m_dropLogged = false;
};
