#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace brum::platform {

namespace {

static_assert(sizeof(sockaddr_in) == sizeof(SocketAddress), "an IPv4 socket address is 16 bytes");

SocketAddress FromSockaddr(const sockaddr_in& in)
{
    // Only the fields that name the peer, so that equal peers compare equal.
    sockaddr_in clean{};
    clean.sin_family = in.sin_family;
    clean.sin_port = in.sin_port;
    clean.sin_addr = in.sin_addr;
    SocketAddress out{};
    std::memcpy(out.data(), &clean, sizeof(clean));
    return out;
}

sockaddr_in ToSockaddr(const SocketAddress& address)
{
    sockaddr_in in{};
    std::memcpy(&in, address.data(), sizeof(in));
    return in;
}

} // namespace

bool MakeSocketAddress(const char* dotted, std::uint16_t port, SocketAddress& out)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    if (dotted == nullptr || ::inet_pton(AF_INET, dotted, &in.sin_addr) != 1)
        return false;
    out = FromSockaddr(in);
    return true;
}

std::uint16_t SocketAddressPort(const SocketAddress& address) { return ntohs(ToSockaddr(address).sin_port); }

bool GetHostName(char* buffer, std::size_t capacity, int* error)
{
    if (buffer == nullptr || capacity == 0)
        return false;
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0) {
        if (error)
            *error = errno;
        buffer[0] = '\0';
        return false;
    }
    std::strncpy(buffer, name, capacity - 1);
    buffer[capacity - 1] = '\0';
    return true;
}

bool UdpSocket::Open(const char* bindAddress, std::uint16_t port, SocketOpenFailure* failure, int* error)
{
    const auto fail = [&](SocketOpenFailure step, int code) {
        if (failure)
            *failure = step;
        if (error)
            *error = code;
        Close();
        return false;
    };
    if (failure)
        *failure = SocketOpenFailure::None;
    if (IsOpen())
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* result = nullptr;
    const std::string service = std::to_string(port);
    const int lookup = ::getaddrinfo(bindAddress, service.c_str(), &hints, &result);
    if (lookup != 0 || result == nullptr)
        return fail(SocketOpenFailure::Lookup, lookup);
    m_fd = ::socket(result->ai_family, result->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, result->ai_protocol);
    if (m_fd < 0) {
        const int code = errno;
        ::freeaddrinfo(result);
        return fail(SocketOpenFailure::Create, code);
    }
    const int bound = ::bind(m_fd, result->ai_addr, result->ai_addrlen);
    const int bindError = errno;
    ::freeaddrinfo(result);
    if (bound != 0)
        return fail(SocketOpenFailure::Bind, bindError);
    const int on = 1;
    if (::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0)
        return fail(SocketOpenFailure::Option, errno);
    return true;
}

void UdpSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::uint16_t UdpSocket::GetLocalPort() const
{
    if (m_fd < 0)
        return 0;
    sockaddr_in in{};
    socklen_t length = sizeof(in);
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&in), &length) != 0)
        return 0;
    return ntohs(in.sin_port);
}

SocketStatus UdpSocket::SendTo(const SocketAddress& to, const void* data, std::size_t size, int* error)
{
    if (m_fd < 0) {
        if (error)
            *error = EBADF;
        return SocketStatus::Error;
    }
    const sockaddr_in in = ToSockaddr(to);
    ssize_t sent = 0;
    do {
        sent = ::sendto(m_fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&in),
                        sizeof(in));
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0)
        return SocketStatus::Done;
    if (error)
        *error = errno;
    // A full send buffer loses this datagram only; the link resends.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS ? SocketStatus::WouldBlock : SocketStatus::Error;
}

SocketStatus UdpSocket::Receive(void* buffer, std::size_t capacity, std::size_t* size, SocketAddress* from, int* error)
{
    if (m_fd < 0) {
        if (error)
            *error = EBADF;
        return SocketStatus::Error;
    }
    sockaddr_storage sender{};
    socklen_t senderLength = sizeof(sender);
    ssize_t received = 0;
    do {
        senderLength = sizeof(sender);
        received = ::recvfrom(m_fd, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        if (error)
            *error = errno;
        // An ICMP error from an earlier send surfaces here; it is not a
        // datagram and not a reason to stop reading.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNREFUSED)
            return SocketStatus::WouldBlock;
        return SocketStatus::Error;
    }
    if (sender.ss_family != AF_INET || senderLength != sizeof(sockaddr_in)) {
        // Not an IPv4 peer: nothing this link speaks to.
        if (size)
            *size = 0;
        if (from)
            *from = SocketAddress{};
        return SocketStatus::Done;
    }
    if (size)
        *size = static_cast<std::size_t>(received);
    if (from) {
        sockaddr_in in{};
        std::memcpy(&in, &sender, sizeof(in));
        *from = FromSockaddr(in);
    }
    return SocketStatus::Done;
}

} // namespace brum::platform
