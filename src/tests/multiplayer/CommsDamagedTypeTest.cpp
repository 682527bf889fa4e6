// A tagged datagram whose type byte was damaged into a handshake type looks
// like a handshake message; it must still be dropped and counted, never
// parsed, whichever way it travels and whatever its length.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "multiplayer/Comms.h"
#include "support/LogFilterScope.h"
#include "support/PipeDevice.h"

namespace {

using gametest::DrainMessages;
using gametest::PipeNetwork;

TEST(CommsDamagedType, ATaggedDatagramTurnedIntoAHandshakeTypeIsDroppedAndCounted)
{
    gametest::LogFilterScope filters;
    PipeNetwork network;
    gametest::PipeDevice& client = network.AddClient();
    network.Settle();
    client.RequestConnectionId();
    network.Settle();
    ASSERT_NE(-1, client.RequestConnectionId());
    const std::uint32_t slot = network.Server().GetDeviceOfConnectionId(static_cast<std::uint32_t>(client.m_connectionId));
    ASSERT_LT(slot, Comms::DEVICE_MAX);

    const std::uint8_t message[] = {1, 2, 3};
    client.SendCustomMessage(message, 3, 0, false);
    const PipeNetwork::Datagram toServer = network.captured.back();
    network.Server().SendCustomMessage(message, 3, static_cast<std::uint8_t>(slot), false);
    const PipeNetwork::Datagram toClient = network.captured.back();
    network.Settle();
    ASSERT_EQ(1u, DrainMessages(network.Server()).size());
    ASSERT_EQ(1u, DrainMessages(client).size());

    struct Case
    {
        const PipeNetwork::Datagram* datagram;
        Comms* receiver;
    };
    for (const Case& c : {Case{&toServer, &network.Server()}, Case{&toClient, &client}})
        for (std::uint8_t type : {linkwire::AUTH_HELLO, linkwire::AUTH_CHALLENGE, linkwire::AUTH_RESPONSE})
            // As it came, and cut to the size of that handshake message.
            for (bool fitted : {false, true}) {
                SCOPED_TRACE(testing::Message() << (c.receiver == &client ? "to the client" : "to the server")
                                                << ", type " << int{type} << (fitted ? ", fitted" : ""));
                PipeNetwork::Datagram damaged = *c.datagram;
                damaged.bytes[linkwire::kHeaderSize] = type;
                if (fitted)
                    damaged.bytes.resize(linkwire::kHeaderSize + linkwire::kTypeSizes[type], 0);
                const std::uint32_t dropped = c.receiver->GetDroppedDatagramCount();
                network.Deliver(damaged);
                EXPECT_EQ(dropped + 1, c.receiver->GetDroppedDatagramCount());
                EXPECT_TRUE(DrainMessages(*c.receiver).empty());
            }

    // The link goes on as before.
    EXPECT_TRUE(network.Server().IsDeviceAuthenticated(slot));
    EXPECT_TRUE(client.IsDeviceAuthenticated(0));
    client.SendCustomMessage(message, 3, 0, true);
    network.Settle();
    EXPECT_EQ(1u, DrainMessages(network.Server()).size());
}

} // namespace
