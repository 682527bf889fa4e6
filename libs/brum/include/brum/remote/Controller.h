#pragma once

#include "brum/EventReceiver.h"
#include "brum/Socket.h"
#include "brum/remote/FeedbackOverlay.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brum {

class EventManager;

namespace remote {

// Links two running instances of the application over one TCP connection so
// the input of one drives the other. Built without a peer address it listens
// and acts as the remote controller: it forwards its own events to the peer.
// Built with a peer address it connects and acts as the remote receiver: it
// injects the events it receives, marked external. Both echo events on screen
// through the feedback overlay. Main thread only.
//
// The listening side binds to the loopback interface unless another address is
// set. Events flow only once the peer proved it knows the access token
// configured on this side, and the token itself never crosses the wire: each
// side sends a random challenge, and answers the other's with an HMAC-SHA-256
// under the token of its role and both challenges; answers are compared in
// constant time. The listener identifies itself only to a peer that answered
// correctly. A peer that has not done so within kAuthenticationTimeoutMs is
// dropped, and the listener keeps accepting others meanwhile. Each update
// handles at most kMaxBytesPerUpdate bytes and kMaxMessagesPerUpdate messages
// of a peer; the rest waits for the next update.
//
// The answers prove that someone knows the token, so everything after them is
// bound to the two challenges: a session key is derived from the token and both
// challenges (HMAC-SHA-256 of kSessionRole and the challenges, the listener's
// first), and every message a linked side sends carries its sequence number
// (kSequenceSize bytes, big-endian, from 0 in each direction) and a tag (the
// first kTagSize bytes of HMAC-SHA-256 under the session key of the sender's
// role byte and the message up to the tag), both counted in the length byte.
// A message whose sequence number or tag does not check drops the link with
// one line, so a relay that passed the handshake through can neither add,
// replay, reorder nor alter messages. A peer that has not authenticated is
// dropped at its first malformed message, with one line.
class Controller : public EventReceiver
{
public:
    static constexpr std::int32_t kPriority = 2147483647;
    static constexpr std::uint32_t kLoopbackAddress = 0x7F000001u;
    static constexpr std::size_t kMaxTokenLength = 128;
    static constexpr std::size_t kNonceSize = 16;
    static constexpr std::size_t kAnswerSize = 32;
    static constexpr std::int64_t kAuthenticationTimeoutMs = 2000;
    static constexpr std::uint32_t kMaxBytesPerUpdate = 64 * 1024;
    static constexpr std::uint32_t kMaxMessagesPerUpdate = 1024;
    // The role bytes that answers are computed over.
    static constexpr std::uint8_t kListenerRole = 'L';
    static constexpr std::uint8_t kConnectorRole = 'C';
    static constexpr std::uint8_t kSessionRole = 'S';
    static constexpr std::size_t kSessionKeySize = 32;
    static constexpr std::size_t kSequenceSize = 4;
    static constexpr std::size_t kTagSize = 16;
    // What a peer says about itself is logged cut to this many bytes.
    static constexpr std::size_t kMaxPeerTextLength = 64;
    // Identifications from peers that have not authenticated get one line,
    // then one line counting those that came within each period after it.
    static constexpr std::int64_t kIdentificationReportPeriodMs = 1000;

    using Nonce = std::array<std::uint8_t, kNonceSize>;

    Controller(std::uint32_t address, std::uint16_t port);
    ~Controller() override;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // The interface the listening side binds to; loopback by default.
    void SetBindAddress(std::uint32_t address) { mBindAddress = address; }
    // The secret both sides must share; false for a token longer than
    // kMaxTokenLength. Without one no events flow.
    bool SetAccessToken(const char* token);

    void Update();
    void Render(FeedbackOverlay::Renderer* renderer);
    bool OnEvent(const CoreEvent& event) override;

    bool IsConnected() const { return mSocket.HasConnections(); }
    bool IsListening() const { return mListen; }
    // True once a peer answered this side's challenge under the access token.
    bool IsPeerAuthorised() const;
    int Send(const void* data, std::uint32_t size);

    // Handles bytes received from the connection over the main socket (or,
    // on the listening side, from a peer without a socket). A message split
    // across receives waits for its rest; a malformed one drops everything
    // pending.
    void ReceiveData(const std::uint8_t* data, std::uint32_t size);
    // The challenge this side sent (or sends) to that peer.
    const Nonce& GetLocalNonce() const { return mPeers.front().localNonce; }

    FeedbackOverlay& GetOverlay() { return *mOverlay; }

private:
    struct Peer
    {
        int connection = -1; // the socket slot; -1 for the main socket
        std::vector<std::uint8_t> pending;
        Nonce localNonce{};
        Nonce peerNonce{};
        bool hasPeerNonce = false;
        bool answered = false;
        bool authorised = false;
        bool closed = false;
        std::int64_t since = 0;
        // Valid once authorised.
        std::array<std::uint8_t, kSessionKeySize> sessionKey{};
        std::uint32_t sendSequence = 0;
        std::uint32_t receiveSequence = 0;
    };

    void TryConnect();
    void AcceptPeers();
    void ReceiveMessages();
    void ServePeer(Peer& peer);
    void HandlePending(Peer& peer, std::uint32_t& messageBudget);
    bool OpenSealed(Peer& peer, const std::uint8_t* message, std::uint32_t& length);
    void DropForFault(Peer& peer, const char* line);
    void HandleIdentification(const Peer& peer, const std::uint8_t* payload, std::uint32_t size);
    // The count of unauthenticated identifications held back, once a period
    // passed since the last line about them.
    void ReportIdentifications();
    void HandleChallenge(Peer& peer, const std::uint8_t* payload, std::uint32_t size);
    void HandleAnswer(Peer& peer, const std::uint8_t* payload, std::uint32_t size);
    void HandleEventMessage(Peer& peer, const std::uint8_t* payload, std::uint32_t size);
    void SendEventMessage(Peer& peer, const CoreEvent& event);
    void SendIdentification(Peer& peer);
    void SendChallenge(Peer& peer);
    void SendAnswer(Peer& peer);
    void SendQuit(Peer& peer);
    // Frames a payload, sealed once the peer is authorised, and sends it.
    void SendMessage(Peer& peer, std::uint8_t type, const std::uint8_t* payload, std::uint32_t size);
    int SendTo(Peer& peer, const void* data, std::uint32_t size);
    void ClosePeer(Peer& peer);
    void DropClosedPeers();
    bool StartPeer(Peer& peer);
    Peer* AuthorisedPeer();

    std::unique_ptr<FeedbackOverlay> mOverlay;
    SocketAddress mPeer;
    bool mListen;
    std::string mHostName;
    Socket mSocket;
    std::int64_t mNextAttempt;
    bool mUpdated = false;
    EventManager* mEventManager = nullptr;
    std::uint32_t mBindAddress = kLoopbackAddress;
    std::string mAccessToken;
    // The first is the main socket's connection (or, listening, a peer fed
    // directly); accepted connections follow.
    std::vector<Peer> mPeers;
    std::uint32_t mUnauthenticatedIdentifications = 0;
    std::int64_t mIdentificationReportAt = 0;
};

} // namespace remote
} // namespace brum
