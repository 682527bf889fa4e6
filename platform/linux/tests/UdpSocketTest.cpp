#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using brum::platform::OutgoingDatagram;
using brum::platform::ReceivedDatagram;
using brum::platform::SocketAddress;
using brum::platform::SocketStatus;
using brum::platform::UdpSocket;
using brum::platform::UndeliveredDatagram;
using Bytes = std::vector<std::uint8_t>;

SocketAddress AddressOf(const UdpSocket& socket)
{
    SocketAddress address{};
    EXPECT_TRUE(brum::platform::MakeSocketAddress("127.0.0.1", socket.GetLocalPort(), address));
    return address;
}

struct Arrival
{
    Bytes bytes;
    SocketAddress from;
};

// Reads batches of at most room datagrams into slots of capacity bytes
// until count have come: loopback delivery may lag on a busy machine, so
// the wait is bounded by a generous deadline, not timed. No read may fill
// more slots than it offered.
std::vector<Arrival> ReceiveCount(UdpSocket& socket, std::size_t count, std::size_t room, std::size_t capacity)
{
    std::vector<Arrival> arrivals;
    std::vector<Bytes> buffers(room, Bytes(capacity));
    std::vector<ReceivedDatagram> slots(room);
    for (std::size_t i = 0; i < room; ++i)
        slots[i] = {buffers[i].data(), capacity, 0, {}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (arrivals.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::size_t received = 0;
        const SocketStatus status = socket.ReceiveBatch(slots.data(), room, &received, nullptr);
        if (status == SocketStatus::WouldBlock) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        EXPECT_EQ(SocketStatus::Done, status);
        EXPECT_LE(received, room);
        for (std::size_t i = 0; i < received; ++i) {
            const auto* bytes = static_cast<const std::uint8_t*>(slots[i].buffer);
            arrivals.push_back({Bytes(bytes, bytes + slots[i].size), slots[i].from});
        }
    }
    return arrivals;
}

// A batch to two sockets, more datagrams than one system call carries,
// arrives whole and in order at each, with the sender's address; a datagram
// longer than its slot is cut to it, and an empty socket reads as such.
TEST(UdpSocketBatch, DatagramsLeaveAndArriveInOrderWithTheirSender)
{
    UdpSocket sender, first, second;
    ASSERT_TRUE(sender.Open("127.0.0.1", 0, nullptr, nullptr));
    ASSERT_TRUE(first.Open("127.0.0.1", 0, nullptr, nullptr));
    ASSERT_TRUE(second.Open("127.0.0.1", 0, nullptr, nullptr));
    constexpr std::size_t kCount = 150;
    std::vector<Bytes> payloads;
    std::vector<OutgoingDatagram> batch;
    for (std::size_t i = 0; i < kCount; ++i)
        payloads.push_back(Bytes(1 + i % 7, static_cast<std::uint8_t>(i)));
    for (std::size_t i = 0; i < kCount; ++i)
        batch.push_back({AddressOf(i % 3 == 0 ? second : first), payloads[i].data(), payloads[i].size()});
    SocketStatus status = SocketStatus::Error;
    int error = 0;
    EXPECT_EQ(kCount, sender.SendBatch(batch.data(), batch.size(), &status, &error));
    EXPECT_EQ(SocketStatus::Done, status);

    const std::vector<Arrival> atFirst = ReceiveCount(first, 100, 16, 64);
    const std::vector<Arrival> atSecond = ReceiveCount(second, 50, 3, 4);
    ASSERT_EQ(100u, atFirst.size());
    ASSERT_EQ(50u, atSecond.size());
    std::size_t f = 0, s = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        const bool toSecond = i % 3 == 0;
        const Arrival& arrival = toSecond ? atSecond[s++] : atFirst[f++];
        Bytes expected = payloads[i];
        if (toSecond && expected.size() > 4)
            expected.resize(4);
        EXPECT_EQ(expected, arrival.bytes) << "datagram " << i;
        EXPECT_EQ(AddressOf(sender), arrival.from) << "datagram " << i;
    }
    ReceivedDatagram slot{payloads[0].data(), payloads[0].size(), 0, {}};
    std::size_t received = 7;
    EXPECT_EQ(SocketStatus::WouldBlock, first.ReceiveBatch(&slot, 1, &received, nullptr));
    EXPECT_EQ(0u, received);
}

// A send stops at the first datagram the system refuses and says why; the
// datagrams after it go with the next call. A closed socket sends and reads
// nothing.
TEST(UdpSocketBatch, ASendStopsAtTheFirstDatagramThatFails)
{
    UdpSocket sender, receiver;
    ASSERT_TRUE(sender.Open("127.0.0.1", 0, nullptr, nullptr));
    ASSERT_TRUE(receiver.Open("127.0.0.1", 0, nullptr, nullptr));
    const Bytes small = {1, 2, 3};
    const Bytes oversized(70000, 9); // beyond what a UDP datagram can hold
    const Bytes last = {4};
    const OutgoingDatagram batch[] = {{AddressOf(receiver), small.data(), small.size()},
                                      {AddressOf(receiver), oversized.data(), oversized.size()},
                                      {AddressOf(receiver), last.data(), last.size()}};
    SocketStatus status = SocketStatus::Done;
    int error = 0;
    EXPECT_EQ(1u, sender.SendBatch(batch, 3, &status, &error));
    EXPECT_EQ(SocketStatus::Error, status);
    EXPECT_EQ(EMSGSIZE, error);
    EXPECT_EQ(1u, sender.SendBatch(batch + 2, 1, &status, &error));
    EXPECT_EQ(SocketStatus::Done, status);
    const std::vector<Arrival> arrivals = ReceiveCount(receiver, 2, 4, 16);
    ASSERT_EQ(2u, arrivals.size());
    EXPECT_EQ(small, arrivals[0].bytes);
    EXPECT_EQ(last, arrivals[1].bytes);

    sender.Close();
    EXPECT_EQ(0u, sender.SendBatch(batch, 1, &status, &error));
    EXPECT_EQ(SocketStatus::Error, status);
    EXPECT_EQ(EBADF, error);
    Bytes buffer(8);
    ReceivedDatagram slot{buffer.data(), buffer.size(), 0, {}};
    std::size_t received = 0;
    EXPECT_EQ(SocketStatus::Error, sender.ReceiveBatch(&slot, 1, &received, &error));
    EXPECT_EQ(EBADF, error);
}

// A datagram sent to a port where nothing listens any more (its program
// ended) is reported afterwards, with where it went; the report comes with
// the sender's next receives, and neither it nor the refusal the system
// says on the next call costs the datagrams sent and received after it.
// Datagrams that arrive leave no report.
TEST(UdpSocketUndelivered, ADatagramToAClosedPortIsReportedAndTheLinkGoesOn)
{
    UdpSocket sender, live, gone;
    ASSERT_TRUE(sender.Open("127.0.0.1", 0, nullptr, nullptr));
    ASSERT_TRUE(live.Open("127.0.0.1", 0, nullptr, nullptr));
    ASSERT_TRUE(gone.Open("127.0.0.1", 0, nullptr, nullptr));
    const SocketAddress closed = AddressOf(gone);
    const Bytes first = {1}, second = {2}, third = {3}, fourth = {4};
    ASSERT_EQ(SocketStatus::Done, sender.SendTo(AddressOf(live), first.data(), first.size(), nullptr));
    ASSERT_EQ(1u, ReceiveCount(live, 1, 1, 8).size());
    Bytes buffer(8);
    ReceivedDatagram slot{buffer.data(), buffer.size(), 0, {}};
    std::size_t received = 0;
    EXPECT_EQ(SocketStatus::WouldBlock, sender.ReceiveBatch(&slot, 1, &received, nullptr));
    UndeliveredDatagram report;
    EXPECT_FALSE(sender.TakeUndelivered(report));

    gone.Close();
    // One alone, then one in a batch between datagrams to the live socket:
    // each send after a refused one goes out.
    int error = 0;
    ASSERT_EQ(SocketStatus::Done, sender.SendTo(closed, first.data(), first.size(), &error));
    EXPECT_EQ(SocketStatus::Done, sender.SendTo(AddressOf(live), second.data(), second.size(), &error)) << error;
    const OutgoingDatagram batch[] = {{closed, first.data(), first.size()},
                                      {AddressOf(live), third.data(), third.size()},
                                      {AddressOf(live), fourth.data(), fourth.size()}};
    SocketStatus status = SocketStatus::Error;
    EXPECT_EQ(3u, sender.SendBatch(batch, 3, &status, &error)) << error;
    EXPECT_EQ(SocketStatus::Done, status);
    const std::vector<Arrival> arrivals = ReceiveCount(live, 3, 4, 8);
    ASSERT_EQ(3u, arrivals.size());
    EXPECT_EQ(second, arrivals[0].bytes);
    EXPECT_EQ(fourth, arrivals[2].bytes);

    // The reports come back on loopback within the sends; a busy machine
    // may deliver them later, so they are waited for under a deadline.
    std::vector<UndeliveredDatagram> reports;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (reports.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        EXPECT_NE(SocketStatus::Error, sender.ReceiveBatch(&slot, 1, &received, &error)) << error;
        while (sender.TakeUndelivered(report))
            reports.push_back(report);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(2u, reports.size());
    for (const UndeliveredDatagram& each : reports) {
        EXPECT_EQ(closed, each.to);
        EXPECT_TRUE(each.portClosed);
        EXPECT_EQ(ECONNREFUSED, each.error);
    }
    // Taken once; the live socket heard of nothing undelivered.
    EXPECT_FALSE(sender.TakeUndelivered(report));
    EXPECT_EQ(SocketStatus::WouldBlock, live.ReceiveBatch(&slot, 1, &received, nullptr));
    EXPECT_FALSE(live.TakeUndelivered(report));
}

} // namespace
