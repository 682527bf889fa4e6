#include "brum/remote/Controller.h"

#include "brum/App.h"
#include "brum/ByteArray.h"
#include "brum/Clock.h"
#include "brum/Console.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/EventSerializer.h"

#include <cstring>
#include <limits>

namespace brum {
namespace remote {

namespace {

constexpr std::uint8_t kMagic0 = 'R';
constexpr std::uint8_t kMagic1 = 'M';
constexpr std::uint8_t kIdentification = 'I';
constexpr std::uint8_t kEvent = 'E';
constexpr std::uint8_t kQuit = 'Q';
constexpr std::uint32_t kHeaderSize = 4;
constexpr std::uint32_t kMaxMessageSize = 255;
constexpr std::int64_t kRetryDelay = 250;
constexpr std::int64_t kFailureDelay = 2000;
constexpr const char* kPlatformName = "Unknown";

// Compares without stopping at the first difference, so the time taken does
// not tell how much of a guessed token was right.
bool SameToken(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Reads a zero-terminated string; the rest of the data when no zero follows.
std::string ReadString(const std::uint8_t*& cursor, const std::uint8_t* end)
{
    const std::uint8_t* start = cursor;
    while (cursor < end && *cursor != 0)
        ++cursor;
    std::string text(reinterpret_cast<const char*>(start), static_cast<std::size_t>(cursor - start));
    if (cursor < end)
        ++cursor;
    return text;
}

} // namespace

Controller::Controller(std::uint32_t address, std::uint16_t port)
    : mOverlay(std::make_unique<FeedbackOverlay>()),
      mPeer(address, port),
      mListen(address == 0),
      mNextAttempt(std::numeric_limits<std::int64_t>::min())
{
    Socket::InitNetwork();
    mSocket.GetHostName(mHostName);
    if (App* app = App::GetInstance())
        mEventManager = app->GetEventManager();
    if (mEventManager)
        mEventManager->AddEventReceiver(this, kPriority);
}

Controller::~Controller()
{
    if (mEventManager)
        mEventManager->RemoveEventReceiver(this);
    if (IsConnected())
        SendQuit();
    Socket::ShutdownNetwork();
}

bool Controller::SetAccessToken(const char* token)
{
    const std::size_t length = token ? std::strlen(token) : 0;
    if (length > kMaxTokenLength)
        return false;
    mAccessToken.assign(token ? token : "", length);
    return true;
}

void Controller::Update()
{
    // Nobody rendered the overlay since the last update: drop what waits.
    if (mUpdated)
        mOverlay->Render(nullptr);
    if (IsConnected())
        ReceiveMessages();
    else
        TryConnect();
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
    if (mListen && !external && IsConnected() && mPeerAuthorised)
        SendEventMessage(event);
    if (mListen || external)
        mOverlay->ShowEvent(event);
    return false;
}

int Controller::Send(const void* data, std::uint32_t size)
{
    // Slot 0 is the accepted connection on the listening side; on the
    // connecting side the slot is free and the main socket is used.
    return mSocket.Send(data, size, 0);
}

void Controller::ResetConnectionState()
{
    mPending.clear();
    mPeerAuthorised = false;
}

void Controller::TryConnect()
{
    if (mSocket.GetLastError() > 0) {
        Print(mListen ? "Disconnected from remote receiver\n" : "Disconnected from remote controller\n");
        mSocket.Close();
        mSocket.ClearError();
        ResetConnectionState();
    }

    const std::int64_t now = static_cast<std::int64_t>(GetMilliseconds());
    if (now < mNextAttempt)
        return;
    mNextAttempt = now + kRetryDelay;

    const std::uint32_t options = Socket::OPTION_REUSE_ADDRESS | Socket::OPTION_NO_DELAY;
    if (!mListen) {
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
        ResetConnectionState();
        SendIdentification();
        Print("Connected to remote controller\n");
        mOverlay->AddStatus(FeedbackOverlay::COLOUR_GREEN, false);
        return;
    }

    if (!mSocket.IsOpen()) {
        if (mSocket.OpenTcp(options)) {
            if (!mSocket.Bind(SocketAddress(mBindAddress, mPeer.mPort)) || !mSocket.Listen(1))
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
    if (mSocket.Accept(nullptr) < 0) {
        mOverlay->AddStatus(FeedbackOverlay::COLOUR_BLUE, true);
        return;
    }
    // The listener identifies itself only to a peer that proved it knows the
    // token, so the token is never handed to whoever connects.
    ResetConnectionState();
    Print("Connected to remote receiver\n");
    mOverlay->AddStatus(FeedbackOverlay::COLOUR_GREEN, false);
}

void Controller::ReceiveMessages()
{
    std::uint8_t buffer[4096];
    // Ends when a receive yields nothing; after a quit message closed the
    // socket that receive records the error the next update reports.
    for (;;) {
        const int received = mSocket.Receive(buffer, sizeof(buffer), 0);
        if (received < 1)
            break;
        ReceiveData(buffer, static_cast<std::uint32_t>(received));
    }
}

void Controller::ReceiveData(const std::uint8_t* data, std::uint32_t size)
{
    mPending.insert(mPending.end(), data, data + size);

    std::size_t offset = 0;
    while (mPending.size() - offset >= kHeaderSize) {
        const std::uint8_t* message = mPending.data() + offset;
        const std::size_t left = mPending.size() - offset;
        if (message[0] != kMagic0 || message[1] != kMagic1) {
            Print("Not a remote message\n");
            mPending.clear();
            return;
        }
        const std::uint32_t length = message[3];
        if (length < kHeaderSize) {
            // Cannot be moved past: the stream has lost its framing.
            Print("Bad message size\n");
            mPending.clear();
            return;
        }
        if (length > left)
            break; // the rest arrives with a later receive

        const std::uint8_t* payload = message + kHeaderSize;
        const std::uint32_t payloadSize = length - kHeaderSize;
        switch (message[2]) {
        case kIdentification:
            HandleIdentification(payload, payloadSize);
            break;
        case kQuit:
            mSocket.Close();
            mPending.clear();
            return;
        case kEvent:
            HandleEventMessage(payload, payloadSize);
            break;
        default:
            Print("Unknown message type\n");
            break;
        }
        offset += length;
    }
    mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(offset));
}

void Controller::HandleIdentification(const std::uint8_t* payload, std::uint32_t size)
{
    const std::uint8_t* cursor = payload;
    const std::uint8_t* end = payload + size;
    const std::string host = ReadString(cursor, end);
    const std::string platform = ReadString(cursor, end);
    const std::string token = ReadString(cursor, end);
    Print("Receive identification from:\n");
    Print(" - Hostname: %s\n", host.c_str());
    Print(" - Platform: %s\n", platform.c_str());
    const bool wasAuthorised = mPeerAuthorised;
    mPeerAuthorised = !mAccessToken.empty() && SameToken(token, mAccessToken);
    if (!mPeerAuthorised)
        Print("Remote peer is not authorised: no events are exchanged\n");
    else if (mListen && !wasAuthorised)
        SendIdentification();
}

void Controller::HandleEventMessage(const std::uint8_t* payload, std::uint32_t size)
{
    if (size < 2) {
        Print("Too small message size\n");
        return;
    }
    // Only the receiving side injects events, and only from an authorised peer.
    if (mListen || !mPeerAuthorised || !mEventManager)
        return;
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
    event->flags |= EVENT_FLAG_EXTERNAL;
    mEventManager->SendEvent(*event);
}

void Controller::SendEventMessage(const CoreEvent& event)
{
    if (!mEventManager)
        return;
    EventSerializer* serializer = mEventManager->GetSerializer(event.type);
    if (!serializer)
        return;
    ByteArrayWriter<> writer;
    const std::uint8_t header[kHeaderSize] = {kMagic0, kMagic1, kEvent, kHeaderSize};
    writer.Write(header, kHeaderSize);
    if (!serializer->Serialize(writer, event))
        return;
    const std::uint32_t size = writer.GetSize();
    if (size > kMaxMessageSize)
        return; // the length byte cannot describe it
    std::uint8_t* bytes = static_cast<std::uint8_t*>(writer.GetData());
    bytes[3] = static_cast<std::uint8_t>(size);
    Send(bytes, size);
}

void Controller::SendIdentification()
{
    std::vector<std::uint8_t> message = {kMagic0, kMagic1, kIdentification, kHeaderSize};
    const auto append = [&message](const std::string& text) {
        message.insert(message.end(), text.begin(), text.end());
        message.push_back(0);
    };
    // A host name is at most 64 bytes here, so the message stays within 255.
    append(mHostName.substr(0, 64));
    append(kPlatformName);
    append(mAccessToken);
    message[3] = static_cast<std::uint8_t>(message.size());
    Send(message.data(), static_cast<std::uint32_t>(message.size()));
}

void Controller::SendQuit()
{
    const std::uint8_t quit[kHeaderSize] = {kMagic0, kMagic1, kQuit, kHeaderSize};
    Send(quit, kHeaderSize);
}

} // namespace remote
} // namespace brum
