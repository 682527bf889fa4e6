#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "multiplayer/Comms.h"
#include "platform/UdpSocket.h"

// The UDP transport of the multiplayer link: one socket carrying the
// packets of Comms, the discovery of servers (broadcast, or one known
// address), the server's answers and its admission of new clients, and the
// time-outs of peers and of the network. Everything is polled without
// waiting on the main thread.
//
// Admission is the link's authenticated handshake: the server answers an
// unknown address's hello with a challenge it keeps nothing for, and the
// address gets a slot only with a response that proves the match secret.
// The socket binds to every address unless a bind address is set
// (SetBindAddress, or ARKWARDEN_MP_BIND), so that a host is found on this
// machine and on the local network alike; a search goes to the broadcast
// address (SetBroadcastAddress, or ARKWARDEN_MP_BROADCAST) and to this
// machine's loopback address (see SearchTargets), and the session
// port is 7895 unless ARKWARDEN_MP_PORT names another (0: the system's pick,
// logged by the host as it opens).
class CWlanIPhone : public Comms
{
public:
    using SocketAddress = brum::platform::SocketAddress;

    static constexpr std::int32_t WLAN_STATE_IDLE = 0;
    static constexpr std::int32_t WLAN_STATE_DISCOVERING = 2;
    static constexpr std::int32_t WLAN_STATE_CONNECTED = 3;
    static constexpr std::uint16_t kDefaultPort = 7895;
    static constexpr std::uint32_t kDatagramBufferSize = 10240;
    // What one update reads at most; the rest waits in the socket.
    static constexpr std::uint32_t kMaxDatagramsPerUpdate = 256;
    static constexpr std::uint32_t kMaxBytesPerUpdate = 256 * 1024;
    // Datagrams one system call reads at most, each into a buffer of the
    // datagram buffer's size.
    static constexpr std::uint32_t kReceiveBatch = 16;
    // Datagrams a send batch holds before they leave together, each of at
    // most the link's batched datagram size (a longer one leaves at once,
    // after those held).
    static constexpr std::uint32_t kSendBatch = 32;
    static constexpr std::uint32_t kRoomFullPacketSize = 14;
    // A discovery request: the magic, then zeros to this size. A server
    // answers nothing else, and never with more bytes than the request
    // (so that a forged sender gains nothing by the answer's size).
    static constexpr std::uint32_t kDiscoveryRequestSize = 256;
    // Lines about datagrams from unknown senders: at most one per period,
    // with the count of those since the last.
    static constexpr std::uint64_t kUnknownSenderLogPeriodMs = 1000;
    // A connected peer silent for longer than this is gone (one whose port
    // the network reports closed is gone at once). A peer that
    // joined (or whose match began loading) less than kLoadTimeoutMs ago
    // and has not yet been seen in the match may stay silent that long,
    // as a peer loading a level reads nothing.
    static constexpr std::uint64_t kSilenceTimeoutMs = 100000;
    static constexpr std::uint64_t kLoadTimeoutMs = 1200000;
    static constexpr const char* kBindVariable = "ARKWARDEN_MP_BIND";
    static constexpr const char* kBroadcastVariable = "ARKWARDEN_MP_BROADCAST";
    static constexpr const char* kPortVariable = "ARKWARDEN_MP_PORT";
    static constexpr const char* kDefaultBindAddress = "0.0.0.0";
    static constexpr const char* kDefaultBroadcastAddress = "255.255.255.255";
    static constexpr const char* kSameMachineAddress = "127.0.0.1";
    static constexpr std::size_t kMaxSearchTargets = 2;

    explicit CWlanIPhone(bool online = false);
    ~CWlanIPhone() override;

    bool update() override;
    bool DiscoverServers() override;
    bool StartServer(bool openSocket) override;
    bool StartClient() override;
    bool DeviceSend(const std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool reliable) override;
    const char* GetDeviceName() override;
    void SetDeviceName(const char* name) override;
    bool Connect(std::uint32_t device) override;
    void Disconnect(std::uint32_t device) override;
    void ResetPeerTimers() override;
    void MarkPeerInMatch(std::uint32_t device) override;
    void RemoveDevice(std::uint32_t slot) override;
    void CloseSocket() override;
    bool IsDeviceResponsive(std::uint32_t device) override;

    bool InitSocket(bool bindToPort);
    // The slot below the device count whose record holds this address, -1
    // when none.
    std::int32_t FindDeviceByAddress(const SocketAddress& address) const;
    // One datagram from the network, as update hands it on: what it does
    // depends on the role and the state. False when update must stop
    // reading for this call.
    bool HandleDatagram(const SocketAddress& sender, const std::uint8_t* data, std::uint32_t length);

    // Numeric IPv4 addresses: the one the socket binds to, and where a
    // discovery goes when no server address is set.
    void SetBindAddress(const char* address);
    const char* GetBindAddress() const { return m_bindAddress; }
    void SetBroadcastAddress(const char* address);
    const char* GetBroadcastAddress() const { return m_broadcastAddress; }
    // Where a search goes, into targets, and how many: the server address
    // alone when one is set (not empty); else the broadcast address and,
    // unless that is a loopback address already, this machine's (a
    // broadcast reaches a host on the same machine only where the system
    // loops it back, and never without a network).
    static std::size_t SearchTargets(const char* serverAddress, const char* broadcastAddress,
                                     const char* (&targets)[kMaxSearchTargets]);
    // A local match whose search reaches this machine needs no network: the
    // network watch leaves it be.
    bool SearchesThisMachine() const;
    // The port the socket is bound to (the system's pick for port 0), 0
    // while closed.
    std::uint16_t GetBoundPort() const { return m_socket.GetLocalPort(); }
    std::int32_t GetState() const { return m_state; }
    std::uint64_t GetJoinTime(std::uint32_t slot) const { return slot < DEVICE_MAX ? m_joinTime[slot] : 0; }

protected:
    // The application's answers, apart so that tests can give their own.
    virtual bool IsNetworkAvailable();
    virtual bool IsLoadingLevel();
    // Every datagram leaves through SendDatagrams, in order; the fuzz target
    // runs the receive path without a socket behind it. It stops at the
    // first datagram that is not sent and returns how many were sent before
    // it, with status and error saying why that one was not (Done when all
    // were).
    virtual bool IsSocketOpen() const;
    virtual std::size_t SendDatagrams(const brum::platform::OutgoingDatagram* datagrams, std::size_t count,
                                      brum::platform::SocketStatus* status, int* error);
    // One datagram at once, after every datagram the open batch holds.
    brum::platform::SocketStatus SendDatagram(const SocketAddress& to, const void* data, std::size_t size, int* error);
    // Sends the datagrams the batch held back.
    void FlushDatagrams() override;

private:
    bool HandleDiscoveryAnswer(const SocketAddress& sender, const std::uint8_t* data, std::uint32_t length);
    bool HandleUnknownOnServer(const SocketAddress& sender, const std::uint8_t* data, std::uint32_t length);
    void AnswerDiscovery(const SocketAddress& sender, std::uint32_t requestLength);
    // One of the rate-limited lines about a datagram from an unknown sender.
    void LogUnknownSender(const char* what, std::uint32_t length);
    void SendRoomFull(const SocketAddress& sender);
    // Sends an answer built in the datagram buffer; a failure closes the socket.
    void SendAnswer(const SocketAddress& sender, std::uint32_t length);
    // Clients in the match or on their way in, the one in slot left out.
    std::uint32_t CountAdmitted(std::int32_t slot) const;
    bool IsFull(std::int32_t slot) const;
    bool IsAnySlotConnected() const;
    // A slot's timers as its peer connects: joined and heard now, not yet
    // in the match.
    void StartPeerTimers(std::uint32_t slot);
    // Time-outs of connected slots; false when the session ended.
    bool CheckTimeouts(std::uint64_t now);
    void WatchNetwork(std::uint64_t now);
    // A connected peer whose port the network reports closed (its program
    // ended without a word: killed or crashed) is gone at once, as a silent
    // one is at its time-out; the reports of other datagrams are dropped.
    // False when this client's session with its host ended.
    bool DropPeersWhosePortsClosed();
    void ReadDatagrams();
    // What DeviceSend does with the result of a datagram's send.
    bool TakeSendResult(brum::platform::SocketStatus status, int error);
    // Closes the socket after the datagrams held for it have left; the
    // datagrams read but not yet handled go with it.
    void ShutSocket();
    // One update's work, inside the batch update opens.
    void UpdateLink();

    brum::platform::UdpSocket m_socket;
    std::uint8_t m_datagram[kDatagramBufferSize] = {};
    // Datagrams read in one call: each slot's buffer is kDatagramBufferSize
    // bytes of m_incomingBytes; those from m_incomingNext to
    // m_incomingCount wait to be handled (an update that stopped early
    // leaves them for the next one, as unread ones stay in the socket).
    std::vector<std::uint8_t> m_incomingBytes;
    brum::platform::ReceivedDatagram m_incoming[kReceiveBatch] = {};
    std::uint32_t m_incomingNext = 0;
    std::uint32_t m_incomingCount = 0;
    // Datagrams DeviceSend holds while a batch is open, their bytes in
    // m_outgoingBytes (kBatchDatagramSize each).
    std::vector<std::uint8_t> m_outgoingBytes;
    brum::platform::OutgoingDatagram m_outgoing[kSendBatch] = {};
    std::uint32_t m_outgoingCount = 0;
    std::int32_t m_state = WLAN_STATE_IDLE;
    std::uint64_t m_lastNetworkCheck = 0;
    std::uint64_t m_failedNetworkChecks = 0;
    std::uint64_t m_joinTime[DEVICE_MAX] = {};
    bool m_inMatch[DEVICE_MAX] = {};
    // The last answer of IsDeviceResponsive for each slot.
    bool m_responsive[DEVICE_MAX] = {};
    char m_bindAddress[64] = {};
    char m_broadcastAddress[64] = {};
    bool m_unknownLogged = false;
    std::uint64_t m_unknownLogTime = 0;
    std::uint32_t m_unknownSinceLog = 0;
    // A search target that could not be sent to is said once a socket.
    bool m_searchFailureLogged = false;
};
