/*
 * Drives both ends of a multiplayer link inside one process and checks the bytes, timing and state
 * that result. Many tests queue messages on a server or client device, move a fake clock, call
 * update or let the network carry datagrams, then read what was recorded in sent or drained from
 * the receive queue. Others feed hand-built packets straight to ParseCheckedDatagram, or set the
 * sequence and timer fields by hand to reach an edge quickly. Since time moves only when a test
 * moves it, limits can be checked to the millisecond, and the order of clock steps and updates
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multiplayer/Comms.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/PipeDevice.h"

namespace {

using gametest::PacketWriter;
using gametest::PipeDevice;
using gametest::PipeNetwork;
using gametest::DrainMessages;
using gametest::ReadLE32;
using Bytes = std::vector<std::uint8_t>;

// The packet of a tagged datagram: the trailer's 20 bytes cut off.
Bytes Packet(const Bytes& datagram) { return Bytes(datagram.begin(), datagram.end() - 20); }

// A server and one client that proved the secret to each other.
struct LinkedPair
{
    // Settling the network runs the handshake to its end, so tests start from an authenticated
    // link. The handshake uses up no reliable sequence numbers: the first reliable packet a test
    // sends is number 0.
    LinkedPair(std::int32_t mode = Comms::COMMS_MODE_LOCAL) : network("pipe match secret", mode)
    {
        network.AddClient();
        network.Settle();
        // These are EXPECT and not ASSERT because a fatal GoogleTest assertion returns from the
        // function, which a constructor does not allow. A failed handshake is therefore reported,
        // but the test body still runs.
        EXPECT_TRUE(Server().IsDeviceAuthenticated(0));
        EXPECT_TRUE(Client().IsDeviceAuthenticated(0));
        // The handshake's own datagrams are dropped from the record, so that sent[0][0] is the
        // first one the test itself causes.
        Server().sent[0].clear();
        Client().sent[0].clear();
    }
    PipeDevice& Server() { return network.Server(); }
    PipeDevice& Client() { return network.Client(0); }

    // Owns both devices; the references from Server() and Client() are valid only as long as this
    // pair lives.
    PipeNetwork network;
};

TEST(CommsWire, PacketHeadersAndFrames)
{
    LinkedPair link;
    PipeDevice& server = link.Server();
    // Something received from the client, so that headers and acks carry it.
    link.network.toServer = true;
    link.Client().SendCustomMessage(Bytes{7}.data(), 1, 0, true);
    link.network.Settle(1);
    server.sent[0].clear();

    // The same payload goes out twice, once reliable and once not, so that the two datagrams
    // differ in their headers alone.
    const Bytes payload = {0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(server.SendCustomMessage(payload.data(), 3, 0, true));
    ASSERT_TRUE(server.SendCustomMessage(payload.data(), 3, 0, false));
    ASSERT_EQ(2u, server.sent[0].size());
    const Bytes reliable = Packet(server.sent[0][0]);
    const Bytes unreliable = Packet(server.sent[0][1]);
    // 13 bytes of header, then a frame of 6: one for the type, two for the size and three of
    // payload.
    ASSERT_EQ(13u + 6u, reliable.size());
    EXPECT_EQ(1, reliable[0]);
    // m_localSequence holds the number the next reliable packet will take, so the one just sent
    // carries one less.
    EXPECT_EQ(server.m_localSequence[0] - 1, ReadLE32(reliable, 1));
    EXPECT_EQ(server.m_remoteSequence[0], ReadLE32(reliable, 5));
    EXPECT_EQ(server.BuildAckBits(0), ReadLE32(reliable, 9));
    // Type 9 is a custom message. Its 16-bit size is little-endian and counts the type byte and
    // itself: 1 + 2 + 3 = 6.
    EXPECT_EQ((Bytes{9, 6, 0, 0xAA, 0xBB, 0xCC}), Bytes(reliable.begin() + 13, reliable.end()));
    // An unreliable packet has an all-zero header: no sequence number, and no acknowledgement
    // either, although the client's message has been received.
    EXPECT_EQ(Bytes(13, 0), Bytes(unreliable.begin(), unreliable.begin() + 13));
    EXPECT_EQ((Bytes{9, 6, 0, 0xAA, 0xBB, 0xCC}), Bytes(unreliable.begin() + 13, unreliable.end()));

    server.sent[0].clear();
    server.SendAck(0);
    ASSERT_EQ(1u, server.sent[0].size());
    const Bytes ack = Packet(server.sent[0][0]);
    // The header's 13 bytes, a type byte and three 32-bit numbers: 13 + 1 + 12 = 26.
    ASSERT_EQ(26u, ack.size());
    EXPECT_EQ(Bytes(13, 0), Bytes(ack.begin(), ack.begin() + 13));
    EXPECT_EQ(2, ack[13]);
    // A separate acknowledgement names the next number to be used, not the last one used as a
    // reliable header does.
    EXPECT_EQ(server.m_localSequence[0], ReadLE32(ack, 14));
    EXPECT_EQ(server.m_remoteSequence[0], ReadLE32(ack, 18));
    EXPECT_EQ(server.BuildAckBits(0), ReadLE32(ack, 22));
}

TEST(CommsWire, WindowResendAndAcknowledgementTimes)
{
    gametest::LogFilterScope filters;
    LinkedPair link;
    PipeDevice& server = link.Server();
    link.network.toServer = false; // the client stays silent
    // One message more than the window of 32 unacknowledged packets. The last has to wait until a
    // place is free.
    for (int i = 0; i < 33; ++i)
        server.SendCustomMessage(Bytes{static_cast<std::uint8_t>(i)}.data(), 1, 0, true);
    EXPECT_EQ(32u, server.sent[0].size());
    // Nothing is resent at 500 ms; just after, everything in flight is.
    link.network.clock.now += 500;
    server.update();
    EXPECT_EQ(32u, server.sent[0].size());
    gametest::ConsoleCapture console;
    link.network.clock.now += 1;
    server.update();
    // The 32 first sendings plus one resend of each; the 33rd is still held back.
    EXPECT_EQ(64u, server.sent[0].size());
    EXPECT_NE(std::string::npos, console.Take().find("SendMessageFromQueue : resend time 0 "));
    // And again every further 500 ms.
    link.network.clock.now += 500;
    server.update();
    EXPECT_EQ(64u, server.sent[0].size());
    link.network.clock.now += 1;
    server.update();
    EXPECT_EQ(96u, server.sent[0].size());
    // Acknowledging the first lets the 33rd go out with the next update.
    server.RemoveSentPacket(0, 0);
    // The clock stands still here, so the 31 packets left in flight, resent a moment ago, are not
    // due again. The one datagram expected below can only be the new packet.
    server.sent[0].clear();
    server.update();
    ASSERT_EQ(1u, server.sent[0].size());
    // Numbering starts at 0, so the 33rd message has sequence 32.
    EXPECT_EQ(32u, ReadLE32(Packet(server.sent[0][0]), 1));

    // Separate acknowledgements: only after 200 ms, and only with something
    // received.
    server.sent[0].clear();
    link.network.clock.now += 200;
    // Puts the acknowledgement timer exactly on its limit, whatever earlier updates did to it.
    server.m_lastAckTime[0] = link.network.clock.now - 200;
    server.SendMessageFromQueue(0); // nothing due
    EXPECT_TRUE(server.sent[0].empty());
    server.update();
    EXPECT_TRUE(server.sent[0].empty()) << "200 ms is not more than 200 ms";
    link.network.clock.now += 1;
    server.update();
    EXPECT_TRUE(server.sent[0].empty()) << "nothing received yet";
    // A one-byte message of type 8 behind the 13-byte header, hence the length of 14. It gives the
    // server something to acknowledge.
    server.ParseCheckedDatagram(PacketWriter().Reliable(0).U8(8).bytes.data(), 14, 0);
    // The three steps since the last sending add up to 200 + 1 + 201 = 402 ms. That is below the
    // 500 ms resend time, so no resent packet mixes with the acknowledgement counted next.
    link.network.clock.now += 201;
    server.update();
    ASSERT_EQ(1u, server.sent[0].size());
    // The type byte follows the 13-byte header; 2 is the separate acknowledgement.
    EXPECT_EQ(2, Packet(server.sent[0][0])[13]);
}

TEST(CommsReceive, AcknowledgementBitsDuplicatesAndOldNumbers)
{
    LinkedPair link;
    PipeDevice& server = link.Server();
    for (std::uint32_t s : {10u, 11u, 13u})
        server.ParseCheckedDatagram(PacketWriter().Reliable(s).U8(8).bytes.data(), 14, 0);
    // Bit n stands for the highest number received minus n. With 13 the highest, bit 0 is 13, bit
    // 1 the missing 12, bit 2 is 11 and bit 3 is 10, which gives 1101.
    EXPECT_EQ(0b1101u, server.BuildAckBits(0));
    server.SendCustomMessage(Bytes{1}.data(), 1, 0, true);
    const Bytes header = Packet(server.sent[0].back());
    EXPECT_EQ(13u, ReadLE32(header, 5));
    EXPECT_EQ(0b1101u, ReadLE32(header, 9));

    // A reliable custom message that arrives twice is applied once.
    PipeDevice& client = link.Client();
    const Bytes twice = PacketWriter().Reliable(0).Custom({5, 6}).bytes;
    client.ParseCheckedDatagram(twice.data(), static_cast<std::uint32_t>(twice.size()), 0);
    client.ParseCheckedDatagram(twice.data(), static_cast<std::uint32_t>(twice.size()), 0);
    EXPECT_EQ((std::vector<Bytes>{{5, 6}}), DrainMessages(client));

    // Below the base: ignored, and so are the acknowledgements it carries.
    client.SendCustomMessage(Bytes{1}.data(), 1, 0, true);
    // The number of the packet just sent, which stays in m_sentPackets until the server
    // acknowledges it.
    const std::uint32_t pending = client.m_localSequence[0] - 1;
    // Number 0 was received above, so it now lies below the base. The header acknowledges the
    // pending packet, and would release it if the packet were not ignored.
    const Bytes old = PacketWriter().Reliable(0, pending, 1).U8(8).bytes;
    client.ParseCheckedDatagram(old.data(), 14, 0);
    EXPECT_EQ(1u, client.m_sentPackets[0].size());
}

TEST(CommsReceive, PacketsOfOneDatagramInOrderAndMalformedEnds)
{
    gametest::LogFilterScope filters;
    LinkedPair link;
    PipeDevice& client = link.Client();
    client.SendCustomMessage(Bytes{1}.data(), 1, 0, true);
    ASSERT_EQ(1u, client.m_sentPackets[0].size());
    const std::uint32_t pending = client.m_localSequence[0] - 1;
    PacketWriter both;
    // An acknowledgement written as a message: local number 0, highest received pending, and bit 0
    // set for pending itself. It works from an unreliable packet too.
    both.Unreliable().U8(2).U32(0).U32(pending).U32(1);
    both.Unreliable().Custom({42});
    EXPECT_TRUE(client.ParseCheckedDatagram(both.bytes.data(), static_cast<std::uint32_t>(both.bytes.size()), 0));
    EXPECT_TRUE(client.m_sentPackets[0].empty());
    EXPECT_EQ((std::vector<Bytes>{{42}}), DrainMessages(client));

    // An unknown type ends the parse of the whole datagram: the well-formed custom message in the
    // packet after it is not delivered either.
    for (std::uint8_t type : {std::uint8_t{0}, std::uint8_t{13}}) {
        gametest::ConsoleCapture console;
        PacketWriter unknown;
        unknown.Unreliable().U8(type).U32(0);
        unknown.Unreliable().Custom({1});
        client.ParseCheckedDatagram(unknown.bytes.data(), static_cast<std::uint32_t>(unknown.bytes.size()), 0);
        EXPECT_NE(std::string::npos, console.Take().find("received unknown msg")) << int{type};
        EXPECT_TRUE(DrainMessages(client).empty());
    }
    // A custom message longer than what is left, or with a size below 3,
    // ends the parse.
    for (std::uint16_t size : {std::uint16_t{40}, std::uint16_t{2}}) {
        PacketWriter cut;
        // The frame really has 5 bytes: type, size and two of payload. A size of 40 runs past the
        // end, and 2 is less than the type and size fields take by themselves.
        cut.Unreliable().U8(9).U16(size).U8(1).U8(2);
        client.ParseCheckedDatagram(cut.bytes.data(), static_cast<std::uint32_t>(cut.bytes.size()), 0);
        EXPECT_TRUE(DrainMessages(client).empty());
    }
}

TEST(CommsQueue, RingLimitsAndNonCustomEntries)
{
    gametest::LogFilterScope filters;
    LinkedPair link;
    PipeDevice& server = link.Server();
    PipeDevice& client = link.Client();
    for (int i = 0; i < 128; ++i)
        server.SendCustomMessage(Bytes{static_cast<std::uint8_t>(i)}.data(), 1, 0, true);
    link.network.Run(2000);
    // The queue holds 127 messages. The client does not drain it during the run, so the last of
    // the 128 finds no room.
    EXPECT_TRUE(client.IsQueueFull());
    // The 128th was skipped unacknowledged; it comes with a resend once
    // there is room.
    EXPECT_EQ(1u, server.m_sentPackets[0].size());
    std::vector<Bytes> messages = DrainMessages(client);
    EXPECT_EQ(127u, messages.size());
    // Longer than the 500 ms resend time, so the server offers the message again now that the
    // queue is drained.
    link.network.Run(600);
    messages = DrainMessages(client);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(127, messages[0][0]);

    // Fills the queue directly, without the network, to reach the limit of 127 once more.
    for (int i = 0; i < 127; ++i)
        client.PutCustomMessageInQueue(Bytes{1}.data(), 1, 0);
    {
        gametest::ConsoleCapture console;
        Bytes extra{2};
        client.PutCustomMessageInQueue(extra.data(), 1, 0);
        EXPECT_NE(std::string::npos, console.Take().find(" QueuePut : QUEUE IS FULL"));
    }
    client.ClearQueue();
    const std::uint8_t start[1] = {8};
    client.QueuePut(start, 1, 0);
    gametest::ConsoleCapture console;
    std::uint32_t length = 0;
    std::uint8_t device = 0;
    // An entry of another type yields null and a log line, and is taken off the queue, so it
    // cannot block the messages behind it.
    EXPECT_EQ(nullptr, client.GetCustomMessageInQueue(&length, &device));
    EXPECT_NE(std::string::npos, console.Take().find("Received a non-BT_MESSAGE_CUSTOM message!"));
    EXPECT_TRUE(client.IsQueueEmpty());
}

TEST(CommsSend, EveryDeviceSkipsTheUnconnectedOneAndLongMessagesAreRefused)
{
    PipeNetwork network;
    for (int i = 0; i < 3; ++i)
        network.AddClient();
    network.Settle();
    PipeDevice& server = network.Server();
    // Only device 0 gets this one, which puts its sequence one ahead of the others.
    server.SendCustomMessage(Bytes{1}.data(), 1, 0, true);
    server.ClearDeviceConnection(1);
    for (auto& sent : server.sent)
        sent.clear();
    // The call succeeds although slot 1 is skipped.
    ASSERT_TRUE(server.SendCustomMessage(Bytes{2}.data(), 1, Comms::kAllDevices, true));
    ASSERT_EQ(1u, server.sent[0].size());
    EXPECT_TRUE(server.sent[1].empty());
    ASSERT_EQ(1u, server.sent[2].size());
    // Each device has its own numbering: slot 0 is at its second reliable packet, slot 2 at its
    // first.
    EXPECT_EQ(1u, ReadLE32(Packet(server.sent[0][0]), 1));
    EXPECT_EQ(0u, ReadLE32(Packet(server.sent[2][0]), 1));

    gametest::LogFilterScope filters;
    const Bytes big(1008, 0);
    // The limit of 1,007 payload bytes holds for reliable messages; an unreliable one of 1,008 is
    // accepted.
    EXPECT_FALSE(server.SendCustomMessage(big.data(), 1008, 0, true));
    EXPECT_TRUE(server.SendCustomMessage(big.data(), 1007, 0, true));
    EXPECT_TRUE(server.SendCustomMessage(big.data(), 1008, 0, false));
}

// A batch packs the packets to each device into datagrams of at most 1,400
// bytes (trailer included), sent when the outermost batch ends; the other side
// checks each datagram's tag once and gets every message, in order.
TEST(CommsSend, BatchesPackPacketsIntoFewDatagrams)
{
    PipeNetwork network;
    network.AddClient();
    network.AddClient();
    network.Settle();
    PipeDevice& server = network.Server();
    for (auto& sent : server.sent)
        sent.clear();
    const Bytes payload(200, 7);
    server.BeginBatch();
    server.BeginBatch();
    for (std::uint8_t i = 0; i < 16; ++i) {
        Bytes message = payload;
        message[0] = i;
        // Even numbers go reliable and odd ones unreliable, so the order checked at the receiver
        // spans both kinds.
        server.SendCustomMessage(message.data(), static_cast<std::uint32_t>(message.size()), 0, i % 2 == 0);
    }
    server.SendCustomMessage(Bytes{99}.data(), 1, 1, true);
    server.EndBatch();
    // Six 216-byte packets fill a datagram; the seventh would not fit.
    ASSERT_EQ(2u, server.sent[0].size()) << "the inner batch's end sends nothing but what filled up";
    EXPECT_TRUE(server.sent[1].empty());
    server.EndBatch();
    ASSERT_EQ(3u, server.sent[0].size());
    ASSERT_EQ(1u, server.sent[1].size());
    for (const Bytes& datagram : server.sent[0]) {
        EXPECT_LE(datagram.size(), 1400u);
        // One 20-byte trailer for the datagram, not one for each packet; the rest must be whole
        // packets.
        EXPECT_EQ(0u, (datagram.size() - 20) % 216);
    }
    EXPECT_EQ(6u * 216 + 20, server.sent[0][0].size());

    network.Settle();
    const std::vector<Bytes> first = DrainMessages(network.Client(0));
    ASSERT_EQ(16u, first.size());
    for (std::uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(i, first[i][0]);
    EXPECT_EQ(0u, network.Client(0).GetDroppedDatagramCount());
    const std::vector<Bytes> second = DrainMessages(network.Client(1));
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(99, second[0][0]);
    // The eight reliable ones were acknowledged.
    network.Run(300);
    EXPECT_TRUE(server.m_sentPackets[0].empty());

    // Outside a batch a packet leaves at once, alone; a device removed while
    // its batch is open sends nothing of it to the slot's next peer.
    server.sent[0].clear();
    server.SendCustomMessage(Bytes{1}.data(), 1, 0, false);
    EXPECT_EQ(1u, server.sent[0].size());
    server.sent[1].clear();
    server.BeginBatch();
    server.SendCustomMessage(Bytes{2}.data(), 1, 1, true);
    server.RemoveDevice(1);
    server.EndBatch();
    EXPECT_TRUE(server.sent[1].empty());
}

TEST(CommsDevices, CountsCompactionAndDiscoveredServers)
{
    gametest::FakeTimer clock;
    Comms comms;
    comms.SetClock(&clock);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(comms.AddDevice(new CommsDevice(), -1, false, false));
    // Frees the last slot, which the next device added with -1 takes again.
    comms.RemoveDevice(2);
    EXPECT_EQ(2u, comms.GetDevicesCount());
    ASSERT_TRUE(comms.AddDevice(new CommsDevice(), -1, false, false));
    CommsDevice* last = comms.GetDevice(2);
    comms.RemoveDevice(1);
    // GetDevicesCount includes holes: slots 0 and 2 are in use and slot 1 is empty, which still
    // counts as 3. Loops up to this count must expect null devices until the list is compacted.
    EXPECT_EQ(3u, comms.GetDevicesCount());
    comms.RemoveHolesInDevicesList();
    EXPECT_EQ(2u, comms.GetDevicesCount());
    // The device moved from slot 2 to slot 1, so an index kept from before the compaction no
    // longer points to it.
    EXPECT_EQ(last, comms.GetDevice(1));

    // A taken slot refuses that request only.
    gametest::LogFilterScope filters;
    auto* late = new CommsDevice();
    EXPECT_FALSE(comms.AddDevice(late, 1, false, false));
    // A refused device stays with the caller, who has to delete it.
    delete late;
    EXPECT_EQ(2u, comms.CountDevices());

    // Only the server in slot 1 answered this round. The update drops the unseen slot 0, moves
    // slot 1 down to 0 and clears the flags for the next round.
    comms.m_seen[1] = true;
    comms.UpdateServerDiscoveredList();
    EXPECT_EQ(1u, comms.GetDevicesCount());
    EXPECT_EQ(last, comms.GetDevice(0));
    EXPECT_FALSE(comms.m_seen[1]);
}

TEST(CommsDevices, LosingTheHostAndDisconnectCounts)
{
    gametest::LogFilterScope filters;
    PipeNetwork network;
    for (int i = 0; i < 3; ++i)
        network.AddClient();
    network.Settle();
    PipeDevice& server = network.Server();
    server.DisconnectDevice(0);
    server.DisconnectDevice(1);
    // DisconnectDevice on the server leaves this counter alone; Disconnect, called next, is what
    // lowers it.
    EXPECT_EQ(3u, server.m_iDevicesConnected);
    server.Disconnect(2);
    EXPECT_EQ(2u, server.m_iDevicesConnected);

    PipeDevice& client = network.Client(2);
    gametest::ConsoleCapture console;
    // On a client, slot 0 is the host, so losing it ends the session: the error is set,
    // m_connected is cleared and the slot emptied.
    client.DisconnectDevice(0);
    EXPECT_NE(std::string::npos, console.Take().find("Comms::DisconnectDevice host disconnected"));
    EXPECT_EQ(Comms::HOST_DISCONNECTED, client.m_error);
    EXPECT_FALSE(client.m_connected);
    EXPECT_EQ(nullptr, client.GetDevice(0));
}

TEST(CommsPing, TheClientEchoesAndTheServerTimesIt)
{
    LinkedPair link;
    PipeDevice& server = link.Server();
    server.m_pingTime[0] = 25;
    server.SendPing(0);
    // SendPing leaves the counter as it is. The echo must come back exactly one round behind it to
    // count.
    ++server.m_pingCounter;
    const Bytes ping = Packet(server.sent[0].back());
    // Type 1, then the round number 0 and the last measured time 25, both as 32-bit little-endian
    // numbers. This is how the client learns its own ping.
    EXPECT_EQ((Bytes{1, 0, 0, 0, 0, 25, 0, 0, 0}), Bytes(ping.begin() + 13, ping.end()));
    link.network.clock.now += 30;
    link.network.Carry(); // to the client, which echoes it
    EXPECT_EQ(25u, link.Client().m_pingTime[0]);
    link.network.Carry();
    EXPECT_EQ(30u, server.m_pingTime[0]);
    // An echo of an older round is ignored.
    server.SendPing(0);
    // The ping went out as round 1 and the counter is now 3, so the echo is two rounds behind and
    // its 70 ms are not recorded.
    server.m_pingCounter += 2;
    link.network.clock.now += 70;
    link.network.Carry();
    link.network.Carry();
    EXPECT_EQ(30u, server.m_pingTime[0]);
}

TEST(CommsJoin, DirectedJoinDiscoversThenConnects)
{
    struct Joining : Comms
    {
        bool DiscoverServers() override
        {
            ++discovers;
            // The override has to stamp the time itself, because the wait before the next
            // discovery is counted from it.
            m_lastDiscoverTime = Now();
            return true;
        }
        bool Connect(std::uint32_t device) override
        {
            // A connect to any slot but 0 adds 100, so a wrong target shows up in the count
            // expected to be 1.
            connects += device == 0 ? 1 : 100;
            return true;
        }
        int discovers = 0;
        int connects = 0;
    };
    gametest::FakeTimer clock;
    clock.now = 1000;
    Joining comms;
    comms.SetClock(&clock);
    comms.update();
    EXPECT_EQ(0, comms.discovers) << "no server address";
    comms.SetServerAddress("127.0.0.1");
    comms.update();
    EXPECT_EQ(1, comms.discovers);
    // Exactly 250 ms is not enough for another discovery; the next one needs 251.
    clock.now += 250;
    comms.update();
    EXPECT_EQ(1, comms.discovers);
    clock.now += 1;
    comms.update();
    EXPECT_EQ(2, comms.discovers);
    // Stands for a server that answered discovery; the next update connects to it.
    ASSERT_TRUE(comms.AddDevice(new CommsDevice(), -1, false, false));
    comms.update();
    EXPECT_EQ(1, comms.connects);
    EXPECT_EQ(2, comms.discovers);
}

// Sequence numbers wrap: a run across 2^32 is acknowledged and delivered like
// any other.
TEST(CommsSequences, AcrossTheWrap)
{
    LinkedPair link;
    PipeDevice& server = link.Server();
    PipeDevice& client = link.Client();
    // Six messages from here take the numbers 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF, 0, 1 and 2.
    server.m_localSequence[0] = 0xFFFFFFFDu;
    // The client's four fields must agree with each other and with the server: 0xFFFFFFFC is the
    // last number received, and the next one is both the base and the next to deliver.
    client.m_receiveBase[0] = 0xFFFFFFFDu;
    client.m_remoteSequence[0] = 0xFFFFFFFCu;
    client.m_receivedSequences[0] = {0xFFFFFFFCu};
    client.m_deliverNext[0] = 0xFFFFFFFDu;
    link.network.impairment.reordering = 40;
    link.network.impairment.duplication = 20;
    for (std::uint8_t i = 0; i < 6; ++i)
        server.SendCustomMessage(&i, 1, 0, true);
    link.network.Run(2000);
    EXPECT_EQ((std::vector<Bytes>{{0}, {1}, {2}, {3}, {4}, {5}}), DrainMessages(client));
    EXPECT_TRUE(server.m_sentPackets[0].empty());
    EXPECT_EQ(2u, client.m_remoteSequence[0]);
    // Bits 0 to 5 stand for 2 back to 0xFFFFFFFD. The mask leaves out bit 6, which belongs to the
    // 0xFFFFFFFC entered by hand above.
    EXPECT_EQ(0b111111u, client.BuildAckBits(0) & 0b111111u);
}

} // namespace
