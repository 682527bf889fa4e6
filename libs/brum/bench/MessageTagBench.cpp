// The tag a link puts on every datagram: HMAC-SHA-256 under the session key,
// set up once, over the direction byte, the datagram counter and a datagram
// of a 64- or 512-byte game message, beside the budget of 1 microsecond a
// datagram (a limit).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "brum/MessageTag.h"

namespace {

// The link's datagram header and a custom message's frame around its bytes.
constexpr std::size_t kFrame = 16;

void TagDatagram(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) + kFrame;
    std::vector<std::uint8_t> datagram(size);
    for (std::size_t i = 0; i < size; ++i)
        datagram[i] = static_cast<std::uint8_t>(i * 29);
    std::uint8_t key[brum::ChallengeResponse::kDigestSize];
    for (std::size_t i = 0; i < sizeof key; ++i)
        key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    brum::MessageTag tag;
    if (!tag.SetKey(key, sizeof key)) {
        state.SkipWithError("libcrypto has no HMAC");
        return;
    }
    const std::uint8_t direction = 'S';
    std::uint8_t counter[4] = {};
    brum::ChallengeResponse::Digest digest;
    std::uint32_t sent = 0;
    for (auto _ : state) {
        ++sent;
        counter[0] = static_cast<std::uint8_t>(sent);
        counter[1] = static_cast<std::uint8_t>(sent >> 8);
        if (!tag.Compute({{&direction, 1}, {counter, 4}, {datagram.data(), size}}, digest)) {
            state.SkipWithError("the tag failed");
            return;
        }
        benchmark::DoNotOptimize(digest.data());
    }
    state.SetLabel("limit=1us");
}

} // namespace

BENCHMARK(TagDatagram)->Arg(64)->Arg(512)->Unit(benchmark::kNanosecond);
