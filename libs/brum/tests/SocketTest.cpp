#include "brum/Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using brum::Socket;
using brum::SocketAddress;

constexpr std::uint32_t kLoopback = 0x7F000001;

// The descriptor number the next socket will get (the lowest free one).
int NextDescriptor()
{
    const int fd = open("/dev/null", O_RDONLY);
    close(fd);
    return fd;
}

int IntOption(int fd, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof(value);
    getsockopt(fd, level, name, &value, &size);
    return value;
}

// Polls a condition for at most two seconds.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// A listening TCP socket on an ephemeral loopback port.
class SocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mListener.OpenTcp(Socket::OPTION_REUSE_ADDRESS | Socket::OPTION_NO_DELAY));
        ASSERT_TRUE(mListener.Bind(SocketAddress(kLoopback, 0)));
        ASSERT_TRUE(mListener.Listen(128));
        SocketAddress local;
        ASSERT_TRUE(mListener.GetLocalAddress(&local));
        EXPECT_EQ(local.mAddress, 0u);
        ASSERT_NE(local.mPort, 0);
        mAddress = SocketAddress(kLoopback, local.mPort);
    }

    bool ConnectClient(Socket& client)
    {
        if (!client.OpenTcp(Socket::OPTION_NO_DELAY))
            return false;
        return WaitFor([&] { return client.Connect(mAddress); });
    }

    int AcceptOne()
    {
        int slot = -1;
        WaitFor([&] { return (slot = mListener.Accept(nullptr)) >= 0; });
        return slot;
    }

    Socket mListener;
    SocketAddress mAddress;
};

TEST_F(SocketTest, OpenSetsNonBlockingModeAndOptions)
{
    Socket tcp;
    const int tcpFd = NextDescriptor();
    ASSERT_TRUE(tcp.OpenTcp(16));
    EXPECT_TRUE(tcp.IsOpen());
    EXPECT_EQ(tcp.GetLastError(), 0);
    EXPECT_NE(fcntl(tcpFd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(IntOption(tcpFd, IPPROTO_TCP, TCP_NODELAY), 0);
    EXPECT_EQ(IntOption(tcpFd, SOL_SOCKET, SO_TYPE), SOCK_STREAM);

    Socket udp;
    const int udpFd = NextDescriptor();
    ASSERT_TRUE(udp.OpenUdp(1));
    EXPECT_NE(fcntl(udpFd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(IntOption(udpFd, SOL_SOCKET, SO_BROADCAST), 0);
    EXPECT_EQ(IntOption(udpFd, SOL_SOCKET, SO_TYPE), SOCK_DGRAM);

    Socket blocking;
    const int blockingFd = NextDescriptor();
    ASSERT_TRUE(blocking.OpenTcp(Socket::OPTION_BLOCKING));
    EXPECT_EQ(fcntl(blockingFd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(IntOption(blockingFd, IPPROTO_TCP, TCP_NODELAY), 0);

    tcp.Close();
    EXPECT_FALSE(tcp.IsOpen());
    EXPECT_LT(fcntl(tcpFd, F_GETFL), 0) << "closing releases the descriptor";
}

TEST_F(SocketTest, TransfersAndReportsPeerClose)
{
    Socket client;
    ASSERT_TRUE(ConnectClient(client));
    const int slot = AcceptOne();
    ASSERT_EQ(slot, 0);
    EXPECT_TRUE(client.HasConnections());
    EXPECT_TRUE(mListener.HasConnections());

    char buffer[16] = {};
    // Nothing waiting: 0 bytes and no error, without blocking.
    EXPECT_EQ(mListener.Receive(buffer, sizeof(buffer), slot), 0);
    EXPECT_EQ(mListener.GetLastError(), 0);
    EXPECT_FALSE(mListener.IsReadable(slot));

    EXPECT_EQ(client.Send("hello", 5, 0), 5) << "a free slot selects the main socket";
    ASSERT_TRUE(WaitFor([&] { return mListener.IsReadable(slot); }));
    EXPECT_EQ(mListener.Receive(buffer, sizeof(buffer), slot), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    client.Close();
    int received = -1;
    ASSERT_TRUE(WaitFor([&] {
        received = mListener.Receive(buffer, sizeof(buffer), slot);
        return mListener.GetLastError() != 0;
    }));
    EXPECT_EQ(received, 0);
    EXPECT_EQ(mListener.GetLastError(), Socket::ERROR_PEER_CLOSED);
    EXPECT_FALSE(mListener.HasConnections()) << "an error hides the open connection";
    EXPECT_EQ(mListener.GetConnectionCount(), 1);

    mListener.ClearError();
    EXPECT_TRUE(mListener.HasConnections());
    EXPECT_TRUE(mListener.CloseConnection(slot));
    EXPECT_FALSE(mListener.CloseConnection(slot));
    EXPECT_FALSE(mListener.CloseConnection(-1));
    EXPECT_EQ(mListener.GetConnectionCount(), 0);
}

TEST_F(SocketTest, OperationsOnAClosedSocketReportNotOpen)
{
    Socket socket;
    char buffer[4] = {};
    EXPECT_EQ(socket.Send("x", 1), 0);
    EXPECT_EQ(socket.GetLastError(), Socket::ERROR_NOT_OPEN);
    socket.ClearError();
    EXPECT_EQ(socket.Receive(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(socket.GetLastError(), Socket::ERROR_NOT_OPEN);
    socket.ClearError();
    EXPECT_EQ(socket.SendTo(SocketAddress(kLoopback, 9), "x", 1), 0);
    EXPECT_EQ(socket.GetLastError(), Socket::ERROR_NOT_OPEN);
    socket.ClearError();
    EXPECT_FALSE(socket.IsReadable());
    EXPECT_EQ(socket.GetLastError(), Socket::ERROR_NOT_OPEN);
    // These pass straight to the platform and leave the error alone.
    socket.ClearError();
    EXPECT_FALSE(socket.Connect(SocketAddress(kLoopback, 9)));
    EXPECT_EQ(socket.Accept(nullptr), -1);
    EXPECT_EQ(socket.GetLastError(), 0);
}

TEST_F(SocketTest, ConnectCountsOnceForEveryTrueAnswer)
{
    Socket client;
    ASSERT_TRUE(client.OpenTcp(0));
    int trueAnswers = 0;
    ASSERT_TRUE(WaitFor([&] {
        const bool connected = client.Connect(mAddress);
        if (!connected) {
            EXPECT_EQ(client.GetConnectionCount(), 0) << "in progress is not a connection";
        }
        trueAnswers += connected;
        return connected;
    }));
    EXPECT_EQ(trueAnswers, 1);
    EXPECT_EQ(client.GetConnectionCount(), 1);
    // Asking again on a connected socket is "already connected": true again.
    EXPECT_TRUE(client.Connect(mAddress));
    EXPECT_EQ(client.GetConnectionCount(), 2);
    EXPECT_EQ(client.GetLastError(), 0);
}

TEST_F(SocketTest, AcceptStopsAtSixtyFourConnectionsWithoutTakingThePendingOne)
{
    std::vector<std::unique_ptr<Socket>> clients;
    for (int i = 0; i < Socket::kMaxConnections; ++i) {
        clients.push_back(std::make_unique<Socket>());
        ASSERT_TRUE(ConnectClient(*clients.back()));
        ASSERT_EQ(AcceptOne(), i);
    }
    Socket extra;
    ASSERT_TRUE(ConnectClient(extra));
    ASSERT_TRUE(WaitFor([&] { return mListener.IsReadable(); })) << "the 65th is pending";
    EXPECT_EQ(mListener.Accept(nullptr), -1);
    EXPECT_TRUE(mListener.IsReadable()) << "a full table leaves the pending connection queued";
    EXPECT_EQ(mListener.GetConnectionCount(), Socket::kMaxConnections);

    ASSERT_TRUE(mListener.CloseConnection(17));
    SocketAddress peer;
    EXPECT_EQ(mListener.Accept(&peer), 17);
    EXPECT_EQ(peer.mAddress, kLoopback);
    EXPECT_EQ(mListener.GetConnectionCount(), Socket::kMaxConnections);

    // The slot now belongs to the 65th client.
    ASSERT_EQ(extra.Send("z", 1), 1);
    char byte = 0;
    ASSERT_TRUE(WaitFor([&] { return mListener.Receive(&byte, 1, 17) == 1; }));
    EXPECT_EQ(byte, 'z');
}

TEST(SocketUdp, DatagramsCarryTheSenderAddress)
{
    Socket receiver;
    Socket sender;
    ASSERT_TRUE(receiver.OpenUdp(0));
    ASSERT_TRUE(receiver.Bind(SocketAddress(kLoopback, 0)));
    SocketAddress local;
    ASSERT_TRUE(receiver.GetLocalAddress(&local));
    ASSERT_TRUE(sender.OpenUdp(Socket::OPTION_BROADCAST));
    ASSERT_TRUE(sender.Bind(SocketAddress(kLoopback, 0)));
    SocketAddress senderLocal;
    ASSERT_TRUE(sender.GetLocalAddress(&senderLocal));

    char buffer[8] = {};
    SocketAddress from;
    EXPECT_EQ(receiver.ReceiveFrom(&from, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(receiver.GetLastError(), 0);

    ASSERT_EQ(sender.SendTo(SocketAddress(kLoopback, local.mPort), "ping", 4), 4);
    int received = 0;
    ASSERT_TRUE(WaitFor([&] { return (received = receiver.ReceiveFrom(&from, buffer, sizeof(buffer))) > 0; }));
    EXPECT_EQ(received, 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(from.mAddress, kLoopback);
    EXPECT_EQ(from.mPort, senderLocal.mPort);
}

TEST(SocketAddressText, ParsesAndPrintsDottedText)
{
    struct Case
    {
        const char* text;
        std::uint32_t address;
        const char* printed;
    };
    const Case cases[] = {
        {"192.168.0.10", 0xC0A8000Au, "192.168.0.10"},
        {"127.0.0.1", kLoopback, "127.0.0.1"},
        {"255.255.255.255", 0xFFFFFFFFu, "255.255.255.255"},
        {"not an address", 0u, "0.0.0.0"},
        {"", 0u, "0.0.0.0"},
    };
    for (const Case& c : cases) {
        const SocketAddress address(c.text, 8080);
        EXPECT_EQ(address.mAddress, c.address) << c.text;
        EXPECT_EQ(address.mPort, 8080) << c.text;
        EXPECT_STREQ(Socket::AddressToString(address), c.printed);
    }
    const SocketAddress address("192.168.0.10", 8080);
    EXPECT_EQ(address.mAddress >> 24, 192u);
    EXPECT_EQ(address.mAddress & 0xFF, 10u);
}

} // namespace
