#include "brum/Socket.h"

#include "Memory/CustomAlloc.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brum {

namespace {

sockaddr_in ToPlatform(const SocketAddress& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = htonl(address.mAddress);
    out.sin_port = htons(address.mPort);
    return out;
}

SocketAddress FromPlatform(const sockaddr_in& address)
{
    return SocketAddress(ntohl(address.sin_addr.s_addr), ntohs(address.sin_port));
}

bool SetOption(int fd, int level, int name, int value)
{
    return setsockopt(fd, level, name, &value, sizeof(value)) == 0;
}

bool SetBlocking(int fd, bool blocking)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0;
}

} // namespace

SocketAddress::SocketAddress(const char* dotted, std::uint16_t port) : mPort(port)
{
    in_addr parsed{};
    if (dotted && inet_pton(AF_INET, dotted, &parsed) == 1)
        mAddress = ntohl(parsed.s_addr);
}

class Socket::Impl
{
public:
    int mMain = -1;
    int mConnections[kMaxConnections];

    Impl()
    {
        for (int& fd : mConnections)
            fd = -1;
    }

    // The descriptor of a connection slot, or the main one for -1 or a free slot.
    int Select(int connection) const
    {
        if (connection >= 0 && connection < kMaxConnections && mConnections[connection] >= 0)
            return mConnections[connection];
        return mMain;
    }
};

Socket::Socket()
{
    void* memory = BrumAlloc(sizeof(Impl), 0);
    mImpl = new (memory) Impl();
}

Socket::~Socket()
{
    Close();
    mImpl->~Impl();
    CustomFree(mImpl);
}

bool Socket::Open(std::uint32_t udp, std::uint32_t tcp, std::uint32_t options)
{
    Close();
    mUdp = udp;
    mTcp = tcp;
    mOptions = options;

    const int fd = socket(AF_INET, udp == 1 ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (fd < 0)
        return mIsOpen = false;
    mImpl->mMain = fd;
    mIsOpen = true;

    // A failing option leaves the socket open with the error telling it.
    if (udp == 1 && !SetOption(fd, SOL_SOCKET, SO_BROADCAST, (options & OPTION_BROADCAST) ? 1 : 0)) {
        mLastError = ERROR_SYSTEM;
        return true;
    }
    if (!SetOption(fd, SOL_SOCKET, SO_REUSEADDR, (options & OPTION_REUSE_ADDRESS) ? 1 : 0)) {
        mLastError = ERROR_SYSTEM;
        return true;
    }
    SetBlocking(fd, (options & OPTION_BLOCKING) != 0);
    if (udp != 1 && !SetOption(fd, IPPROTO_TCP, TCP_NODELAY, (options & OPTION_NO_DELAY) ? 1 : 0))
        mLastError = ERROR_SYSTEM;
    return true;
}

bool Socket::OpenUdp(std::uint32_t options)
{
    return Open(1, 0, options);
}

bool Socket::OpenTcp(std::uint32_t options)
{
    return Open(0, 1, options);
}

void Socket::Close()
{
    mIsOpen = false;
    if (mImpl->mMain >= 0) {
        for (int& fd : mImpl->mConnections) {
            if (fd >= 0)
                close(fd);
            fd = -1;
        }
        close(mImpl->mMain);
        mImpl->mMain = -1;
    }
    mConnectionCount = 0;
}

bool Socket::Bind(const SocketAddress& address)
{
    const sockaddr_in platform = ToPlatform(address);
    return bind(mImpl->mMain, reinterpret_cast<const sockaddr*>(&platform), sizeof(platform)) == 0;
}

bool Socket::Listen(int backlog)
{
    return listen(mImpl->mMain, backlog) == 0;
}

int Socket::Accept(SocketAddress* peer)
{
    int slot = 0;
    while (slot < kMaxConnections && mImpl->mConnections[slot] >= 0)
        ++slot;
    if (slot == kMaxConnections)
        return -1;

    sockaddr_in platform{};
    socklen_t size = sizeof(platform);
    const int fd = accept(mImpl->mMain, reinterpret_cast<sockaddr*>(&platform), &size);
    if (fd < 0)
        return -1;
    // Accepted descriptors do not inherit the listening socket's mode here, so
    // they get the same non-blocking mode and send-delay setting explicitly.
    SetBlocking(fd, (mOptions & OPTION_BLOCKING) != 0);
    if (mOptions & OPTION_NO_DELAY)
        SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    mImpl->mConnections[slot] = fd;
    ++mConnectionCount;
    if (peer)
        *peer = FromPlatform(platform);
    return slot;
}

bool Socket::Connect(const SocketAddress& address)
{
    const sockaddr_in platform = ToPlatform(address);
    const int result = connect(mImpl->mMain, reinterpret_cast<const sockaddr*>(&platform), sizeof(platform));
    if (result == 0 || errno == EISCONN) {
        ++mConnectionCount;
        return true;
    }
    return false;
}

bool Socket::CloseConnection(int index)
{
    if (index < 0 || index >= kMaxConnections || mImpl->mConnections[index] < 0)
        return false;
    close(mImpl->mConnections[index]);
    mImpl->mConnections[index] = -1;
    --mConnectionCount;
    return true;
}

int Socket::Send(const void* data, std::uint32_t length, int connection)
{
    if (!mIsOpen) {
        mLastError = ERROR_NOT_OPEN;
        return 0;
    }
    // A peer that went away must give an error, not a signal that ends the process.
    const ssize_t sent = send(mImpl->Select(connection), data, length, MSG_NOSIGNAL);
    if (sent < 0)
        mLastError = ERROR_SYSTEM;
    return static_cast<int>(sent);
}

int Socket::SendTo(const SocketAddress& address, const void* data, std::uint32_t length)
{
    if (!mIsOpen) {
        mLastError = ERROR_NOT_OPEN;
        return 0;
    }
    const sockaddr_in platform = ToPlatform(address);
    const ssize_t sent = sendto(mImpl->mMain, data, length, MSG_NOSIGNAL,
        reinterpret_cast<const sockaddr*>(&platform), sizeof(platform));
    if (sent < 0)
        mLastError = ERROR_SYSTEM;
    return static_cast<int>(sent);
}

int Socket::Receive(void* buffer, std::uint32_t length, int connection)
{
    if (!mIsOpen) {
        mLastError = ERROR_NOT_OPEN;
        return 0;
    }
    const ssize_t received = recv(mImpl->Select(connection), buffer, length, 0);
    if (received == 0) {
        mLastError = ERROR_PEER_CLOSED;
        return 0;
    }
    if (received < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        mLastError = ERROR_SYSTEM;
    }
    return static_cast<int>(received);
}

int Socket::ReceiveFrom(SocketAddress* sender, void* buffer, std::uint32_t length)
{
    if (!mIsOpen) {
        mLastError = ERROR_NOT_OPEN;
        return 0;
    }
    sockaddr_in platform{};
    socklen_t size = sizeof(platform);
    const ssize_t received =
        recvfrom(mImpl->mMain, buffer, length, 0, reinterpret_cast<sockaddr*>(&platform), &size);
    if (received < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        mLastError = ERROR_SYSTEM;
        return static_cast<int>(received);
    }
    if (sender)
        *sender = FromPlatform(platform);
    return static_cast<int>(received);
}

bool Socket::IsReadable(int connection)
{
    if (!mIsOpen) {
        mLastError = ERROR_NOT_OPEN;
        return false;
    }
    pollfd entry{};
    entry.fd = mImpl->Select(connection);
    entry.events = POLLIN;
    const int result = poll(&entry, 1, 0);
    if (result < 0) {
        mLastError = ERROR_SYSTEM;
        return false;
    }
    return result > 0 && (entry.revents & POLLIN) != 0;
}

bool Socket::GetLocalAddress(SocketAddress* address)
{
    sockaddr_in platform{};
    socklen_t size = sizeof(platform);
    if (getsockname(mImpl->mMain, reinterpret_cast<sockaddr*>(&platform), &size) != 0) {
        mLastError = ERROR_SYSTEM;
        return false;
    }
    if (address)
        *address = SocketAddress(0u, ntohs(platform.sin_port));
    return true;
}

bool Socket::GetHostName(std::string& name)
{
    // The host name does not depend on the descriptor, so a closed socket answers too.
    char buffer[257] = {};
    if (gethostname(buffer, 256) != 0) {
        mLastError = ERROR_SYSTEM;
        return false;
    }
    name = buffer;
    return true;
}

int Socket::GetErrno() const
{
    return errno;
}

const char* Socket::AddressToString(const SocketAddress& address)
{
    static thread_local char text[INET_ADDRSTRLEN];
    in_addr platform{};
    platform.s_addr = htonl(address.mAddress);
    if (!inet_ntop(AF_INET, &platform, text, sizeof(text)))
        text[0] = '\0';
    return text;
}

int Socket::InitNetwork()
{
    return 0;
}

int Socket::ShutdownNetwork()
{
    return 0;
}

} // namespace brum
