#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BackendFixture.h"
#include "kolvane/ControllerCore.h"
#include "kolvane/ControllerManager.h"
#include "kolvane/LobbyJSONRequest.h"
#include "kolvane/RoomCore.h"
#include "kolvane/TCPBase.h"
#include "kolvane/TokenManager.h"
#include "support/FakeRoomLobby.h"
#include "support/LoopbackLobbyServer.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/Json.h"
#include "webmoor/limits.h"

using namespace kolvane;
using kolvanetest::FakeAnswer;
using kolvanetest::kClientId;
using kolvanetest::LoopbackLobbyServer;

namespace {

// The test's encryption of a token for a nonce, as the authentication service
// and the servers agree on it.
std::string Encrypt(const std::string& token, const std::string& nonce)
{
    return token == "tok" ? "ENC(" + nonce + ")" : "WRONG";
}

bool LoginIsRight(const std::string& accessToken, const std::string& nonce)
{
    return accessToken == "ENC(" + nonce + ")";
}

// A link that records what it is handed and can refuse it.
class TestLink : public TCPBase
{
public:
    std::vector<std::string> handled;
    bool reject = false;

protected:
    Result HandleMessage(const char* bytes, std::uint32_t size) override
    {
        handled.emplace_back(bytes, size);
        return reject ? kErrorFailed : kSuccess;
    }
};

LobbyJSONRequest* MakeRequest(const std::string& action, const std::string& host = "", std::int32_t port = -1)
{
    Json::Value message;
    message["action"] = action;
    if (host.empty())
        return webmoor::ExternalAlloc::New<LobbyJSONRequest>(message);
    return webmoor::ExternalAlloc::New<LobbyJSONRequest>(host, port, message);
}

class Links : public kolvanetest::HostsFixture
{
protected:
    void SetUp() override
    {
        HostsFixture::SetUp();
        m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"tok"})"});
        m_backend.AnswerEncryptToken(&Encrypt);
        ASSERT_EQ(kSuccess, m_tokens.Initialize(kClientId, "dev1", m_authHost, &m_library));
        ASSERT_EQ(kSuccess, m_tokens.SetCredentials("user", "pw", "kind"));
        m_token = m_tokens.CreateToken(TokenSettings());
        ASSERT_TRUE(m_token.IsInitialized());
        ASSERT_EQ(kSuccess, m_link.Initialize(m_token, m_authHost, &m_library));
        m_link.SetHost("127.0.0.1");
        m_link.SetPort(m_server.Port());
    }

    void TearDown() override
    {
        m_link.Terminate();
        m_token.Release();
        m_tokens.Clear();
        HostsFixture::TearDown();
    }

    void Frame(TCPBase& link)
    {
        m_hosts.UpdateAll();
        m_tokens.UpdateAll();
        link.Update();
    }
    bool Run(TCPBase& link, const std::function<bool()>& done)
    {
        return Pump([&] { Frame(link); }, done);
    }
    bool LogIn(TCPBase& link)
    {
        return Run(link, [&] { return link.IsLoggedIn() || link.HasError(); }) && link.IsLoggedIn();
    }
    // Runs the link until the server has `count` messages.
    bool RunUntilMessages(TCPBase& link, LoopbackLobbyServer& server, std::size_t count)
    {
        const bool done = Run(link, [&] { return server.Messages().size() >= count || link.HasError(); }) &&
                          server.Messages().size() >= count;
        if (!done)
            ADD_FAILURE() << "state " << link.GetState() << " error " << std::hex << link.GetLastError() << " after "
                          << server.Messages().size() << " messages";
        return done;
    }
    // A few frames for bytes already written to arrive.
    void Settle(TCPBase& link)
    {
        for (int i = 0; i < 5; ++i) {
            webmoor::SleepMs(2);
            Frame(link);
        }
    }

    static constexpr const char* kLogin = "{\"access_token\":\"ENC(n1)\",\"action\":\"login\"}\n";

    TokenManager m_tokens;
    Token m_token;
    LoopbackLobbyServer m_server{&LoginIsRight};
    TestLink m_link;
};

TEST_F(Links, ConnectsOnlyForARequestAndLogsInWithTheEncryptedToken)
{
    for (int i = 0; i < 5; ++i)
        Frame(m_link);
    EXPECT_EQ(TCPBase::kIdle, m_link.GetState());
    EXPECT_EQ(0, m_server.Connections());

    m_server.Reply("ping", {R"({"success":true,"action":"ping","n":1})"});
    m_link.PushRequest(MakeRequest("ping"));
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 2));
    Settle(m_link);

    // The token carries "auth", then "auth lobby"; the encryption is asked for
    // the nonce the server gave.
    const auto authorize = m_backend.Requests("/authorize");
    ASSERT_EQ(2u, authorize.size());
    EXPECT_EQ("auth", kolvanetest::FakeBackend::FormValue(authorize[0].body, "scope"));
    EXPECT_EQ("auth lobby", kolvanetest::FakeBackend::FormValue(authorize[1].body, "scope"));
    const auto encrypt = m_backend.Requests("/encrypt_token");
    ASSERT_EQ(1u, encrypt.size());
    EXPECT_EQ("tok", kolvanetest::FakeBackend::FormValue(encrypt[0].body, "access_token"));
    EXPECT_EQ("n1", kolvanetest::FakeBackend::FormValue(encrypt[0].body, "nonce"));

    const std::vector<std::string> messages = m_server.Messages();
    EXPECT_EQ(kLogin, messages[0]);
    EXPECT_EQ("{\"action\":\"ping\"}\n", messages[1]);
    EXPECT_TRUE(m_link.IsLoggedIn());
    ASSERT_EQ(2u, m_link.handled.size());
    EXPECT_NE(std::string::npos, m_link.handled[0].find("login"));
    EXPECT_NE(std::string::npos, m_link.handled[1].find("\"n\":1"));
    EXPECT_FALSE(m_link.HasPendingRequests()) << "the reply completes the request";
    EXPECT_EQ(1, m_server.Connections());
}

TEST_F(Links, ARequestForAnotherServerMovesTheLinkThere)
{
    LoopbackLobbyServer other(&LoginIsRight);
    other.SetNonce("n2");
    m_server.Reply("first", {R"({"success":true,"action":"first"})"});
    other.Reply("moved", {R"({"success":true,"action":"moved"})"});
    other.Reply("untargeted", {R"({"success":true,"action":"untargeted"})"});
    m_link.PushRequest(MakeRequest("first"));
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 2));
    Settle(m_link);

    m_link.PushRequest(MakeRequest("moved", "127.0.0.1", other.Port()));
    m_link.PushRequest(MakeRequest("untargeted"));
    ASSERT_TRUE(RunUntilMessages(m_link, other, 3));
    Settle(m_link);
    const std::vector<std::string> there = other.Messages();
    EXPECT_EQ("{\"access_token\":\"ENC(n2)\",\"action\":\"login\"}\n", there[0]) << "logged in again there";
    EXPECT_EQ("{\"action\":\"moved\"}\n", there[1]);
    EXPECT_EQ("{\"action\":\"untargeted\"}\n", there[2]) << "an untargeted request goes to the current server";
    EXPECT_EQ(2u, m_server.Messages().size());
    std::int32_t port = 0;
    m_link.GetPort(port);
    EXPECT_EQ(other.Port(), port);
    EXPECT_FALSE(m_link.HasPendingRequests());
}

TEST_F(Links, ARejectedReplyFailsTheLinkAndTheRequestIsSentAgainAfterOpen)
{
    m_server.Reply("ask", {R"({"success":true,"action":"ask"})"});
    m_link.PushRequest(MakeRequest("ask"));
    ASSERT_TRUE(LogIn(m_link));
    m_link.reject = true;
    ASSERT_TRUE(Run(m_link, [&] { return m_link.HasError(); }));
    EXPECT_EQ(kErrorOperationFailed, m_link.GetLastError());
    EXPECT_EQ(TCPBase::kFailed, m_link.GetState());
    EXPECT_EQ(1u, m_link.GetRequestCount()) << "the queue survives a failure";
    Frame(m_link);
    EXPECT_EQ(TCPBase::kFailed, m_link.GetState()) << "a failed link waits to be opened";

    m_link.reject = false;
    ASSERT_EQ(kSuccess, m_link.Open());
    EXPECT_FALSE(m_link.HasError());
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 4));
    Settle(m_link);
    const std::vector<std::string> messages = m_server.Messages();
    EXPECT_EQ(messages[1], messages[3]);
    EXPECT_EQ(kLogin, messages[2]);
    EXPECT_EQ(2, m_server.Connections());
    EXPECT_FALSE(m_link.HasPendingRequests());
}

TEST_F(Links, MessagesArriveWholeHoweverTheStreamCutsThem)
{
    m_link.PushRequest(MakeRequest("hello"));
    ASSERT_TRUE(LogIn(m_link));
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 2));
    m_link.handled.clear();

    // Two in one write (one of them with brackets and an escaped quote in a string).
    m_server.Push(R"({"success":true,"action":"a","t":"}\"{"}{"success":true,"action":"b"})");
    Settle(m_link);
    ASSERT_EQ(2u, m_link.handled.size());
    EXPECT_EQ(R"({"success":true,"action":"a","t":"}\"{"})", m_link.handled[0]);
    EXPECT_EQ(R"({"success":true,"action":"b"})", m_link.handled[1]);

    // One split over three writes, each read in its own update.
    m_link.handled.clear();
    for (const char* part : {R"({"success":tr)", R"(ue,"action":"c","x":[1,)", "2]}\n"}) {
        EXPECT_TRUE(m_link.handled.empty());
        m_server.Push(part);
        Settle(m_link);
    }
    ASSERT_EQ(1u, m_link.handled.size());
    EXPECT_EQ(R"({"success":true,"action":"c","x":[1,2]})", m_link.handled[0]);

    // Exactly one read block long.
    m_link.handled.clear();
    std::string exact = R"({"success":true,"action":"d","p":")";
    exact += std::string(1024 - exact.size() - 2, 'x') + "\"}";
    ASSERT_EQ(1024u, exact.size());
    m_server.Push(exact);
    Settle(m_link);
    ASSERT_EQ(1u, m_link.handled.size());
    EXPECT_EQ(exact, m_link.handled[0]);
    EXPECT_FALSE(m_link.HasError());
}

TEST_F(Links, ConnectionPhaseFailures)
{
    // A greeting without "success" fails the link.
    m_server.SetGreeting(R"({"action":"create connection","nonce":"n1"})");
    m_link.PushRequest(MakeRequest("x"));
    ASSERT_TRUE(Run(m_link, [&] { return m_link.HasError(); }));
    EXPECT_EQ(kErrorOperationFailed, m_link.GetLastError());

    // Without a nonce the link waits for one, then gives up.
    m_server.SetGreeting(R"({"success":true,"action":"create connection"})");
    ASSERT_EQ(kSuccess, m_link.Open());
    ASSERT_TRUE(Run(m_link, [&] { return m_link.GetState() == TCPBase::kAddingAuthScope; }));
    Settle(m_link);
    EXPECT_EQ(TCPBase::kAddingAuthScope, m_link.GetState());
    Advance(30);
    Frame(m_link);
    EXPECT_FALSE(m_link.HasError()) << "30 seconds are allowed";
    Advance(1);
    Frame(m_link);
    EXPECT_EQ(kErrorNotAvailable, m_link.GetLastError());
    EXPECT_EQ(1u, m_link.GetRequestCount());
}

TEST_F(Links, NoReplyWithinThirtySecondsFailsTheLink)
{
    m_link.PushRequest(MakeRequest("unanswered"));
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 2));
    Settle(m_link);
    EXPECT_TRUE(m_link.IsAwaitingReply());
    Advance(31);
    Frame(m_link);
    EXPECT_EQ(kErrorNotAvailable, m_link.GetLastError());
}

TEST_F(Links, PortsThatCannotBeReachedFailTheConnect)
{
    for (std::int32_t port : {-1, 0, 70000}) {
        SCOPED_TRACE(port);
        m_link.SetPort(port);
        m_link.Close(true);
        m_link.PushRequest(MakeRequest("x"));
        ASSERT_TRUE(Run(m_link, [&] { return m_link.HasError(); }));
        EXPECT_EQ(kErrorOperationFailed, m_link.GetLastError());
    }
    // Closing keeps or drops the queue as asked.
    ASSERT_EQ(kSuccess, m_link.Close(false));
    EXPECT_EQ(1u, m_link.GetRequestCount());
    EXPECT_FALSE(m_link.HasError());
    EXPECT_EQ(TCPBase::kIdle, m_link.GetState());
    ASSERT_EQ(kSuccess, m_link.Close(true));
    EXPECT_FALSE(m_link.HasPendingRequests());
}

TEST_F(Links, AServerMessageNeverRemovesARequestThatWasNotSent)
{
    m_link.PushRequest(MakeRequest("first"));
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 2));
    Settle(m_link);
    // "first" awaits its reply; "second" waits behind it, unsent.
    m_link.PushRequest(MakeRequest("second"));
    m_server.Push(R"({"success":true,"action":"first"})");
    Settle(m_link);
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 3));
    EXPECT_EQ("{\"action\":\"second\"}\n", m_server.Messages()[2]);
    // A push while "second" awaits its reply completes it: messages carry no id.
    // With an empty queue a push removes nothing and is still handed on.
    m_server.Push(R"({"success":true,"action":"news"})");
    Settle(m_link);
    EXPECT_FALSE(m_link.HasPendingRequests());
    const std::size_t before = m_link.handled.size();
    m_server.Push(R"({"success":true,"action":"news"})");
    Settle(m_link);
    EXPECT_EQ(before + 1, m_link.handled.size());
    EXPECT_FALSE(m_link.HasError());

    // A request queued and not yet sent when a push arrives stays queued.
    m_link.PushRequest(MakeRequest("third"));
    m_server.Push(R"({"success":true,"action":"news"})");
    webmoor::SleepMs(5);
    Frame(m_link);
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 4));
    EXPECT_EQ("{\"action\":\"third\"}\n", m_server.Messages()[3]);
}

TEST_F(Links, AListenerThatNeverAcceptsDoesNotHoldTheFrame)
{
    LoopbackLobbyServer silent(&LoginIsRight, false);
    m_link.SetPort(silent.Port());
    m_link.PushRequest(MakeRequest("x"));
    for (int i = 0; i < 20; ++i)
        Frame(m_link);
    EXPECT_FALSE(m_link.HasError());
    EXPECT_TRUE(m_link.GetState() == TCPBase::kConnecting || m_link.GetState() == TCPBase::kAddingAuthScope);
    Advance(31);
    Frame(m_link);
    EXPECT_EQ(kErrorNotAvailable, m_link.GetLastError());
}

TEST_F(Links, AFloodIsReadInBudgetsAndAnEndlessMessageFailsTheLink)
{
    m_link.PushRequest(MakeRequest("x"));
    ASSERT_TRUE(RunUntilMessages(m_link, m_server, 2));
    Settle(m_link);
    m_link.handled.clear();
    // One message that never ends: more than the limit of one message.
    m_server.Push(R"({"success":true,"action":"flood","p":")");
    m_server.StartFlood(std::string(64 * 1024, 'f'));
    int updates = 0;
    ASSERT_TRUE(Run(m_link, [&] {
        ++updates;
        return m_link.HasError();
    }));
    m_server.StopFlood();
    EXPECT_EQ(kErrorOperationFailed, m_link.GetLastError());
    EXPECT_TRUE(m_link.handled.empty());
    EXPECT_GT(updates, 4) << "no update reads more than its budget";
}

// The limit holds for every message, also one that a read completes with bytes
// past the limit: a whole message of the limit's size is handed on, one a few
// bytes longer fails the link.
TEST_F(Links, AWholeMessagePastTheLimitFailsTheLink)
{
    const std::string head = R"({"success":true,"action":"big","p":")";
    const std::string tail = R"("})";
    std::size_t sent = 0;
    for (const std::uint32_t size : {webmoor::kMaxLinkMessageBytes, webmoor::kMaxLinkMessageBytes + 100}) {
        SCOPED_TRACE(size);
        m_link.Open();
        m_link.PushRequest(MakeRequest("x"));
        sent += 2; // the login and the request, on a connection of their own
        ASSERT_TRUE(RunUntilMessages(m_link, m_server, sent));
        Settle(m_link);
        m_link.handled.clear();
        const std::string message = head + std::string(size - head.size() - tail.size(), 'b') + tail;
        // Written from a thread of its own: the socket takes it only as the link reads.
        std::thread writer([&] { m_server.Push(message); });
        const bool ended = Run(m_link, [&] { return !m_link.handled.empty() || m_link.HasError(); });
        writer.join();
        ASSERT_TRUE(ended);
        if (size <= webmoor::kMaxLinkMessageBytes) {
            ASSERT_EQ(1u, m_link.handled.size());
            EXPECT_EQ(message.size(), m_link.handled[0].size());
            EXPECT_FALSE(m_link.HasError());
        } else {
            EXPECT_TRUE(m_link.handled.empty());
            EXPECT_EQ(kErrorOperationFailed, m_link.GetLastError());
        }
    }
}

// The controller link over a lobby's controller manager, a room and a server
// that accepts "connect game".
class Controllers : public Links
{
protected:
    void SetUp() override
    {
        Links::SetUp();
        ASSERT_EQ(kSuccess, m_controllers.Initialize(&m_library));
        m_core = m_controllers.CreateController(m_token, m_authHost);
        ASSERT_NE(nullptr, m_core);
        m_handle = m_controllers.GetController(m_core);
        ASSERT_TRUE(m_handle.IsInitialized());
        m_room = m_lobby.rooms.CreateRoom(&m_lobby);
        ASSERT_NE(nullptr, m_room);
        m_room->AddRef();
        ASSERT_EQ(kSuccess, m_room->UpdateFromJson(webmoor::ParseJson(R"({"room_id":"r1","owner":{"credential":"boss"}})")));
        bool changed = false;
        ASSERT_EQ(kSuccess, m_room->CommitChanges(changed));
        m_server.Reply("connect game", {R"({"success":true,"action":"connect game","slot":"3"})"});
    }

    void TearDown() override
    {
        m_room->Release();
        m_handle.Release();
        m_controllers.Clear();
        Links::TearDown();
    }

    void ControllerFrame()
    {
        m_hosts.UpdateAll();
        m_tokens.UpdateAll();
        m_controllers.UpdateAll();
    }
    bool RunController(const std::function<bool()>& done) { return Pump([&] { ControllerFrame(); }, done); }
    void SettleController()
    {
        for (int i = 0; i < 5; ++i) {
            webmoor::SleepMs(2);
            ControllerFrame();
        }
    }
    bool ConnectGame()
    {
        return m_core->ConnectGame(m_room, "127.0.0.1", m_server.Port()) == kSuccess &&
               RunController([&] { return m_handle.IsReady() || m_core->HasError(); }) && m_handle.IsReady();
    }
    std::string ReceiveOne(std::uint32_t capacity = 4096)
    {
        std::vector<char> buffer(capacity);
        std::uint32_t length = 0;
        if (m_handle.Receive(buffer.data(), capacity, length) != kSuccess)
            return "<none>";
        return std::string(buffer.data(), length);
    }

    ControllerManager m_controllers;
    ControllerCore* m_core = nullptr;
    Controller m_handle;
    kolvanetest::FakeRoomLobby m_lobby;
    RoomCore* m_room = nullptr;
};

TEST_F(Controllers, ConnectsToTheGameAndExchangesRawMessages)
{
    char buffer[16];
    std::uint32_t length = 0;
    EXPECT_EQ(kErrorInvalidState, m_handle.Send("x", 1));
    EXPECT_EQ(kErrorInvalidState, m_handle.Receive(buffer, sizeof buffer, length));

    ASSERT_TRUE(ConnectGame());
    EXPECT_EQ("{\"action\":\"connect game\",\"room_id\":\"r1\"}\n", m_server.Messages().at(1));
    EXPECT_EQ(kLogin, m_server.Messages().at(0)) << "the controller's login carries only the token";
    EXPECT_EQ("3", m_core->GetSlot());
    std::string host;
    EXPECT_EQ(kSuccess, m_handle.GetHost(host));
    EXPECT_EQ("127.0.0.1", host);
    EXPECT_EQ(kErrorInvalidState, m_core->ConnectGame(m_room, "127.0.0.1", m_server.Port()));

    // Raw bytes go out as they are and leave the queue once written.
    const std::string raw("\x01\x02{not json", 11);
    ASSERT_EQ(kSuccess, m_handle.Send(raw.data(), static_cast<std::uint32_t>(raw.size())));
    // What the server had before (the login and the connect request) is
    // longer than the raw bytes: wait for the bytes themselves.
    ASSERT_TRUE(RunController([&] { return m_server.Received().find(raw) != std::string::npos; }));
    SettleController();
    const std::string received = m_server.Received();
    EXPECT_EQ(raw, received.substr(received.size() - raw.size()));
    EXPECT_FALSE(m_core->HasPendingRequests());

    // Game-phase messages are kept as they came, JSON or not.
    bool empty = false;
    EXPECT_EQ(kSuccess, m_handle.IsReceiveQueueEmpty(empty));
    EXPECT_TRUE(empty);
    // The loopback peer runs on its own thread: wait for what is awaited
    // rather than for a fixed time, which a loaded machine may not give.
    auto queued = [&] {
        bool none = true;
        return m_handle.IsReceiveQueueEmpty(none) == kSuccess && !none;
    };
    m_server.Push("state 1");
    ASSERT_TRUE(RunController(queued));
    EXPECT_EQ("state 1", ReceiveOne());
    EXPECT_EQ("<none>", ReceiveOne());

    // A raw send queued and not yet written survives a message arriving.
    ASSERT_EQ(kSuccess, m_handle.Send("late", 4));
    m_server.Push("tick");
    webmoor::SleepMs(5);
    ControllerFrame();
    ASSERT_TRUE(RunController([&] {
        const std::string sent = m_server.Received();
        return sent.size() >= 4 && sent.compare(sent.size() - 4, 4, "late") == 0;
    }));
    ASSERT_TRUE(RunController(queued));
    EXPECT_EQ("tick", ReceiveOne());
}

TEST_F(Controllers, TheRingKeepsNineMessagesAndLongOnesWhole)
{
    ASSERT_TRUE(ConnectGame());
    for (int i = 0; i < 10; ++i) {
        m_server.Push("m" + std::to_string(i));
        SettleController();
    }
    EXPECT_EQ("m0", ReceiveOne()) << "one slot freed";
    m_server.Push("m10");
    SettleController();
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ("m" + std::to_string(i), ReceiveOne());
    EXPECT_EQ("m10", ReceiveOne()) << "the tenth was dropped, the next one kept";
    EXPECT_EQ("<none>", ReceiveOne());

    // A message longer than the caller's buffer stays queued.
    const std::string longMessage(3000, 'L');
    m_server.Push(longMessage);
    SettleController();
    std::uint32_t length = 0;
    std::vector<char> small(1024);
    EXPECT_EQ(kErrorOutOfMemory, m_handle.Receive(small.data(), 1024, length));
    EXPECT_EQ(3000u, length);
    EXPECT_EQ(longMessage, ReceiveOne());

    // Closing keeps the ring unless asked to drop it; the messages are
    // readable again once a game is connected anew.
    m_server.Push("kept");
    SettleController();
    ASSERT_EQ(kSuccess, m_core->Close(false));
    EXPECT_FALSE(m_handle.IsReady());
    EXPECT_EQ("", m_core->GetSlot());
    ASSERT_TRUE(ConnectGame());
    EXPECT_EQ("kept", ReceiveOne());
    m_server.Push("dropped");
    SettleController();
    ASSERT_EQ(kSuccess, m_core->Close(true));
    bool empty = false;
    m_handle.IsReceiveQueueEmpty(empty);
    EXPECT_TRUE(empty);
}

TEST_F(Controllers, ConnectGameFailures)
{
    // A room without a snapshot: the address changes, nothing is queued.
    RoomCore* fresh = m_lobby.rooms.CreateRoom(&m_lobby);
    ASSERT_NE(nullptr, fresh);
    ASSERT_EQ(kSuccess, fresh->SetLiveRoomId("r2"));
    EXPECT_EQ(kErrorNotAvailable, m_core->ConnectGame(fresh, "127.0.0.2", 4321));
    std::string host;
    std::int32_t port = 0;
    m_core->GetHost(host);
    m_core->GetPort(port);
    EXPECT_EQ("127.0.0.2", host);
    EXPECT_EQ(4321, port);
    EXPECT_FALSE(m_core->HasPendingRequests());

    // Addresses from the lobby are checked before they are kept.
    for (const char* refused : {"", "host/path", "a b", "user@host", "host:80"})
        EXPECT_EQ(kErrorInvalidArgument, m_core->ConnectGame(m_room, refused, 80)) << refused;
    EXPECT_EQ(kErrorInvalidArgument, m_core->ConnectGame(nullptr, "127.0.0.1", 80));

    // A "controller_port" that is not a number reads as port 0: the connect fails.
    ASSERT_EQ(kSuccess, m_core->ConnectGame(m_room, "127.0.0.1", webmoor::JsonInt(Json::Value("x"))));
    ASSERT_TRUE(RunController([&] { return m_core->HasError(); }));
    EXPECT_EQ(kErrorOperationFailed, m_handle.GetLastError());

    // A refused "connect game" fails the link.
    m_server.Reply("connect game", {R"({"success":false,"action":"connect game"})"});
    m_core->Close(true);
    ASSERT_EQ(kSuccess, m_core->ConnectGame(m_room, "127.0.0.1", m_server.Port()));
    ASSERT_TRUE(RunController([&] { return m_core->HasError(); }));
    EXPECT_EQ(kErrorOperationFailed, m_handle.GetLastError());
    EXPECT_FALSE(m_handle.IsReady());
}

} // namespace
