/*
 * Exercises the remote Controller, which links two ends over loopback TCP and passes key events
 * from the listening end to the connecting one. Each end sends a challenge with a nonce and
 * answers the other's with proof of the shared token; later messages are sealed under a session
 * key with a running sequence number. Some tests feed bytes straight into ReceiveData, others use
 * two controllers, a raw socket or a relay between them. Nothing moves until the test calls
 * Update, and controllers in a test share one event system, whose log shows sent and injected
 * events alike.
 */
#include "brum/remote/Controller.h"

#include "RemotePeer.h"
#include "RemoteRelay.h"
#include "TestApp.h"
#include "brum/Console.h"
#include "brum/CoreEvent.h"
#include "brum/Socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
using remotepeer::Answer;
using remotepeer::Challenge;
using remotepeer::Message;

// Given to both ends of an honest link. One test searches the sent bytes for this text, so it must
// not occur in ordinary traffic.
constexpr const char* kToken = "shared secret";

// A loopback port that nobody listens on right now.
std::uint16_t FreePort()
{
    // Binding to port 0 makes the system choose a free port, which is then read back from the
    // socket. The number is not reserved for the caller, so another program could still take it.
    Socket probe;
    probe.OpenTcp(Socket::OPTION_REUSE_ADDRESS);
    probe.Bind(SocketAddress(Controller::kLoopbackAddress, 0));
    SocketAddress local;
    probe.GetLocalAddress(&local);
    return local.mPort;
}

// Repeats step until done answers true, for at most three seconds.
bool Until(const std::function<bool()>& done, const std::function<void()>& step)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The condition is tested before the time, so a step that succeeds just as the limit passes
    // still counts. If the condition holds at the start, step does not run at all.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

using Nonce = Controller::Nonce;

// A predictable nonce. Consecutive bytes differ by 31 modulo 256: seed 9 gives 9, 40, 71 and so
// on, and the ninth byte, 9 + 248 = 257, wraps to 1.
Nonce MakeNonce(std::uint8_t seed)
{
    Nonce nonce;
    for (std::size_t i = 0; i < nonce.size(); ++i)
        nonce[i] = static_cast<std::uint8_t>(seed + 31 * i);
    return nonce;
}

// What a peer that knows token sends to prove it to controller, fed directly.
std::string Proof(const Controller& controller, const std::string& token, const Nonce& peerNonce = MakeNonce(9))
{
    // The peer plays the opposite role to the controller: C towards a listener, L towards a
    // connecting side. In both branches the listener's nonce comes first and the connecting side's
    // second, and both ends must keep that order to compute the same answer. The challenge goes
    // ahead of the answer because the controller needs the peer's nonce to check it.
    if (controller.IsListening())
        return Challenge(peerNonce) + Answer(token, 'C', controller.GetLocalNonce(), peerNonce);
    return Challenge(peerNonce) + Answer(token, 'L', peerNonce, controller.GetLocalNonce());
}

// The session that peer then speaks in towards controller.
remotepeer::Session PeerSession(const Controller& controller, const std::string& token,
                                const Nonce& peerNonce = MakeNonce(9))
{
    // Uses the nonce order and role letter of Proof, and the same default nonce, so the two match
    // when called with equal arguments. The count starts at 0 and advances with each seal: several
    // messages for one link must come from one Session object, not from repeated calls.
    if (controller.IsListening())
        return {remotepeer::SessionKey(token, controller.GetLocalNonce(), peerNonce), 'C', 0};
    return {remotepeer::SessionKey(token, peerNonce, controller.GetLocalNonce()), 'L', 0};
}

// The messages in a byte stream, as (kind, payload); complete ones only.
std::vector<std::pair<char, std::string>> SplitMessages(std::string& stream)
{
    std::vector<std::pair<char, std::string>> messages;
    // The fourth byte holds the length of the whole message, header included. It is read as
    // unsigned, since lengths above 127 would otherwise turn negative. An incomplete message stays
    // in the stream for the next call.
    while (stream.size() >= 4 && static_cast<unsigned char>(stream[3]) <= stream.size()) {
        const std::size_t length = static_cast<unsigned char>(stream[3]);
        // A length below the four header bytes cannot be right. With 0 nothing would be erased and
        // the loop would not end; with 1 to 3 the payload length would underflow.
        if (length < 4)
            break;
        messages.emplace_back(stream[2], stream.substr(4, length - 4));
        stream.erase(0, length);
    }
    return messages;
}

// The byte form of a key press: kind 204, flags, keyboard 0, character, key
// code, modifiers.
std::string KeyBytes(std::uint16_t flags, std::uint8_t code)
{
    // Fields are stored low byte first. The code appears twice, at byte 8 as the character and at
    // byte 10 as the key code, and of the flags just the low byte is carried.
    const char bytes[] = {'\xCC', 0, static_cast<char>(flags), 0, 0, 0, 0, 0, static_cast<char>(code), 0,
                          static_cast<char>(code), 0, 0, 0, 0, 0, 0, 0};
    // The explicit size keeps all 18 bytes; as a plain C string the text would end at the zero
    // after the kind.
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

// Sets up one event system, a port and a running capture of the console for each test. Controllers
// made in a test body are destroyed before the framework member, which they need for sending and
// injecting events.
class RemoteControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        framework.app.SetWindowSize(640, 480);
        brum::SetOutputDebugString(true);
        testing::internal::CaptureStdout();
        port = FreePort();
        // Port 0 would mean that the probe failed, and the tests would then address no definite
        // port.
        ASSERT_NE(port, 0);
    }

    void TearDown() override
    {
        brum::SetOutputDebugString(false);
        // The captured text holds the failure messages too.
        const std::string rest = Console();
        if (HasFailure())
            std::fputs(rest.c_str(), stderr);
    }

    // Everything printed since the last call.
    std::string Console()
    {
        // The flag tells whether a capture is running. gtest permits one stdout capture at a time
        // and cannot hand out text without one, so both starting and reading depend on it.
        if (!capturing)
            return std::string();
        std::string text = testing::internal::GetCapturedStdout();
        capturing = false;
        // Capturing resumes only if this call answers true; otherwise later calls return an empty
        // text.
        if (brum::SetOutputDebugString(true)) {
            testing::internal::CaptureStdout();
            capturing = true;
        }
        return text;
    }

    void Feed(Controller& controller, const std::string& bytes)
    {
        // Goes past the socket, so the test decides exactly where one receive ends and the next
        // begins, and needs no connection.
        controller.ReceiveData(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               static_cast<std::uint32_t>(bytes.size()));
    }

    std::vector<brum::KeyEvent> Keys() const
    {
        std::vector<brum::KeyEvent> keys;
        for (const brum::EventSlot& record : framework.app.log.records) {
            // The type check has to come first, as it is what makes the cast to KeyEvent valid.
            // The log holds keys that a test sent itself as well as keys a controller injected, so
            // a key mirrored once counts twice.
            if (record.Get().type == brum::IET_KEY_PRESSED)
                keys.push_back(static_cast<const brum::KeyEvent&>(record.Get()));
        }
        return keys;
    }

    bool Link(Controller& listener, Controller& receiver)
    {
        // Both ends run in this one thread, so they have to be updated in turn: each needs
        // messages that the other sends during its own update.
        return Until([&] { return listener.IsPeerAuthorised() && receiver.IsPeerAuthorised(); },
                     [&] {
                         listener.Update();
                         receiver.Update();
                     });
    }

    // Shared by both ends of a link: an event that the receiving end injects is seen by the
    // sending end too.
    brumtest::Framework framework;
    std::uint16_t port = 0;
    bool capturing = true;
};

TEST_F(RemoteControllerTest, TwoInstancesLinkAndMirrorEvents)
{
    // Address 0 makes a controller the listening end; a real address makes it connect there.
    auto listener = std::make_unique<Controller>(0, port);
    auto receiver = std::make_unique<Controller>(Controller::kLoopbackAddress, port);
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
    // The receiver names itself before it proved anything, the listener only
    // after: one line for the first, the whole identification for the second.
    const std::string console = Console();
    EXPECT_NE(console.find("Connected to remote receiver\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Connected to remote controller\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Receive identification from " + host + " (Unknown), not yet authenticated\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("Receive identification from:\n - Hostname: " + host + "\n - Platform: Unknown\n"),
              std::string::npos)
        << console;

    // A posted key on the controlling side arrives on the receiving side with
    // the external flag added.
    brum::KeyEvent key = Key(21, brum::EVENT_FLAG_POSTED);
    // The listener forwards the key from within SendEvent, which is why the wait below updates the
    // receiver alone. The log then holds two keys: the one sent here at index 0 and the injected
    // copy at index 1.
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
    // Had the copy been sent back, the twenty rounds above would have let it arrive and raised the
    // count.
    EXPECT_EQ(Keys().size(), 2u);

    // Two events in a row arrive in order.
    brum::KeyEvent first = Key(30);
    brum::KeyEvent second = Key(31);
    framework.events.SendEvent(first);
    framework.events.SendEvent(second);
    // Two more keys, logged twice each, bring 2 to 6. Both were sent before the receiver ran, so
    // indexes 2 and 3 are the originals and 4 and 5 the injected copies, in the order of sending.
    ASSERT_TRUE(Until([&] { return Keys().size() == 6; }, [&] { receiver->Update(); }));
    EXPECT_EQ(Keys()[4].keyCode, 30u);
    EXPECT_EQ(Keys()[5].keyCode, 31u);
}

TEST_F(RemoteControllerTest, QuitDisconnectsAndTheListenerWaitsForTheNextPeer)
{
    auto listener = std::make_unique<Controller>(0, port);
    auto receiver = std::make_unique<Controller>(Controller::kLoopbackAddress, port);
    listener->SetAccessToken(kToken);
    receiver->SetAccessToken(kToken);
    ASSERT_TRUE(Link(*listener, *receiver));
    Console();

    receiver.reset(); // sends a quit message
    ASSERT_TRUE(Until([&] { return !listener->IsConnected(); }, [&] { listener->Update(); }));
    EXPECT_EQ(Console(), "Disconnected from remote receiver\n") << "the quit closes that connection only";
    // Authorisation belongs to the connection and ends with it, so the next peer has to prove
    // itself anew.
    EXPECT_FALSE(listener->IsPeerAuthorised());

    receiver = std::make_unique<Controller>(Controller::kLoopbackAddress, port);
    receiver->SetAccessToken(kToken);
    ASSERT_TRUE(Link(*listener, *receiver)) << "the listener listens again";
    // The same in the other direction: the connecting side notices that its listener has gone.
    listener.reset();
    ASSERT_TRUE(Until([&] { return !receiver->IsConnected(); }, [&] { receiver->Update(); }));
    receiver->Update();
    EXPECT_NE(Console().find("Disconnected from remote controller\n"), std::string::npos);
}

TEST_F(RemoteControllerTest, AttemptsAreSpacedAndFailuresWaitLonger)
{
    // Nobody listens: the receiver tries at once, then not again within 250 ms.
    Controller receiver(Controller::kLoopbackAddress, port);
    receiver.Update();
    const auto firstAttempt = std::chrono::steady_clock::now();
    // A copy, because the next update drops the shapes of this one.
    const std::vector<FeedbackOverlay::Shape> shapes = receiver.GetOverlay().GetShapes();
    ASSERT_EQ(shapes.size(), 2u) << "socket created, connection pending";
    EXPECT_EQ(shapes[0].h, 2.0f);
    EXPECT_EQ(shapes[1].h, 0.1f);
    receiver.Update();
    // On a slow machine the 250 ms may already be over by now and a second attempt would be right,
    // so the check is made only while less than 240 ms have passed.
    if (std::chrono::steady_clock::now() - firstAttempt < std::chrono::milliseconds(240)) {
        EXPECT_TRUE(receiver.GetOverlay().GetShapes().empty()) << "a render-less update drops the echoes";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(260));
    receiver.Update();
    EXPECT_FALSE(receiver.GetOverlay().GetShapes().empty()) << "the next attempt after 250 ms";

    // A port that is taken: the listener cannot bind and waits 2250 ms.
    Socket occupant;
    // Opened without the reuse option and left listening, so that the controller's own bind to
    // this port fails.
    ASSERT_TRUE(occupant.OpenTcp(0));
    ASSERT_TRUE(occupant.Bind(SocketAddress(Controller::kLoopbackAddress, port)));
    ASSERT_TRUE(occupant.Listen(1));
    Controller listener(0, port);
    Console();
    listener.Update();
    EXPECT_EQ(Console(), "Unable to connect to remote receiver\n");
    ASSERT_EQ(listener.GetOverlay().GetShapes().size(), 1u);
    EXPECT_EQ(listener.GetOverlay().GetShapes()[0].colour, FeedbackOverlay::COLOUR_RED);
    // 300 ms lies beyond the ordinary pause of 250 ms but well short of 2250 ms, so a retry at
    // this point would show that the failure was given the short pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    listener.Update();
    EXPECT_EQ(Console(), "") << "no retry 300 ms after a failure";
}

// A raw connection to a listener: connects, collects what the listener sends.
struct RawPeer
{
    RawPeer(std::uint16_t port, Controller& listener)
    {
        socket.OpenTcp(Socket::OPTION_NO_DELAY);
        // The listener is updated between attempts because it opens its socket in an update.
        // Construction cannot report a failure, so tests check connected before they go on.
        connected = Until([&] { return socket.Connect(SocketAddress(Controller::kLoopbackAddress, port)); }, [&] { listener.Update(); });
    }
    void Drain()
    {
        char buffer[512];
        int count;
        // Reads until a receive brings nothing more. That last receive also records whether the
        // other side has closed.
        while ((count = socket.Receive(buffer, sizeof(buffer))) > 0)
            received.append(buffer, static_cast<std::size_t>(count));
    }
    void Send(const std::string& bytes) { socket.Send(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }
    // The listener's challenge, once it arrived.
    bool ReadChallenge(Controller& listener, Nonce& nonce)
    {
        // 20 bytes make a whole challenge: four of header and 16 of nonce. 0x14 in the header
        // below is that same 20.
        const bool got = Until([&] { return received.size() >= 20; },
                               [&] {
                                   listener.Update();
                                   Drain();
                               });
        if (!got || received.compare(0, 4, std::string("RMC\x14", 4)) != 0)
            return false;
        std::copy(received.begin() + 4, received.begin() + 20, nonce.begin());
        // Takes the challenge off the buffer, so tests can compare what follows from the first
        // byte on.
        received.erase(0, 20);
        return true;
    }
    // Answers from the error the socket last recorded and asks the network nothing itself. Loops
    // that wait for it therefore call Drain as well.
    bool Closed() const { return socket.GetLastError() == Socket::ERROR_PEER_CLOSED; }

    Socket socket;
    std::string received;
    bool connected = false;
};

TEST_F(RemoteControllerTest, MalformedInputIsReportedAndDropped)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* console;
    };
    // Each entry breaks one rule of the frame: the leading letters, a length that covers at least
    // the four header bytes, a known type, and an event payload long enough to name its kind. The
    // explicit lengths keep the zero byte that a bare literal would lose.
    const Case cases[] = {
        {"wrong magic", std::string("XM\x49\x04", 4), "Not a remote message\n"},
        {"length below the header", std::string("RMI\x02", 4), "Bad message size\n"},
        {"zero length", std::string("RMQ\x00", 4), "Bad message size\n"},
        {"unknown type", Message('Z', "abc"), "Unknown message type\n"},
        {"event without its kind", Message('E', "\xCC"), "Too small message size\n"},
    };
    // A peer that has not proved itself is dropped at its first fault, with
    // one line, and whatever follows is not read.
    for (const Case& c : cases) {
        Controller controller(Controller::kLoopbackAddress, port);
        controller.SetAccessToken(kToken);
        Console();
        // A valid proof and a second copy of the fault follow the first fault. If reading went on,
        // the proof would authorise the peer and the copy would print another line.
        Feed(controller, c.bytes + Proof(controller, kToken) + c.bytes);
        EXPECT_EQ(Console(), c.console) << c.what;
        EXPECT_FALSE(controller.IsPeerAuthorised()) << c.what << ": the rest of the buffer is dropped";
    }
}

// Junk from a connection costs one line and the connection, however long it
// goes on.
TEST_F(RemoteControllerTest, AJunkSendingPeerIsReportedOnceAndDropped)
{
    Controller listener(0, port);
    listener.SetAccessToken(kToken);
    listener.Update();
    RawPeer junk(port, listener);
    ASSERT_TRUE(junk.connected);
    Console();
    const std::string block(1000, 'x');
    // Up to 50,000 bytes, sent in pieces so that the listener gets to run while more keeps coming.
    // The loop ends early once the connection is closed.
    for (int i = 0; i < 50 && !junk.Closed(); ++i) {
        junk.Send(block);
        listener.Update();
        junk.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(Until([&] { return junk.Closed(); },
                      [&] {
                          listener.Update();
                          junk.Drain();
                      }));
    EXPECT_EQ(Console(), "Not a remote message\n");
}

TEST_F(RemoteControllerTest, MessagesAreFramedByTheirOwnLength)
{
    Controller controller(Controller::kLoopbackAddress, port);
    controller.SetAccessToken(kToken);

    // A message split across receives waits for its rest.
    remotepeer::Session session = PeerSession(controller, kToken);
    // Three messages in a row: a challenge of 20 bytes, an answer of 36 and the sealed
    // identification.
    const std::string hello = Proof(controller, kToken) + session.Seal('I', std::string("peer\0Tester\0", 12));
    // Three bytes do not even complete a header, so the length is not known yet.
    Feed(controller, hello.substr(0, 3));
    EXPECT_FALSE(controller.IsPeerAuthorised());
    // 33 bytes have now arrived: the whole challenge and 13 bytes of the answer. The controller
    // must keep the partial answer without judging it.
    Feed(controller, hello.substr(3, 30));
    EXPECT_FALSE(controller.IsPeerAuthorised());
    Feed(controller, hello.substr(33));
    EXPECT_TRUE(controller.IsPeerAuthorised());
    EXPECT_EQ(Console(), "Receive identification from:\n - Hostname: peer\n - Platform: Tester\n");

    // Two messages in one buffer, in order; a key message cut short by its own
    // length is dropped without its decoder reading into the next message.
    const std::string first = session.Seal('E', KeyBytes(0, 41));
    // Ten of the 18 payload bytes, which ends right before the key code. It is sealed after being
    // cut, so it passes the seal's check and the shortage is left for the event decoder to find.
    const std::string truncated = session.Seal('E', KeyBytes(0, 40).substr(0, 10));
    // The last key carries flags 2, the posted flag. It arrives with that flag kept and the
    // external flag added, while the key sent with flags 0 arrives as external only.
    Feed(controller, first + truncated + session.Seal('E', KeyBytes(2, 42)));
    const std::vector<brum::KeyEvent> keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].keyCode, 41u);
    EXPECT_EQ(keys[0].flags, brum::EVENT_FLAG_EXTERNAL);
    EXPECT_EQ(keys[1].keyCode, 42u);
    EXPECT_EQ(keys[1].flags, brum::EVENT_FLAG_EXTERNAL | brum::EVENT_FLAG_POSTED);

    // A kind without a byte form is ignored.
    Feed(controller, session.Seal('E', std::string("\xCE\x00\x00\x00\x05\x00\x00\x00", 8)));
    EXPECT_EQ(Keys().size(), 2u);
    EXPECT_EQ(Console(), "");

    // A linked peer's message of a later kind, or a short one, is reported and
    // the link stays.
    // Sealed one by one: each seal takes the next sequence number, and the
    // operands of one expression may be evaluated in any order.
    const std::string unknown = session.Seal('Z', "abc");
    const std::string tooSmall = session.Seal('E', "\xCC");
    const std::string key = session.Seal('E', KeyBytes(0, 43));
    Feed(controller, unknown + tooSmall + key);
    EXPECT_EQ(Console(), "Unknown message type\nToo small message size\n");
    EXPECT_TRUE(controller.IsPeerAuthorised());
    EXPECT_EQ(Keys().size(), 3u);
}

// Text a peer sends is printed as it is: never read as console markup, no
// line breaks of its own, and cut to a sane length.
TEST_F(RemoteControllerTest, APeersOwnWordsAreNotMarkup)
{
    Controller controller(Controller::kLoopbackAddress, port);
    controller.SetAccessToken(kToken);
    remotepeer::Session session = PeerSession(controller, kToken);
    const std::string host = "{push:red}evil{pop}\nForged line";
    const std::string platform(300, 'p');
    // 150 letters of the 300 are sent, since the single length byte limits a message to 255 bytes:
    // 183 of text with its two zeros, plus header and seal, come to 207. The expected text holds
    // as long as kMaxPeerTextLength is not above 150. The line feed in the host name is expected
    // back as a question mark.
    Feed(controller, Proof(controller, kToken) + session.Seal('I', host + '\0' + platform.substr(0, 150) + '\0'));
    EXPECT_EQ(Console(), "Receive identification from:\n - Hostname: {push:red}evil{pop}?Forged line\n - Platform: " +
                             platform.substr(0, Controller::kMaxPeerTextLength) + "\n");
}

TEST_F(RemoteControllerTest, EventsNeedAPeerThatAnsweredTheChallenge)
{
    // A bare event without a seal, appended to each refused proof to see whether it gets through.
    const std::string key = Message('E', KeyBytes(0, 50));
    struct Case
    {
        const char* what;
        const char* configured; // this side's token
        // A function rather than fixed bytes, because a proof depends on the nonce of a controller
        // that does not exist until the loop below makes it.
        std::function<std::string(const Controller&)> peer;
    };
    const Case refused[] = {
        {"no token configured: nothing is trusted", "", [](const Controller& c) { return Proof(c, ""); }},
        {"wrong token", kToken, [](const Controller& c) { return Proof(c, "shared secreT"); }},
        {"this side's own answer reflected",
         kToken,
         [](const Controller& c) {
             // These are the bytes the controller itself would send in answer to this challenge.
             // The token and both nonces are right; the role letter C, where an answer from a
             // listener needs L, is what gives the reflection away.
             const Nonce peer = MakeNonce(3);
             return Challenge(peer) + Answer(kToken, 'C', peer, c.GetLocalNonce());
         }},
        {"answer without a challenge",
         kToken,
         [](const Controller& c) { return Answer(kToken, 'L', MakeNonce(3), c.GetLocalNonce()); }},
        {"short challenge", kToken, [](const Controller&) { return Message('C', "abc"); }},
        {"the token itself", kToken, [](const Controller&) { return Message('A', kToken); }},
    };
    for (const Case& c : refused) {
        Controller controller(Controller::kLoopbackAddress, port);
        controller.SetAccessToken(c.configured);
        Console();
        Feed(controller, c.peer(controller) + key);
        EXPECT_FALSE(controller.IsPeerAuthorised()) << c.what;
        EXPECT_NE(Console().find("not authorised"), std::string::npos) << c.what;
    }

    Controller listening(0, port);
    listening.SetAccessToken(kToken);
    // This proof is right and the event properly sealed, yet the listening end injects nothing:
    // events travel from listener to connecting side, not back.
    Feed(listening, Proof(listening, kToken) + PeerSession(listening, kToken).Seal('E', KeyBytes(0, 50)));
    EXPECT_TRUE(listening.IsPeerAuthorised());

    EXPECT_TRUE(Keys().empty()) << "no event was injected";
    // A token of 200 characters is refused, and the caller learns it from the return value.
    EXPECT_FALSE(listening.SetAccessToken(std::string(200, 'x').c_str()));

    Controller receiving(Controller::kLoopbackAddress, port);
    receiving.SetAccessToken(kToken);
    // The same input towards a connecting controller does inject the key, which shows that the
    // empty log above came from the role and not from a badly made message.
    Feed(receiving, Proof(receiving, kToken) + PeerSession(receiving, kToken).Seal('E', KeyBytes(0, 50)));
    EXPECT_TRUE(receiving.IsPeerAuthorised());
    ASSERT_EQ(Keys().size(), 1u);
    EXPECT_EQ(Keys()[0].keyCode, 50u);
}

// A listener that echoes whatever the connecting side sends (the way a fake
// one would replay a token) is never trusted, and the token never crosses the
// wire.
TEST_F(RemoteControllerTest, AnEchoingListenerIsNotTrustedAndLearnsNoToken)
{
    Socket fake;
    ASSERT_TRUE(fake.OpenTcp(Socket::OPTION_REUSE_ADDRESS | Socket::OPTION_NO_DELAY));
    ASSERT_TRUE(fake.Bind(SocketAddress(Controller::kLoopbackAddress, port)));
    ASSERT_TRUE(fake.Listen(1));
    Controller receiver(Controller::kLoopbackAddress, port);
    receiver.SetAccessToken(kToken);

    int connection = -1;
    ASSERT_TRUE(Until([&] { return (connection = fake.Accept(nullptr)) >= 0; }, [&] { receiver.Update(); }));
    std::string heard;
    // Lets the receiver run once, then returns whatever it sent, byte for byte, and keeps a copy
    // for the search below.
    const auto echo = [&] {
        receiver.Update();
        char buffer[512];
        int count;
        while ((count = fake.Receive(buffer, sizeof(buffer), connection)) > 0) {
            heard.append(buffer, static_cast<std::size_t>(count));
            fake.Send(buffer, static_cast<std::uint32_t>(count), connection);
        }
    };
    // RMA begins the receiver's answer to its own reflected challenge. The extra rounds afterwards
    // let that answer travel back too; it carries the role letter C, while the receiver expects L.
    Until([&] { return heard.find("RMA") != std::string::npos; }, echo);
    for (int i = 0; i < 50; ++i)
        echo();
    EXPECT_FALSE(receiver.IsPeerAuthorised());
    EXPECT_EQ(heard.find(kToken), std::string::npos) << "the token was sent";
    const std::string key = Message('E', KeyBytes(0, 70));
    // A plain event on the same connection, which is still unproven, must not be injected either.
    fake.Send(key.data(), static_cast<std::uint32_t>(key.size()), connection);
    for (int i = 0; i < 20; ++i)
        echo();
    EXPECT_TRUE(Keys().empty());
}

TEST_F(RemoteControllerTest, ListenerSendsEventsOnlyToAnAuthorisedPeer)
{
    Controller listener(0, port);
    listener.SetAccessToken(kToken);
    listener.Update();

    // A peer that answers wrongly learns nothing and is let go.
    {
        RawPeer stranger(port, listener);
        ASSERT_TRUE(stranger.connected);
        Nonce nonce;
        ASSERT_TRUE(stranger.ReadChallenge(listener, nonce));
        const Nonce mine = MakeNonce(5);
        // Correct in form, role and nonces, but computed with another token.
        stranger.Send(Challenge(mine) + Answer("guess", 'C', nonce, mine));
        brum::KeyEvent early = Key(60);
        // Sent while the stranger is connected but not authorised; the byte count below shows that
        // it was not forwarded.
        framework.events.SendEvent(early);
        ASSERT_TRUE(Until([&] { return stranger.Closed(); },
                          [&] {
                              listener.Update();
                              stranger.Drain();
                          }));
        EXPECT_FALSE(listener.IsPeerAuthorised());
        // The challenge was already taken off the buffer, so 36 bytes, four of header and 32 of
        // digest, are the whole answer. Neither an identification nor the event came with it.
        ASSERT_EQ(stranger.received.size(), 36u) << "only the listener's answer to its challenge";
        EXPECT_EQ(stranger.received.compare(0, 4, std::string("RMA\x24", 4)), 0);
    }

    // With the right answer the listener answers back, identifies itself, then
    // forwards events.
    RawPeer peer(port, listener);
    ASSERT_TRUE(peer.connected);
    Nonce nonce;
    ASSERT_TRUE(peer.ReadChallenge(listener, nonce));
    const Nonce mine = MakeNonce(6);
    peer.Send(Challenge(mine) + Answer(kToken, 'C', nonce, mine));
    ASSERT_TRUE(Until([&] { return listener.IsPeerAuthorised(); }, [&] { listener.Update(); }));
    std::string host;
    Socket().GetHostName(host);
    // The test computes the listener's outgoing session itself, hence the letter L. This object
    // has to be kept for the event below, as its sequence number must advance together with the
    // listener's.
    remotepeer::Session session{remotepeer::SessionKey(kToken, nonce, mine), 'L', 0};
    // The answer goes out unsealed, since it is part of the proof; the identification is the first
    // sealed message and uses sequence number 0.
    const std::string expected = Answer(kToken, 'L', nonce, mine) +
                                 session.Seal('I', host + std::string(1, '\0') + "Unknown" + std::string(1, '\0'));
    ASSERT_TRUE(Until([&] { return peer.received.size() >= expected.size(); }, [&] { peer.Drain(); }));
    EXPECT_EQ(peer.received, expected);
    peer.received.clear();

    brum::KeyEvent late = Key(61);
    framework.events.SendEvent(late);
    const std::string event = session.Seal('E', KeyBytes(0, 61));
    // Draining is enough here: the listener wrote the event during SendEvent and needs no further
    // update.
    ASSERT_TRUE(Until([&] { return peer.received.size() >= event.size(); }, [&] { peer.Drain(); }));
    EXPECT_EQ(peer.received, event) << "sealed: the second message of the listener's session";
}

// One connection that never answers neither keeps others out nor stays for
// ever; the same holds for a listener that never answers a connecting side.
// A flood of junk peers that each name themselves: one line for the first, then
// a count each second, not three lines for every one of them.
TEST_F(RemoteControllerTest, UnauthenticatedIdentificationsAreCountedNotEachPrinted)
{
    Controller listener(0, port);
    listener.SetAccessToken(kToken);
    listener.Update();
    const std::string hello = Message('I', std::string("junk\0Flood\0", 12));
    // Picks the identification lines out of the console text without their line ends, so that
    // connection messages in between do not disturb the comparison.
    const auto identificationLines = [](const std::string& console) {
        std::vector<std::string> lines;
        for (std::size_t at = 0; (at = console.find("Receive identification", at)) != std::string::npos;) {
            const std::size_t end = console.find('\n', at);
            lines.push_back(console.substr(at, end - at));
            at = end;
        }
        return lines;
    };
    const auto flood = [&](int peers) {
        // Holds the peers until the listener has had its updates; a peer that closed earlier might
        // not be read. The ASSERT inside leaves just this lambda, not the test.
        std::vector<std::unique_ptr<RawPeer>> junk;
        for (int i = 0; i < peers; ++i) {
            junk.push_back(std::make_unique<RawPeer>(port, listener));
            ASSERT_TRUE(junk.back()->connected);
            junk.back()->Send(hello);
        }
        for (int i = 0; i < 20; ++i) {
            listener.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    Console();
    // The first of the 30 gets its own line and 29 are left to be counted. The flood has to fit
    // within one report period for the count to come out in a single line.
    flood(30);
    EXPECT_EQ(identificationLines(Console()),
              std::vector<std::string>{"Receive identification from junk (Flood), not yet authenticated"});
    std::this_thread::sleep_for(std::chrono::milliseconds(Controller::kIdentificationReportPeriodMs + 50));
    // The count is printed by an update after the period has run out, not at the moment a peer
    // arrives.
    listener.Update();
    EXPECT_EQ(identificationLines(Console()),
              std::vector<std::string>{"Receive identification from 29 more peers, not yet authenticated"});
    // A second without any: the next one gets its own line again.
    std::this_thread::sleep_for(std::chrono::milliseconds(Controller::kIdentificationReportPeriodMs + 50));
    listener.Update();
    flood(1);
    EXPECT_EQ(identificationLines(Console()),
              std::vector<std::string>{"Receive identification from junk (Flood), not yet authenticated"});
}

TEST_F(RemoteControllerTest, SilentPeersAreDroppedAndDoNotBlockOthers)
{
    Controller listener(0, port);
    listener.SetAccessToken(kToken);
    listener.Update();
    RawPeer idle(port, listener);
    ASSERT_TRUE(idle.connected);
    Nonce ignored;
    // Reading the challenge shows that the listener has accepted this connection and awaits an
    // answer, which does not come.
    ASSERT_TRUE(idle.ReadChallenge(listener, ignored));

    {
        Controller receiver(Controller::kLoopbackAddress, port);
        receiver.SetAccessToken(kToken);
        ASSERT_TRUE(Link(listener, receiver)) << "a second peer links while the first says nothing";
    }
    // The receiver's destructor has sent its quit; the listener must handle it before the next
    // part starts.
    ASSERT_TRUE(Until([&] { return !listener.IsConnected(); }, [&] { listener.Update(); }));

    RawPeer late(port, listener);
    ASSERT_TRUE(late.connected);
    Console();
    // A generous upper limit for slow machines. The loop ends as soon as the listener closes the
    // connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!late.Closed() && std::chrono::steady_clock::now() < deadline) {
        listener.Update();
        late.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(late.Closed()) << "a peer that never answers is dropped";
    EXPECT_NE(Console().find("Remote peer did not authenticate in time\n"), std::string::npos);

    // The connecting side drops a listener that never answers, and tries again.
    Socket silent;
    const std::uint16_t otherPort = FreePort();
    ASSERT_TRUE(silent.OpenTcp(Socket::OPTION_REUSE_ADDRESS));
    ASSERT_TRUE(silent.Bind(SocketAddress(Controller::kLoopbackAddress, otherPort)));
    // Connections are accepted but nothing is sent on them, so the receiver's wait for a challenge
    // has to run out.
    ASSERT_TRUE(silent.Listen(4));
    Controller receiver(Controller::kLoopbackAddress, otherPort);
    receiver.SetAccessToken(kToken);
    int accepted = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A second accepted connection is the evidence: the receiver connects again only after giving
    // up on the first.
    while (accepted < 2 && std::chrono::steady_clock::now() < end) {
        receiver.Update();
        if (silent.Accept(nullptr) >= 0)
            ++accepted;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(accepted, 2) << "the connecting side gave up on the silent listener and connected again";
    EXPECT_NE(Console().find("Remote peer did not authenticate in time\n"), std::string::npos);
}

// A linked peer that floods events: each update handles a bounded share, and
// every event still arrives, in order.
TEST_F(RemoteControllerTest, AFloodIsHandledInBoundedSharesWithoutLoss)
{
    Socket fake;
    ASSERT_TRUE(fake.OpenTcp(Socket::OPTION_REUSE_ADDRESS | Socket::OPTION_NO_DELAY));
    ASSERT_TRUE(fake.Bind(SocketAddress(Controller::kLoopbackAddress, port)));
    ASSERT_TRUE(fake.Listen(1));
    Controller receiver(Controller::kLoopbackAddress, port);
    receiver.SetAccessToken(kToken);
    int connection = -1;
    ASSERT_TRUE(Until([&] { return (connection = fake.Accept(nullptr)) >= 0; }, [&] { receiver.Update(); }));

    std::string stream;
    Nonce receiverNonce{};
    bool haveChallenge = false;
    ASSERT_TRUE(Until([&] { return haveChallenge; },
                      [&] {
                          receiver.Update();
                          char buffer[512];
                          int count;
                          while ((count = fake.Receive(buffer, sizeof(buffer), connection)) > 0)
                              stream.append(buffer, static_cast<std::size_t>(count));
                          for (const auto& message : SplitMessages(stream)) {
                              // The receiver's nonce is needed for both the answer and the session
                              // key. SplitMessages takes complete messages off the stream and
                              // leaves a partial one for the next round.
                              if (message.first == 'C' && message.second.size() == receiverNonce.size()) {
                                  std::copy(message.second.begin(), message.second.end(), receiverNonce.begin());
                                  haveChallenge = true;
                              }
                          }
                      }));
    const Nonce mine = MakeNonce(8);
    // The test acts as the listener, so it signs as L and puts its own nonce first.
    const std::string proof = Challenge(mine) + Answer(kToken, 'L', mine, receiverNonce);
    remotepeer::Session session{remotepeer::SessionKey(kToken, mine, receiverNonce), 'L', 0};
    // The proof has to go out whole, as the wait below updates the receiver and sends nothing
    // more.
    ASSERT_EQ(fake.Send(proof.data(), static_cast<std::uint32_t>(proof.size()), connection),
              static_cast<int>(proof.size()));
    ASSERT_TRUE(Until([&] { return receiver.IsPeerAuthorised(); }, [&] { receiver.Update(); }));

    constexpr int kEvents = 6000;
    std::string flood;
    // Each event is sealed in its own statement, in the order of sending. Codes repeat after 256
    // events, so event 256 carries code 0 again.
    for (int i = 0; i < kEvents; ++i)
        flood += session.Seal('E', KeyBytes(0, static_cast<std::uint8_t>(i)));
    std::size_t sent = 0;
    std::size_t before = Keys().size();
    std::size_t largestShare = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Keys().size() < static_cast<std::size_t>(kEvents) && std::chrono::steady_clock::now() < deadline) {
        if (sent < flood.size()) {
            // The socket may take just a part of the remaining flood, or nothing while its buffer
            // is full. The count of bytes sent marks where to go on, and the error is cleared
            // before the next try.
            const int count = fake.Send(flood.data() + sent, static_cast<std::uint32_t>(flood.size() - sent), connection);
            if (count > 0)
                sent += static_cast<std::size_t>(count);
            fake.ClearError();
        }
        receiver.Update();
        // The growth of the log across a single update is that update's share, because nothing
        // else adds keys in this test.
        largestShare = std::max(largestShare, Keys().size() - before);
        before = Keys().size();
    }
    const std::vector<brum::KeyEvent> keys = Keys();
    // The count reveals lost or doubled events, including a loss of exactly 256 in a row, which
    // the repeating codes below would not show.
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i)
        ASSERT_EQ(keys[static_cast<std::size_t>(i)].keyCode, static_cast<std::uint32_t>(i % 256)) << i;
    EXPECT_GT(largestShare, 0u);
    EXPECT_LE(largestShare, static_cast<std::size_t>(Controller::kMaxMessagesPerUpdate));
    // An event takes 42 bytes on the wire: 18 of KeyBytes, four of header and 20 added by the
    // seal. The share is held to the byte limit with 4096 bytes of allowance.
    EXPECT_LE(largestShare * 42, static_cast<std::size_t>(Controller::kMaxBytesPerUpdate) + 4096);
}

TEST_F(RemoteControllerTest, ListenerBindsToLoopbackUnlessToldOtherwise)
{
    // Every 127/8 address reaches this machine, but a socket bound to
    // 127.0.0.1 only accepts connections made to that address.
    const auto reachable = [&](std::uint32_t address, Controller& listener) {
        Socket peer;
        peer.OpenTcp(0);
        bool connected = false;
        // A refused connection is an answer as well and ends the wait; without that test each
        // unreachable address would cost the full three seconds.
        Until([&] { return (connected = peer.Connect(SocketAddress(address, port))) || peer.GetErrno() == ECONNREFUSED; },
              [&] { listener.Update(); });
        return connected;
    };
    {
        Controller listener(0, port);
        listener.Update();
        EXPECT_TRUE(reachable(Controller::kLoopbackAddress, listener));
        // 0x7F000002 is 127.0.0.2.
        EXPECT_FALSE(reachable(0x7F000002, listener));
    }
    Controller anywhere(0, port);
    // Has to come before the first update, which is where the listening socket is bound. Address 0
    // stands for every local address. The first listener's block has ended by now, so the port is
    // free again.
    anywhere.SetBindAddress(0);
    anywhere.Update();
    EXPECT_TRUE(reachable(0x7F000002, anywhere));
}

// A relay that does not know the token links a receiver to a real listener by
// passing the handshake through; after it, nothing the relay makes up, replays,
// reorders or alters reaches the receiver, and the receiver drops the link with
// one line.
TEST_F(RemoteControllerTest, ARelayCannotInjectReplayReorderOrAlterMessages)
{
    using Tamper = std::function<void(remotepeer::Relay&)>;
    struct Case
    {
        const char* what;
        int eventsBefore; // keys the listener sends, held back by the relay
        Tamper tamper;
        std::size_t delivered; // of the keys the relay sends on
    };
    const auto ownEvent = [](remotepeer::Relay& relay) {
        relay.SendToConnector(Message('E', KeyBytes(0, 99)));
        // The 20 zero bytes stand where a seal would be, so this message has the size of a real
        // one and must fail on its content; the one before it has no room for a seal.
        relay.SendToConnector(Message('E', KeyBytes(0, 99) + std::string(20, '\0')));
    };
    const auto replay = [](remotepeer::Relay& relay) {
        // The first copy is genuine and is delivered. The second is the same to the bit, but its
        // sequence number has been used, which is why this case expects one key.
        relay.SendToConnector(relay.held[0]);
        relay.SendToConnector(relay.held[0]);
    };
    const auto reorder = [](remotepeer::Relay& relay) {
        // The second event arrives while the first is due, which fails the check and ends the
        // link. The first, though genuine, then comes too late, so none is delivered.
        relay.SendToConnector(relay.held[1]);
        relay.SendToConnector(relay.held[0]);
    };
    const auto flip = [](remotepeer::Relay& relay) {
        std::string altered = relay.held[0];
        // One changed bit is enough: the header and the length stay as they were, so the message
        // is still framed correctly and fails at the seal.
        altered[12] = static_cast<char>(altered[12] ^ 0x04); // the key code
        relay.SendToConnector(altered);
    };
    const Case cases[] = {
        {"its own events", 0, ownEvent, 0},
        {"a replayed event", 1, replay, 1},
        {"reordered events", 2, reorder, 0},
        {"a flipped bit", 1, flip, 0},
    };
    for (const Case& c : cases) {
        const std::uint16_t listenerPort = FreePort();
        // The relay takes the place of the listener on the port the receiver knows and passes
        // traffic on to the real one behind it.
        remotepeer::Relay relay(port, listenerPort);
        ASSERT_TRUE(relay.IsListening());
        Controller listener(0, listenerPort);
        Controller receiver(Controller::kLoopbackAddress, port);
        listener.SetAccessToken(kToken);
        receiver.SetAccessToken(kToken);
        const auto step = [&] {
            listener.Update();
            relay.Pump();
            receiver.Update();
        };
        ASSERT_TRUE(Until([&] { return listener.IsPeerAuthorised() && receiver.IsPeerAuthorised(); }, step)) << c.what;
        // The listener's identification passes too.
        for (int i = 0; i < 10; ++i)
            step();

        // From here the listener's messages collect in held. The rounds above let the
        // identification through first, otherwise it would be held too and upset the count and the
        // indexes the tampering uses.
        relay.hold = true;
        for (int i = 0; i < c.eventsBefore; ++i) {
            brum::KeyEvent key = Key(static_cast<std::uint32_t>(80 + i));
            framework.events.SendEvent(key);
        }
        // With no events expected this is true at once; otherwise it waits until the listener's
        // keys have reached the relay.
        ASSERT_TRUE(Until([&] { return relay.held.size() == static_cast<std::size_t>(c.eventsBefore); }, step))
            << c.what;
        Console();
        c.tamper(relay);
        // The result is not used here because the check on IsConnected below reports a link that
        // stayed up.
        Until([&] { return !receiver.IsConnected(); }, step);

        std::size_t received = 0;
        // The log also holds the keys this test sent itself, without the external flag, so just
        // the injected ones are counted.
        for (const brum::KeyEvent& key : Keys())
            received += (key.flags & brum::EVENT_FLAG_EXTERNAL) != 0 ? 1 : 0;
        EXPECT_EQ(received, c.delivered) << c.what;
        EXPECT_FALSE(receiver.IsConnected()) << c.what;
        const std::string console = Console();
        // Compares the first line alone, since the loss of the link may be followed by other
        // messages.
        EXPECT_EQ(console.substr(0, console.find('\n') + 1), "Remote message failed its check: link dropped\n")
            << c.what;
        // The log lives in the fixture and outlasts a case; keys left in it would count towards
        // the next one.
        framework.app.log.records.clear();
    }
}

} // namespace
