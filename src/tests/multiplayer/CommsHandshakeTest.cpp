/*
 * Drives a server and its clients over an in-memory pipe network and checks the handshake, the
 * handing out of connection ids and keys, payload scrambling and delivery. Most tests add a
 * client, let the network settle so that the handshake finishes, then send and drain the
 * receiver's messages. Sending only puts a datagram into the pipes; settling or running the
 * network carries it across, and running also lets the time-outs pass. Tests that need a certain
 * datagram take it from the captured list, or from a device's sent list after clearing it, and may
 * deliver it again by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "multiplayer/Comms.h"
#include "support/CallLog.h"
#include "support/ClockDevice.h"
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

TEST(CommsAuthentication, RightSecretGetsAnIdWrongSecretIsDropped)
{
    gametest::LogFilterScope filters;
    PipeNetwork network;
    PipeDevice& good = network.AddClient();
    PipeDevice& bad = network.AddClient("another secret");
    // No handshake has been carried across yet, so both clients still hold -1, the value that
    // stands for having no id.
    EXPECT_EQ(-1, good.RequestConnectionId());
    EXPECT_EQ(-1, bad.RequestConnectionId());
    const std::uint8_t hello[] = {4, 5, 6};
    // Sent before the peer has proven itself; the drain at the end shows that the server did not
    // hand this message on.
    bad.SendCustomMessage(hello, 3, 0, true);
    // The server lets the unproven peer go after its time-out; the peer
    // gives up once its further handshakes have run out too.
    network.Run(3100);

    EXPECT_EQ(1, good.RequestConnectionId());
    EXPECT_EQ(-1, bad.RequestConnectionId());
    EXPECT_EQ(nullptr, network.Server().GetDevice(1));
    // Together with the earlier 3100 ms this makes 10.7 s, just past the 10.5 s a client needs to
    // give up: three handshakes of 3 s and pauses of 0.5 s and 1 s.
    network.Run(7600);
    EXPECT_EQ(Comms::HOST_DISCONNECTED, bad.m_error);
    // The server's challenges did not check under the wrong secret: the
    // client knows that the server holds another one.
    EXPECT_TRUE(bad.ServerHoldsAnotherSecret());
    EXPECT_FALSE(good.ServerHoldsAnotherSecret());
    EXPECT_TRUE(DrainMessages(network.Server()).empty());
    // No secret crossed the wire.
    for (const PipeNetwork::Datagram& datagram : network.captured)
        EXPECT_EQ(datagram.bytes.end(), std::search(datagram.bytes.begin(), datagram.bytes.end(),
                                                    std::begin("pipe match secret"), std::end("pipe match secret") - 1));
}

TEST(CommsAuthentication, ReplayedAndAlteredDatagramsAreDropped)
{
    gametest::LogFilterScope filters;
    PipeNetwork network;
    PipeDevice& client = network.AddClient();
    network.Settle();
    const std::uint8_t message[] = {1, 2, 3};
    client.SendCustomMessage(message, 3, 0, false);
    // Taken right after the send, while the newest captured datagram is still this message;
    // settling could append others.
    const PipeNetwork::Datagram captured = network.captured.back();
    network.Settle();
    ASSERT_EQ(1u, DrainMessages(network.Server()).size());

    const std::uint32_t dropped = network.Server().GetDroppedDatagramCount();
    // The bytes and the tag are the genuine ones, so only the memory of having received this
    // datagram can turn it away.
    network.Deliver(captured);
    PipeNetwork::Datagram altered = captured;
    // The header takes bytes 0 to 12 and the type byte 13, so this flips one bit just behind the
    // type. The tag no longer fits the contents.
    altered.bytes[14] ^= 1;
    network.Deliver(altered);
    PipeNetwork::Datagram untagged = captured;
    // The tag is the last 20 bytes; cutting them off leaves an otherwise whole message.
    untagged.bytes.resize(untagged.bytes.size() - 20);
    network.Deliver(untagged);
    EXPECT_TRUE(DrainMessages(network.Server()).empty());
    // One drop for each delivery: the replayed, the altered and the untagged datagram.
    EXPECT_EQ(dropped + 3, network.Server().GetDroppedDatagramCount());
}

TEST(CommsAuthentication, PeersThatNeverProveThemselvesAreDropped)
{
    gametest::LogFilterScope filters;
    PipeNetwork network;
    // Must be set before the client is added, so that nothing it sends reaches the server, not
    // even its first handshake message.
    network.toServer = false;
    network.AddClient();
    network.Run(3100);
    EXPECT_EQ(nullptr, network.Server().GetDevice(0));
    // The client starts two more handshakes, after pauses of 0.5 s and 1 s,
    // each with its own 3 s, and only then gives up.
    EXPECT_EQ(Comms::COMMS_ERROR_NONE, network.Client(0).m_error);
    // Now at 10.3 s. The handshakes span 0 to 3 s, 3.5 to 6.5 s and 7.5 to 10.5 s, so the third is
    // still open and the client keeps its record of the server.
    network.Run(7200);
    EXPECT_EQ(Comms::COMMS_ERROR_NONE, network.Client(0).m_error);
    EXPECT_NE(nullptr, network.Client(0).GetDevice(0));
    // Moves the time to 10.7 s, past the end of the third handshake at 10.5 s.
    network.Run(400);
    EXPECT_EQ(Comms::HOST_DISCONNECTED, network.Client(0).m_error);
    // A server that never answered says nothing of its secret.
    EXPECT_FALSE(network.Client(0).ServerHoldsAnotherSecret());
}

TEST(CommsAuthentication, RefusalsReachTheClientOnlyAuthenticated)
{
    gametest::LogFilterScope filters;
    gametest::ClockDevice application;
    CallLog::Clear();
    PipeNetwork network;
    // Set before the client joins, so that the refusal meets it during its handshake.
    network.Server().admissionFlags = 1;
    PipeDevice& client = network.AddClient();
    network.Settle();
    EXPECT_FALSE(client.m_connected);
    EXPECT_FALSE(client.IsDeviceAuthenticated(0));
    // The error shows in the next frame.
    EXPECT_EQ(7, application.App().m_pendingMPError);
    // The server lets the refused peer go after its time-out.
    network.Run(3100);
    EXPECT_EQ(nullptr, network.Server().GetDevice(0));

    // Online, a refusal after the handshake travels as a tagged message; an
    // untagged one changes nothing.
    CallLog::Clear();
    PipeNetwork online("pipe match secret", Comms::COMMS_MODE_ONLINE);
    PipeDevice& victim = online.AddClient();
    online.Settle();
    const Bytes full = PacketWriter().Unreliable().U8(6).bytes;
    // Handed straight to the receive function, past the pipes and past the server's sending code
    // that would have added a tag.
    victim.OnDataRecv(full.data(), static_cast<std::uint32_t>(full.size()), 0);
    EXPECT_TRUE(victim.m_connected);
    const std::uint8_t refused[] = {7};
    online.Server().SendMessage(refused, 1, 0, true);
    online.Settle();
    EXPECT_FALSE(victim.m_connected);
}

TEST(CommsConnectionId, RequestAnswerAndKey)
{
    gametest::LogFilterScope filters;
    PipeNetwork network;
    // The server has id 0 from the start and needs no exchange, so nothing may appear on the wire.
    // Clients start at 1, their device slot plus one.
    EXPECT_EQ(0, network.Server().RequestConnectionId());
    EXPECT_TRUE(network.captured.empty());

    gametest::ConsoleCapture console;
    PipeDevice& client = network.AddClient();
    network.Settle();
    // Clears out the handshake datagrams, so that index 0 below is the id request.
    client.sent[0].clear();
    client.RequestConnectionId();
    client.RequestConnectionId();
    // The second call came while the first request was still unanswered, and it must not send
    // another.
    ASSERT_EQ(1u, client.sent[0].size());
    const Bytes request = client.sent[0][0];
    EXPECT_EQ(13u + 1u + 20u, request.size());
    EXPECT_EQ(3, request[13]);
    network.Server().sent[0].clear();
    network.Settle();
    const std::string log = console.Take();
    ASSERT_FALSE(network.Server().sent[0].empty());
    const Bytes answer = network.Server().sent[0][0];
    // The 11 bytes between header and tag are the type at 13, the id at 14, two little-endian
    // seeds at 15 and 19, and one last byte at 23.
    ASSERT_EQ(13u + 11u + 20u, answer.size());
    EXPECT_EQ(5, answer[13]);
    EXPECT_EQ(1, answer[14]);
    EXPECT_EQ(1, answer[23]);
    const std::uint32_t seed1 = ReadLE32(answer, 15);
    const std::uint32_t seed2 = ReadLE32(answer, 19);
    EXPECT_EQ(1, client.m_connectionId);
    // The seeds are the system's random bytes, not the clock and its double.
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    // The clock counts seconds, so a seed within an hour of it would look clock-made. A random
    // 32-bit seed lands there about once in 600,000 runs.
    EXPECT_GT(std::llabs(static_cast<std::int64_t>(seed1) - now), 3600) << seed1;
    EXPECT_NE(seed1 * 2u, seed2);

    // 64 key characters and a terminator; the zero fill lets the key be read as a string below.
    char key[65] = {};
    Comms::DeriveKey(key, seed1, seed2);
    // A set of 64 out of 64 characters means that none repeats.
    EXPECT_EQ(64u, std::set<char>(key, key + 64).size());
    for (char c : std::string(key))
        EXPECT_NE(nullptr, std::strchr(linkwire::kKeyAlphabet, c));
    // The four packed bytes are key characters picked by the seeds, modulo 32 or 64. Seeds 1234567
    // and 7654321, for example, pick key[7], key[49], key[7] and key[17], from the highest byte
    // down.
    const std::uint32_t packed = Comms::PackKey(key, seed1, seed2);
    EXPECT_EQ(static_cast<std::uint8_t>(key[seed1 % 32]), packed >> 24);
    EXPECT_EQ(static_cast<std::uint8_t>(key[seed2 % 64]), (packed >> 16) & 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(key[seed1 % 64]), (packed >> 8) & 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(key[seed2 % 32]), packed & 0xFF);
    // The packed key itself is not in the answer: both ends must reach the same value from the two
    // seeds.
    EXPECT_EQ(packed, client.GetDevice(0)->m_key);
    EXPECT_EQ(packed, network.Server().GetDevice(0)->m_key);

    // Both sides logged the handshake by role only: no secret, seed or key.
    EXPECT_NE(std::string::npos, log.find("Received BT_MESSAGE_ASSIGN_CONNECTIONID: 1"));
    EXPECT_EQ(std::string::npos, log.find("pipe match secret"));
    for (std::uint32_t seed : {seed1, seed2})
        EXPECT_EQ(std::string::npos, log.find(std::to_string(seed)));
    // Slides a window of six characters over the key, with starts 0 to 58, so that a logged
    // fragment is found as well as the whole key.
    for (std::size_t at = 0; at + 6 <= 64; ++at)
        EXPECT_EQ(std::string::npos, log.find(std::string(key + at, 6))) << at;
}

// A connection id outside the server's range (1 to DEVICE_MAX) is ignored:
// the client would index its per-connection tables with it.
TEST(CommsConnectionId, AnIdOutOfRangeIsIgnored)
{
    // Zero and DEVICE_MAX + 1 lie just outside the range and 255 is the largest value the id byte
    // can hold. DEVICE_MAX is the last valid id and shows that the message itself is well formed.
    for (const std::uint32_t id : {0u, Comms::DEVICE_MAX + 1, 255u, Comms::DEVICE_MAX}) {
        gametest::LogFilterScope filters;
        PipeNetwork network;
        PipeDevice& client = network.AddClient();
        network.Settle();
        const std::uint8_t assign[11] = {5, static_cast<std::uint8_t>(id), 1, 2, 3, 4, 5, 6, 7, 8, 1};
        network.Server().SendMessage(assign, sizeof(assign), 0, true);
        network.Settle();
        EXPECT_EQ(id == Comms::DEVICE_MAX ? static_cast<std::int32_t>(id) : -1, client.m_connectionId) << id;
    }
}

TEST(CommsConnectionId, OnlineRequestCarriesTheLobbyId)
{
    PipeNetwork network("pipe match secret", Comms::COMMS_MODE_ONLINE);
    PipeDevice& client = network.AddClient();
    // Four different bytes, so that a wrong byte order would show: on the wire they must read 04
    // 03 02 01.
    client.m_onlineConnectionId = 0x01020304;
    network.Settle();
    client.sent[0].clear();
    client.RequestConnectionId();
    ASSERT_EQ(1u, client.sent[0].size());
    // An online request has type 4 where a local one has type 3, and the lobby id follows the type
    // byte.
    EXPECT_EQ(4, client.sent[0][0][13]);
    EXPECT_EQ(0x01020304u, ReadLE32(client.sent[0][0], 14));
}

// Scrambling is obfuscation: each method and length comes back as it was.
TEST(CommsScrambling, RoundTripsByMethodAndLength)
{
    for (std::int32_t method : {1, 2, 3}) {
        for (std::uint32_t length : {0u, 1u, 2u, 1007u}) {
            Comms comms;
            comms.m_mode = Comms::COMMS_MODE_ONLINE;
            comms.m_scrambleMethod = method;
            auto* record = new CommsDevice();
            // The key string has to be filled first, because PackKey picks its bytes out of it.
            Comms::DeriveKey(record->m_keyString, 1234567, 7654321);
            record->m_key = Comms::PackKey(record->m_keyString, 1234567, 7654321);
            ASSERT_TRUE(comms.AddDevice(record, 0, false, false));
            Bytes payload(length);
            for (std::uint32_t i = 0; i < length; ++i)
                payload[i] = static_cast<std::uint8_t>(i * 7 + 1);
            Bytes scrambled = payload;
            comms.ScramblePayload(scrambled.data(), length, 0);
            // A change is demanded only from two bytes up; for lengths 0 and 1 just the round trip
            // is checked.
            if (length > 1) {
                EXPECT_NE(payload, scrambled) << method << " " << length;
            }
            comms.UnscramblePayload(scrambled.data(), length, 0);
            EXPECT_EQ(payload, scrambled) << method << " " << length;
        }
    }
    // Method 3 with a first byte that is a multiple of 60 after its first
    // pass: the second pass is left out on both sides.
    Comms comms;
    comms.m_mode = Comms::COMMS_MODE_ONLINE;
    comms.m_scrambleMethod = 3;
    auto* record = new CommsDevice();
    record->m_key = 0xFF; // k0 passes change nothing
    ASSERT_TRUE(comms.AddDevice(record, 0, false, false));
    // 180 is 3 times 60 and the first pass leaves it as it is, so the second pass is skipped and
    // the payload comes out unchanged. The receiver sees the same 180 and must skip it too.
    const Bytes payload = {180, 1, 2, 3};
    Bytes scrambled = payload;
    comms.ScramblePayload(scrambled.data(), 4, 0);
    EXPECT_EQ((Bytes{180, 1, 2, 3}), scrambled);
    comms.UnscramblePayload(scrambled.data(), 4, 0);
    EXPECT_EQ(payload, scrambled);
}

TEST(CommsScrambling, LocalPayloadsTravelUnchangedOnlineOnesComeBack)
{
    PipeNetwork local;
    local.AddClient();
    local.Settle();
    local.Client(0).RequestConnectionId();
    local.Settle();
    local.Server().sent[0].clear();
    const Bytes payload = {10, 20, 30, 40};
    local.Server().SendCustomMessage(payload.data(), 4, 0, true);
    const Bytes sent = local.Server().sent[0][0];
    // The payload starts at 16, behind the 13 header bytes, the type and two more bytes.
    EXPECT_EQ(payload, Bytes(sent.begin() + 16, sent.begin() + 20));

    PipeNetwork online("pipe match secret", Comms::COMMS_MODE_ONLINE);
    PipeDevice& client = online.AddClient();
    online.Settle();
    client.RequestConnectionId();
    online.Settle();
    ASSERT_EQ(1, client.m_connectionId);
    Bytes copy = payload;
    // Queued on the client directly, without the pipes; it must come out readable and under device
    // 0, as the message sent by the server does below.
    client.PutCustomMessageInQueue(copy.data(), 4, 0);
    std::vector<std::uint8_t> devices;
    EXPECT_EQ((std::vector<Bytes>{payload}), DrainMessages(client, &devices));
    EXPECT_EQ((std::vector<std::uint8_t>{0}), devices);
    online.Server().SendCustomMessage(payload.data(), 4, 0, true);
    online.Settle();
    EXPECT_EQ((std::vector<Bytes>{payload}), DrainMessages(client));
}

// Reliable messages arrive once each and in the order they were sent,
// whatever the pipes do to them.
TEST(CommsDelivery, InSendOrderUnderImpairment)
{
    gametest::LogFilterScope filters(false);
    PipeNetwork network("pipe match secret", Comms::COMMS_MODE_LOCAL, 7);
    PipeDevice& client = network.AddClient();
    network.Settle();
    // Set only after the handshake has settled, so the impairment strikes the messages and not the
    // joining.
    network.impairment = {20, 20, 30, 5};
    std::vector<Bytes> received;
    for (std::uint8_t i = 0; i < 200; ++i) {
        network.Server().SendCustomMessage(&i, 1, 0, true);
        network.Run(20);
        for (Bytes& message : DrainMessages(client))
            received.push_back(message);
    }
    // With the pipes clean again, the extra 3 s let messages still outstanding get through.
    network.impairment = {};
    network.Run(3000);
    for (Bytes& message : DrainMessages(client))
        received.push_back(message);
    // The count shows a lost or doubled message; the comparison by index then shows a wrong order.
    ASSERT_EQ(200u, received.size());
    for (std::uint8_t i = 0; i < 200; ++i)
        EXPECT_EQ(Bytes{i}, received[i]);
}

TEST(CommsDelivery, StaleUnreliableMessagesAreDropped)
{
    PipeNetwork network;
    network.AddClient();
    network.Settle();
    PipeDevice& server = network.Server();
    const std::uint8_t first = 1;
    const std::uint8_t second = 2;
    server.SendCustomMessage(&first, 1, 0, false);
    server.SendCustomMessage(&second, 1, 0, false);
    const PipeNetwork::Datagram older = network.captured[network.captured.size() - 2];
    const PipeNetwork::Datagram newer = network.captured.back();
    PipeDevice& client = network.Client(0);
    // Neither datagram has reached the client yet, so delivering the newer one first makes the
    // older one stale on arrival.
    network.Deliver(newer);
    network.Deliver(older);
    EXPECT_EQ((std::vector<Bytes>{{2}}), DrainMessages(client));
}

// A forged reliable number far ahead neither moves the acknowledgement base
// nor stalls the real sender.
TEST(CommsDelivery, FarSequenceNumbersAreRefused)
{
    PipeNetwork network;
    PipeDevice& client = network.AddClient();
    network.Settle();
    const Bytes forged = PacketWriter().Reliable(0x40000000u).Custom({9}).bytes;
    // Enters behind the tag check, so that the sequence check alone has to refuse the number.
    client.ParseCheckedDatagram(forged.data(), static_cast<std::uint32_t>(forged.size()), 0);
    EXPECT_EQ(0u, client.m_remoteSequence[0]);
    const std::uint8_t real = 5;
    network.Server().SendCustomMessage(&real, 1, 0, true);
    network.Run(300);
    EXPECT_EQ((std::vector<Bytes>{{5}}), DrainMessages(client));
    // An empty list means that the client's acknowledgement came back and the server has nothing
    // left to resend.
    EXPECT_TRUE(network.Server().m_sentPackets[0].empty());
}

TEST(CommsDelivery, SilentDeviceIsDroppedAfterTheRecordBound)
{
    gametest::LogFilterScope filters;
    PipeNetwork network;
    network.AddClient();
    network.Settle();
    // Cuts off the client's acknowledgements, so the server's reliable messages stay on record.
    network.toServer = false;
    const std::uint8_t byte = 0;
    // No time is run in between, so the count and not a time-out decides: 512 unacknowledged
    // messages are tolerated, and the 513th drops the device.
    for (int i = 0; i < 512; ++i)
        network.Server().SendCustomMessage(&byte, 1, 0, true);
    EXPECT_NE(nullptr, network.Server().GetDevice(0));
    network.Server().SendCustomMessage(&byte, 1, 0, true);
    EXPECT_EQ(nullptr, network.Server().GetDevice(0));
}

} // namespace
