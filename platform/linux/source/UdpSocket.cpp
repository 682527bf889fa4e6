#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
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

// The datagrams one batched system call carries at most.
constexpr std::size_t kBatchChunk = 64;

// A full send buffer loses the datagram only; the link resends. So does a
// refusal that the system says for an earlier datagram on this one's send
// (a send never meets one of its own).
SocketStatus SendFailure(int code)
{
    return code == EAGAIN || code == EWOULDBLOCK || code == ENOBUFS || code == ECONNREFUSED ? SocketStatus::WouldBlock
                                                                                            : SocketStatus::Error;
}

// The system says the ICMP error that came back for an earlier datagram on
// the socket's next send or receive, which fails with that error and does
// nothing else: such a call is made again, this many times at most (another
// report may come back meanwhile).
constexpr int kCallsPerFailure = 4;

// The reports one look at the system takes at most; the rest wait for the
// next receive.
constexpr int kReportsPerLook = 64;

// An ICMP error from an earlier send surfaces on a receive; it is not a
// datagram and not a reason to stop reading.
SocketStatus ReceiveFailure(int code)
{
    return code == EAGAIN || code == EWOULDBLOCK || code == ECONNREFUSED ? SocketStatus::WouldBlock
                                                                          : SocketStatus::Error;
}

// What a receive hands back of a datagram of received bytes from sender:
// nothing of a sender that is not an IPv4 peer, which this link does not
// speak to.
void TakeSender(const sockaddr_storage& sender, socklen_t senderLength, std::size_t received, std::size_t* size,
                SocketAddress* from)
{
    if (sender.ss_family != AF_INET || senderLength != sizeof(sockaddr_in)) {
        if (size)
            *size = 0;
        if (from)
            *from = SocketAddress{};
        return;
    }
    if (size)
        *size = received;
    if (from) {
        sockaddr_in in{};
        std::memcpy(&in, &sender, sizeof(in));
        *from = FromSockaddr(in);
    }
}

// A batch's message of one buffer: the address to send to, or the room for
// the sender's, and the bytes (vector is set to them and must outlive it).
mmsghdr OneBufferMessage(void* name, socklen_t nameLength, iovec& vector, void* bytes, std::size_t size)
{
    vector.iov_base = bytes;
    vector.iov_len = size;
    mmsghdr message{};
    message.msg_hdr.msg_name = name;
    message.msg_hdr.msg_namelen = nameLength;
    message.msg_hdr.msg_iov = &vector;
    message.msg_hdr.msg_iovlen = 1;
    return message;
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
    // Without it an unconnected socket never hears that a peer's port has
    // closed, and its peers' programs that end without a word are found
    // only by their silence.
    if (::setsockopt(m_fd, IPPROTO_IP, IP_RECVERR, &on, sizeof(on)) != 0)
        return fail(SocketOpenFailure::Option, errno);
    return true;
}

void UdpSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_undeliveredFirst = 0;
    m_undeliveredCount = 0;
}

bool UdpSocket::TakeUndelivered(UndeliveredDatagram& report)
{
    if (m_undeliveredCount == 0)
        return false;
    report = m_undelivered[m_undeliveredFirst];
    m_undeliveredFirst = (m_undeliveredFirst + 1) % kUndeliveredKept;
    --m_undeliveredCount;
    return true;
}

bool UdpSocket::TakeReportsFromTheSystem(int code)
{
    bool matched = false;
    for (int look = 0; look < kReportsPerLook && m_fd >= 0; ++look) {
        sockaddr_in to{};
        // The start of the undelivered datagram comes as the data; nothing
        // here reads it.
        std::uint8_t start[16];
        iovec vector{start, sizeof(start)};
        alignas(cmsghdr) std::uint8_t control[256];
        msghdr message{};
        message.msg_name = &to;
        message.msg_namelen = sizeof(to);
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        ssize_t got = 0;
        do {
            got = ::recvmsg(m_fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            break;
        for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry != nullptr; entry = CMSG_NXTHDR(&message, entry)) {
            if (entry->cmsg_level != IPPROTO_IP || entry->cmsg_type != IP_RECVERR)
                continue;
            sock_extended_err extended{};
            std::memcpy(&extended, CMSG_DATA(entry), sizeof(extended));
            // What this socket's own sends failed with was said to them
            // already; only the network's reports are news.
            if (extended.ee_origin != SO_EE_ORIGIN_ICMP)
                continue;
            matched |= code != 0 && static_cast<int>(extended.ee_errno) == code;
            UndeliveredDatagram report;
            if (message.msg_namelen == sizeof(sockaddr_in) && to.sin_family == AF_INET)
                report.to = FromSockaddr(to);
            report.portClosed = extended.ee_type == ICMP_DEST_UNREACH && extended.ee_code == ICMP_PORT_UNREACH;
            report.error = static_cast<int>(extended.ee_errno);
            if (m_undeliveredCount == kUndeliveredKept) {
                // The oldest goes.
                m_undeliveredFirst = (m_undeliveredFirst + 1) % kUndeliveredKept;
                --m_undeliveredCount;
            }
            m_undelivered[(m_undeliveredFirst + m_undeliveredCount) % kUndeliveredKept] = report;
            ++m_undeliveredCount;
        }
    }
    return matched;
}

bool UdpSocket::IsAnEarlierDatagramsReport(int code)
{
    if (code == EAGAIN || code == EWOULDBLOCK)
        return false;
    // A refusal is never a send's or a receive's own failure; where the
    // system had no room left to keep its report, none is found.
    return TakeReportsFromTheSystem(code) || code == ECONNREFUSED;
}

template <typename Call>
long UdpSocket::CallPastEarlierReports(Call call, int& code)
{
    long result = -1;
    code = 0;
    for (int made = 0; made < kCallsPerFailure; ++made) {
        do {
            result = static_cast<long>(call());
        } while (result < 0 && errno == EINTR);
        if (result >= 0)
            return result;
        code = errno;
        if (!IsAnEarlierDatagramsReport(code))
            break;
    }
    return result;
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
    int code = 0;
    const long sent = CallPastEarlierReports(
        [&] {
            return ::sendto(m_fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&in),
                            sizeof(in));
        },
        code);
    if (sent >= 0)
        return SocketStatus::Done;
    if (error)
        *error = code;
    return SendFailure(code);
}

SocketStatus UdpSocket::Receive(void* buffer, std::size_t capacity, std::size_t* size, SocketAddress* from, int* error)
{
    if (m_fd < 0) {
        if (error)
            *error = EBADF;
        return SocketStatus::Error;
    }
    TakeReportsFromTheSystem(0);
    sockaddr_storage sender{};
    socklen_t senderLength = sizeof(sender);
    int code = 0;
    const long received = CallPastEarlierReports(
        [&] {
            senderLength = sizeof(sender);
            return ::recvfrom(m_fd, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender),
                              &senderLength);
        },
        code);
    if (received < 0) {
        if (error)
            *error = code;
        return ReceiveFailure(code);
    }
    TakeSender(sender, senderLength, static_cast<std::size_t>(received), size, from);
    return SocketStatus::Done;
}

std::size_t UdpSocket::SendBatch(const OutgoingDatagram* datagrams, std::size_t count, SocketStatus* status,
                                 int* error)
{
    if (status)
        *status = SocketStatus::Done;
    if (count == 0)
        return 0;
    if (m_fd < 0 || datagrams == nullptr) {
        if (error)
            *error = EBADF;
        if (status)
            *status = SocketStatus::Error;
        return 0;
    }
    std::size_t sent = 0;
    int repeated = 0;
    while (sent < count) {
        const std::size_t chunk = std::min(count - sent, kBatchChunk);
        sockaddr_in addresses[kBatchChunk];
        iovec vectors[kBatchChunk];
        mmsghdr messages[kBatchChunk];
        for (std::size_t i = 0; i < chunk; ++i) {
            const OutgoingDatagram& datagram = datagrams[sent + i];
            addresses[i] = ToSockaddr(datagram.to);
            messages[i] = OneBufferMessage(&addresses[i], sizeof(sockaddr_in), vectors[i],
                                           const_cast<void*>(datagram.data), datagram.size);
        }
        int done = 0;
        do {
            done = ::sendmmsg(m_fd, messages, static_cast<unsigned int>(chunk), MSG_DONTWAIT | MSG_NOSIGNAL);
        } while (done < 0 && errno == EINTR);
        // A call that sent some and then met an error says only how many it
        // sent: the next call starts at the one that failed and hears why.
        const int code = done < 0 ? errno : EAGAIN;
        if (done < 0 && repeated + 1 < kCallsPerFailure && IsAnEarlierDatagramsReport(code)) {
            ++repeated;
            continue;
        }
        if (done <= 0) {
            if (error)
                *error = code;
            if (status)
                *status = SendFailure(code);
            return sent;
        }
        sent += static_cast<std::size_t>(done);
    }
    return sent;
}

SocketStatus UdpSocket::ReceiveBatch(ReceivedDatagram* datagrams, std::size_t count, std::size_t* received, int* error)
{
    if (received)
        *received = 0;
    if (m_fd < 0) {
        if (error)
            *error = EBADF;
        return SocketStatus::Error;
    }
    if (count == 0 || datagrams == nullptr)
        return SocketStatus::Done;
    const std::size_t chunk = std::min(count, kBatchChunk);
    sockaddr_storage senders[kBatchChunk];
    iovec vectors[kBatchChunk];
    mmsghdr messages[kBatchChunk];
    for (std::size_t i = 0; i < chunk; ++i) {
        messages[i] = OneBufferMessage(&senders[i], sizeof(sockaddr_storage), vectors[i], datagrams[i].buffer,
                                       datagrams[i].capacity);
    }
    TakeReportsFromTheSystem(0);
    int code = 0;
    const long got = CallPastEarlierReports(
        [&] {
            for (std::size_t i = 0; i < chunk; ++i)
                messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
            return ::recvmmsg(m_fd, messages, static_cast<unsigned int>(chunk), MSG_DONTWAIT, nullptr);
        },
        code);
    if (got < 0) {
        if (error)
            *error = code;
        return ReceiveFailure(code);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i)
        TakeSender(senders[i], messages[i].msg_hdr.msg_namelen, messages[i].msg_len, &datagrams[i].size,
                   &datagrams[i].from);
    if (received)
        *received = static_cast<std::size_t>(got);
    return SocketStatus::Done;
}

} // namespace brum::platform
