// Two link endpoints over the real UDP transport on loopback, the client's
// path to the server going through a disturbing relay: thousands of numbered
// reliable messages each way must each arrive once, whole and in order; with
// a relay that flips bits, every datagram it altered must be dropped by its
// receiver, counted there, and nothing damaged delivered.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "multiplayer/CWlanIPhone.h"
#include "support/ApplicationFixture.h"
#include "support/LogFilterScope.h"
#include "support/LoopbackRelay.h"
#include "support/UdpLink.h"

namespace {

using gametest::LoopbackRelay;
using gametest::RelayFaults;
using gametest::UdpTransport;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kMessages = 3000;
// Reliable packets a sender keeps out before it waits for acknowledgements,
// under the link's window.
constexpr std::size_t kInFlight = 24;

// [u32 number][body]: the body's size and bytes follow from the number and
// the direction, so that a damaged, shifted or foreign message shows.
Bytes MakeMessage(std::uint8_t direction, std::uint32_t number)
{
    Bytes message;
    for (int i = 0; i < 4; ++i)
        message.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    const std::size_t size = (number * 2654435761u + direction) % 200;
    for (std::size_t i = 0; i < size; ++i)
        message.push_back(static_cast<std::uint8_t>(number * 7 + i * 3 + direction));
    return message;
}

// One direction of the exchange.
struct Stream
{
    std::uint8_t direction;
    std::uint32_t sent = 0;
    std::uint32_t next = 0;
};

class RelayedLink
{
public:
    RelayedLink(std::uint32_t seed, RelayFaults faults)
        : m_relay(m_link.ServerPort(), seed, faults),
          m_client(m_link.AddClient(false))
    {
        m_client.SetServerAddress("127.0.0.1");
        m_client.m_port = m_relay.Port();
        m_client.DiscoverServers();
    }

    LoopbackRelay& Relay() { return m_relay; }
    UdpTransport& Server() { return m_link.Server(); }
    UdpTransport& Client() { return m_client; }

    void Round()
    {
        m_relay.Pump(m_link.clock.now);
        m_link.Pump(10, [] { return true; }, 1);
    }

    bool Join()
    {
        for (int i = 0; i < 2000; ++i) {
            Round();
            if (m_client.RequestConnectionId() != -1 && m_client.m_connectionId != -1) {
                m_slot = m_link.Server().GetDeviceOfConnectionId(static_cast<std::uint32_t>(m_client.m_connectionId));
                return m_slot < Comms::DEVICE_MAX;
            }
        }
        return false;
    }

    // Sends kMessages each way as the window allows and checks every arrival;
    // true once both sides have had them all.
    bool Exchange(int rounds)
    {
        for (int i = 0; i < rounds; ++i) {
            SendSome(m_link.Server(), static_cast<std::uint8_t>(m_slot), m_toClient);
            SendSome(m_client, 0, m_toServer);
            Round();
            for (const Bytes& message : gametest::DrainMessages(m_link.Server()))
                Check(m_toServer, message);
            for (const Bytes& message : gametest::DrainMessages(m_client))
                Check(m_toClient, message);
            if (::testing::Test::HasFatalFailure())
                return false;
            if (m_toServer.next == kMessages && m_toClient.next == kMessages)
                return true;
        }
        return false;
    }

    Stream m_toServer{1};
    Stream m_toClient{2};

private:
    void SendSome(UdpTransport& from, std::uint8_t device, Stream& stream)
    {
        while (stream.sent < kMessages && from.m_sentPackets[device].size() < kInFlight) {
            const Bytes message = MakeMessage(stream.direction, stream.sent);
            ASSERT_TRUE(from.SendCustomMessage(message.data(), static_cast<std::uint32_t>(message.size()), device, true));
            ++stream.sent;
        }
    }

    static void Check(Stream& stream, const Bytes& message)
    {
        ASSERT_GE(message.size(), 4u);
        const std::uint32_t number = gametest::ReadLE32(message, 0);
        ASSERT_EQ(stream.next, number) << "a reliable message out of order, twice or lost";
        ASSERT_EQ(MakeMessage(stream.direction, number), message) << "a damaged message delivered";
        ++stream.next;
    }

    gametest::UdpLink m_link;
    LoopbackRelay m_relay;
    UdpTransport& m_client;
    std::uint32_t m_slot = Comms::DEVICE_MAX;
};

class LoopbackLink : public ::testing::Test
{
protected:
    gametest::StandinScope m_standins;
    gametest::TestApplication m_app;
    gametest::LogFilterScope m_filters{false, 0};
};

TEST_F(LoopbackLink, ReliableMessagesArriveOnceAndInOrderThroughLossDuplicatesAndReordering)
{
    RelayedLink link(7, RelayFaults{});
    ASSERT_TRUE(link.Relay().IsOpen());
    ASSERT_TRUE(link.Join());
    ASSERT_TRUE(link.Exchange(40000)) << "to server " << link.m_toServer.next << ", to client "
                                      << link.m_toClient.next;
    // The relay did disturb the link, and the link stayed up through it.
    EXPECT_GT(link.Relay().lost, 100u);
    EXPECT_GT(link.Relay().duplicated, 100u);
    EXPECT_GT(link.Relay().reordered, 100u);
    EXPECT_TRUE(link.Client().IsDeviceConnected(0));
    EXPECT_EQ(Comms::COMMS_ERROR_NONE, link.Client().m_error);
}

TEST_F(LoopbackLink, EveryDatagramWithAFlippedBitIsDroppedAndCountedByItsReceiver)
{
    RelayedLink link(11, RelayFaults{0, 0, 0, 0});
    ASSERT_TRUE(link.Join());
    const std::uint32_t serverDropsBefore = link.Server().GetDroppedDatagramCount();
    const std::uint32_t clientDropsBefore = link.Client().GetDroppedDatagramCount();
    // Only the bit flips from here, so that every drop is one the relay made.
    link.Relay().faults = RelayFaults{0, 0, 0, 20};
    ASSERT_TRUE(link.Exchange(40000)) << "to server " << link.m_toServer.next << ", to client "
                                      << link.m_toClient.next;
    // Whatever the relay still carries arrives before the counts are read.
    for (int i = 0; i < 100; ++i)
        link.Round();
    EXPECT_GT(link.Relay().alteredToServer, 100u);
    EXPECT_GT(link.Relay().alteredToClient, 100u);
    EXPECT_EQ(link.Relay().alteredToServer, link.Server().GetDroppedDatagramCount() - serverDropsBefore);
    EXPECT_EQ(link.Relay().alteredToClient, link.Client().GetDroppedDatagramCount() - clientDropsBefore);
    EXPECT_TRUE(link.Client().IsDeviceConnected(0));
}

} // namespace
