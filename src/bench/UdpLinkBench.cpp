// Messages per second over loopback UDP: a server and one client in one
// process, pumped in a loop, the server sending batches of 16 messages of 64
// or 512 bytes, reliable or not (one link batch each, packed into datagrams
// of at most 1,400 bytes), which the client reads out of its ring
// (reliable batches stay inside the 32-packet window: the client's one
// acknowledgement of a batch reaches the server before the batch after
// next). CWlanIPhone with the datagram tag beside ENet doing the same (its
// reliable channel, and unsequenced packets) with the same sizes, pumping
// and datagrams, and beside the same CWlanIPhone link without the tag (a
// self-check: our own path less the tag's work).

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "support/UdpLink.h"

namespace {

constexpr std::uint32_t kBatch = 16;
// Rounds of pumping a batch may take before the case fails.
constexpr int kMaxRounds = 10000;

std::vector<std::uint8_t> Payload(std::size_t size)
{
    std::vector<std::uint8_t> payload(size);
    for (std::size_t i = 0; i < size; ++i)
        payload[i] = static_cast<std::uint8_t>(i * 13);
    return payload;
}

// A server and one client joined over loopback; untagged, both sides open
// the link without the handshake.
struct WlanPair
{
    explicit WlanPair(bool tagged)
    {
        if (tagged) {
            link.AddClient();
            ok = link.JoinAll();
            return;
        }
        gametest::UdpTransport& client = link.AddSearchingClient();
        link.Pump(1, [&] { return client.GetDevicesCount() == 1; });
        if (client.GetDevicesCount() != 1)
            return;
        client.OpenLink(0);
        client.Connect(0);
        auto* record = new CommsDevice();
        brum::platform::MakeSocketAddress("127.0.0.1", client.GetBoundPort(), record->m_address);
        gametest::UdpTransport& server = link.Server();
        server.AddDevice(record, 0, false, false);
        server.OpenLink(0);
        server.Connected(0);
        ok = client.IsDeviceConnected(0);
    }
    gametest::UdpLink link;
    bool ok = false;
};

void RunWlan(benchmark::State& state, std::size_t size, bool reliable, bool tagged)
{
    WlanPair pair(tagged);
    if (!pair.ok) {
        state.SkipWithError("the link did not come up");
        return;
    }
    gametest::UdpTransport& server = pair.link.Server();
    gametest::UdpTransport& client = pair.link.Client(0);
    const std::vector<std::uint8_t> payload = Payload(size);
    std::uint64_t received = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        // Reliable batches are acknowledged one by one, as ENet's are: link
        // time moves on by the 200 ms the link waits between
        // acknowledgements before each batch, as a game frame moves the
        // clock and then sends, so that the client's acknowledgement of the
        // last batch goes out in its next update while the server, which
        // has just sent reliable packets carrying its own, has none due.
        // Unreliable batches need no acknowledgement and the clock stays, as
        // ENet's moves only the microseconds a batch takes: neither side's
        // timers (acknowledgements, pings) come due.
        if (reliable)
            pair.link.clock.now += 201;
        // One batch, as the synchroniser sends a frame's messages: they
        // leave packed into datagrams when it ends, as ENet's flush sends
        // what was queued.
        server.BeginBatch();
        for (std::uint32_t i = 0; i < kBatch; ++i)
            server.SendCustomMessage(payload.data(), static_cast<std::uint32_t>(size), 0, reliable);
        server.EndBatch();
        std::uint32_t got = 0;
        for (int round = 0; round < kMaxRounds && got < kBatch; ++round) {
            // A reliable batch not read whole in one round waits for
            // resends, which come after 500 ms of link time.
            if (reliable && round > 0)
                pair.link.clock.now += 201;
            client.update();
            std::uint32_t length = 0;
            std::uint8_t device = 0;
            while (!client.IsQueueEmpty())
                if (const std::uint8_t* message = client.GetCustomMessageInQueue(&length, &device)) {
                    sum += message[length - 1];
                    ++got;
                }
            server.update();
            if (!reliable && round > 2)
                break; // what is not there now was lost
        }
        received += got;
        if (reliable && got < kBatch) {
            state.SkipWithError("reliable messages did not arrive");
            return;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(received));
}

// ENet on loopback: a server host and a client host, the client connected.
struct EnetPair
{
    EnetPair()
    {
        if (enet_initialize() != 0)
            return;
        initialised = true;
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        server = enet_host_create(&address, 1, 1, 0, 0);
        if (!server)
            return;
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        bound.host = address.host;
        client = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!client)
            return;
        enet_host_connect(client, &bound, 1, 0);
        ENetEvent event;
        for (int i = 0; i < 2000 && (!serverPeer || !connected); ++i) {
            while (enet_host_service(server, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    serverPeer = event.peer;
            while (enet_host_service(client, &event, 1) > 0)
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    connected = true;
        }
    }
    ~EnetPair()
    {
        if (client)
            enet_host_destroy(client);
        if (server)
            enet_host_destroy(server);
        if (initialised)
            enet_deinitialize();
    }
    bool initialised = false;
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* serverPeer = nullptr;
    bool connected = false;
};

void RunEnet(benchmark::State& state, std::size_t size, bool reliable)
{
    EnetPair pair;
    if (!pair.serverPeer || !pair.connected) {
        state.SkipWithError("ENet did not connect");
        return;
    }
    const std::vector<std::uint8_t> payload = Payload(size);
    const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    std::uint64_t received = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kBatch; ++i)
            enet_peer_send(pair.serverPeer, 0, enet_packet_create(payload.data(), size, flags));
        enet_host_flush(pair.server);
        std::uint32_t got = 0;
        ENetEvent event;
        for (int round = 0; round < kMaxRounds && got < kBatch; ++round) {
            while (enet_host_service(pair.client, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    sum += event.packet->data[event.packet->dataLength - 1];
                    ++got;
                    enet_packet_destroy(event.packet);
                }
            while (enet_host_service(pair.server, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
            if (!reliable && round > 2)
                break;
        }
        received += got;
        if (reliable && got < kBatch) {
            state.SkipWithError("reliable packets did not arrive");
            return;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(received));
}

template <std::size_t Size, bool Reliable>
void WlanTagged(benchmark::State& state)
{
    RunWlan(state, Size, Reliable, true);
}
template <std::size_t Size, bool Reliable>
void WlanUntagged(benchmark::State& state)
{
    RunWlan(state, Size, Reliable, false);
}
template <std::size_t Size, bool Reliable>
void Enet(benchmark::State& state)
{
    RunEnet(state, Size, Reliable);
}

template <std::size_t Size, bool Reliable>
void RegisterCase(const std::string& kind)
{
    const std::string base = "UdpLink/" + kind + "_" + std::to_string(Size) + "B";
    const std::string tagged = base + "_wlan";
    const std::string untagged = base + "_wlan_untagged";
    const std::string enet = base + "_enet";
    // ENet is the peer; the same link without the tag is our own path less
    // the tag's work, shown beside it without a ratio.
    benchsupport::RegisterLabelled(tagged.c_str(), WlanTagged<Size, Reliable>, "peer=" + enet + ";check=" + untagged,
                                   nullptr, benchmark::kMicrosecond);
    benchsupport::Register(untagged.c_str(), WlanUntagged<Size, Reliable>, enet, nullptr, benchmark::kMicrosecond);
    benchsupport::Register(enet.c_str(), Enet<Size, Reliable>, "", nullptr, benchmark::kMicrosecond);
}

const bool kRegistered = [] {
    RegisterCase<64, true>("reliable");
    RegisterCase<512, true>("reliable");
    RegisterCase<64, false>("unreliable");
    RegisterCase<512, false>("unreliable");
    return true;
}();

} // namespace
