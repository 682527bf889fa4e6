// Feeds sequences of game messages from peers to a synchroniser over the
// world kit, through the incoming ring of a link with no socket behind it
// (what it sends is discarded). The first byte chooses the role: bit 0 a
// server (else a client in slot 1), bit 1 an online session, bit 2 a
// server without a local player, bit 3 a client without settings yet.
// Then each message: a byte choosing the sending device (0 to 3), a u16
// little-endian length and the payload. The pre-match loop takes the first
// batch, then the dispatcher and the per-frame update run a few frames,
// each taking what was queued before it.

#include <cstdint>
#include <vector>

#include "multiplayer/Comms.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/SyncPeers.h"

namespace {

// A link whose four devices are connected and whose datagrams go nowhere.
class RingOnlyLink : public Comms
{
public:
    RingOnlyLink(bool server)
    {
        m_isServer = server;
        m_connected = true;
        m_connectionId = server ? 0 : 1;
        for (std::uint32_t device = 0; device < 4; ++device) {
            AddDevice(new CommsDevice(), static_cast<std::int32_t>(device), false, false);
            Connected(device);
        }
    }
    bool DeviceSend(const std::uint8_t*, std::uint32_t, std::uint8_t, bool) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const std::uint8_t role = data[0];
    const bool server = (role & 1) != 0;
    RingOnlyLink link(server);
    gametest::SyncPeer peer(&link, "Fuzz");
    peer.online = (role & 2) != 0;
    peer.settings.leadingValue = server || (role & 8) == 0 ? 0 : -1;
    WorldSynchronizer::s_requestedMatchSettings = false;
    MatchSettingsRecord::Clear();
    WorldSynchronizer& sync = peer.Make();
    if (server && (role & 4) != 0) {
        sync.UnspawnPlayer(0, false);
        sync.m_localSlot = -1;
    }

    std::vector<std::vector<std::uint8_t>> messages;
    std::vector<std::uint8_t> devices;
    for (std::size_t at = 1; at + 3 <= size && messages.size() < 96;) {
        const std::uint8_t device = data[at] % 4;
        const std::size_t length = data[at + 1] | static_cast<std::size_t>(data[at + 2]) << 8;
        at += 3;
        if (length > size - at || length > Comms::kQueueEntrySize - 3)
            break;
        messages.emplace_back(data + at, data + at + length);
        devices.push_back(device);
        at += length;
    }
    // The first third before the match exists, the rest over three frames.
    const std::size_t preMatch = messages.size() / 3;
    std::size_t next = 0;
    for (; next < preMatch; ++next)
        link.PutCustomMessageInQueue(messages[next].data(), static_cast<std::uint32_t>(messages[next].size()),
                                     devices[next]);
    WorldSynchronizer::ProcessPreMatchMessages();
    for (int frame = 0; frame < 3; ++frame) {
        const std::size_t end = next + (messages.size() - preMatch + 2) / 3;
        for (; next < end && next < messages.size(); ++next)
            link.PutCustomMessageInQueue(messages[next].data(), static_cast<std::uint32_t>(messages[next].size()),
                                         devices[next]);
        peer.Pump(50);
        sync.UpdateWorldStateSync(50);
    }
    return 0;
}
