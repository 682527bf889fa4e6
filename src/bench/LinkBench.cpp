// Reliable 64-byte game messages through the link, from SendCustomMessage on
// a server through a memory pipe to OnDataRecv on a client and out of its
// ring with GetCustomMessageInQueue, acknowledged as they go: with the
// datagram tag (the link as it runs) beside the same link without tags (a
// ratio: the cost of the tag), and both beside a plain copy of the same
// bytes into and out of a 128-entry ring (a self-check: the copy frames,
// numbers and acknowledges nothing).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "support/PipeDevice.h"

namespace {

constexpr std::uint32_t kMessageSize = 64;
// Messages between two acknowledgements, inside the 32-packet window.
constexpr int kAckEvery = 16;

void RunLink(benchmark::State& state, bool tagged)
{
    gametest::PipeNetwork network;
    gametest::PipeDevice& client = network.AddClient();
    if (!tagged) {
        network.Server().OpenLinkWithoutAuthentication(0);
        client.OpenLinkWithoutAuthentication(0);
    }
    network.Settle();
    network.recording = false;
    if (!client.IsDeviceAuthenticated(0) && tagged) {
        state.SkipWithError("the link did not authenticate");
        return;
    }
    std::uint8_t message[kMessageSize];
    for (std::uint32_t i = 0; i < kMessageSize; ++i)
        message[i] = static_cast<std::uint8_t>(i);
    int sinceAck = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        network.Server().SendCustomMessage(message, kMessageSize, 0, true);
        network.Carry();
        std::uint32_t length = 0;
        std::uint8_t device = 0;
        const std::uint8_t* payload = client.GetCustomMessageInQueue(&length, &device);
        sum += payload ? payload[length - 1] : 0;
        if (++sinceAck == kAckEvery) {
            sinceAck = 0;
            network.clock.now += 201;
            client.update();
            network.Carry();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * kMessageSize);
}

void TaggedLink(benchmark::State& state) { RunLink(state, true); }
void UntaggedLink(benchmark::State& state) { RunLink(state, false); }

// The same bytes into a ring of 128 entries of 1024 bytes and straight out.
void PlainRing(benchmark::State& state)
{
    auto ring = std::make_unique<std::uint8_t[][1024]>(128);
    std::uint32_t lengths[128] = {};
    std::uint32_t write = 0;
    std::uint32_t read = 0;
    std::uint8_t message[kMessageSize];
    for (std::uint32_t i = 0; i < kMessageSize; ++i)
        message[i] = static_cast<std::uint8_t>(i);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        std::memcpy(ring[write], message, kMessageSize);
        lengths[write] = kMessageSize;
        write = (write + 1) % 128;
        const std::uint8_t* payload = ring[read];
        sum += payload[lengths[read] - 1];
        read = (read + 1) % 128;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * kMessageSize);
}

const bool kRegistered = [] {
    benchsupport::RegisterLabelled("Link/reliable_64B_tagged", TaggedLink,
                                   // The untagged link is the same link without the tag's work.
                                   "check=Link/reliable_64B_untagged,Link/plain_ring_copy_64B", nullptr,
                                   benchmark::kNanosecond);
    benchsupport::RegisterCheck("Link/reliable_64B_untagged", UntaggedLink, "Link/plain_ring_copy_64B", nullptr,
                                benchmark::kNanosecond);
    benchsupport::Register("Link/plain_ring_copy_64B", PlainRing, "", nullptr, benchmark::kNanosecond);
    return true;
}();

} // namespace
