#pragma once

#include <cstdint>
#include <string>

#include "brum/Socket.h"
#include "webmoor/NonCopyable.h"

namespace webmoor {

using SocketAddress = brum::SocketAddress;

// A socket over the framework's socket, which records failures as its last
// error (0 none, 2 not open, 6 peer closed, 7 platform failure). When the
// framework socket could not be allocated every operation answers a neutral
// value and GetLastError answers 1.
class Socket : public NonCopyable
{
public:
    static constexpr std::uint32_t kBroadcast = 0x1;
    static constexpr std::uint32_t kReuseAddress = 0x2;
    static constexpr std::uint32_t kBlocking = 0x8;
    static constexpr std::uint32_t kNoDelay = 0x10;

    Socket();
    ~Socket() override;

    bool OpenTcp(std::uint32_t flags);
    bool OpenUdp(std::uint32_t flags);
    bool Open(std::uint32_t datagram, std::uint32_t stream, std::uint32_t flags);
    void Close();
    bool IsOpen() const;
    bool IsConnected() const;
    bool Connect(const SocketAddress& address);
    // One step of a connect on a non-blocking socket: the first call starts it,
    // later calls ask how it went. 1 connected, 0 still in progress, -1 failed.
    int ConnectStep(const SocketAddress& address);
    bool Bind(const SocketAddress& address);
    bool Listen(int backlog);
    // The slot of the accepted connection, or -1.
    int Accept(SocketAddress* peer);
    bool CloseConnection(int slot);
    int Send(const void* bytes, std::uint32_t size, int slot = -1);
    // A send on a non-blocking socket that may take only part of the bytes: the
    // count written, 0 when the socket takes nothing now, -1 on failure.
    int SendSome(const void* bytes, std::uint32_t size);
    int SendTo(const SocketAddress& address, const void* bytes, std::uint32_t size);
    int Receive(void* buffer, std::uint32_t size, int slot = -1);
    int ReceiveFrom(SocketAddress* sender, void* buffer, std::uint32_t size);
    int IsReadable(int slot = -1);
    bool GetLocalAddress(SocketAddress* address);
    int GetLastError() const;
    void ClearLastError();

    // The resolver's code (0 on success); the address is left as it was on failure.
    static int Resolve(const char* host, std::uint16_t port, SocketAddress& address);
    static SocketAddress MakeAddress(const char* dotted, std::uint16_t port);
    static std::string AddressToString(const SocketAddress& address);
    static bool GetHostName(std::string& name);
    static int StartUp() { return 0; }
    static int ShutDown() { return 0; }

private:
    brum::Socket* m_socket;
};

} // namespace webmoor
