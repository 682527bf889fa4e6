/*
 * Wraps a brum::Socket and forwards most calls to it. The inner object is allocated in the
 * constructor and may be null, so the forwarding methods test it and answer with a failure value
 * instead of using it. ConnectStep and SendSome add to this by sorting errno values into "try
 * again" and "failed", which suits callers that poll. Resolve and GetHostName ask the system
 * directly and need no open socket.
 */
#include "webmoor/Socket.h"

#include "webmoor/ExternalAlloc.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace webmoor {

// A failed allocation is not reported here; it shows later when the Open methods return false.
Socket::Socket() : m_socket(ExternalAlloc::New<brum::Socket>()) {}

Socket::~Socket()
{
    ExternalAlloc::Delete(m_socket);
    m_socket = nullptr;
}

bool Socket::OpenTcp(std::uint32_t flags) { return m_socket && m_socket->OpenTcp(flags); }
bool Socket::OpenUdp(std::uint32_t flags) { return m_socket && m_socket->OpenUdp(flags); }

bool Socket::Open(std::uint32_t datagram, std::uint32_t stream, std::uint32_t flags)
{
    return m_socket && m_socket->Open(datagram, stream, flags);
}

void Socket::Close()
{
    if (m_socket)
        m_socket->Close();
}

bool Socket::IsOpen() const { return m_socket && m_socket->IsOpen(); }
bool Socket::IsConnected() const { return m_socket && m_socket->HasConnections(); }
bool Socket::Connect(const SocketAddress& address) { return m_socket && m_socket->Connect(address); }
// Returns 1 when connected, 0 while the attempt is still under way and -1 on failure. The caller
// repeats the call with the same address for as long as it gets 0.
int Socket::ConnectStep(const SocketAddress& address)
{
    if (!m_socket || !m_socket->IsOpen())
        return -1;
    if (m_socket->Connect(address))
        return 1;
    const int error = m_socket->GetErrno();
    // A non-blocking connect reports EINPROGRESS at first and EALREADY when asked again before it
    // has finished, so neither ends the attempt.
    return error == EINPROGRESS || error == EALREADY || error == EINTR ? 0 : -1;
}

bool Socket::Bind(const SocketAddress& address) { return m_socket && m_socket->Bind(address); }
bool Socket::Listen(int backlog) { return m_socket && m_socket->Listen(backlog); }
int Socket::Accept(SocketAddress* peer) { return m_socket ? m_socket->Accept(peer) : -1; }
bool Socket::CloseConnection(int slot) { return m_socket && m_socket->CloseConnection(slot); }

int Socket::Send(const void* bytes, std::uint32_t size, int slot)
{
    return m_socket ? m_socket->Send(bytes, size, slot) : -1;
}

// Unlike Send, which passes the inner result on, this returns 0 when the socket cannot take data
// at the moment, leaving -1 for real failures.
int Socket::SendSome(const void* bytes, std::uint32_t size)
{
    if (!m_socket || !m_socket->IsOpen())
        return -1;
    const int sent = m_socket->Send(bytes, size);
    if (sent >= 0)
        return sent;
    const int error = m_socket->GetErrno();
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
        // A full send buffer or an interrupted call is no failure, so the error is cleared before
        // 0 is reported.
        m_socket->ClearError();
        return 0;
    }
    return -1;
}

int Socket::SendTo(const SocketAddress& address, const void* bytes, std::uint32_t size)
{
    return m_socket ? m_socket->SendTo(address, bytes, size) : -1;
}

int Socket::Receive(void* buffer, std::uint32_t size, int slot)
{
    return m_socket ? m_socket->Receive(buffer, size, slot) : -1;
}

int Socket::ReceiveFrom(SocketAddress* sender, void* buffer, std::uint32_t size)
{
    return m_socket ? m_socket->ReceiveFrom(sender, buffer, size) : -1;
}

int Socket::IsReadable(int slot) { return m_socket && m_socket->IsReadable(slot) ? 1 : 0; }
bool Socket::GetLocalAddress(SocketAddress* address) { return m_socket && m_socket->GetLocalAddress(address); }
int Socket::GetLastError() const { return m_socket ? m_socket->GetLastError() : 1; }

void Socket::ClearLastError()
{
    if (m_socket)
        m_socket->ClearError();
}

// Looks up an IPv4 address and may block while doing so. The result is 0 or a getaddrinfo error
// code, not an errno value.
int Socket::Resolve(const char* host, std::uint16_t port, SocketAddress& address)
{
    if (!host)
        return EAI_NONAME;
    // Large enough for the longest port, 65535, and its terminator.
    char service[8];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* answers = nullptr;
    const int result = getaddrinfo(host, service, &hints, &answers);
    if (result != 0)
        return result;
    if (answers && answers->ai_family == AF_INET && answers->ai_addr) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(answers->ai_addr);
        // Only the first answer is used. Its address is in network byte order and is converted
        // here, while the port is taken from the argument.
        address = SocketAddress(ntohl(ipv4->sin_addr.s_addr), port);
    }
    freeaddrinfo(answers);
    return 0;
}

SocketAddress Socket::MakeAddress(const char* dotted, std::uint16_t port)
{
    // A null string is replaced by an empty one before it reaches the SocketAddress constructor.
    return SocketAddress(dotted ? dotted : "", port);
}

std::string Socket::AddressToString(const SocketAddress& address)
{
    return brum::Socket::AddressToString(address);
}

bool Socket::GetHostName(std::string& name)
{
    // One zeroed byte more than gethostname may fill, so the text stays terminated even if a long
    // name is cut off. On failure the caller's string is unchanged.
    char buffer[257] = {};
    if (gethostname(buffer, 256) != 0)
        return false;
    name = buffer;
    return true;
}

} // namespace webmoor
