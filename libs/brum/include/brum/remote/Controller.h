#pragma once

#include "brum/EventReceiver.h"
#include "brum/Socket.h"
#include "brum/remote/FeedbackOverlay.h"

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
// set. Events flow only once the peer's identification carried the access
// token configured on this side: the connecting side identifies itself first,
// and the listener answers with its own identification only to a peer that
// presented the token. A stranger who reaches the port can neither inject
// input nor read it, and never learns the token.
class Controller : public EventReceiver
{
public:
    static constexpr std::int32_t kPriority = 2147483647;
    static constexpr std::uint32_t kLoopbackAddress = 0x7F000001u;
    static constexpr std::size_t kMaxTokenLength = 128;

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
    // True once the peer identified itself with this side's access token.
    bool IsPeerAuthorised() const { return mPeerAuthorised; }
    int Send(const void* data, std::uint32_t size);

    // Handles bytes received from the peer. A message split across receives
    // waits for its rest; a malformed one drops everything pending.
    void ReceiveData(const std::uint8_t* data, std::uint32_t size);

    FeedbackOverlay& GetOverlay() { return *mOverlay; }

private:
    void TryConnect();
    void ReceiveMessages();
    void HandleIdentification(const std::uint8_t* payload, std::uint32_t size);
    void HandleEventMessage(const std::uint8_t* payload, std::uint32_t size);
    void SendEventMessage(const CoreEvent& event);
    void SendIdentification();
    void SendQuit();
    void ResetConnectionState();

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
    bool mPeerAuthorised = false;
    std::vector<std::uint8_t> mPending;
};

} // namespace remote
} // namespace brum
