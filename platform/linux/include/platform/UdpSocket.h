#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One non-blocking IPv4 UDP socket on Linux, for the multiplayer link.
namespace brum::platform {

// An IPv4 socket address as its 16 bytes (family, port, address, zero
// padding); two addresses are the same peer when their bytes are equal.
using SocketAddress = std::array<std::uint8_t, 16>;

// The address of a dotted IPv4 text and a port; false when the text is not
// one.
bool MakeSocketAddress(const char* dotted, std::uint16_t port, SocketAddress& out);
std::uint16_t SocketAddressPort(const SocketAddress& address);

// The machine's host name, terminated, cut to capacity; false (and the
// system error number) when it cannot be read.
bool GetHostName(char* buffer, std::size_t capacity, int* error);

enum class SocketStatus
{
    Done,
    // Nothing to read, or no room to send: the datagram is not sent.
    WouldBlock,
    Error,
};

// Which step of opening failed.
enum class SocketOpenFailure
{
    None,
    Lookup,
    Create,
    Bind,
    Option,
};

// One datagram of a batch to send: its destination and its bytes.
struct OutgoingDatagram
{
    SocketAddress to{};
    const void* data = nullptr;
    std::size_t size = 0;
};

// Room for one datagram of a batch received: the buffer is filled with
// up to capacity bytes (a longer datagram is cut to it), size and from say
// what came and from whom.
struct ReceivedDatagram
{
    void* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
    SocketAddress from{};
};

// A datagram sent earlier that did not arrive, as the network reported it
// afterwards (an ICMP error that came back): where it went, whether that
// machine said nothing listens on its port (the program there is gone), and
// the system error number the report carries.
struct UndeliveredDatagram
{
    SocketAddress to{};
    bool portClosed = false;
    int error = 0;
};

class UdpSocket
{
public:
    UdpSocket() = default;
    ~UdpSocket() { Close(); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens the socket bound to the numeric IPv4 address and the port (0:
    // one the system picks), with broadcast allowed and the network's
    // reports of undelivered datagrams asked for (see TakeUndelivered). On
    // failure the socket stays closed, failure names the step and error its
    // code (the lookup's own code, else the system error number).
    bool Open(const char* bindAddress, std::uint16_t port, SocketOpenFailure* failure, int* error);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The port the socket is bound to, 0 when closed.
    std::uint16_t GetLocalPort() const;

    // Sends one datagram without waiting.
    SocketStatus SendTo(const SocketAddress& to, const void* data, std::size_t size, int* error);
    // Receives one waiting datagram without waiting (WouldBlock when none);
    // a datagram longer than capacity is cut to it.
    SocketStatus Receive(void* buffer, std::size_t capacity, std::size_t* size, SocketAddress* from, int* error);

    // Sends datagrams in order without waiting, several to a system call;
    // the result of each is what SendTo would give for it. Stops at the
    // first that is not sent and returns how many were sent before it, with
    // status and error saying why that one was not (Done when all were).
    std::size_t SendBatch(const OutgoingDatagram* datagrams, std::size_t count, SocketStatus* status, int* error);
    // Receives up to count waiting datagrams in one system call, without
    // waiting (WouldBlock when none waits); received says how many of the
    // slots were filled. A datagram from a sender that is not IPv4 fills
    // its slot with size 0 and an empty address, as Receive gives it.
    SocketStatus ReceiveBatch(ReceivedDatagram* datagrams, std::size_t count, std::size_t* received, int* error);

    // The oldest report of an undelivered datagram that the receives have
    // taken from the system since, into report; false when none is kept.
    // Each receive takes the waiting reports first, and the socket keeps the
    // newest kUndeliveredKept of them (a report left in the system would
    // use up the room the incoming datagrams need); closing drops them.
    bool TakeUndelivered(UndeliveredDatagram& report);
    static constexpr std::size_t kUndeliveredKept = 16;

private:
    // Moves the reports the system holds into the kept ones; true when one
    // of them carries the error number code.
    bool TakeReportsFromTheSystem(int code);
    // Whether a failure with that error number was the system saying an
    // earlier datagram's report (the call did nothing, and is made again).
    bool IsAnEarlierDatagramsReport(int code);
    // Makes the system call (one that answers -1 with errno on failure)
    // until it is not interrupted, and again while its failure is only an
    // earlier datagram's report; its last answer, with code its errno then.
    template <typename Call>
    long CallPastEarlierReports(Call call, int& code);

    int m_fd = -1;
    UndeliveredDatagram m_undelivered[kUndeliveredKept] = {};
    std::size_t m_undeliveredFirst = 0;
    std::size_t m_undeliveredCount = 0;
};

} // namespace brum::platform
