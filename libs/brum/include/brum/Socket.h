#pragma once

#include <cstdint>
#include <string>

namespace brum {

// An IPv4 address and port, both in host byte order: the first dotted part of
// the address is its highest byte.
struct SocketAddress
{
    SocketAddress() = default;
    SocketAddress(std::uint32_t address, std::uint16_t port) : mAddress(address), mPort(port) {}
    // Dotted text such as "192.168.0.10"; text that does not parse gives address 0.
    SocketAddress(const char* dotted, std::uint16_t port);

    std::uint32_t mAddress = 0;
    std::uint16_t mPort = 0;
};

// A thin layer over BSD sockets: one main socket (UDP or TCP) and up to 64
// accepted connections. Failures are recorded as an error code in the object,
// never thrown or logged. Used by one thread at a time.
class Socket
{
public:
    enum Error
    {
        ERROR_NONE = 0,
        ERROR_NOT_OPEN = 2,
        ERROR_PEER_CLOSED = 6,
        ERROR_SYSTEM = 7,
    };

    enum Option
    {
        OPTION_BROADCAST = 0x1,   // UDP only
        OPTION_REUSE_ADDRESS = 0x2,
        OPTION_BLOCKING = 0x8,    // without it every descriptor is non-blocking
        OPTION_NO_DELAY = 0x10,   // TCP only
    };

    static constexpr int kMaxConnections = 64;

    Socket();
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Open(std::uint32_t udp, std::uint32_t tcp, std::uint32_t options);
    bool OpenUdp(std::uint32_t options);
    bool OpenTcp(std::uint32_t options);
    void Close();

    bool Bind(const SocketAddress& address);
    bool Listen(int backlog);
    // The slot index of the accepted connection, or -1 when every slot is taken
    // or nobody is waiting.
    int Accept(SocketAddress* peer);
    // True once connected; a non-blocking connect in progress answers false and
    // the caller asks again.
    bool Connect(const SocketAddress& address);
    bool CloseConnection(int index);

    // A connection index of -1, or of a free slot, selects the main socket.
    int Send(const void* data, std::uint32_t length, int connection = -1);
    int SendTo(const SocketAddress& address, const void* data, std::uint32_t length);
    int Receive(void* buffer, std::uint32_t length, int connection = -1);
    int ReceiveFrom(SocketAddress* sender, void* buffer, std::uint32_t length);
    bool IsReadable(int connection = -1);

    bool GetLocalAddress(SocketAddress* address);
    bool GetHostName(std::string& name);

    int GetLastError() const { return mLastError; }
    void ClearError() { mLastError = ERROR_NONE; }
    bool IsOpen() const { return mIsOpen; }
    bool HasConnections() const { return mLastError == ERROR_NONE && mConnectionCount > 0; }
    int GetConnectionCount() const { return mConnectionCount; }
    int GetErrno() const;

    // Dotted text of an address, in a buffer that the next call overwrites.
    static const char* AddressToString(const SocketAddress& address);
    static int InitNetwork();
    static int ShutdownNetwork();

private:
    class Impl;

    std::uint32_t mUdp = 0;
    std::uint32_t mTcp = 0;
    std::uint32_t mOptions = 0;
    int mConnectionCount = 0;
    bool mIsOpen = false;
    int mLastError = ERROR_NONE;
    Impl* mImpl = nullptr;
};

} // namespace brum
