// The link soak: a server and three clients on loopback, each client
// talking to the server through an impairment relay that drops, duplicates,
// reorders and damages datagrams and adds garbage of its own, while stray
// sockets throw random datagrams at every peer. Every peer sends numbered
// reliable and unreliable messages; every message is checked where it
// arrives. The run lasts ARKWARDEN_SOAK_SECONDS of link time (60 by
// default) on the link's clock, so it stops by itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/CWlanIPhone.h"
#include "platform/UdpSocket.h"
#include "support/ApplicationFixture.h"
#include "support/LogFilterScope.h"
#include "support/UdpLink.h"

namespace {

using brum::platform::SocketAddress;
using brum::platform::SocketStatus;
using brum::platform::UdpSocket;
using gametest::UdpTransport;
using Bytes = std::vector<std::uint8_t>;

// The test's own seeded draws, so that a run repeats its impairments.
class Draws
{
public:
    explicit Draws(std::uint32_t seed) : m_state(seed) {}
    // Advances a 32-bit linear congruential state, whose overflow wraps by definition, and returns
    // 15 of its upper bits, because the low bits of such a generator repeat after short periods.
    // Seed 1 gives state 1103527590 and a first draw of 16838.
    std::uint32_t Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 16) & 0x7FFF;
    }
    // Joins two 15-bit draws into 30 bits, so that bounds above 32767 would still be covered, then
    // reduces them modulo n. A bound of 0 returns 0 without dividing and leaves the state
    // untouched.
    std::uint32_t Below(std::uint32_t n) { return n ? (Next() << 15 | Next()) % n : 0; }
    bool Percent(std::uint32_t p) { return Below(100) < p; }
    Bytes Random(std::size_t size)
    {
        Bytes bytes(size);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(Next());
        return bytes;
    }

private:
    std::uint32_t m_state;
};

SocketAddress Loopback(std::uint16_t port)
{
    SocketAddress address{};
    brum::platform::MakeSocketAddress("127.0.0.1", port, address);
    return address;
}

// One client's path to the server: one socket on 127.0.0.1 that the client
// takes for the server and the server for the client.
class ImpairmentRelay
{
public:
    ImpairmentRelay(std::uint16_t serverPort, std::uint32_t seed) : m_server(Loopback(serverPort)), m_draws(seed)
    {
        // Port 0 lets the system pick a free port, so several relays can run at once; Port()
        // reports which one it was.
        EXPECT_TRUE(m_socket.Open("127.0.0.1", 0, nullptr, nullptr));
    }
    std::uint16_t Port() const { return m_socket.GetLocalPort(); }

    // Empties the socket first, then adds garbage, then releases held datagrams that are due.
    // Because release comes last, a datagram held for 0 ms still leaves in the same call.
    void Pump(std::uint64_t now)
    {
        std::uint8_t buffer[2048];
        std::size_t size = 0;
        SocketAddress from{};
        while (m_socket.Receive(buffer, sizeof(buffer), &size, &from, nullptr) == SocketStatus::Done) {
            const bool fromServer = from == m_server;
            // The client's address isn't known in advance, so the first sender other than the
            // server is taken for it. This holds because the strays aim at the peers' own ports
            // and not at a relay's.
            if (!fromServer && !m_knowsClient) {
                m_client = from;
                m_knowsClient = true;
            }
            // While forwarding is off, datagrams are still read and thrown away, so they are lost
            // rather than left queued in the socket to arrive later. Copies already held and the
            // relay's own garbage are still sent.
            if (!forwarding || (!fromServer && from != m_client))
                continue;
            Impair(now, fromServer ? m_client : m_server, Bytes(buffer, buffer + size));
        }
        // Garbage of the relay's own, from the address both sides trust.
        if (m_knowsClient && m_draws.Percent(5)) {
            // Sizes run from 0 to 1500 bytes, so an empty datagram is possible too.
            Send(m_draws.Percent(50) ? m_server : m_client, m_draws.Random(m_draws.Below(1501)));
            ++garbageSent;
        }
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (it->release <= now) {
                Send(it->to, it->bytes);
                it = m_held.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Tests switch this between rounds to cut and restore the path in both directions.
    bool forwarding = true;
    std::uint32_t garbageSent = 0;

private:
    struct Held
    {
        // Time on the link's clock, in milliseconds, from which the datagram may leave.
        std::uint64_t release;
        SocketAddress to;
        Bytes bytes;
    };

    // Decides the fate of one datagram. One in ten is lost outright; of the rest, one in five is
    // preceded by a damaged copy, and half go out twice. The two copies choose separately between
    // leaving at once and being held, so they can arrive far apart or in reverse order.
    void Impair(std::uint64_t now, const SocketAddress& to, Bytes bytes)
    {
        if (m_draws.Percent(10))
            return;
        // The emptiness test matters: with no bytes, the flip below would index element 0 of an
        // empty vector. The cut keeps 0 to size - 1 bytes, so it is shorter than the original
        // every time.
        if (m_draws.Percent(20) && !bytes.empty()) {
            // A damaged copy beside the real one: a flipped bit or a cut.
            Bytes copy = bytes;
            if (m_draws.Percent(50))
                copy[m_draws.Below(static_cast<std::uint32_t>(copy.size()))] ^=
                    static_cast<std::uint8_t>(1u << m_draws.Below(8));
            else
                copy.resize(m_draws.Below(static_cast<std::uint32_t>(copy.size())));
            Send(to, copy);
            ++garbageSent;
        }
        const int copies = m_draws.Percent(50) ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            if (m_draws.Percent(50)) {
                // Held back, or overtaken by the next one.
                const std::uint64_t hold = m_draws.Percent(50) ? m_draws.Below(151) : 1;
                // With now at 1000, a hold of 150 releases at 1150. A hold of 1 misses this call's
                // release pass, so datagrams forwarded directly in the meantime get ahead of it.
                m_held.push_back({now + hold, to, bytes});
            } else {
                Send(to, bytes);
            }
        }
    }

    void Send(const SocketAddress& to, const Bytes& bytes) { m_socket.SendTo(to, bytes.data(), bytes.size(), nullptr); }

    UdpSocket m_socket;
    SocketAddress m_server;
    SocketAddress m_client{};
    bool m_knowsClient = false;
    Draws m_draws;
    std::vector<Held> m_held;
};

// Messages: [kind 0 reliable, 1 unreliable][sender][u32 number][body],
// whose size and body bytes follow from the first six, so that anything
// else that came out of a ring would show.
constexpr std::uint8_t kServerSender = 0xEE;

// Gives 0 to 1001 body bytes, so that a whole message, with its six leading bytes, is 6 to 1007
// bytes long. For kind 0, sender 0, number 1 the remainder is 487, which makes a message of 493
// bytes.
std::size_t BodySize(std::uint8_t kind, std::uint8_t sender, std::uint32_t number)
{
    return (number * 2654435761u + kind * 97u + sender * 13u) % (1007 - 6 + 1);
}

Bytes MakeMessage(std::uint8_t kind, std::uint8_t sender, std::uint32_t number)
{
    Bytes message = {kind, sender};
    // Low byte first, to match the ReadLE32 in Check: number 258 is stored as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        message.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    const std::size_t size = BodySize(kind, sender, number);
    // The body counts upwards from a start that depends on number and sender, cut to a byte.
    // Number 1 from sender 0 gives 7, 8, 9 and so on, so a shifted or mixed-up body doesn't match.
    for (std::size_t i = 0; i < size; ++i)
        message.push_back(static_cast<std::uint8_t>(number * 7 + i + sender));
    return message;
}

// What one destination has received from one sender.
struct Stream
{
    // The number expected next, which is also the count received so far, since Check accepts
    // reliable messages only in unbroken order from 0.
    std::uint32_t nextReliable = 0;
    // Needed because 0 is a valid first number: without the flag, message 0 would fail the test
    // for being greater than lastUnreliable.
    bool anyUnreliable = false;
    std::uint32_t lastUnreliable = 0;
    std::uint32_t sentReliable = 0;
    std::uint32_t sentUnreliable = 0;
    // Due times on the link's clock. They start at 0, so the first SendDue sends one message of
    // either kind straight away.
    std::uint64_t nextReliableAt = 0;
    std::uint64_t nextUnreliableAt = 0;
};

class Soak
{
public:
    explicit Soak(std::uint32_t seed) : m_draws(seed)
    {
        m_link = std::make_unique<gametest::UdpLink>();
        for (std::uint32_t i = 0; i < 3; ++i) {
            // Seeds differ between relays and between tests: Soak(1) uses 7, 8 and 9, Soak(2) uses
            // 14, 15 and 16. The paths are therefore impaired in different patterns.
            m_relays.push_back(std::make_unique<ImpairmentRelay>(m_link->ServerPort(), seed * 7 + i));
            UdpTransport& client = m_link->AddClient(false);
            client.SetServerAddress("127.0.0.1");
            // The relay's port stands in for the server's, and has to be set before
            // DiscoverServers so that the client's first datagrams already go through the relay.
            client.m_port = m_relays.back()->Port();
            client.DiscoverServers();
        }
        for (int i = 0; i < 2; ++i) {
            m_strays.push_back(std::make_unique<UdpSocket>());
            EXPECT_TRUE(m_strays.back()->Open("127.0.0.1", 0, nullptr, nullptr));
        }
    }

    gametest::UdpLink& Link() { return *m_link; }
    ImpairmentRelay& Relay(int i) { return *m_relays[static_cast<std::size_t>(i)]; }

    // One round: every peer updates, the relays carry, the strays throw.
    void Round()
    {
        // The relays are pumped before the link, so what the peers sent in the previous round is
        // on its way before they update again.
        gametest::UdpLink& link = *m_link;
        const std::uint64_t now = link.clock.now;
        for (auto& relay : m_relays)
            relay->Pump(now);
        if (m_draws.Percent(10)) {
            UdpSocket& stray = *m_strays[m_draws.Below(2)];
            // Targets 0 to 2 are the clients and 3 is the server. The garbage goes straight to the
            // peer's port, from an address that belongs to neither side of a relay.
            const int target = static_cast<int>(m_draws.Below(4));
            const std::uint16_t port = target == 3 ? link.ServerPort() : link.Client(target).GetBoundPort();
            const Bytes garbage = m_draws.Random(m_draws.Below(1501));
            stray.SendTo(Loopback(port), garbage.data(), garbage.size(), nullptr);
        }
        link.Pump(10, [] { return true; }, 1);
    }

    // Runs rounds until all three clients hold a connection id in the same round, then records the
    // server's slot for each. Traffic, CheckArrivals and CheckConnected rely on those slots, so a
    // test must not go on when this returns false.
    bool Join(int rounds)
    {
        for (int i = 0; i < rounds; ++i) {
            Round();
            bool all = true;
            for (int c = 0; c < 3; ++c)
                all &= m_link->Client(c).RequestConnectionId() != -1;
            if (all) {
                for (int c = 0; c < 3; ++c)
                    m_slots[c] = m_link->Server().GetDeviceOfConnectionId(
                        static_cast<std::uint32_t>(m_link->Client(c).m_connectionId));
                return true;
            }
        }
        return false;
    }

    // Sends at random rates for ms of link time, checking whatever arrives.
    void Traffic(std::uint64_t ms, const std::function<void(std::uint64_t)>& at = nullptr)
    {
        const std::uint64_t start = m_link->clock.now;
        while (m_link->clock.now - start < ms) {
            if (at)
                at(m_link->clock.now - start);
            for (int c = 0; c < 3; ++c) {
                // The server addresses a client by its slot, while a client addresses the server
                // as device 0.
                SendDue(m_toClient[c], m_link->Server(), static_cast<std::uint8_t>(m_slots[c]), kServerSender);
                SendDue(m_toServer[c], m_link->Client(c), 0, static_cast<std::uint8_t>(c));
            }
            Round();
            CheckArrivals();
            CheckBounds();
            // A failed ASSERT in Check leaves only Check itself, so the loop has to look for
            // failures to stop at the first bad message instead of reporting every later one.
            if (::testing::Test::HasFailure())
                return;
        }
    }

    // Lets the resends finish, then checks that every reliable message
    // arrived.
    void Drain()
    {
        // Nothing new is sent here, but the relays go on losing and delaying datagrams, so the
        // resends themselves have to get through the impairment.
        for (int i = 0; i < 600; ++i) {
            Round();
            CheckArrivals();
        }
        for (int c = 0; c < 3; ++c) {
            // Numbers are accepted only in sequence, so equal counters mean that every reliable
            // message arrived exactly once.
            EXPECT_EQ(m_toClient[c].sentReliable, m_toClient[c].nextReliable) << "to client " << c;
            EXPECT_EQ(m_toServer[c].sentReliable, m_toServer[c].nextReliable) << "from client " << c;
            // Equal counters would also hold if nothing had been sent; this rules that out.
            EXPECT_GT(m_toServer[c].sentReliable, 0u);
            std::printf("client %d: reliable %u/%u out, %u/%u in; unreliable %u out, %u in\n", c,
                        m_toServer[c].nextReliable, m_toServer[c].sentReliable, m_toClient[c].nextReliable,
                        m_toClient[c].sentReliable, m_toServer[c].sentUnreliable, m_toServer[c].lastUnreliable);
        }
    }

    void CheckConnected()
    {
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(m_link->Client(c).IsDeviceConnected(0)) << c;
            EXPECT_EQ(Comms::COMMS_ERROR_NONE, m_link->Client(c).m_error) << c;
            EXPECT_TRUE(m_link->Server().IsDeviceAuthenticated(m_slots[c])) << c;
        }
    }

private:
    // Sends at most one message of either kind per call. The next reliable one falls due 20 to 219
    // ms later, the next unreliable one 0 to 99 ms later.
    void SendDue(Stream& stream, UdpTransport& from, std::uint8_t device, std::uint8_t sender)
    {
        const std::uint64_t now = m_link->clock.now;
        if (now >= stream.nextReliableAt) {
            const Bytes message = MakeMessage(0, sender, stream.sentReliable++);
            EXPECT_TRUE(from.SendCustomMessage(message.data(), static_cast<std::uint32_t>(message.size()), device, true));
            stream.nextReliableAt = now + 20 + m_draws.Below(200);
        }
        if (now >= stream.nextUnreliableAt) {
            const Bytes message = MakeMessage(1, sender, stream.sentUnreliable++);
            // The result is ignored because unreliable messages may be lost; the number moves on
            // regardless, and Check allows gaps.
            from.SendCustomMessage(message.data(), static_cast<std::uint32_t>(message.size()), device, false);
            stream.nextUnreliableAt = now + m_draws.Below(100);
        }
    }

    // Rebuilds the whole message from its kind, sender and number and compares it with what
    // arrived, so no copy of sent messages has to be kept. Unreliable numbers need only rise:
    // after 4, a 7 passes, but a following 6 or a second 7 fails.
    void Check(Stream& stream, std::uint8_t sender, const std::vector<std::uint8_t>& message)
    {
        // Must come first, since the checks below read bytes 0 to 5.
        ASSERT_GE(message.size(), 6u);
        ASSERT_LE(message[0], 1);
        ASSERT_EQ(sender, message[1]);
        const std::uint32_t number = gametest::ReadLE32(message, 2);
        ASSERT_EQ(MakeMessage(message[0], sender, number), message) << "damaged message";
        if (message[0] == 0) {
            ASSERT_EQ(stream.nextReliable, number) << "reliable messages out of order or twice";
            ++stream.nextReliable;
        } else {
            ASSERT_TRUE(!stream.anyUnreliable || number > stream.lastUnreliable) << "unreliable message twice or late";
            stream.anyUnreliable = true;
            stream.lastUnreliable = number;
        }
    }

    void CheckArrivals()
    {
        std::vector<std::uint8_t> devices;
        const std::vector<Bytes> atServer = gametest::DrainMessages(m_link->Server(), &devices);
        for (std::size_t i = 0; i < atServer.size(); ++i) {
            // Entry i of devices is the slot that message i came from. Its position in m_slots is
            // the client's index, which must agree with the sender byte in the message.
            const auto it = std::find(std::begin(m_slots), std::end(m_slots), devices[i]);
            ASSERT_NE(std::end(m_slots), it) << "message from an unknown slot";
            const int c = static_cast<int>(it - std::begin(m_slots));
            Check(m_toServer[c], static_cast<std::uint8_t>(c), atServer[i]);
        }
        for (int c = 0; c < 3; ++c)
            for (const Bytes& message : gametest::DrainMessages(m_link->Client(c)))
                Check(m_toClient[c], kServerSender, message);
    }

    // Called every round of Traffic, so a queue that outgrows its limit mid-run is caught even if
    // it has shrunk again by the end.
    void CheckBounds()
    {
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(m_link->Server().m_sentPackets[m_slots[c]].size(), linkwire::kMaxUnsentRecords);
            EXPECT_LE(m_link->Client(c).m_sentPackets[0].size(), linkwire::kMaxUnsentRecords);
            EXPECT_LE(m_link->Client(c).m_receivedSequences[0].size(), linkwire::kReceivedMemory + 1);
        }
    }

    Draws m_draws;
    std::unique_ptr<gametest::UdpLink> m_link;
    std::vector<std::unique_ptr<ImpairmentRelay>> m_relays;
    std::vector<std::unique_ptr<UdpSocket>> m_strays;
    // The server's slot for each client, indexed by client and filled in by Join.
    std::uint32_t m_slots[3] = {};
    Stream m_toClient[3];
    Stream m_toServer[3];
};

std::uint64_t SoakMilliseconds()
{
    const char* text = std::getenv("ARKWARDEN_SOAK_SECONDS");
    // Text that doesn't start with a number gives 0, and 0 or a negative value falls back to 60
    // seconds; "5" gives 5000 ms.
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return static_cast<std::uint64_t>(seconds > 0 ? seconds : 60) * 1000;
}

struct SoakScope
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    gametest::LogFilterScope filters{false, 0};
};

TEST(LinkSoak, EverythingArrivesThroughALossyNetwork)
{
    // Declared before the soak, so it is set up first and outlives the link and its sockets.
    SoakScope scope;
    Soak soak(1);
    ASSERT_TRUE(soak.Join(2000));
    soak.Traffic(SoakMilliseconds());
    soak.Drain();
    soak.CheckConnected();
    // Shows that the impairment really took place, so a pass can't come from a clean network.
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(soak.Relay(c).garbageSent, 0u);
    EXPECT_GT(soak.Link().Server().GetDroppedDatagramCount(), 0u);
}

TEST(LinkSoak, LinkRecoversAfterFiveSecondsOfSilence)
{
    SoakScope scope;
    Soak soak(2);
    ASSERT_TRUE(soak.Join(2000));
    soak.Traffic(20000, [&](std::uint64_t t) {
        // The cut lasts from 8 s to 13 s of the 20 s, which leaves about 7 s of traffic after the
        // paths reopen, before Drain expects every reliable message to have arrived.
        const bool silent = t >= 8000 && t < 13000;
        for (int c = 0; c < 3; ++c)
            soak.Relay(c).forwarding = !silent;
    });
    soak.Drain();
    soak.CheckConnected();
}

TEST(LinkSoak, WrongSecretIsNeverAdmitted)
{
    SoakScope scope;
    Soak soak(3);
    ASSERT_TRUE(soak.Join(2000));
    // Added after Join as a fourth client, so the loops over clients 0 to 2 leave it out and it
    // has no entry in m_slots.
    UdpTransport& intruder = soak.Link().AddClient(true, "not the match secret");
    soak.Traffic(10000);
    EXPECT_EQ(-1, intruder.m_connectionId);
    std::uint32_t authenticated = 0;
    // Counting over all slots catches an intruder admitted under any of them, and exactly 3 also
    // requires that no real client was pushed out.
    for (std::uint32_t slot = 0; slot < Comms::DEVICE_MAX; ++slot)
        authenticated += soak.Link().Server().IsDeviceAuthenticated(slot) ? 1 : 0;
    EXPECT_EQ(3u, authenticated);
    soak.Drain();
    soak.CheckConnected();
}

} // namespace
