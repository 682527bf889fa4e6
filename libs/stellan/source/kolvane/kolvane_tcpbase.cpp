#include "kolvane/TCPBase.h"

#include "kolvane/CalendarClock.h"
#include "kolvane/LobbyRequestBase.h"
#include "webmoor/Console.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/Json.h"
#include "webmoor/Webmoor.h"
#include "webmoor/limits.h"

namespace kolvane {

namespace {

constexpr std::uint32_t kReadBlockBytes = 1024;

} // namespace

TCPBase::~TCPBase()
{
    ClearRequests();
}

Result TCPBase::Update()
{
    if (HasError())
        return kSuccess;
    const std::time_t now = CalendarClock::Now();
    const bool limited = m_state != kCreated && m_state != kIdle && m_state != kAboutToConnect &&
                         m_state != kLoggedIn;
    if (limited && now - m_stateTime > kStepLimitSeconds) {
        SetLastError(kErrorNotAvailable);
        return kSuccess;
    }
    if (Receive() != kSuccess) {
        SetLastError(kErrorOperationFailed);
        return kSuccess;
    }
    if (HasError())
        return kSuccess;
    if (!m_unsent.empty()) {
        if (now - m_writeStart > kStepLimitSeconds)
            SetLastError(kErrorNotAvailable);
        else if (Flush() != kSuccess)
            SetLastError(kErrorOperationFailed);
        if (HasError() || !m_unsent.empty())
            return kSuccess;
    }
    UpdateState();
    return kSuccess;
}

void TCPBase::UpdateState()
{
    switch (m_state) {
    case kIdle:
        if (!m_requests.empty())
            SetState(kAboutToConnect);
        break;
    case kAboutToConnect:
        m_connectStarted = false;
        SetState(kConnecting);
        break;
    case kConnecting: {
        if (!m_connectStarted && ConnectSocket() != kSuccess) {
            SetLastError(kErrorOperationFailed);
            break;
        }
        const int connected = m_socket.ConnectStep(m_address);
        if (connected > 0)
            SetState(kAddingAuthScope);
        else if (connected < 0)
            SetLastError(kErrorOperationFailed);
        break;
    }
    case kAddingAuthScope:
        if (!m_nonce.empty())
            UpdateAddingScope("auth", kAddingLobbyScope);
        break;
    case kAddingLobbyScope:
        if (!m_authHost.IsLocating() && !m_token.IsAuthorizing())
            UpdateAddingScope("lobby", kRequestingLoginToken);
        break;
    case kRequestingLoginToken:
        UpdateRequestingLoginToken();
        break;
    case kAwaitingLoginToken:
        UpdateAwaitingLoginToken();
        break;
    case kLoggedIn:
        UpdateLoggedIn();
        break;
    default:
        break;
    }
}

void TCPBase::UpdateAddingScope(const char* scope, std::int32_t next)
{
    if (!m_token.IsInitialized() || m_token.AddScopes(scope) != kSuccess) {
        SetLastError(kErrorOperationFailed);
        return;
    }
    const Result authorized = m_token.Authorize();
    if (authorized != kSuccess && authorized != kErrorPending)
        SetLastError(kErrorOperationFailed);
    else
        SetState(next);
}

void TCPBase::UpdateRequestingLoginToken()
{
    if (m_authHost.IsLocating() || m_token.IsAuthorizing() || m_authService.IsRunning())
        return;
    if (!m_authHost.IsLocated())
        m_authHost.Locate();
    std::string address;
    if (m_authHost.GetAddress(address) != kSuccess || address.empty())
        return;
    std::string accessToken;
    if (m_token.GetAccessToken(accessToken) != kSuccess) {
        SetLastError(kErrorOperationFailed);
        return;
    }
    // Without a library the wait ends at the step's time limit.
    if (!m_webLibrary)
        return;
    if (!m_authService.IsConnectionValid() && m_authService.Initialize(*m_webLibrary) != kSuccess)
        return;
    if (m_authService.EncryptToken(address, accessToken, Optional<std::string>(m_nonce)) != kSuccess)
        SetLastError(kErrorOperationFailed);
    else
        SetState(kAwaitingLoginToken);
}

void TCPBase::UpdateAwaitingLoginToken()
{
    if (m_authService.IsRunning())
        return;
    if (!m_authService.HasResponse()) {
        const Result failure = m_authService.GetConnectionError();
        SetLastError(failure != kSuccess ? failure : kErrorOperationFailed);
        return;
    }
    std::uint32_t status = 0;
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (m_authService.GetResponseCode(status) != kSuccess || status != 200 ||
        m_authService.GetResponseData(data, size) != kSuccess) {
        SetLastError(kErrorOperationFailed);
        return;
    }
    m_loginToken.assign(static_cast<const char*>(data), data ? size : 0);
    if (SendLogin() != kSuccess || m_state != kLoggingIn)
        SetLastError(kErrorOperationFailed);
}

void TCPBase::UpdateLoggedIn()
{
    if (!m_socket.IsOpen() || !m_socket.IsConnected()) {
        SetLastError(kErrorOperationFailed);
        return;
    }
    if (IsAwaitingReply()) {
        if (CalendarClock::Now() - m_waitStart > kStepLimitSeconds)
            SetLastError(kErrorNotAvailable);
        return;
    }
    if (m_frontInFlight)
        return;
    if (m_requests.empty()) {
        if (ShouldClose())
            CloseIdle();
        return;
    }
    if (SendRequest() != kSuccess)
        SetLastError(kErrorOperationFailed);
}

Result TCPBase::Terminate()
{
    m_webLibrary = nullptr;
    return kSuccess;
}

Result TCPBase::SetLastError(Result result)
{
    const Result closed = Close(false);
    if (closed != kSuccess)
        return closed;
    base::Managed::SetLastError(result);
    SetState(kFailed);
    webmoor::Console::Print(2, "kolvane: a server link failed (0x%08X)\n", static_cast<unsigned>(result));
    return kSuccess;
}

Result TCPBase::ClearLastError()
{
    return base::Managed::ClearLastError();
}

Result TCPBase::Close(bool dropRequests)
{
    m_socket.Close();
    m_framer.Clear();
    m_unsent.clear();
    m_connectStarted = false;
    m_frontInFlight = false;
    m_awaitingReply = false;
    m_waitStart = 0;
    m_stateTime = 0;
    if (dropRequests)
        ClearRequests();
    SetState(kIdle);
    ClearLastError();
    m_loginToken.clear();
    m_nonce.clear();
    SetState(kIdle);
    return kSuccess;
}

Result TCPBase::Initialize(const Token& token, const Host& authHost, webmoor::Webmoor* library)
{
    const Result closed = Close(true);
    if (closed != kSuccess)
        return closed;
    m_token = token;
    m_authHost = authHost;
    m_webLibrary = library;
    return SetState(kIdle);
}

Result TCPBase::Open()
{
    m_waitStart = 0;
    m_stateTime = 0;
    m_awaitingReply = false;
    m_nonce.clear();
    m_loginToken.clear();
    SetState(kAboutToConnect);
    return ClearLastError();
}

Result TCPBase::GetHost(std::string& out) const
{
    out = m_host;
    return kSuccess;
}

Result TCPBase::SetHost(const std::string& host)
{
    m_host = host;
    return kSuccess;
}

Result TCPBase::GetPort(std::int32_t& out) const
{
    out = m_port;
    return kSuccess;
}

Result TCPBase::SetPort(std::int32_t port)
{
    m_port = port;
    return kSuccess;
}

Result TCPBase::PushRequest(LobbyRequestBase* request)
{
    if (request)
        m_requests.push_back(request);
    return kSuccess;
}

Result TCPBase::SetState(std::int32_t state)
{
    m_state = state;
    m_stateTime = CalendarClock::Now();
    return kSuccess;
}

Result TCPBase::Receive()
{
    bool closed = false;
    std::uint32_t read = 0;
    char block[kReadBlockBytes];
    while (read < webmoor::kMaxLinkReadBytesPerUpdate && !HasError() && m_socket.IsOpen() &&
           m_socket.IsConnected() && m_socket.IsReadable()) {
        const std::uint32_t room = webmoor::kMaxLinkReadBytesPerUpdate - read;
        const int received = m_socket.Receive(block, room < kReadBlockBytes ? room : kReadBlockBytes);
        if (received <= 0) {
            closed = m_socket.GetLastError() != 0;
            break;
        }
        read += static_cast<std::uint32_t>(received);
        const Result taken = TakeBytes(block, static_cast<std::uint32_t>(received));
        if (taken != kSuccess)
            return taken;
    }
    const Result ended = EndReadingPass();
    if (ended != kSuccess)
        return ended;
    return closed && !HasError() ? kErrorNotAvailable : kSuccess;
}

Result TCPBase::TakeBytes(const char* bytes, std::uint32_t size)
{
    if (HasError())
        return kSuccess;
    m_framer.Append(bytes, size);
    std::string message;
    while (!HasError() && !IsRawPhase() && m_framer.Next(false, message)) {
        // A read may complete a message with bytes past the limit: each
        // message is checked whole, not only what is left after them.
        if (message.size() > webmoor::kMaxLinkMessageBytes)
            return kErrorOutOfMemory;
        const Result delivered = Deliver(message);
        if (delivered != kSuccess)
            return delivered;
    }
    return m_framer.Pending() > webmoor::kMaxLinkMessageBytes ? kErrorOutOfMemory : kSuccess;
}

Result TCPBase::EndReadingPass()
{
    std::string message;
    if (!HasError() && IsRawPhase() && m_framer.Next(true, message))
        return Deliver(message);
    return kSuccess;
}

Result TCPBase::Deliver(const std::string& message)
{
    return OnDataReceived(message.data(), static_cast<std::uint32_t>(message.size()));
}

Result TCPBase::OnDataReceived(const char* bytes, std::uint32_t size)
{
    m_waitStart = 0;
    m_awaitingReply = false;
    if (m_state != kLoggedIn) {
        const Result handled = HandleConnectionMessage(bytes, size);
        if (handled != kSuccess)
            SetLastError(kErrorOperationFailed);
        return handled;
    }
    const bool answers = m_frontInFlight && m_unsent.empty() && !m_requests.empty() &&
                         m_requests.front()->ExpectsReply();
    const Result handled = HandleMessage(bytes, size);
    if (handled != kSuccess) {
        SetLastError(kErrorOperationFailed);
        return handled;
    }
    // The reply completes its request, also a refusal that failed the link
    // (the subclass answers 0 once it has set its failure): a refused request
    // is not sent again.
    if (answers && !m_requests.empty())
        PopRequest();
    return kSuccess;
}

Result TCPBase::HandleConnectionMessage(const char* bytes, std::uint32_t size)
{
    if (m_state == kLoggedIn)
        return kErrorInvalidState;
    Json::Value parsed;
    if (webmoor::ParseJson(std::string(bytes, size), parsed) != webmoor::kSuccess)
        return kErrorNotAvailable;
    if (!webmoor::JsonTruth(webmoor::GetJsonMember(parsed, "success")))
        return SetLastError(kErrorOperationFailed);
    const std::string action = webmoor::JsonText(webmoor::GetJsonMember(parsed, "action"));
    if (action == "create connection") {
        m_nonce = webmoor::JsonText(webmoor::GetJsonMember(parsed, "nonce"));
        return kSuccess;
    }
    if (action == "login") {
        SetState(kLoggedIn);
        return HandleMessage(bytes, size);
    }
    return kErrorNotAvailable;
}

Result TCPBase::BuildLoginMessage(Json::Value& message)
{
    message["action"] = "login";
    message["access_token"] = m_loginToken;
    return kSuccess;
}

Result TCPBase::HandleMessage(const char*, std::uint32_t)
{
    return kSuccess;
}

Result TCPBase::SendLogin()
{
    Json::Value message;
    const Result built = BuildLoginMessage(message);
    if (built != kSuccess)
        return built;
    const std::string text = webmoor::WriteJson(message);
    SetState(kLoggingIn);
    return Send(text.data(), static_cast<std::uint32_t>(text.size()), true);
}

Result TCPBase::SendRequest()
{
    LobbyRequestBase* front = m_requests.front();
    if (front->HasTarget() && (front->GetHost() != m_host || front->GetPort() != m_port)) {
        // The following updates connect there, log in and then send it.
        const Result closed = Close(false);
        m_host = front->GetHost();
        m_port = front->GetPort();
        return closed;
    }
    m_frontInFlight = true;
    return Send(front->GetData(), front->GetSize(), front->ExpectsReply());
}

Result TCPBase::Send(const char* bytes, std::uint32_t size, bool expectsReply)
{
    if (!m_socket.IsOpen() || !m_socket.IsConnected() || IsAwaitingReply() || !m_unsent.empty())
        return kErrorInvalidState;
    const int sent = m_socket.SendSome(bytes, size);
    if (sent < 0)
        return kErrorInvalidState;
    if (static_cast<std::uint32_t>(sent) < size) {
        m_unsent.assign(bytes + sent, size - static_cast<std::uint32_t>(sent));
        m_unsentExpectsReply = expectsReply;
        m_writeStart = CalendarClock::Now();
        return kSuccess;
    }
    OnWritten(expectsReply);
    return kSuccess;
}

Result TCPBase::Flush()
{
    const int sent = m_socket.SendSome(m_unsent.data(), static_cast<std::uint32_t>(m_unsent.size()));
    if (sent < 0)
        return kErrorInvalidState;
    m_unsent.erase(0, static_cast<std::size_t>(sent));
    if (m_unsent.empty())
        OnWritten(m_unsentExpectsReply);
    return kSuccess;
}

void TCPBase::OnWritten(bool expectsReply)
{
    m_waitStart = CalendarClock::Now();
    m_awaitingReply = expectsReply;
    if (!expectsReply && m_frontInFlight)
        PopRequest();
}

Result TCPBase::ConnectSocket()
{
    if (m_host.empty() || m_port == 0)
        return kErrorNotAvailable;
    m_nonce.clear();
    // Nothing of an earlier connection carries over to this one.
    m_socket.Close();
    m_framer.Clear();
    m_unsent.clear();
    m_frontInFlight = false;
    // Without the blocking option the descriptor is non-blocking: the connect
    // is polled by the following updates.
    if (!m_socket.OpenTcp(0) || m_port < 1 || m_port > 65535)
        return kErrorNotAvailable;
    m_address = webmoor::SocketAddress();
    if (webmoor::Socket::Resolve(m_host.c_str(), static_cast<std::uint16_t>(m_port), m_address) != 0 ||
        m_address.mAddress == 0)
        return kErrorNotAvailable;
    m_connectStarted = true;
    return kSuccess;
}

void TCPBase::PopRequest()
{
    m_frontInFlight = false;
    if (m_requests.empty())
        return;
    webmoor::ExternalAlloc::Delete(m_requests.front());
    m_requests.pop_front();
}

void TCPBase::ClearRequests()
{
    while (!m_requests.empty())
        PopRequest();
}

} // namespace kolvane
