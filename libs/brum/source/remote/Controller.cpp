/*
 * Links two programs over TCP so that events of the listening side are replayed on the connecting
 * side. Update drives it: it opens or retries the socket, accepts peers and reads messages into
 * each peer's pending buffer, from which HandlePending takes whole messages. Each side sends a
 * random challenge and proves that it knows the shared access token by answering the other's; the
 * answers authorise the link and yield a session key. From then on every message carries a counter
 * and a tag, and events flow from OnEvent through SendEventMessage to HandleEventMessage.
 */
#include "brum/remote/Controller.h"

#include "brum/App.h"
#include "brum/ChallengeResponse.h"
#include "brum/ByteArray.h"
#include "brum/Clock.h"
#include "brum/Console.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/EventSerializer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace brum {
namespace remote {

namespace {

constexpr std::uint8_t kMagic0 = 'R';
constexpr std::uint8_t kMagic1 = 'M';
constexpr std::uint8_t kIdentification = 'I';
constexpr std::uint8_t kChallenge = 'C';
constexpr std::uint8_t kAnswer = 'A';
constexpr std::uint8_t kEvent = 'E';
constexpr std::uint8_t kQuit = 'Q';
// Two magic bytes, the type, and the length of the whole message including this header.
constexpr std::uint32_t kHeaderSize = 4;
// The length travels in one byte, so it cannot exceed 255.
constexpr std::uint32_t kMaxMessageSize = 255;
constexpr std::int64_t kRetryDelay = 250;
// Added on top of the retry delay, so a failed open waits 250 + 2000 = 2250 ms.
constexpr std::int64_t kFailureDelay = 2000;
constexpr const char* kPlatformName = "Unknown";
// A peer that has not authenticated needs a few hundred bytes at most.
constexpr std::uint32_t kMaxBytesBeforeAuthentication = 1024;
constexpr int kBacklog = 8;

// Reads a zero-terminated string; the rest of the data when no zero follows.
std::string ReadString(const std::uint8_t*& cursor, const std::uint8_t* end)
{
    // The cursor ends up past the zero, so repeated calls read consecutive strings. At the end of
    // the data the result is an empty string.
    const std::uint8_t* start = cursor;
    while (cursor < end && *cursor != 0)
        ++cursor;
    std::string text(reinterpret_cast<const char*>(start), static_cast<std::size_t>(cursor - start));
    if (cursor < end)
        ++cursor;
    return text;
}

// The seal follows the payload: first the sequence number, then the tag, which ends the message.
constexpr std::uint32_t kSealSize = Controller::kSequenceSize + Controller::kTagSize;
constexpr const char* kFailedCheck = "Remote message failed its check: link dropped\n";

std::int64_t Now()
{
    return static_cast<std::int64_t>(GetMilliseconds());
}

// HMAC-SHA-256 under the token of a role byte and both challenges, the
// listener's first: the answer of that role, or the session key for
// kSessionRole.
bool ComputeAnswer(const std::string& token, std::uint8_t role, const Controller::Nonce& listenerNonce,
                   const Controller::Nonce& connectorNonce, ChallengeResponse::Digest& answer)
{
    // Both ends must pass the parts in this same order, or their digests would not match.
    return ChallengeResponse::Compute(token.data(), token.size(),
                                      {{&role, 1},
                                       {listenerNonce.data(), listenerNonce.size()},
                                       {connectorNonce.data(), connectorNonce.size()}},
                                      answer);
}

// The tag of a sealed message: roleAndMessage is the sender's role byte
// followed by the message up to its tag.
bool ComputeTag(const std::array<std::uint8_t, Controller::kSessionKeySize>& key, const std::uint8_t* roleAndMessage,
                std::size_t size, ChallengeResponse::Digest& tag)
{
    return ChallengeResponse::Compute(key.data(), key.size(), {{roleAndMessage, size}}, tag);
}

} // namespace

// Address 0 makes this the listening side. The first entry of mPeers always exists: it is the one
// peer of a connecting side and a placeholder without a connection on a listening side. The
// smallest possible mNextAttempt lets the first Update try at once.
Controller::Controller(std::uint32_t address, std::uint16_t port)
    : mOverlay(std::make_unique<FeedbackOverlay>()),
      mPeer(address, port),
      mListen(address == 0),
      mNextAttempt(std::numeric_limits<std::int64_t>::min())
{
    Socket::InitNetwork();
    mSocket.GetHostName(mHostName);
    mPeers.emplace_back();
    StartPeer(mPeers.front());
    if (App* app = App::GetInstance())
        mEventManager = app->GetEventManager();
    if (mEventManager)
        mEventManager->AddEventReceiver(this, kPriority);
}

Controller::~Controller()
{
    // Unregistering comes first, so that no event reaches this object while it is being taken
    // down.
    if (mEventManager)
        mEventManager->RemoveEventReceiver(this);
    for (Peer& peer : mPeers) {
        // SendQuit may close a peer, but closing only marks it and does not erase it, so this
        // loop's iterators stay valid.
        if (mListen ? peer.connection >= 0 : IsConnected())
            SendQuit(peer);
    }
    Socket::ShutdownNetwork();
}

bool Controller::SetAccessToken(const char* token)
{
    // Null counts as an empty token, and with an empty token no peer can be authorised. A token
    // that is too long is refused and the old one stays.
    const std::size_t length = token ? std::strlen(token) : 0;
    if (length > kMaxTokenLength)
        return false;
    mAccessToken.assign(token ? token : "", length);
    return true;
}

bool Controller::IsPeerAuthorised() const
{
    for (const Peer& peer : mPeers)
        if (peer.authorised)
            return true;
    return false;
}

Controller::Peer* Controller::AuthorisedPeer()
{
    // At most one peer can match: a listener closes the others when it authorises one and accepts
    // no more while it is linked.
    for (Peer& peer : mPeers)
        if (peer.authorised)
            return &peer;
    return nullptr;
}

bool Controller::StartPeer(Peer& peer)
{
    const int connection = peer.connection;
    // Everything but the connection number starts afresh, so nonces, counters and authorisation
    // from an earlier link do not carry over. The time stored below starts the authentication
    // timeout.
    peer = Peer();
    peer.connection = connection;
    peer.since = Now();
    if (!ChallengeResponse::MakeNonce(peer.localNonce.data(), peer.localNonce.size())) {
        Print("No random challenge for the remote peer\n");
        return false;
    }
    return true;
}

void Controller::Update()
{
    // Nobody rendered the overlay since the last update: drop what waits.
    if (mUpdated)
        mOverlay->Render(nullptr);
    // A listener with a healthy socket takes in peers and reads. An error or a closed socket sends
    // either side to TryConnect, which cleans up and starts again.
    if (mListen) {
        if (mSocket.IsOpen() && mSocket.GetLastError() == Socket::ERROR_NONE) {
            AcceptPeers();
            ReceiveMessages();
        } else {
            TryConnect();
        }
    } else if (IsConnected()) {
        ReceiveMessages();
    } else {
        TryConnect();
    }
    ReportIdentifications();
    mUpdated = true;
}

void Controller::Render(FeedbackOverlay::Renderer* renderer)
{
    mOverlay->Render(renderer);
    mUpdated = false;
}

bool Controller::OnEvent(const CoreEvent& event)
{
    const bool external = (event.flags & EVENT_FLAG_EXTERNAL) != 0;
    // Events that arrived over the link carry the external flag and are not sent out again.
    if (mListen && !external) {
        if (Peer* peer = AuthorisedPeer())
            SendEventMessage(*peer, event);
    }
    if (mListen || external)
        mOverlay->ShowEvent(event);
    return false;
}

int Controller::Send(const void* data, std::uint32_t size)
{
    // Sends raw bytes without header or seal. With no authorised peer it falls back to the first
    // entry, which on a listener has no connection, so the result is 0.
    Peer* peer = AuthorisedPeer();
    return SendTo(peer ? *peer : mPeers.front(), data, size);
}

int Controller::SendTo(Peer& peer, const void* data, std::uint32_t size)
{
    // A listener's peer without a connection has nowhere to be written to.
    if (mListen && peer.connection < 0)
        return 0;
    const int sent = mSocket.Send(data, size, peer.connection);
    if (mListen && mSocket.GetLastError() != Socket::ERROR_NONE) {
        // That connection is gone; the listening socket goes on.
        mSocket.ClearError();
        // A send can therefore close its peer; code that goes on using the peer afterwards has to
        // check for that, as HandlePending does.
        ClosePeer(peer);
    }
    return sent;
}

// On a listener this ends one connection and marks the peer, which DropClosedPeers removes later.
// On the connecting side the connection is the socket itself, so that is closed and the closed
// flag stays unset.
void Controller::ClosePeer(Peer& peer)
{
    const bool wasAuthorised = peer.authorised;
    peer.authorised = false;
    peer.pending.clear();
    if (peer.connection >= 0) {
        mSocket.CloseConnection(peer.connection);
        peer.closed = true;
        if (wasAuthorised)
            Print("Disconnected from remote receiver\n");
    } else if (!mListen) {
        mSocket.Close();
    }
}

void Controller::DropClosedPeers()
{
    // Runs backwards so that erasing does not shift entries still to be visited, and stops before
    // index 0, the placeholder: with three entries it visits 2, then 1.
    for (std::size_t i = mPeers.size(); i-- > 1;) {
        if (mPeers[i].closed)
            mPeers.erase(mPeers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Controller::TryConnect()
{
    // After a socket error everything is reset before a new attempt: the socket is closed, the
    // error cleared and all peers but the first entry dropped.
    if (mSocket.GetLastError() > 0) {
        Print(mListen ? "Disconnected from remote receiver\n" : "Disconnected from remote controller\n");
        mSocket.Close();
        mSocket.ClearError();
        mPeers.resize(1);
        StartPeer(mPeers.front());
    }

    const std::int64_t now = Now();
    if (now < mNextAttempt)
        return;
    mNextAttempt = now + kRetryDelay;

    const std::uint32_t options = Socket::OPTION_REUSE_ADDRESS | Socket::OPTION_NO_DELAY;
    if (!mListen) {
        // An open socket is kept between attempts, so the connection is tried again on it every
        // 250 ms until it succeeds.
        if (!mSocket.IsOpen()) {
            if (!mSocket.OpenTcp(options)) {
                Print("Unable to connect to remote controller\n");
                mOverlay->AddStatus(FeedbackOverlay::COLOUR_RED, false);
                mNextAttempt += kFailureDelay;
                return;
            }
            mOverlay->AddStatus(FeedbackOverlay::COLOUR_BLUE, false);
        }
        if (!mSocket.Connect(mPeer)) {
            mOverlay->AddStatus(FeedbackOverlay::COLOUR_BLUE, true);
            return;
        }
        Peer& peer = mPeers.front();
        // A fresh nonce belongs to each connection, and the timeout must count from now, not from
        // when this object was created.
        if (!StartPeer(peer)) {
            mSocket.Close();
            return;
        }
        SendIdentification(peer);
        SendChallenge(peer);
        Print("Connected to remote controller\n");
        mOverlay->AddStatus(FeedbackOverlay::COLOUR_GREEN, false);
        return;
    }

    if (!mSocket.IsOpen()) {
        if (mSocket.OpenTcp(options)) {
            // A failed Bind or Listen closes the socket, so the check below reports it in the same
            // way as a failed open.
            if (!mSocket.Bind(SocketAddress(mBindAddress, mPeer.mPort)) || !mSocket.Listen(kBacklog))
                mSocket.Close();
        }
        if (!mSocket.IsOpen()) {
            Print("Unable to connect to remote receiver\n");
            mOverlay->AddStatus(FeedbackOverlay::COLOUR_RED, false);
            mNextAttempt += kFailureDelay;
            return;
        }
        Print("Remote controller is listening on port %d\n", static_cast<int>(mPeer.mPort));
        mOverlay->AddStatus(FeedbackOverlay::COLOUR_BLUE, false);
    }
    AcceptPeers();
}

void Controller::AcceptPeers()
{
    // While a peer is linked, others wait in the backlog; until then every
    // waiting connection is taken in, so one silent peer cannot keep out the
    // others.
    bool accepted = false;
    while (AuthorisedPeer() == nullptr) {
        const int connection = mSocket.Accept(nullptr);
        if (connection < 0)
            break;
        Peer peer;
        peer.connection = connection;
        if (!StartPeer(peer)) {
            mSocket.CloseConnection(connection);
            continue;
        }
        // Adding a peer can move the whole vector, so references to peers taken before this line
        // are no longer valid; the new one is fetched again with back().
        mPeers.push_back(peer);
        SendChallenge(mPeers.back());
        accepted = true;
        Print("Connected to remote receiver\n");
        mOverlay->AddStatus(FeedbackOverlay::COLOUR_GREEN, false);
    }
    if (!accepted && mSocket.GetConnectionCount() == 0)
        mOverlay->AddStatus(FeedbackOverlay::COLOUR_BLUE, true);
}

void Controller::ReceiveMessages()
{
    // The connecting side has its single peer in the first entry. A listener starts at index 1,
    // because its first entry has no connection.
    if (!mListen) {
        ServePeer(mPeers.front());
        return;
    }
    for (std::size_t i = 1; i < mPeers.size(); ++i)
        ServePeer(mPeers[i]);
    // Closed peers are removed only after the loop, since erasing during it would shift the
    // indices and leave references to erased entries.
    DropClosedPeers();
}

void Controller::ServePeer(Peer& peer)
{
    const std::int64_t now = Now();
    if (!peer.authorised && now - peer.since > kAuthenticationTimeoutMs) {
        Print("Remote peer did not authenticate in time\n");
        ClosePeer(peer);
        return;
    }
    // A flood waits for later updates instead of stalling this one.
    const std::uint32_t byteBudget = peer.authorised ? kMaxBytesPerUpdate : kMaxBytesBeforeAuthentication;
    std::uint32_t messageBudget = kMaxMessagesPerUpdate;
    // Messages left over when an earlier update ran out of budget go first, even if nothing new
    // arrives.
    HandlePending(peer, messageBudget);
    std::uint32_t received = 0;
    std::uint8_t buffer[4096];
    // On the connecting side a quit closes the socket; the next receive then
    // records the error that the next update reports.
    while (!peer.closed && messageBudget > 0 && received < byteBudget && peer.pending.size() < byteBudget) {
        // Never asks for more than the remaining budget: with 1024 allowed and 100 received, the
        // next read wants at most 924 bytes.
        const std::uint32_t want = std::min<std::uint32_t>(sizeof(buffer), byteBudget - received);
        const int count = mSocket.Receive(buffer, want, peer.connection);
        if (mListen && mSocket.GetLastError() != Socket::ERROR_NONE) {
            // This connection ended; the listening socket goes on.
            mSocket.ClearError();
            ClosePeer(peer);
            return;
        }
        if (count < 1)
            break;
        received += static_cast<std::uint32_t>(count);
        peer.pending.insert(peer.pending.end(), buffer, buffer + count);
        HandlePending(peer, messageBudget);
    }
}

void Controller::ReceiveData(const std::uint8_t* data, std::uint32_t size)
{
    // Feeds bytes to the first peer as if the socket had delivered them, without a limit on
    // messages.
    Peer& peer = mPeers.front();
    peer.pending.insert(peer.pending.end(), data, data + size);
    std::uint32_t unlimited = std::numeric_limits<std::uint32_t>::max();
    HandlePending(peer, unlimited);
}

// Takes whole messages off the front of the pending bytes until the budget or the data runs out.
// An incomplete message stays in the buffer. Handlers may close the peer, which empties the buffer
// that message and payload point into.
void Controller::HandlePending(Peer& peer, std::uint32_t& messageBudget)
{
    std::size_t offset = 0;
    while (messageBudget > 0 && peer.pending.size() - offset >= kHeaderSize) {
        const std::uint8_t* message = peer.pending.data() + offset;
        const std::size_t left = peer.pending.size() - offset;
        // A stream that lost its framing cannot be read on: the peer goes, so
        // that junk costs one line rather than one per update.
        if (message[0] != kMagic0 || message[1] != kMagic1) {
            DropForFault(peer, "Not a remote message\n");
            return;
        }
        const std::uint32_t length = message[3];
        // The length counts the header, so a quit without a seal is exactly 4 bytes, and anything
        // less would keep the loop from moving forward properly.
        if (length < kHeaderSize) {
            DropForFault(peer, "Bad message size\n");
            return;
        }
        if (length > left)
            break; // the rest arrives with a later receive

        --messageBudget;
        // OpenSealed shortens contentLength by the seal for the handlers, while length keeps the
        // full size, by which offset advances.
        std::uint32_t contentLength = length;
        // Once the peer is authorised every message must be sealed. The answer that authorises it
        // is still read unsealed, because this check runs before HandleAnswer.
        if (peer.authorised && !OpenSealed(peer, message, contentLength)) {
            DropForFault(peer, kFailedCheck);
            return;
        }
        const std::uint8_t* payload = message + kHeaderSize;
        const std::uint32_t payloadSize = contentLength - kHeaderSize;
        switch (message[2]) {
        case kIdentification:
            HandleIdentification(peer, payload, payloadSize);
            break;
        case kChallenge:
            HandleChallenge(peer, payload, payloadSize);
            break;
        case kAnswer:
            HandleAnswer(peer, payload, payloadSize);
            break;
        case kQuit:
            ClosePeer(peer);
            peer.pending.clear();
            return;
        case kEvent:
            HandleEventMessage(peer, payload, payloadSize);
            break;
        default:
            // A linked peer may speak a later version; any other is dropped.
            if (peer.authorised)
                Print("Unknown message type\n");
            else
                DropForFault(peer, "Unknown message type\n");
            break;
        }
        // After a close the offset no longer fits the emptied buffer. The connecting side does not
        // set closed, so there the empty buffer is the sign.
        if (peer.closed || peer.pending.empty())
            return;
        offset += length;
    }
    // All handled messages are removed at once, and a partial one moves to the front.
    peer.pending.erase(peer.pending.begin(), peer.pending.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool Controller::OpenSealed(Peer& peer, const std::uint8_t* message, std::uint32_t& length)
{
    // Checked first, because the sequence number and tag are found by counting back from the end.
    if (length < kHeaderSize + kSealSize)
        return false;
    const std::uint8_t* sequenceBytes = message + length - kSealSize;
    // The number is sent with its highest byte first: 0, 0, 1, 2 reads as 256 + 2 = 258.
    const std::uint32_t sequence = (std::uint32_t{sequenceBytes[0]} << 24) | (std::uint32_t{sequenceBytes[1]} << 16) |
                                   (std::uint32_t{sequenceBytes[2]} << 8) | std::uint32_t{sequenceBytes[3]};
    // The counter never wraps: an old message could pass for a new one then.
    if (sequence != peer.receiveSequence || sequence == std::numeric_limits<std::uint32_t>::max())
        return false;
    std::uint8_t signedPart[1 + kMaxMessageSize];
    // This is the sender's role, the opposite of our own. It is not sent but put in front on both
    // sides before the tag is computed.
    signedPart[0] = mListen ? kConnectorRole : kListenerRole;
    // The tag covers the role, header, payload and sequence number, that is everything before the
    // tag itself.
    std::memcpy(signedPart + 1, message, length - kTagSize);
    ChallengeResponse::Digest expected;
    if (!ComputeTag(peer.sessionKey, signedPart, 1 + length - kTagSize, expected) ||
        !ChallengeResponse::Matches(expected.data(), message + length - kTagSize, kTagSize))
        return false;
    // Counts only messages whose tag matched, in step with the sender's counter.
    ++peer.receiveSequence;
    length -= kSealSize;
    return true;
}

void Controller::DropForFault(Peer& peer, const char* line)
{
    Print("%s", line);
    ClosePeer(peer);
    peer.pending.clear();
}

void Controller::HandleIdentification(const Peer& peer, const std::uint8_t* payload, std::uint32_t size)
{
    const std::uint8_t* cursor = payload;
    const std::uint8_t* end = payload + size;
    // The peer's own words: shown as they are, never as console markup.
    const std::string host = EscapeMarkup(ReadString(cursor, end), kMaxPeerTextLength);
    const std::string platform = EscapeMarkup(ReadString(cursor, end), kMaxPeerTextLength);
    // Identification is only printed and has no influence on whether the peer is authorised.
    if (peer.authorised) {
        Print("Receive identification from:\n");
        Print(" - Hostname: %s\n", host.c_str());
        Print(" - Platform: %s\n", platform.c_str());
        return;
    }
    // Anyone can connect and say who they are: under a flood of such peers
    // the first gets one line and the rest a count each second, so that the
    // console keeps what came before.
    if (mUnauthenticatedIdentifications > 0 || Now() < mIdentificationReportAt) {
        ++mUnauthenticatedIdentifications;
        return;
    }
    Print("Receive identification from %s (%s), not yet authenticated\n", host.c_str(), platform.c_str());
    mIdentificationReportAt = Now() + kIdentificationReportPeriodMs;
}

void Controller::ReportIdentifications()
{
    // If one peer was printed and five more came within the period, one line for 5 follows once
    // the period is over.
    if (mUnauthenticatedIdentifications == 0 || Now() < mIdentificationReportAt)
        return;
    Print("Receive identification from %u more peers, not yet authenticated\n", mUnauthenticatedIdentifications);
    mUnauthenticatedIdentifications = 0;
    mIdentificationReportAt = Now() + kIdentificationReportPeriodMs;
}

void Controller::HandleChallenge(Peer& peer, const std::uint8_t* payload, std::uint32_t size)
{
    // One challenge per connection: a second one could ask for answers at will.
    if (size != kNonceSize || peer.hasPeerNonce) {
        Print("Remote peer is not authorised: no events are exchanged\n");
        ClosePeer(peer);
        return;
    }
    std::memcpy(peer.peerNonce.data(), payload, kNonceSize);
    peer.hasPeerNonce = true;
    SendAnswer(peer);
}

void Controller::HandleAnswer(Peer& peer, const std::uint8_t* payload, std::uint32_t size)
{
    ChallengeResponse::Digest expected;
    // The answer is checked against the peer's role, the opposite of the one that SendAnswer uses
    // for our own.
    const std::uint8_t peerRole = mListen ? kConnectorRole : kListenerRole;
    const Nonce& listenerNonce = mListen ? peer.localNonce : peer.peerNonce;
    const Nonce& connectorNonce = mListen ? peer.peerNonce : peer.localNonce;
    // The order matters: the size is known to be right before Matches reads the payload, and the
    // peer's nonce must have arrived before it goes into the digest.
    const bool valid = !mAccessToken.empty() && peer.hasPeerNonce && !peer.authorised && size == kAnswerSize &&
                       ComputeAnswer(mAccessToken, peerRole, listenerNonce, connectorNonce, expected) &&
                       ChallengeResponse::Matches(expected.data(), payload, kAnswerSize);
    ChallengeResponse::Digest sessionKey;
    // The session key is computed by both ends from the token and the two nonces, so it is never
    // sent.
    if (!valid || !ComputeAnswer(mAccessToken, kSessionRole, listenerNonce, connectorNonce, sessionKey)) {
        Print("Remote peer is not authorised: no events are exchanged\n");
        ClosePeer(peer);
        return;
    }
    std::memcpy(peer.sessionKey.data(), sessionKey.data(), kSessionKeySize);
    // Both counters start at zero with the new key, matching the other end.
    peer.sendSequence = 0;
    peer.receiveSequence = 0;
    peer.authorised = true;
    if (mListen) {
        // One linked peer at a time: the others are let go.
        for (Peer& other : mPeers)
            if (&other != &peer && other.connection >= 0 && !other.closed)
                ClosePeer(other);
        // This is the first sealed message to the peer. Our own answer went out earlier, while
        // handling the peer's challenge, so the peer can authorise us before it has to check a
        // seal.
        SendIdentification(peer);
    }
}

void Controller::HandleEventMessage(Peer& peer, const std::uint8_t* payload, std::uint32_t size)
{
    if (size < 2) {
        if (peer.authorised)
            Print("Too small message size\n");
        else
            DropForFault(peer, "Too small message size\n");
        return;
    }
    // Only the receiving side injects events, and only from an authorised peer.
    if (mListen || !peer.authorised || !mEventManager)
        return;
    // The type comes low byte first: 0x34, 0x12 is 0x1234. It is only peeked at here; the
    // serializer's reader starts at the same two bytes.
    const std::int32_t type = payload[0] | (payload[1] << 8);
    EventSerializer* serializer = mEventManager->GetSerializer(type);
    if (!serializer)
        return;
    // The reader ends with this message, so a decoder cannot run into the next.
    ByteArrayReader<> reader(payload, payload + size);
    EventSlot slot;
    CoreEvent* event = serializer->Deserialize(slot, reader);
    if (!event)
        return;
    // The flag has to be set before the event is sent on, since OnEvent uses it to show the event
    // and not to pass it back.
    event->flags |= EVENT_FLAG_EXTERNAL;
    mEventManager->SendEvent(*event);
}

void Controller::SendEventMessage(Peer& peer, const CoreEvent& event)
{
    if (!mEventManager)
        return;
    // Event types without a serializer stay local, and so does an event too large for one message,
    // which SendMessage drops.
    EventSerializer* serializer = mEventManager->GetSerializer(event.type);
    if (!serializer)
        return;
    ByteArrayWriter<> writer;
    if (!serializer->Serialize(writer, event))
        return;
    SendMessage(peer, kEvent, static_cast<const std::uint8_t*>(writer.GetData()), writer.GetSize());
}

void Controller::SendIdentification(Peer& peer)
{
    std::vector<std::uint8_t> payload;
    const auto append = [&payload](const std::string& text) {
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0);
    };
    // A host name is at most 64 bytes here, so the message stays within 255.
    append(mHostName.substr(0, kMaxPeerTextLength));
    append(kPlatformName);
    SendMessage(peer, kIdentification, payload.data(), static_cast<std::uint32_t>(payload.size()));
}

void Controller::SendChallenge(Peer& peer)
{
    SendMessage(peer, kChallenge, peer.localNonce.data(), kNonceSize);
}

void Controller::SendAnswer(Peer& peer)
{
    // Without a token there is nothing to prove; the peer will not link.
    if (mAccessToken.empty() || peer.answered)
        return;
    const std::uint8_t role = mListen ? kListenerRole : kConnectorRole;
    const Nonce& listenerNonce = mListen ? peer.localNonce : peer.peerNonce;
    const Nonce& connectorNonce = mListen ? peer.peerNonce : peer.localNonce;
    ChallengeResponse::Digest answer;
    if (!ComputeAnswer(mAccessToken, role, listenerNonce, connectorNonce, answer))
        return;
    peer.answered = true;
    SendMessage(peer, kAnswer, answer.data(), kAnswerSize);
}

void Controller::SendQuit(Peer& peer)
{
    SendMessage(peer, kQuit, nullptr, 0);
}

void Controller::SendMessage(Peer& peer, std::uint8_t type, const std::uint8_t* payload, std::uint32_t size)
{
    // Messages before authorisation go out without a seal, as there is no session key yet.
    const std::uint32_t seal = peer.authorised ? kSealSize : 0;
    const std::uint32_t length = kHeaderSize + size + seal;
    if (length > kMaxMessageSize)
        return; // the length byte cannot describe it
    // The highest number is never used, which matches OpenSealed refusing it.
    if (peer.authorised && peer.sendSequence == std::numeric_limits<std::uint32_t>::max()) {
        // The counter never wraps; a link this old starts over.
        ClosePeer(peer);
        return;
    }
    // The sender's role byte, then the message: what the tag covers.
    std::uint8_t buffer[1 + kMaxMessageSize];
    buffer[0] = mListen ? kListenerRole : kConnectorRole;
    std::uint8_t* message = buffer + 1;
    message[0] = kMagic0;
    message[1] = kMagic1;
    message[2] = type;
    // The length already includes the seal and is written before the tag is computed, so the tag
    // covers it as well.
    message[3] = static_cast<std::uint8_t>(length);
    if (size > 0)
        std::memcpy(message + kHeaderSize, payload, size);
    if (peer.authorised) {
        std::uint8_t* sequence = message + kHeaderSize + size;
        const std::uint32_t number = peer.sendSequence++;
        sequence[0] = static_cast<std::uint8_t>(number >> 24);
        sequence[1] = static_cast<std::uint8_t>(number >> 16);
        sequence[2] = static_cast<std::uint8_t>(number >> 8);
        sequence[3] = static_cast<std::uint8_t>(number);
        ChallengeResponse::Digest tag;
        // Covers the role byte and the message up to the tag, the same bytes that OpenSealed
        // rebuilds.
        if (!ComputeTag(peer.sessionKey, buffer, 1 + length - kTagSize, tag))
            return;
        std::memcpy(message + length - kTagSize, tag.data(), kTagSize);
    }
    // Sends from message, not buffer, so the role byte in front stays behind.
    SendTo(peer, message, length);
}

} // namespace remote
} // namespace brum
