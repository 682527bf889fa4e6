// Feeds arbitrary datagrams from a few sender addresses to the UDP
// transport's receive path, with no socket behind it (what it sends is
// discarded). The first byte chooses the role: 0 a server, 1 a client
// searching with a known server address (it connects by itself once an
// answer arrives, so the connected role is reached too), 2 a client
// searching by broadcast. Then each datagram: a byte choosing the sender
// (0 to 3; sender 0 is the address a client searches), a u16 little-endian
// length and the bytes. The clock moves 50 ms and the transport updates
// after each, so handshake deadlines and time-outs run as well.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiplayer/CWlanIPhone.h"
#include "support/FakeTimer.h"

namespace {

class SocketlessTransport : public CWlanIPhone
{
public:
    SocketlessTransport() { SetMatchSecret("fuzz secret", 11); }

protected:
    bool IsNetworkAvailable() override { return true; }
    bool IsLoadingLevel() override { return false; }
    bool IsSocketOpen() const override { return true; }
    std::size_t SendDatagrams(const brum::platform::OutgoingDatagram*, std::size_t count,
                              brum::platform::SocketStatus* status, int*) override
    {
        if (status)
            *status = brum::platform::SocketStatus::Done;
        return count;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    gametest::FakeTimer clock;
    clock.now = 100000;
    SocketlessTransport transport;
    transport.SetClock(&clock);
    const std::uint8_t role = data[0] % 3;
    if (role == 0) {
        if (!transport.StartServer(true))
            std::abort();
    } else {
        transport.StartClient();
        if (role == 1)
            transport.SetServerAddress("127.0.0.1");
        else
            transport.SetBroadcastAddress("127.255.255.255");
        transport.m_port = 7895;
        if (!transport.DiscoverServers())
            std::abort();
    }
    CWlanIPhone::SocketAddress senders[4];
    for (int i = 0; i < 4; ++i)
        brum::platform::MakeSocketAddress(i == 3 ? "127.0.0.2" : "127.0.0.1", static_cast<std::uint16_t>(7895 + i),
                                          senders[i]);
    std::size_t offset = 1;
    while (offset + 3 <= size) {
        const CWlanIPhone::SocketAddress& sender = senders[data[offset] % 4];
        const std::size_t length = data[offset + 1] | (data[offset + 2] << 8);
        offset += 3;
        const std::size_t take = length < size - offset ? length : size - offset;
        // Exactly the datagram, so that the sanitizer sees any read past it.
        std::vector<std::uint8_t> datagram(data + offset, data + offset + take);
        offset += take;
        transport.HandleDatagram(sender, datagram.data(), static_cast<std::uint32_t>(datagram.size()));
        clock.now += 50;
        transport.update();
        std::uint32_t length32 = 0;
        std::uint8_t device = 0;
        for (int guard = 0; guard < 256 && !transport.IsQueueEmpty(); ++guard)
            if (transport.GetCustomMessageInQueue(&length32, &device) && device >= Comms::DEVICE_MAX)
                std::abort();
        if (transport.GetDevicesCount() > Comms::DEVICE_MAX)
            std::abort();
    }
    return 0;
}
