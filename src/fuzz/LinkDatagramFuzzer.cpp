// Feeds arbitrary datagrams to a server and a client Comms that proved the
// match secret to each other over memory pipes. The first byte chooses the
// mode: bit 0 clear hands each datagram to the packet parser as if its
// trailer had checked (so parsing is reached), bit 0 set goes through the
// full check, where no game message may get through; bit 1 sends to the
// client instead of the server. The rest is datagrams, each behind a u16
// little-endian length. After each, both sides update and their rings are
// read until empty.
#include <cstdint>
#include <cstdlib>

#include "support/PipeDevice.h"

namespace {

std::uint32_t Drain(Comms& comms)
{
    std::uint32_t count = 0;
    std::uint32_t length = 0;
    std::uint8_t device = 0;
    for (int guard = 0; guard < 256 && !comms.IsQueueEmpty(); ++guard) {
        if (comms.GetCustomMessageInQueue(&length, &device)) {
            if (length > Comms::kQueueEntrySize - 3 || device >= Comms::DEVICE_MAX)
                std::abort();
            ++count;
        }
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const bool checked = (data[0] & 1) != 0;
    const bool toClient = (data[0] & 2) != 0;
    gametest::PipeNetwork network("fuzz match secret", (data[0] & 4) ? Comms::COMMS_MODE_ONLINE : Comms::COMMS_MODE_LOCAL);
    gametest::PipeDevice& client = network.AddClient();
    network.Settle();
    if (!client.IsDeviceAuthenticated(0) || !network.Server().IsDeviceAuthenticated(0))
        std::abort();
    network.toServer = network.toClients = false; // only the input reaches them
    gametest::PipeDevice& target = toClient ? client : network.Server();
    std::size_t offset = 1;
    while (offset + 2 <= size) {
        const std::size_t length = data[offset] | (data[offset + 1] << 8);
        offset += 2;
        const std::size_t take = length < size - offset ? length : size - offset;
        // Exactly the datagram, so that the sanitizer sees any read past it.
        std::vector<std::uint8_t> datagram(data + offset, data + offset + take);
        offset += take;
        if (checked)
            target.OnDataRecv(datagram.data(), static_cast<std::uint32_t>(datagram.size()), 0);
        else
            target.ParseCheckedDatagram(datagram.data(), static_cast<std::uint32_t>(datagram.size()), 0);
        network.clock.now += 100;
        network.UpdateAll();
        const std::uint32_t delivered = Drain(network.Server()) + Drain(client);
        if (checked && delivered != 0)
            std::abort(); // a forged datagram passed the tag check
    }
    return 0;
}
