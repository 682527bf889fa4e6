#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <string>

#include "kolvane/Host.h"
#include "kolvane/LinkFramer.h"
#include "kolvane/Token.h"
#include "kolvane/api/Authentication.h"
#include "kolvane/base/ManagedHandled.h"
#include "webmoor/Mutex.h"
#include "webmoor/Socket.h"

namespace Json {
class Value;
}

namespace webmoor {
class Webmoor;
}

namespace kolvane {

class LobbyRequestBase;

// The base of the client's two persistent TCP links, the lobby link and the
// game-controller link. One link owns one socket to one server. It connects
// when there is something to send, logs in (the server sends a nonce, the
// authentication service encrypts the player's access token for it, the link
// sends the result in a "login" message), then sends its queued requests one at
// a time and hands every message it receives to its subclass.
//
// The link never holds the frame: the connect is non-blocking and polled by
// later updates, a send that the socket takes only in part keeps the rest for
// the next update, and each update reads at most a fixed budget of bytes. The
// JSON messages are cut from the stream where their value closes, so a read
// that splits or joins messages still yields whole ones; a message beyond the
// size limit fails the link. The protocol is the backend's: plain TCP, the
// server unauthenticated; the client proves itself with the per-nonce token.
class TCPBase : public base::ManagedHandled
{
public:
    enum State : std::int32_t
    {
        kFailed = -1,
        kCreated = 0,
        kIdle = 1,
        kAboutToConnect = 2,
        kConnecting = 3,
        kAddingAuthScope = 5,
        kAddingLobbyScope = 6,
        kRequestingLoginToken = 7,
        kAwaitingLoginToken = 10,
        kLoggingIn = 11,
        kLoggedIn = 12,
    };
    // How long a connection step or a reply may take, in seconds.
    static constexpr std::time_t kStepLimitSeconds = 30;

    TCPBase() = default;
    ~TCPBase() override;

    bool IsDeletable() override { return m_referenceCount == 0; }
    Result Update() override;
    // Drops the web library.
    Result Terminate() override;
    // Closes the link (the queue stays) and enters the failed state.
    Result SetLastError(Result result) override;
    Result ClearLastError() override;
    // Closes the socket, back to idle; dropRequests also empties the queue.
    virtual Result Close(bool dropRequests);

    // Closes with dropRequests, keeps the handles and the library; idle.
    Result Initialize(const Token& token, const Host& authHost, webmoor::Webmoor* library);
    // Clears the failure, keeps the queue; the next update connects.
    Result Open();
    Result GetHost(std::string& out) const;
    Result SetHost(const std::string& host);
    Result GetPort(std::int32_t& out) const;
    Result SetPort(std::int32_t port);
    // Takes ownership of a request made with webmoor::ExternalAlloc::New.
    Result PushRequest(LobbyRequestBase* request);
    bool IsLoggedIn() const { return m_state == kLoggedIn; }
    bool HasPendingRequests() const { return !m_requests.empty(); }
    bool IsAwaitingReply() const { return m_awaitingReply && m_waitStart != 0; }
    Result SetState(std::int32_t state);
    std::int32_t GetState() const { return m_state; }
    std::size_t GetRequestCount() const { return m_requests.size(); }
    // A queued request, front first; null past the end.
    const LobbyRequestBase* GetRequest(std::size_t index) const
    {
        return index < m_requests.size() ? m_requests[index] : nullptr;
    }

protected:
    // One message from the server, in either phase.
    virtual Result OnDataReceived(const char* bytes, std::uint32_t size);
    // Asked when the link is logged in, idle and its queue is empty.
    virtual bool ShouldClose() { return false; }
    virtual Result CloseIdle() { return Close(true); }
    // The login message's members: "action" and "access_token".
    virtual Result BuildLoginMessage(Json::Value& message);
    // A message received while logged in; 0 accepts it.
    virtual Result HandleMessage(const char* bytes, std::uint32_t size);
    // Whether the messages now arriving are raw bytes, one per reading pass,
    // rather than JSON values.
    virtual bool IsRawPhase() const { return false; }

    // The parse of the connection phase: "create connection" keeps the nonce,
    // "login" logs the link in.
    Result HandleConnectionMessage(const char* bytes, std::uint32_t size);
    // Writes bytes that the socket takes now and keeps the rest for the next
    // updates; 0x80000003 when not connected, a reply is awaited or bytes of an
    // earlier send are still waiting.
    Result Send(const char* bytes, std::uint32_t size, bool expectsReply);

    // The bytes of one read: every JSON message they complete is handed on at
    // once. 0x80000005 when one of them, or the message still being gathered,
    // passes the message limit; else 0 or a handler's failure.
    Result TakeBytes(const char* bytes, std::uint32_t size);
    // The end of a reading pass: the game-phase bytes it gathered are one message.
    Result EndReadingPass();

    webmoor::Mutex m_lock;

private:
    void UpdateState();
    // The reading pass: 0, or the code of the link's failure.
    Result Receive();
    Result Deliver(const std::string& message);
    // Writes what is left of the last send; 0x80000003 when the socket fails.
    Result Flush();
    Result SendRequest();
    Result SendLogin();
    // Resolves and starts the connect: 0x80000006 for an empty host, port 0
    // or no address.
    Result ConnectSocket();
    void UpdateAddingScope(const char* scope, std::int32_t next);
    void UpdateRequestingLoginToken();
    void UpdateAwaitingLoginToken();
    void UpdateLoggedIn();
    // A send was written whole: the reply timer starts, a raw request is done.
    void OnWritten(bool expectsReply);
    void PopRequest();
    void ClearRequests();

    Host m_authHost;
    std::string m_nonce;
    std::string m_loginToken;
    Token m_token;
    api::Authentication m_authService;
    std::deque<LobbyRequestBase*> m_requests;
    webmoor::Socket m_socket;
    LinkFramer m_framer;
    // What the socket has not yet taken of the last send.
    std::string m_unsent;
    webmoor::SocketAddress m_address;
    std::int32_t m_state = kCreated;
    std::time_t m_waitStart = 0;
    std::time_t m_stateTime = 0;
    bool m_awaitingReply = false;
    // The front request was handed to the socket. A request that awaits a reply
    // is completed by the next message only once it was written whole; a raw
    // one leaves the queue once written. A message never removes a request that
    // was not sent.
    bool m_frontInFlight = false;
    // Whether the send still being written awaits a reply, and when it began.
    bool m_unsentExpectsReply = false;
    std::time_t m_writeStart = 0;
    bool m_connectStarted = false;
    std::string m_host;
    std::int32_t m_port = -1;
    webmoor::Webmoor* m_webLibrary = nullptr;
};

} // namespace kolvane
