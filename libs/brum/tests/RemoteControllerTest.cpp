#include "brum/remote/Controller.h"

#include "TestApp.h"
#include "brum/Console.h"
#include "brum/CoreEvent.h"
#include "brum/Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using brum::Socket;
using brum::SocketAddress;
using brum::remote::Controller;
using brum::remote::FeedbackOverlay;

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr const char* kToken = "shared secret";

// A loopback port that nobody listens on right now.
std::uint16_t FreePort()
{
    Socket probe;
    probe.OpenTcp(Socket::OPTION_REUSE_ADDRESS);
    probe.Bind(SocketAddress(kLoopback, 0));
    SocketAddress local;
    probe.GetLocalAddress(&local);
    return local.mPort;
}

// Repeats step until done answers true, for at most three seconds.
bool Until(const std::function<bool()>& done, const std::function<void()>& step)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string Message(char type, const std::string& payload)
{
    std::string message = {'R', 'M', type, static_cast<char>(4 + payload.size())};
    return message + payload;
}

std::string Identification(const std::string& token)
{
    return Message('I', std::string("peer\0Tester\0", 12) + token + std::string(1, '\0'));
}

// The byte form of a key press: kind 204, flags, keyboard 0, character, key
// code, modifiers.
std::string KeyBytes(std::uint16_t flags, std::uint8_t code)
{
    const char bytes[] = {'\xCC', 0, static_cast<char>(flags), 0, 0, 0, 0, 0, static_cast<char>(code), 0,
                          static_cast<char>(code), 0, 0, 0, 0, 0, 0, 0};
    return std::string(bytes, sizeof(bytes));
}

brum::KeyEvent Key(std::uint32_t code, std::uint16_t flags = 0)
{
    brum::KeyEvent event;
    event.type = brum::IET_KEY_PRESSED;
    event.flags = flags;
    event.keyCode = code;
    event.character = code;
    return event;
}

class RemoteControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        framework.app.SetWindowSize(640, 480);
        brum::SetOutputDebugString(true);
        testing::internal::CaptureStdout();
        port = FreePort();
        ASSERT_NE(port, 0);
    }

    void TearDown() override
    {
        Console();
        brum::SetOutputDebugString(false);
    }

    // Everything printed since the last call.
    std::string Console()
    {
        if (!capturing)
            return std::string();
        std::string text = testing::internal::GetCapturedStdout();
        capturing = false;
        if (brum::SetOutputDebugString(true)) {
            testing::internal::CaptureStdout();
            capturing = true;
        }
        return text;
    }

    void Feed(Controller& controller, const std::string& bytes)
    {
        controller.ReceiveData(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               static_cast<std::uint32_t>(bytes.size()));
    }

    std::vector<brum::KeyEvent> Keys() const
    {
        std::vector<brum::KeyEvent> keys;
        for (const brum::EventSlot& record : framework.app.log.records) {
            if (record.Get().type == brum::IET_KEY_PRESSED)
                keys.push_back(static_cast<const brum::KeyEvent&>(record.Get()));
        }
        return keys;
    }

    bool Link(Controller& listener, Controller& receiver)
    {
        return Until([&] { return listener.IsPeerAuthorised() && receiver.IsPeerAuthorised(); },
                     [&] {
                         listener.Update();
                         receiver.Update();
                     });
    }

    brumtest::Framework framework;
    std::uint16_t port = 0;
    bool capturing = true;
};

TEST_F(RemoteControllerTest, TwoInstancesLinkAndMirrorEvents)
{
    auto listener = std::make_unique<Controller>(0, port);
    auto receiver = std::make_unique<Controller>(kLoopback, port);
    EXPECT_TRUE(listener->IsListening());
    EXPECT_FALSE(receiver->IsListening());
    listener->SetAccessToken(kToken);
    receiver->SetAccessToken(kToken);

    listener->Update();
    EXPECT_EQ(Console(), "Remote controller is listening on port " + std::to_string(port) + "\n")
        << "the first attempt happens in the first update";

    ASSERT_TRUE(Link(*listener, *receiver));
    std::string host;
    Socket().GetHostName(host);
    const std::string identification =
        "Receive identification from:\n - Hostname: " + host + "\n - Platform: Unknown\n";
    const std::string console = Console();
    EXPECT_NE(console.find("Connected to remote receiver\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Connected to remote controller\n"), std::string::npos) << console;
    EXPECT_NE(console.find(identification), std::string::npos) << console;
    EXPECT_NE(console.find(identification, console.find(identification) + 1), std::string::npos) << console;

    // A posted key on the controlling side arrives on the receiving side with
    // the external flag added.
    brum::KeyEvent key = Key(21, brum::EVENT_FLAG_POSTED);
    framework.events.SendEvent(key);
    ASSERT_TRUE(Until([&] { return Keys().size() == 2; }, [&] { receiver->Update(); }));
    const brum::KeyEvent injected = Keys()[1];
    EXPECT_EQ(injected.flags, brum::EVENT_FLAG_EXTERNAL | brum::EVENT_FLAG_POSTED);
    EXPECT_EQ(injected.keyCode, 21u);
    EXPECT_EQ(injected.character, 21u);

    // Both sides echoed it; the receiving side outlines what came from outside.
    ASSERT_FALSE(receiver->GetOverlay().GetShapes().empty());
    EXPECT_EQ(receiver->GetOverlay().GetShapes().back().solid, 0);

    // The injected copy reached the controlling side's receiver too, as an
    // external event: it is not sent back.
    for (int i = 0; i < 20; ++i) {
        listener->Update();
        receiver->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Keys().size(), 2u);

    // Two events in a row arrive in order.
    brum::KeyEvent first = Key(30);
    brum::KeyEvent second = Key(31);
    framework.events.SendEvent(first);
    framework.events.SendEvent(second);
    ASSERT_TRUE(Until([&] { return Keys().size() == 6; }, [&] { receiver->Update(); }));
    EXPECT_EQ(Keys()[4].keyCode, 30u);
    EXPECT_EQ(Keys()[5].keyCode, 31u);
}

TEST_F(RemoteControllerTest, QuitDisconnectsAndTheListenerWaitsForTheNextPeer)
{
    auto listener = std::make_unique<Controller>(0, port);
    auto receiver = std::make_unique<Controller>(kLoopback, port);
    listener->SetAccessToken(kToken);
    receiver->SetAccessToken(kToken);
    ASSERT_TRUE(Link(*listener, *receiver));
    Console();

    receiver.reset(); // sends a quit message
    ASSERT_TRUE(Until([&] { return !listener->IsConnected(); }, [&] { listener->Update(); }));
    EXPECT_EQ(Console(), "") << "the quit only closes the socket";
    listener->Update();
    EXPECT_EQ(Console().find("Disconnected from remote receiver\n"), 0u);

    receiver = std::make_unique<Controller>(kLoopback, port);
    receiver->SetAccessToken(kToken);
    ASSERT_TRUE(Link(*listener, *receiver)) << "the listener listens again";
    listener.reset();
    ASSERT_TRUE(Until([&] { return !receiver->IsConnected(); }, [&] { receiver->Update(); }));
    receiver->Update();
    EXPECT_NE(Console().find("Disconnected from remote controller\n"), std::string::npos);
}

TEST_F(RemoteControllerTest, AttemptsAreSpacedAndFailuresWaitLonger)
{
    // Nobody listens: the receiver tries at once, then not again within 250 ms.
    Controller receiver(kLoopback, port);
    receiver.Update();
    const auto firstAttempt = std::chrono::steady_clock::now();
    const std::vector<FeedbackOverlay::Shape> shapes = receiver.GetOverlay().GetShapes();
    ASSERT_EQ(shapes.size(), 2u) << "socket created, connection pending";
    EXPECT_EQ(shapes[0].h, 2.0f);
    EXPECT_EQ(shapes[1].h, 0.1f);
    receiver.Update();
    if (std::chrono::steady_clock::now() - firstAttempt < std::chrono::milliseconds(240)) {
        EXPECT_TRUE(receiver.GetOverlay().GetShapes().empty()) << "a render-less update drops the echoes";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(260));
    receiver.Update();
    EXPECT_FALSE(receiver.GetOverlay().GetShapes().empty()) << "the next attempt after 250 ms";

    // A port that is taken: the listener cannot bind and waits 2250 ms.
    Socket occupant;
    ASSERT_TRUE(occupant.OpenTcp(0));
    ASSERT_TRUE(occupant.Bind(SocketAddress(kLoopback, port)));
    ASSERT_TRUE(occupant.Listen(1));
    Controller listener(0, port);
    Console();
    listener.Update();
    EXPECT_EQ(Console(), "Unable to connect to remote receiver\n");
    ASSERT_EQ(listener.GetOverlay().GetShapes().size(), 1u);
    EXPECT_EQ(listener.GetOverlay().GetShapes()[0].colour, FeedbackOverlay::COLOUR_RED);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    listener.Update();
    EXPECT_EQ(Console(), "") << "no retry 300 ms after a failure";
}

TEST_F(RemoteControllerTest, MalformedInputIsReportedAndDropped)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* console;
    };
    const Case cases[] = {
        {"wrong magic", std::string("XM\x49\x04", 4) + Identification(kToken), "Not a remote message\n"},
        {"length below the header", std::string("RMI\x02", 4) + Identification(kToken), "Bad message size\n"},
        {"zero length", std::string("RMQ\x00", 4) + Identification(kToken), "Bad message size\n"},
        {"unknown type", Message('Z', "abc"), "Unknown message type\n"},
        {"event without its kind", Message('E', "\xCC"), "Too small message size\n"},
    };
    for (const Case& c : cases) {
        Controller controller(kLoopback, port);
        controller.SetAccessToken(kToken);
        Console();
        Feed(controller, c.bytes);
        EXPECT_EQ(Console(), c.console) << c.what;
        EXPECT_FALSE(controller.IsPeerAuthorised()) << c.what << ": the rest of the buffer is dropped";
    }
}

TEST_F(RemoteControllerTest, MessagesAreFramedByTheirOwnLength)
{
    Controller controller(kLoopback, port);
    controller.SetAccessToken(kToken);

    // A message split across receives waits for its rest.
    const std::string hello = Identification(kToken);
    Feed(controller, hello.substr(0, 3));
    EXPECT_FALSE(controller.IsPeerAuthorised());
    Feed(controller, hello.substr(3, 5));
    EXPECT_FALSE(controller.IsPeerAuthorised());
    Feed(controller, hello.substr(8));
    EXPECT_TRUE(controller.IsPeerAuthorised());
    EXPECT_EQ(Console(), "Receive identification from:\n - Hostname: peer\n - Platform: Tester\n");

    // Two messages in one buffer, in order; a key message cut short by its own
    // length is dropped without its decoder reading into the next message.
    const std::string truncated = Message('E', KeyBytes(0, 40).substr(0, 10));
    Feed(controller, Message('E', KeyBytes(0, 41)) + truncated + Message('E', KeyBytes(2, 42)));
    const std::vector<brum::KeyEvent> keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].keyCode, 41u);
    EXPECT_EQ(keys[0].flags, brum::EVENT_FLAG_EXTERNAL);
    EXPECT_EQ(keys[1].keyCode, 42u);
    EXPECT_EQ(keys[1].flags, brum::EVENT_FLAG_EXTERNAL | brum::EVENT_FLAG_POSTED);

    // A kind without a byte form is ignored.
    Feed(controller, Message('E', std::string("\xCE\x00\x00\x00\x05\x00\x00\x00", 8)));
    EXPECT_EQ(Keys().size(), 2u);
    EXPECT_EQ(Console(), "");
}

TEST_F(RemoteControllerTest, EventsNeedAnAuthorisedPeerOnTheReceivingSide)
{
    const std::string key = Message('E', KeyBytes(0, 50));

    Controller withoutToken(kLoopback, port);
    Feed(withoutToken, Identification("") + key);
    EXPECT_FALSE(withoutToken.IsPeerAuthorised()) << "no token configured: nothing is trusted";

    Controller wrongToken(kLoopback, port);
    wrongToken.SetAccessToken(kToken);
    Console();
    Feed(wrongToken, Identification("shared secreT") + key);
    EXPECT_FALSE(wrongToken.IsPeerAuthorised());
    EXPECT_NE(Console().find("not authorised"), std::string::npos);

    Controller listening(0, port);
    listening.SetAccessToken(kToken);
    Feed(listening, Identification(kToken) + key);
    EXPECT_TRUE(listening.IsPeerAuthorised());

    EXPECT_TRUE(Keys().empty()) << "no event was injected";
    EXPECT_FALSE(withoutToken.SetAccessToken(std::string(200, 'x').c_str()));
}

TEST_F(RemoteControllerTest, ListenerSendsEventsOnlyToAnAuthorisedPeer)
{
    Controller listener(0, port);
    listener.SetAccessToken(kToken);
    listener.Update();

    Socket peer;
    ASSERT_TRUE(peer.OpenTcp(Socket::OPTION_NO_DELAY));
    ASSERT_TRUE(Until([&] { return peer.Connect(SocketAddress(kLoopback, port)); }, [] {}));
    ASSERT_TRUE(Until([&] { return listener.IsConnected(); }, [&] { listener.Update(); }));

    std::string received;
    const auto drain = [&] {
        char buffer[512];
        int count;
        while ((count = peer.Receive(buffer, sizeof(buffer))) > 0)
            received.append(buffer, static_cast<std::size_t>(count));
    };
    const auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            listener.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        drain();
    };

    // A peer without the token learns nothing: no identification, no events.
    const std::string stranger = Identification("guess");
    ASSERT_EQ(peer.Send(stranger.data(), static_cast<std::uint32_t>(stranger.size())),
              static_cast<int>(stranger.size()));
    brum::KeyEvent early = Key(60);
    framework.events.SendEvent(early);
    settle();
    EXPECT_FALSE(listener.IsPeerAuthorised());
    EXPECT_EQ(received, "");

    // With the token the listener identifies itself, then forwards events.
    const std::string hello = Identification(kToken);
    ASSERT_EQ(peer.Send(hello.data(), static_cast<std::uint32_t>(hello.size())), static_cast<int>(hello.size()));
    ASSERT_TRUE(Until([&] { return listener.IsPeerAuthorised(); }, [&] { listener.Update(); }));
    std::string host;
    Socket().GetHostName(host);
    const std::string identification = Message(
        'I', host + std::string(1, '\0') + "Unknown" + std::string(1, '\0') + kToken + std::string(1, '\0'));
    ASSERT_TRUE(Until([&] { return received.size() >= identification.size(); }, drain));
    EXPECT_EQ(received, identification);
    received.clear();

    brum::KeyEvent late = Key(61);
    framework.events.SendEvent(late);
    ASSERT_TRUE(Until([&] { return received.size() >= 22; }, drain));
    EXPECT_EQ(received, Message('E', KeyBytes(0, 61)));
}

TEST_F(RemoteControllerTest, ListenerBindsToLoopbackUnlessToldOtherwise)
{
    // Every 127/8 address reaches this machine, but a socket bound to
    // 127.0.0.1 only accepts connections made to that address.
    const auto reachable = [&](std::uint32_t address, Controller& listener) {
        Socket peer;
        peer.OpenTcp(0);
        bool connected = false;
        Until([&] { return (connected = peer.Connect(SocketAddress(address, port))) || peer.GetErrno() == ECONNREFUSED; },
              [&] { listener.Update(); });
        return connected;
    };
    {
        Controller listener(0, port);
        listener.Update();
        EXPECT_TRUE(reachable(kLoopback, listener));
        EXPECT_FALSE(reachable(0x7F000002, listener));
    }
    Controller anywhere(0, port);
    anywhere.SetBindAddress(0);
    anywhere.Update();
    EXPECT_TRUE(reachable(0x7F000002, anywhere));
}

} // namespace
