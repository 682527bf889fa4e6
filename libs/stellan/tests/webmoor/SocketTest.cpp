/*
 * Runs the socket wrapper against itself over loopback, with server and client in one thread. That
 * works without deadlock because the system completes a connection into the listen queue before
 * Accept is called. Accepted connections live inside the server socket and are addressed by slot
 * number, which Receive and CloseConnection take. Other tests cover sockets that were never opened
 * or could not be created, and name resolution.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/CountingAllocator.h"
#include "webmoor/Socket.h"

using webmoor::Socket;
using webmoor::SocketAddress;

namespace {

// A blocking listener on 127.0.0.1 with an ephemeral port.
std::uint16_t Listen(Socket& server)
{
    // EXPECT is used because a function with a return value cannot contain googletest's ASSERT
    // macros.
    EXPECT_TRUE(server.OpenTcp(Socket::kBlocking | Socket::kReuseAddress));
    // Port 0 lets the system choose a free port, which is read back below once the socket is
    // bound.
    EXPECT_TRUE(server.Bind(Socket::MakeAddress("127.0.0.1", 0)));
    EXPECT_TRUE(server.Listen(128));
    SocketAddress local;
    EXPECT_TRUE(server.GetLocalAddress(&local));
    return local.mPort;
}

} // namespace

TEST(Socket, UnopenedSocketAnswersNeutrally)
{
    Socket socket;
    EXPECT_FALSE(socket.IsOpen());
    // An unopened socket returns 0 and sets error 2, unlike one whose framework socket is missing,
    // which returns -1.
    EXPECT_EQ(0, socket.Send("x", 1));
    EXPECT_EQ(2, socket.GetLastError());
    EXPECT_FALSE(socket.IsConnected());
    socket.ClearLastError();
    EXPECT_EQ(0, socket.GetLastError());
    char byte = 0;
    EXPECT_EQ(0, socket.Receive(&byte, 1));
    EXPECT_EQ(2, socket.GetLastError());
}

TEST(Socket, MissingFrameworkSocketAnswersNeutrally)
{
    webmoortest::CountingAllocator failing(1);
    Socket socket;
    // Refusals end right after construction, so the answers below come from the missing framework
    // socket and not from further failed allocations.
    failing.StopFailing();
    EXPECT_EQ(1, socket.GetLastError());
    EXPECT_FALSE(socket.OpenTcp(0));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(-1, socket.Send("x", 1));
    EXPECT_EQ(-1, socket.Accept(nullptr));
    char byte = 0;
    EXPECT_EQ(-1, socket.Receive(&byte, 1));
    EXPECT_EQ(0, socket.IsReadable());
    socket.Close();
    socket.ClearLastError();
}

TEST(Socket, LoopbackPairCarriesBytesAndSeesThePeerClose)
{
    Socket server;
    const std::uint16_t port = Listen(server);
    Socket client;
    ASSERT_TRUE(client.OpenTcp(Socket::kBlocking));
    ASSERT_TRUE(client.Connect(Socket::MakeAddress("127.0.0.1", port)));
    EXPECT_TRUE(client.IsConnected());
    SocketAddress peer;
    const int slot = server.Accept(&peer);
    ASSERT_GE(slot, 0);
    EXPECT_EQ("127.0.0.1", Socket::AddressToString(peer));
    EXPECT_TRUE(server.IsConnected());

    ASSERT_EQ(5, client.Send("hello", 5));
    char buffer[16] = {};
    ASSERT_EQ(5, server.Receive(buffer, sizeof buffer, slot));
    EXPECT_EQ("hello", std::string(buffer, 5));

    client.Close();
    // A closed peer shows as a receive of 0 together with error 6, and only then does the server
    // stop reporting a connection.
    EXPECT_EQ(0, server.Receive(buffer, sizeof buffer, slot));
    EXPECT_EQ(6, server.GetLastError());
    EXPECT_FALSE(server.IsConnected());
    // The slot stays taken after the peer has gone until it is closed here; a second close finds
    // it empty.
    EXPECT_TRUE(server.CloseConnection(slot));
    EXPECT_FALSE(server.CloseConnection(slot));
}

TEST(Socket, AcceptRefusesThe65thConnection)
{
    Socket server;
    const std::uint16_t port = Listen(server);
    // Keeps all clients open to the end, since a closed one would change what the server sees.
    std::vector<std::unique_ptr<Socket>> clients;
    for (int i = 0; i < 65; ++i) {
        clients.push_back(std::make_unique<Socket>());
        ASSERT_TRUE(clients.back()->OpenTcp(Socket::kBlocking));
        ASSERT_TRUE(clients.back()->Connect(Socket::MakeAddress("127.0.0.1", port)));
    }
    // Slots are handed out from 0 upwards, 64 in all.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(i, server.Accept(nullptr));
    EXPECT_EQ(-1, server.Accept(nullptr)); // every slot is taken; the call does not block
    EXPECT_TRUE(server.CloseConnection(10));
    // The 65th client was still waiting in the listen queue and now gets the freed slot, not a new
    // number.
    EXPECT_EQ(10, server.Accept(nullptr));
}

TEST(Socket, ResolveGivesTheAddressOrTheResolverCode)
{
    SocketAddress address;
    ASSERT_EQ(0, Socket::Resolve("localhost", 7001, address));
    EXPECT_EQ("127.0.0.1", Socket::AddressToString(address));
    EXPECT_EQ(7001, address.mPort);
    EXPECT_EQ(0x7F000001u, address.mAddress);

    // Names under ".invalid" never resolve, with or without a network.
    SocketAddress untouched(0x01020304u, 99);
    EXPECT_NE(0, Socket::Resolve("nowhere.invalid", 80, untouched));
    EXPECT_EQ(0x01020304u, untouched.mAddress);
    EXPECT_EQ(99, untouched.mPort);

    std::string name;
    EXPECT_TRUE(Socket::GetHostName(name));
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(0, Socket::StartUp());
    EXPECT_EQ(0, Socket::ShutDown());
}
