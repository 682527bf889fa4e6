#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/CWlanIPhone.h"
#include "platform/UdpSocket.h"
#include "settings/GameSettings.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/SettingsFixtures.h"
#include "support/UdpLink.h"
#include "support/CallLog.h"

namespace {

using brum::platform::SocketAddress;
using brum::platform::SocketStatus;
using brum::platform::UdpSocket;
using gametest::UdpLink;
using gametest::UdpTransport;
using Bytes = std::vector<std::uint8_t>;

// A socket of the test's own on loopback, to speak to a transport as a
// stranger would.
struct RawPeer
{
    RawPeer() { EXPECT_TRUE(socket.Open("127.0.0.1", 0, nullptr, nullptr)); }
    void SendTo(std::uint16_t port, const Bytes& bytes)
    {
        SocketAddress to{};
        ASSERT_TRUE(brum::platform::MakeSocketAddress("127.0.0.1", port, to));
        ASSERT_EQ(SocketStatus::Done, socket.SendTo(to, bytes.data(), bytes.size(), nullptr));
    }
    // Every datagram waiting for this socket.
    std::vector<Bytes> Received()
    {
        std::vector<Bytes> datagrams;
        std::uint8_t buffer[2048];
        std::size_t size = 0;
        while (socket.Receive(buffer, sizeof(buffer), &size, nullptr, nullptr) == SocketStatus::Done)
            datagrams.emplace_back(buffer, buffer + size);
        return datagrams;
    }
    SocketAddress Address() const
    {
        SocketAddress address{};
        brum::platform::MakeSocketAddress("127.0.0.1", socket.GetLocalPort(), address);
        return address;
    }
    UdpSocket socket;
};

// The magic, then zeros to the request's size.
const Bytes kDiscoveryRequest = [] {
    Bytes request(CWlanIPhone::kDiscoveryRequestSize, 0);
    request[0] = 0x80;
    request[1] = 0x12;
    request[2] = 0x05;
    return request;
}();

// The header, the hello's type and version, its nonce, and zeros to the
// challenge's size.
Bytes Hello(std::uint8_t nonce)
{
    Bytes hello(13, 0);
    hello.push_back(10); // the handshake's hello
    hello.push_back(1);
    hello.insert(hello.end(), 16, nonce);
    hello.resize(13 + 50, 0);
    return hello;
}

Bytes DiscoveryAnswer(const std::string& text, std::uint32_t declared, const std::string& name)
{
    Bytes answer = {0x80, 0x12, 0x05, 0x00, 0, 0};
    for (int i = 0; i < 4; ++i)
        answer.push_back(static_cast<std::uint8_t>(declared >> (8 * i)));
    answer.insert(answer.end(), text.begin(), text.end());
    answer.insert(answer.end(), name.begin(), name.end());
    return answer;
}

// The application, the settings and the multiplayer maps a match needs.
struct MatchScope
{
    MatchScope()
    {
        settings.matchSettings.SetWorldId(4751);
        std::strcpy(settings.playerName, "Host Ada");
    }
    gametest::StandinScope standins;
    gametest::TestApplication app;
    gametest::SettingsScope scope;
    GameSettings settings;
};

TEST(WlanDiscovery, AnswersCarryTheServersNameAndSettingsAndUpdateItsRecord)
{
    MatchScope match;
    match.settings.matchSettings.SetTimeLimit(10);
    UdpLink link;
    // A lobby's search: no server address, so nothing connects by itself.
    UdpTransport& client = link.AddSearchingClient();
    link.Pump(1, [&] { return client.GetDevicesCount() == 1; });
    ASSERT_EQ(1u, client.GetDevicesCount());
    ASSERT_EQ(CWlanIPhone::WLAN_STATE_DISCOVERING, client.GetState());
    const CommsDevice* record = client.GetDevice(0);
    EXPECT_STREQ("Host Ada", record->m_name);
    EXPECT_EQ(4751, record->m_matchSettings.worldId);
    EXPECT_EQ(10, record->m_matchSettings.timeLimit);

    // A second answer from the same server updates the one record.
    match.settings.matchSettings.SetTimeLimit(15);
    std::strcpy(match.settings.playerName, "Host Bea");
    ASSERT_TRUE(client.DiscoverServers());
    link.Pump(1, [&] { return std::strcmp(client.GetDevice(0)->m_name, "Host Bea") == 0; });
    EXPECT_EQ(1u, client.GetDevicesCount());
    EXPECT_STREQ("Host Bea", client.GetDevice(0)->m_name);
    EXPECT_EQ(15, client.GetDevice(0)->m_matchSettings.timeLimit);
}

TEST(WlanDiscovery, MalformedAnswersAddNoServer)
{
    MatchScope match;
    const struct
    {
        const char* what;
        Bytes answer;
    } cases[] = {
        {"too short for its header", Bytes{0x80, 0x12, 0x05, 0x00, 0, 0, 4}},
        {"text longer than the datagram", DiscoveryAnswer(std::string("ab\0", 3), 200, "name")},
        {"text without its zero", DiscoveryAnswer("abcd", 4, "name")},
        {"another magic", [] {
             Bytes b = DiscoveryAnswer(std::string("a\0", 2), 2, "n");
             b[0] = 0x81;
             return b;
         }()},
    };
    RawPeer server;
    for (const auto& c : cases) {
        UdpTransport client;
        client.SetServerAddress("127.0.0.1");
        client.m_port = server.socket.GetLocalPort();
        ASSERT_TRUE(client.DiscoverServers());
        EXPECT_FALSE(client.HandleDatagram(server.Address(), c.answer.data(), static_cast<std::uint32_t>(c.answer.size())));
        EXPECT_EQ(0u, client.GetDevicesCount()) << c.what;
    }
    // The smallest well-formed answer: an empty name.
    UdpTransport client;
    client.m_port = server.socket.GetLocalPort();
    client.SetServerAddress("127.0.0.1");
    ASSERT_TRUE(client.DiscoverServers());
    const Bytes answer = DiscoveryAnswer(std::string("\0", 1), 1, "");
    client.HandleDatagram(server.Address(), answer.data(), static_cast<std::uint32_t>(answer.size()));
    ASSERT_EQ(1u, client.GetDevicesCount());
    EXPECT_STREQ("", client.GetDevice(0)->m_name);
}

TEST(WlanDiscovery, BroadcastReachesAServerBoundToEveryAddress)
{
    MatchScope match;
    UdpLink link("0.0.0.0");
    UdpTransport& client = link.AddClient(false);
    client.SetServerAddress("");
    client.SetBroadcastAddress("127.255.255.255");
    ASSERT_TRUE(client.DiscoverServers());
    link.Pump(1, [&] { return client.GetDevicesCount() == 1; });
    ASSERT_EQ(1u, client.GetDevicesCount());
    EXPECT_STREQ("Host Ada", client.GetDevice(0)->m_name);
}

// Where a search goes: a known server alone; else the local network's
// broadcast and this machine, unless the broadcast stays on loopback.
TEST(WlanDiscovery, SearchTargetsAreTheLocalNetworkAndThisMachine)
{
    struct Case
    {
        const char* server;
        const char* broadcast;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", "255.255.255.255", {"255.255.255.255", "127.0.0.1"}},
        {nullptr, "192.168.1.255", {"192.168.1.255", "127.0.0.1"}},
        {"", "127.255.255.255", {"127.255.255.255"}},
        {"", "127.0.0.1", {"127.0.0.1"}},
        {"10.0.0.7", "255.255.255.255", {"10.0.0.7"}},
    };
    for (const Case& c : cases) {
        const char* targets[CWlanIPhone::kMaxSearchTargets] = {};
        const std::size_t count = CWlanIPhone::SearchTargets(c.server, c.broadcast, targets);
        EXPECT_EQ(std::vector<std::string>(targets, targets + count), c.expected)
            << "server \"" << (c.server ? c.server : "(none)") << "\", broadcast " << c.broadcast;
    }
}

// A machine whose broadcast is refused (no network) still finds a host of
// its own: the search holds by the loopback target. The refusal is faked
// before any datagram leaves, so that nothing goes beyond loopback.
TEST(WlanDiscovery, AHostOnThisMachineIsFoundWhenTheBroadcastIsRefused)
{
    struct NoNetworkTransport : gametest::UdpTransport
    {
        std::size_t SendDatagrams(const brum::platform::OutgoingDatagram* datagrams, std::size_t count,
                                  SocketStatus* status, int* error) override
        {
            // The IPv4 address's first byte: 127 is loopback.
            std::size_t local = 0;
            while (local < count && datagrams[local].to[4] == 127)
                ++local;
            const std::size_t sent = CWlanIPhone::SendDatagrams(datagrams, local, status, error);
            if (sent < local || local == count)
                return sent;
            ++refused;
            *status = SocketStatus::Error;
            *error = ENETUNREACH;
            return sent;
        }
        int refused = 0;
    };
    MatchScope match;
    gametest::UdpLink link("0.0.0.0");
    NoNetworkTransport client;
    client.SetClock(&link.clock);
    client.m_port = link.ServerPort();
    client.StartClient();
    client.SetBroadcastAddress("255.255.255.255");
    gametest::LogFilterScope filters;
    gametest::ConsoleCapture console;
    ASSERT_TRUE(client.DiscoverServers());
    ASSERT_TRUE(client.DiscoverServers());
    EXPECT_EQ(2, client.refused);
    for (int i = 0; i < 500 && client.GetDevicesCount() == 0; ++i) {
        link.Server().update();
        client.update();
        link.clock.now += 1;
    }
    ASSERT_EQ(1u, client.GetDevicesCount());
    EXPECT_STREQ("Host Ada", client.GetDevice(0)->m_name);
    EXPECT_EQ(CWlanIPhone::WLAN_STATE_DISCOVERING, client.GetState());
    // The refusal is said once, not at every search.
    const std::string said = console.Take();
    const std::size_t first = said.find("255.255.255.255 cannot be reached");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, said.find("255.255.255.255 cannot be reached", first + 1));
}

TEST(WlanLink, ThreeClientsJoinAndExchangeMessagesAndPings)
{
    MatchScope match;
    UdpLink link;
    for (int i = 0; i < 3; ++i)
        link.AddClient();
    ASSERT_TRUE(link.JoinAll());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i + 1, link.Client(i).m_connectionId);
    EXPECT_EQ(3u, link.Server().GetConnectedDevicesCount());

    // Both ways, reliable and not.
    const Bytes hello = {1, 2, 3};
    link.Client(1).SendCustomMessage(hello.data(), 3, 0, true);
    link.Server().SendCustomMessage(hello.data(), 3, Comms::kAllDevices, false);
    link.Pump(10, [] { return false; }, 20);
    std::vector<std::uint8_t> devices;
    EXPECT_EQ(std::vector<Bytes>{hello}, gametest::DrainMessages(link.Server(), &devices));
    EXPECT_EQ(std::vector<std::uint8_t>{1}, devices);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::vector<Bytes>{hello}, gametest::DrainMessages(link.Client(i)));

    // Pings every second: the server measures each round trip and tells the
    // client its figure in the next ping.
    link.Pump(10, [] { return false; }, 250);
    EXPECT_GE(link.Server().m_pingCounter, 2u);
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t slot = link.Server().GetDeviceOfConnectionId(static_cast<std::uint32_t>(i + 1));
        EXPECT_GT(link.Server().m_pingTime[slot], 0u);
        EXPECT_EQ(link.Server().m_pingTime[slot], link.Client(i).m_pingTime[0]);
    }
}

TEST(WlanLink, FullServerTurnsAwayTheFourthClientAndDiscoveries)
{
    for (const bool online : {false, true}) {
        MatchScope match;
        match.settings.matchSettings.SetMaxPlayers(4);
        ASSERT_EQ(4, match.settings.matchSettings.maxPlayers);
        UdpLink link;
        // The fourth found the server before the room filled up.
        UdpTransport& fourth = link.AddSearchingClient();
        link.Pump(1, [&] { return fourth.GetDevicesCount() == 1; });
        ASSERT_EQ(1u, fourth.GetDevicesCount());
        std::vector<UdpTransport*> members;
        for (int i = 0; i < 3; ++i)
            members.push_back(&link.AddClient());
        ASSERT_TRUE(link.JoinAll(members));

        RawPeer stranger;
        stranger.SendTo(link.ServerPort(), kDiscoveryRequest);
        link.Pump(1, [] { return false; }, 3);
        const std::vector<Bytes> replies = stranger.Received();
        ASSERT_EQ(1u, replies.size());
        Bytes roomFull(14, 0);
        roomFull[13] = 6;
        EXPECT_EQ(roomFull, replies[0]);

        // The fourth hears it inside the server's proven challenge: error 7
        // and a new search, or, online, the lobby's join error.
        fourth.m_mode = online ? Comms::COMMS_MODE_ONLINE : Comms::COMMS_MODE_LOCAL;
        CallLog::Clear();
        match.app.m_pendingMPError = -1;
        ASSERT_TRUE(fourth.Connect(0));
        link.Pump(10, [&] { return !fourth.m_connected; });
        EXPECT_FALSE(fourth.m_connected);
        EXPECT_EQ(online ? -1 : 7, match.app.m_pendingMPError);
        // The disconnected client finds its socket closed in its next update.
        link.Pump(10, [] { return true; });
        EXPECT_EQ(online ? CWlanIPhone::WLAN_STATE_IDLE : CWlanIPhone::WLAN_STATE_DISCOVERING, fourth.GetState());
        EXPECT_EQ(-1, fourth.m_connectionId);
        std::uint32_t admitted = 0;
        for (std::uint32_t slot = 0; slot < Comms::DEVICE_MAX; ++slot)
            admitted += link.Server().IsDeviceAuthenticated(slot) ? 1 : 0;
        EXPECT_EQ(3u, admitted);
    }
}

TEST(WlanAdmission, HellosHoldNoSlotAndOtherStrangersAreNeverAnswered)
{
    MatchScope match;
    UdpLink link;
    UdpTransport& server = link.Server();

    // Every hello is challenged, and none holds a slot while its sender has
    // not answered.
    std::vector<std::unique_ptr<RawPeer>> strangers;
    for (int i = 0; i < 10; ++i) {
        strangers.push_back(std::make_unique<RawPeer>());
        strangers.back()->SendTo(link.ServerPort(), Hello(static_cast<std::uint8_t>(i)));
    }
    link.Pump(1, [] { return false; }, 3);
    EXPECT_EQ(0u, server.CountDevices());
    std::vector<Bytes> challenges;
    for (auto& stranger : strangers) {
        const std::vector<Bytes> replies = stranger->Received();
        ASSERT_EQ(1u, replies.size());
        ASSERT_EQ(13u + 50u, replies[0].size());
        EXPECT_EQ(11, replies[0][13]);
        challenges.push_back(replies[0]);
    }

    // Responses that prove nothing take no slot either: a made-up HMAC over
    // the nonces the challenge gave, a nonce this server never made, and a
    // response sent from another address than the one challenged.
    const auto response = [](const Bytes& challenge, std::uint8_t clientNonce) {
        Bytes bytes(13, 0);
        bytes.push_back(12);
        bytes.insert(bytes.end(), 32, 0x5A);
        bytes.insert(bytes.end(), 16, clientNonce);
        bytes.insert(bytes.end(), challenge.begin() + 14, challenge.begin() + 30);
        return bytes;
    };
    strangers[0]->SendTo(link.ServerPort(), response(challenges[0], 0));
    strangers[1]->SendTo(link.ServerPort(), response(challenges[1], 7));
    strangers[2]->SendTo(link.ServerPort(), response(challenges[3], 3));
    link.Pump(1, [] { return false; }, 3);
    EXPECT_EQ(0u, server.CountDevices());
    for (auto& stranger : strangers)
        EXPECT_TRUE(stranger->Received().empty());

    // Anything else from a stranger takes no slot and gets no answer.
    RawPeer other;
    const Bytes request = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    other.SendTo(link.ServerPort(), request);
    other.SendTo(link.ServerPort(), Bytes{0, 0, 0, 0, 0, 0, 'n', 'a', 'm', 'e'});
    link.Pump(1, [] { return false; }, 3);
    EXPECT_TRUE(other.Received().empty());
    EXPECT_EQ(0u, server.CountDevices());
}

// A stranger's datagram is answered only when it is a whole discovery request
// or hello, and never with more bytes than it sent: a forged sender gains no
// traffic by the answer. What is dropped is logged at most once a second.
TEST(WlanAdmission, StrangersAreAnsweredOnlyByWholeRequestsAndNeverWithMore)
{
    MatchScope match;
    std::strcpy(match.settings.playerName, "Host Ada Lovelac"); // as long as a name may be
    UdpLink link;
    // A flood first, on a server that has logged nothing yet.
    RawPeer flooder;
    const std::string logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 0, [&] {
        for (int i = 0; i < 300; ++i)
            flooder.SendTo(link.ServerPort(), Bytes{1, 2, 3, static_cast<std::uint8_t>(i)});
        link.Pump(1, [] { return false; }, 3);
    });
    std::size_t lines = 0;
    for (std::size_t at = logged.find("unknown sender"); at != std::string::npos;
         at = logged.find("unknown sender", at + 1))
        ++lines;
    EXPECT_GE(lines, 1u) << logged;
    EXPECT_LE(lines, 2u) << logged;

    const Bytes shortHello = [] {
        Bytes hello = Hello(3);
        hello.resize(13 + 18);
        return hello;
    }();
    const Bytes paddedRequest = [] {
        Bytes request = kDiscoveryRequest;
        request[200] = 1;
        return request;
    }();
    const struct
    {
        const char* what;
        Bytes datagram;
        bool answered;
    } cases[] = {
        {"a whole discovery request", kDiscoveryRequest, true},
        {"the bare magic", Bytes(kDiscoveryRequest.begin(), kDiscoveryRequest.begin() + 4), false},
        {"the magic and something else", paddedRequest, false},
        {"a longer request", [] { Bytes b = kDiscoveryRequest; b.push_back(0); return b; }(), false},
        {"a whole hello", Hello(2), true},
        {"a hello without its padding", shortHello, false},
    };
    for (const auto& c : cases) {
        RawPeer stranger;
        stranger.SendTo(link.ServerPort(), c.datagram);
        link.Pump(1, [] { return false; }, 3);
        const std::vector<Bytes> replies = stranger.Received();
        ASSERT_EQ(c.answered ? 1u : 0u, replies.size()) << c.what;
        if (c.answered) {
            EXPECT_LE(replies[0].size(), c.datagram.size()) << c.what;
        }
    }

}

TEST(WlanAdmission, AClientJoinsThroughAFloodOfHellosThatAreNeverAnswered)
{
    MatchScope match;
    UdpLink link;
    // Eight peers say hello with the client, and again with fresh nonces
    // every 3 s, without ever answering a challenge.
    std::vector<std::unique_ptr<RawPeer>> flooders;
    for (int i = 0; i < 8; ++i)
        flooders.push_back(std::make_unique<RawPeer>());
    std::uint8_t nonce = 0;
    const auto flood = [&] {
        for (auto& flooder : flooders) {
            flooder->SendTo(link.ServerPort(), Hello(++nonce));
            flooder->Received();
        }
    };
    flood();
    const std::uint64_t start = link.clock.now;
    UdpTransport& client = link.AddClient();
    std::uint64_t lastFlood = start;
    const bool joined = [&] {
        for (int round = 0; round < 1000; ++round) {
            if (link.clock.now - lastFlood >= 3000) {
                flood();
                lastFlood = link.clock.now;
            }
            link.Pump(10, [] { return true; });
            client.RequestConnectionId();
            if (client.m_connectionId != -1)
                return true;
        }
        return false;
    }();
    ASSERT_TRUE(joined);
    // Within the first handshake, long before its 3 s run out.
    EXPECT_LT(link.clock.now - start, 1000u);
    EXPECT_EQ(1u, link.Server().CountDevices());
    EXPECT_EQ(1u, link.Server().GetConnectedDevicesCount());
}

TEST(WlanAdmission, AClientWhoseHandshakeGoesUnansweredTriesAgain)
{
    MatchScope match;
    UdpLink link;
    // Once the client has found the server, the server reads nothing for
    // 4 s: the client's first handshake runs out, and its next one after a
    // pause gets it in.
    UdpTransport& client = link.AddClient();
    link.Pump(1, [&] { return client.GetState() == CWlanIPhone::WLAN_STATE_CONNECTED; });
    ASSERT_EQ(CWlanIPhone::WLAN_STATE_CONNECTED, client.GetState());
    link.Server().loading = true;
    link.Pump(10, [] { return false; }, 400);
    EXPECT_EQ(Comms::COMMS_ERROR_NONE, client.m_error);
    EXPECT_TRUE(client.IsDeviceConnected(0));
    link.Server().loading = false;
    ASSERT_TRUE(link.JoinAll());
    EXPECT_EQ(1u, link.Server().GetConnectedDevicesCount());
}

TEST(WlanAdmission, SameAddressOtherPortIsAStranger)
{
    MatchScope match;
    UdpLink link;
    link.AddClient();
    ASSERT_TRUE(link.JoinAll());
    UdpTransport& server = link.Server();
    SocketAddress impostor = server.GetDevice(0)->m_address;
    const std::uint16_t port = brum::platform::SocketAddressPort(impostor);
    ASSERT_TRUE(brum::platform::MakeSocketAddress("127.0.0.1", static_cast<std::uint16_t>(port + 1), impostor));
    link.clock.now += 5000;
    const std::uint64_t lastReceive = server.m_lastReceiveTime[0];
    const Bytes packet = gametest::PacketWriter().Unreliable().Custom({9}).bytes;
    server.HandleDatagram(impostor, packet.data(), static_cast<std::uint32_t>(packet.size()));
    EXPECT_EQ(lastReceive, server.m_lastReceiveTime[0]);
    EXPECT_EQ(1u, server.CountDevices());
    EXPECT_TRUE(server.IsQueueEmpty());

    // A client answers no stranger at all.
    UdpTransport& client = link.Client(0);
    RawPeer stranger;
    const Bytes hello = Hello(1);
    client.HandleDatagram(stranger.Address(), hello.data(), static_cast<std::uint32_t>(hello.size()));
    EXPECT_TRUE(stranger.Received().empty());
}

TEST(WlanAdmission, WrongSecretIsNeverAdmitted)
{
    MatchScope match;
    UdpLink link;
    UdpTransport& intruder = link.AddClient(true, "another secret");
    // Three handshakes of 3 s, 0.5 s and 1 s apart, then the client gives
    // up; the server never gives it a slot.
    const std::uint64_t start = link.clock.now;
    link.Pump(10, [&] {
        EXPECT_EQ(0u, link.Server().CountDevices());
        return intruder.m_error == Comms::HOST_DISCONNECTED;
    }, 1500);
    EXPECT_EQ(Comms::HOST_DISCONNECTED, intruder.m_error);
    EXPECT_GE(link.clock.now - start, 10500u);
    EXPECT_LE(link.clock.now - start, 11000u);
    EXPECT_EQ(0u, link.Server().GetConnectedDevicesCount());
    EXPECT_EQ(-1, intruder.m_connectionId);
}

TEST(WlanLink, NothingIsReadWhileALevelLoads)
{
    MatchScope match;
    UdpLink link;
    link.AddClient();
    ASSERT_TRUE(link.JoinAll());
    const Bytes message = {4, 5};
    link.Server().loading = true;
    link.Client(0).SendCustomMessage(message.data(), 2, 0, true);
    link.Pump(10, [] { return false; }, 10);
    EXPECT_TRUE(link.Server().IsQueueEmpty());
    link.Server().loading = false;
    link.Pump(10, [&] { return !link.Server().IsQueueEmpty(); });
    EXPECT_EQ(std::vector<Bytes>{message}, gametest::DrainMessages(link.Server()));
}

// A peer whose program ends without a word (killed: its socket closes and
// nothing more is sent) is gone as soon as the network reports its port
// closed, on either side, long before the link's silence time-out: the host
// goes on with the others, a client's session ends as its host's loss. A
// host that is only silent keeps its clients.
TEST(WlanLink, APeerWhosePortClosesIsGoneAtOnceAndASilentOneStays)
{
    MatchScope match;
    UdpLink link;
    for (int i = 0; i < 3; ++i)
        link.AddClient();
    ASSERT_TRUE(link.JoinAll());
    const Bytes message = {6, 7};
    // The clients that still run, each sending a reliable message (resent
    // until it is acknowledged) and updated with the server unless it is
    // gone; loopback's reports come within a send, a busy machine's a little
    // later.
    const auto pump = [&](std::vector<int> clients, bool server, const std::function<bool()>& done) {
        for (int client : clients)
            link.Client(client).SendCustomMessage(message.data(), 2, 0, true);
        for (int round = 0; round < 3000 && !done(); ++round) {
            if (server)
                link.Server().update();
            for (int client : clients)
                link.Client(client).update();
            link.clock.now += 10;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const auto connected = [&](int client) {
        return link.Client(client).IsDeviceConnected(0) && link.Client(client).m_error == Comms::COMMS_ERROR_NONE;
    };
    std::uint64_t start = link.clock.now;
    pump({0, 1, 2}, false, [&] { return link.clock.now - start > 2000; });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(connected(i)) << "client " << i << " of a silent host";

    const std::uint32_t killed = link.Server().GetDeviceOfConnectionId(3);
    ASSERT_TRUE(link.Server().IsDeviceConnected(killed));
    link.Client(2).CloseSocket();
    start = link.clock.now;
    pump({0, 1}, true, [&] { return !link.Server().IsDeviceConnected(killed); });
    EXPECT_FALSE(link.Server().IsDeviceConnected(killed));
    EXPECT_LT(link.clock.now - start, CWlanIPhone::kSilenceTimeoutMs);
    for (std::uint32_t id : {1u, 2u})
        EXPECT_TRUE(link.Server().IsDeviceConnected(link.Server().GetDeviceOfConnectionId(id))) << "client " << id;
    EXPECT_TRUE(connected(0));
    EXPECT_TRUE(connected(1));

    link.Server().CloseSocket();
    start = link.clock.now;
    pump({0, 1}, false, [&] {
        return link.Client(0).m_error == Comms::HOST_DISCONNECTED && link.Client(1).m_error == Comms::HOST_DISCONNECTED;
    });
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Comms::HOST_DISCONNECTED, link.Client(i).m_error) << "client " << i;
        EXPECT_FALSE(link.Client(i).IsDeviceConnected(0));
    }
    EXPECT_LT(link.clock.now - start, CWlanIPhone::kSilenceTimeoutMs);
}

// The link message types of a datagram's packets, in order; an empty list
// when a packet does not fit what is left.
std::vector<std::uint8_t> PacketTypes(const Bytes& datagram)
{
    std::vector<std::uint8_t> types;
    std::size_t offset = 0;
    while (offset + 14 <= datagram.size()) {
        const std::uint8_t type = datagram[offset + 13];
        std::size_t size = type < std::size(linkwire::kTypeSizes) ? linkwire::kTypeSizes[type] : 0;
        if (type == linkwire::BT_MESSAGE_CUSTOM && offset + 16 <= datagram.size())
            size = linkwire::ReadU16(&datagram[offset + 14]);
        if (size == 0 || offset + 13 + size > datagram.size())
            return {};
        types.push_back(type);
        offset += 13 + size;
    }
    return offset == datagram.size() ? types : std::vector<std::uint8_t>{};
}

// A server on a free port, on a fake clock, with the raw peer's record in
// slot 0 and its link open and connected.
void ConnectToPeer(UdpTransport& server, gametest::FakeTimer& clock, const RawPeer& peer)
{
    clock.now = 50000;
    server.SetClock(&clock);
    server.m_port = 0;
    ASSERT_TRUE(server.StartServer(true));
    auto* record = new CommsDevice();
    record->m_address = peer.Address();
    ASSERT_TRUE(server.AddDevice(record, 0, false, false));
    server.OpenLink(0);
    server.Connected(0);
}

// What one update sends a peer leaves in one datagram: the resends of two
// unacknowledged messages, the acknowledgement of what the peer sent and the
// ping round, in that order (each went in a datagram of its own before).
TEST(WlanLink, AnUpdatesPacketsToAPeerShareADatagram)
{
    MatchScope match;
    gametest::FakeTimer clock;
    UdpTransport server;
    RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(ConnectToPeer(server, clock, peer));
    server.ResetPeerTimers();
    server.m_lastReceiveTime[0] = clock.now;

    // Two reliable messages, each sent at once; the peer's own reliable
    // message, read by the first update, which starts the ping rounds.
    const Bytes message = {7, 8, 9};
    server.SendCustomMessage(message.data(), 3, 0, true);
    server.SendCustomMessage(message.data(), 3, 0, true);
    Bytes fromPeer(13, 0);
    fromPeer[0] = 1;
    fromPeer.insert(fromPeer.end(), {linkwire::BT_MESSAGE_CUSTOM, 6, 0, 1, 2, 3});
    peer.SendTo(server.GetBoundPort(), fromPeer);
    // Loopback delivery may lag on a busy machine: each wait is bounded by a
    // generous deadline, not timed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto wait = [&deadline](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    ASSERT_TRUE(wait([&] {
        server.update();
        return !server.IsQueueEmpty();
    }));
    std::vector<Bytes> datagrams;
    const auto receive = [&](std::size_t count) {
        return wait([&] {
            for (Bytes& datagram : peer.Received())
                datagrams.push_back(std::move(datagram));
            return datagrams.size() >= count;
        });
    };
    ASSERT_TRUE(receive(3));
    EXPECT_EQ(3u, datagrams.size());
    datagrams.clear();

    // Past the resend interval, the acknowledgement interval and the ping
    // round's second.
    clock.now += 1001;
    server.update();
    ASSERT_TRUE(receive(1));
    const std::vector<std::uint8_t> expected = {linkwire::BT_MESSAGE_CUSTOM, linkwire::BT_MESSAGE_CUSTOM,
                                                linkwire::BT_MESSAGE_ACK, linkwire::BT_MESSAGE_PING};
    EXPECT_EQ(expected, PacketTypes(datagrams[0]));
}

// Waits for done, updating nothing itself: loopback delivery may lag on a
// busy machine, so the wait is bounded by a generous deadline, not timed.
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// A server whose socket refuses one datagram, counted from the first it
// sends, as the system refuses one; the others go out.
class RefusingTransport : public UdpTransport
{
public:
    using CWlanIPhone::SendDatagram;
    std::size_t refuse = 0;

protected:
    std::size_t SendDatagrams(const brum::platform::OutgoingDatagram* datagrams, std::size_t count,
                              SocketStatus* status, int* error) override
    {
        std::size_t done = 0;
        while (done < count) {
            if (m_attempted == refuse) {
                ++m_attempted;
                *status = SocketStatus::Error;
                *error = EPERM;
                return done;
            }
            const std::size_t left = count - done;
            const std::size_t before = refuse > m_attempted ? std::min(left, refuse - m_attempted) : left;
            const std::size_t sent = CWlanIPhone::SendDatagrams(datagrams + done, before, status, error);
            done += sent;
            m_attempted += sent;
            if (sent < before)
                return done;
        }
        *status = SocketStatus::Done;
        return done;
    }

private:
    std::size_t m_attempted = 0;
};

// The datagrams of a batch leave as it ends, in the order they were sent,
// with a datagram sent at once in the middle after those held before it;
// one the system refuses is lost alone (and fails the transport as a
// refused send does), the ones after it still go.
TEST(WlanLink, ABatchsDatagramsLeaveInOrderAndARefusedOneIsLostAlone)
{
    MatchScope match;
    gametest::FakeTimer clock;
    RefusingTransport server;
    RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(ConnectToPeer(server, clock, peer));
    // Messages of 1,000 bytes fill a datagram each; the fourth datagram is
    // refused.
    server.refuse = 3;
    const auto send = [&server](std::uint8_t mark) {
        const Bytes message(1000, mark);
        server.SendCustomMessage(message.data(), 1000, 0, false);
    };
    server.BeginBatch();
    send(1);
    send(2);
    const Bytes alone = {0xEE};
    int error = 0;
    EXPECT_EQ(SocketStatus::Done, server.SendDatagram(peer.Address(), alone.data(), 1, &error));
    send(3);
    send(4);
    send(5);
    server.EndBatch();
    EXPECT_EQ(CWlanIPhone::WLAN_STATE_IDLE, server.GetState());
    EXPECT_FALSE(server.m_connected);

    std::vector<std::uint8_t> marks;
    ASSERT_TRUE(WaitFor([&] {
        for (const Bytes& datagram : peer.Received())
            marks.push_back(datagram.size() == 1 ? datagram[0] : datagram.size() > 16 ? datagram[16] : 0);
        return marks.size() >= 5;
    }));
    // The second message still waited in the link's own datagram when the
    // lone one left; the third was refused.
    const std::vector<std::uint8_t> expected = {1, 0xEE, 2, 4, 5};
    EXPECT_EQ(expected, marks);
}

// More datagrams than one read takes, behind a discovery request whose
// answer ends the server's reading for its update: the ones read with it
// and not yet handled come with the next update, none lost and in order.
TEST(WlanLink, DatagramsAnUpdateReadButLeftComeWithTheNext)
{
    MatchScope match;
    UdpLink link;
    link.AddClient();
    ASSERT_TRUE(link.JoinAll());
    link.Pump(0, [] { return false; }, 3);
    gametest::DrainMessages(link.Server());
    RawPeer stranger;
    stranger.SendTo(link.ServerPort(), kDiscoveryRequest);
    // Unreliable and the clock still: nothing is sent again, so every
    // message that arrives came in these datagrams.
    constexpr std::uint8_t kCount = 40;
    for (std::uint8_t i = 0; i < kCount; ++i)
        link.Client(0).SendCustomMessage(&i, 1, 0, false);
    std::vector<Bytes> messages;
    ASSERT_TRUE(WaitFor([&] {
        link.Server().update();
        for (Bytes& message : gametest::DrainMessages(link.Server()))
            messages.push_back(std::move(message));
        return messages.size() >= kCount;
    }));
    ASSERT_EQ(kCount, messages.size());
    for (std::uint8_t i = 0; i < kCount; ++i)
        EXPECT_EQ(Bytes{i}, messages[i]);
    std::size_t answers = 0;
    EXPECT_TRUE(WaitFor([&] {
        answers += stranger.Received().size();
        return answers > 0;
    }));
}

// A transport with one peer in slot 0 and no socket, its link open without
// a handshake, for the clock-driven rules.
struct SlotFixture
{
    explicit SlotFixture(bool server)
    {
        transport.SetClock(&clock);
        transport.m_isServer = server;
        transport.AddDevice(new CommsDevice(), 0, false, false);
        transport.OpenLink(0);
        transport.Connected(0);
    }
    gametest::FakeTimer clock;
    UdpTransport transport;
};

TEST(WlanTimers, ResponsivenessWindowsOnTheServer)
{
    const struct
    {
        std::uint64_t sinceJoin;
        std::uint64_t quiet;
        bool responsive;
    } cases[] = {{3000, 1500, true}, {3000, 2000, false}, {20000, 400, true}, {20000, 600, false}};
    for (const auto& c : cases) {
        SlotFixture slot(true);
        slot.clock.now = 100000;
        slot.transport.ResetPeerTimers();
        slot.clock.now += c.sinceJoin;
        slot.transport.m_lastReceiveTime[0] = slot.clock.now - c.quiet;
        EXPECT_EQ(c.responsive, slot.transport.IsDeviceResponsive(0)) << c.sinceJoin << " " << c.quiet;
    }
    SlotFixture client(false);
    client.clock.now = 900000;
    EXPECT_TRUE(client.transport.IsDeviceResponsive(0));
}

// Asked for each packet, many times a second: the window's line comes once
// as a quiet peer turns unresponsive, and again only after it answered.
TEST(WlanTimers, TheResponsivenessWindowIsSaidAsAPeerTurnsQuiet)
{
    SlotFixture slot(true);
    slot.clock.now = 100000;
    slot.transport.ResetPeerTimers();
    slot.clock.now += 20000;
    const auto ask = [&](std::uint64_t quiet, int times) {
        slot.transport.m_lastReceiveTime[0] = slot.clock.now - quiet;
        for (int i = 0; i < times; ++i)
            slot.transport.IsDeviceResponsive(0);
    };
    const auto count = [](const std::string& text) {
        std::size_t lines = 0;
        for (std::size_t at = text.find("Allow 500 ms between message"); at != std::string::npos;
             at = text.find("Allow 500 ms between message", at + 1))
            ++lines;
        return lines;
    };
    gametest::LogFilterScope filters;
    gametest::ConsoleCapture console;
    ask(100, 50);
    ask(700, 50);
    ask(100, 50);
    ask(900, 50);
    EXPECT_EQ(2u, count(console.Take()));
}

TEST(WlanTimers, SilentPeersTimeOut)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    // The peer's mark: none, seen in the match, or seen and then a new load
    // began (which every peer loads again).
    enum Mark
    {
        kLoading,
        kInMatch,
        kInMatchThenLoad
    };
    const struct
    {
        bool server;
        std::int32_t connectionId;
        Mark mark;
        std::uint64_t sinceJoin;
        std::uint64_t quiet;
        bool timedOut;
    } cases[] = {
        // Within 1,200,000 ms of the join (or of a load) 1,200,000 ms of silence are allowed...
        {true, 0, kLoading, 1199999, 1199999, false},
        {false, 3, kLoading, 1000000, 1000000, false},
        // ...later only 100,000 ms.
        {true, 0, kLoading, 2000000, 100000, false},
        {true, 0, kLoading, 2000000, 100001, true},
        {false, 3, kLoading, 2000000, 100001, true},
        // A peer seen in the match has only 100,000 ms at once, on either
        // side, until a new load.
        {true, 0, kInMatch, 150000, 100000, false},
        {true, 0, kInMatch, 150000, 100001, true},
        {false, 3, kInMatch, 150000, 100001, true},
        {true, 0, kInMatchThenLoad, 150000, 100001, false},
        // A client without its id always has 100,000 ms.
        {false, -1, kLoading, 200000, 100001, true},
        {false, -1, kLoading, 200000, 99000, false},
    };
    for (const auto& c : cases) {
        app.m_pendingMPError = -1;
        SlotFixture slot(c.server);
        slot.transport.m_connectionId = c.connectionId;
        slot.clock.now = 5000000;
        slot.transport.ResetPeerTimers();
        if (c.mark != kLoading)
            slot.transport.MarkPeerInMatch(0);
        if (c.mark == kInMatchThenLoad)
            slot.transport.ResetPeerTimers();
        slot.clock.now += c.sinceJoin;
        slot.transport.m_lastReceiveTime[0] = slot.clock.now - c.quiet;
        slot.transport.update();
        EXPECT_EQ(c.timedOut, !slot.transport.IsDeviceConnected(0))
            << c.server << " " << c.mark << " " << c.sinceJoin << " " << c.quiet;
        // Without its id the client gives up on the session at once.
        EXPECT_EQ(c.timedOut && c.connectionId == -1 ? 12 : -1, app.m_pendingMPError);
    }
}

TEST(WlanTimers, NetworkWatchCountsFailedChecksInARow)
{
    gametest::FakeTimer clock;
    UdpTransport transport;
    transport.SetClock(&clock);
    // A server elsewhere: only the network reaches it.
    transport.SetServerAddress("10.0.0.7");
    transport.network = false;
    const auto check = [&] {
        clock.now += 1001;
        transport.update();
    };
    for (int i = 0; i < 5; ++i)
        check();
    EXPECT_EQ(Comms::COMMS_ERROR_NONE, transport.m_error);
    transport.network = true;
    check();
    transport.network = false;
    for (int i = 0; i < 5; ++i)
        check();
    EXPECT_EQ(Comms::COMMS_ERROR_NONE, transport.m_error);
    check();
    EXPECT_EQ(Comms::COMMS_ERROR_TIMEOUT, transport.m_error);

    // A local search that reaches this machine finds a host there without
    // any network; an online transport needs one.
    for (const bool online : {false, true}) {
        UdpTransport local;
        local.m_mode = online ? Comms::COMMS_MODE_ONLINE : Comms::COMMS_MODE_LOCAL;
        local.SetClock(&clock);
        local.network = false;
        for (int i = 0; i < 8; ++i) {
            clock.now += 1001;
            local.update();
        }
        EXPECT_EQ(online ? Comms::COMMS_ERROR_TIMEOUT : Comms::COMMS_ERROR_NONE, local.m_error) << online;
    }
}

TEST(WlanSocket, ConfigurationAndFailures)
{
    gametest::FakeTimer clock;
    UdpTransport server;
    server.SetClock(&clock);
    EXPECT_STREQ("255.255.255.255", server.GetBroadcastAddress());
    EXPECT_STREQ("0.0.0.0", CWlanIPhone().GetBindAddress());
    EXPECT_EQ(7895, CWlanIPhone().m_port);
    server.m_port = 0;
    ASSERT_TRUE(server.StartServer(true));
    const std::uint16_t port = server.GetBoundPort();
    EXPECT_NE(0, port);

    // The same port twice cannot be bound; a bind address that is not one
    // fails its lookup.
    UdpTransport second;
    second.m_port = port;
    EXPECT_FALSE(second.StartServer(true));
    EXPECT_EQ(CWlanIPhone::WLAN_STATE_IDLE, second.GetState());
    UdpTransport named;
    named.SetBindAddress("not an address");
    EXPECT_FALSE(named.InitSocket(false));

    // No secret: no match.
    UdpTransport bare;
    bare.SetMatchSecret(nullptr, 0);
    bare.m_port = 0;
    EXPECT_FALSE(bare.StartServer(true));
    EXPECT_EQ(0, bare.GetBoundPort());

    // Sends to a slot without a record, or with the socket closed, fail
    // without ending anything else.
    const Bytes packet(14, 0);
    EXPECT_FALSE(server.DeviceSend(packet.data(), 14, 3, false));
    EXPECT_EQ(CWlanIPhone::WLAN_STATE_CONNECTED, server.GetState());
    server.CloseSocket();
    EXPECT_FALSE(server.DeviceSend(packet.data(), 14, 0, false));
    EXPECT_EQ(CWlanIPhone::WLAN_STATE_IDLE, server.GetState());
}

// The session port and the broadcast address from the environment: a port
// up to 65535 (0 lets the system pick the host's), anything else keeps the
// default; an empty variable is no setting.
TEST(WlanSocket, PortAndBroadcastAddressComeFromTheEnvironment)
{
    struct Case
    {
        const char* port;
        std::uint16_t expected;
    };
    const Case cases[] = {{"0", 0},           {"40123", 40123}, {"65535", 65535}, {"65536", 7895},
                          {"-1", 7895},       {"12x", 7895},    {"", 7895},       {"99999999999999999999", 7895}};
    for (const Case& c : cases) {
        ::setenv(CWlanIPhone::kPortVariable, c.port, 1);
        EXPECT_EQ(c.expected, CWlanIPhone().m_port) << "port \"" << c.port << "\"";
    }
    ::unsetenv(CWlanIPhone::kPortVariable);

    ::setenv(CWlanIPhone::kBroadcastVariable, "127.255.255.255", 1);
    EXPECT_STREQ("127.255.255.255", CWlanIPhone().GetBroadcastAddress());
    ::setenv(CWlanIPhone::kBroadcastVariable, "", 1);
    EXPECT_STREQ("255.255.255.255", CWlanIPhone().GetBroadcastAddress());
    ::unsetenv(CWlanIPhone::kBroadcastVariable);
}

TEST(WlanSocket, DeviceNameIsTheHostNameUpToItsFirstDot)
{
    char host[256] = {};
    ASSERT_TRUE(brum::platform::GetHostName(host, sizeof(host), nullptr));
    std::string expected(host);
    expected = expected.substr(0, expected.find('.')).substr(0, 29);
    CWlanIPhone transport;
    EXPECT_EQ(expected, transport.GetDeviceName());
    transport.SetDeviceName("a name longer than twenty-nine characters");
    EXPECT_EQ(std::string("a name longer than twenty-nine characters").substr(0, 29), transport.GetDeviceName());
}

} // namespace
