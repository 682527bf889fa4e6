// Interactive music: three PCM segment slots fading over one second of 44.1 kHz
// stereo beside a plain loop doing the same work (per request of 1024 frames:
// copy each slot's PCM out of its segment, ramp its gain per frame, add into a
// 32-bit accumulator, saturate to 16 bits), and beside a plain sum of three
// buffers for scale; and a Musepack segment slot beside libmpcdec's own demux
// loop on the same bytes.
#include "CodecTestSupport.h"
#include "NativeSubDecoderSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kRate = 44100;
constexpr std::int32_t kRequestFrames = 1024;

void BM_NativeMixThreeSlots(benchmark::State& state)
{
    state.SetLabel("peer=BM_PlainMixThreeFades");
    SegmentSpec seg = PcmSegment(TestSignal(kRate, 2), 2);
    NativeRig rig(1, 2, 4, {seg, seg, seg});
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    std::vector<std::int16_t> buffer(std::size_t(kRequestFrames) * 2);
    for (auto _ : state) {
        sub.Reset();
        rig.Start(sub.fadeOutSlot, 0, 4, kRate - 1);
        rig.Start(sub.transitionSlot, 1, 4, kRate - 1);
        rig.Start(sub.mainSlot, 2, 4, kRate - 1);
        sub.fadeOutSlot.fadeLength = sub.fadeOutSlot.fadeFramesLeft = kRequestFrames;
        sub.fadeOutSlot.gain = 1 << 30;
        sub.fadeOutSlot.gainStep = -(1 << 30) / kRequestFrames;
        sub.transitionSlot.fadeLength = sub.transitionSlot.fadeFramesLeft = kRate;
        sub.transitionSlot.gain = 1 << 30;
        sub.transitionSlot.gainStep = -(1 << 30) / kRate;
        sub.mainSlot.fadeLength = sub.mainSlot.fadeFramesLeft = kRate;
        sub.mainSlot.gainStep = (1 << 30) / kRate;
        // The fade-out slot sounds for the first request only; refill it each
        // request so that three slots are mixed throughout.
        for (std::int32_t done = 0; done < kRate; done += kRequestFrames) {
            if (sub.fadeOutSlot.segment < 0 && done + kRequestFrames < kRate) {
                rig.Start(sub.fadeOutSlot, 0, 4, kRate - 1, 1, 0, done);
                sub.fadeOutSlot.fadeLength = sub.fadeOutSlot.fadeFramesLeft = kRequestFrames;
                sub.fadeOutSlot.gain = 1 << 30;
                sub.fadeOutSlot.gainStep = -(1 << 30) / kRequestFrames;
            }
            benchmark::DoNotOptimize(sub.Decode(buffer.data(), std::int32_t(buffer.size() * 2)));
        }
    }
}

// The same mix written as a plain loop: three slots whose gains move linearly
// per frame (the fade-out slot over each request, the transition slot out and
// the main slot in over the second), each request's PCM copied from the
// segment first, as the slots' decoders do.
void BM_PlainMixThreeFades(benchmark::State& state)
{
    const std::vector<std::int16_t> segment = TestSignal(kRate, 2);
    std::vector<std::int16_t> decoded(std::size_t(kRequestFrames) * 2), out(decoded.size());
    std::vector<std::int32_t> acc(decoded.size());
    auto mix = [&](std::int32_t at, std::int32_t frames, std::int64_t gain, std::int64_t step) {
        std::memcpy(decoded.data(), segment.data() + std::size_t(at) * 2, std::size_t(frames) * 4);
        for (std::int32_t f = 0; f < frames; ++f) {
            const std::int64_t level = (gain + step * f) >> 15;
            acc[2 * f] += std::int32_t((decoded[2 * f] * level) >> 15);
            acc[2 * f + 1] += std::int32_t((decoded[2 * f + 1] * level) >> 15);
        }
    };
    for (auto _ : state) {
        for (std::int32_t done = 0; done < kRate; done += kRequestFrames) {
            const std::int32_t frames = std::min(kRequestFrames, kRate - done);
            std::fill(acc.begin(), acc.end(), 0);
            mix(done, frames, 1 << 30, -(1 << 30) / kRequestFrames);
            mix(done, frames, (1 << 30) - std::int64_t((1 << 30) / kRate) * done, -(1 << 30) / kRate);
            mix(done, frames, std::int64_t((1 << 30) / kRate) * done, (1 << 30) / kRate);
            for (std::int32_t i = 0; i < frames * 2; ++i)
                out[i] = std::int16_t(std::clamp<std::int32_t>(acc[i], -32768, 32767));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}

void BM_PlainSumThree(benchmark::State& state)
{
    std::vector<std::int16_t> a = TestSignal(kRate, 2, 1), b = TestSignal(kRate, 2, 2), c = TestSignal(kRate, 2, 3);
    std::vector<std::int16_t> out(a.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            std::int32_t sum = std::int32_t(a[i]) + b[i] + c[i];
            out[i] = std::int16_t(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_NativeMusepackSlot(benchmark::State& state)
{
    state.SetLabel("peer=BM_MusepackDemux");
    static Bytes coded = EncodeMusepack(TestSignal(60 * kRate, 2), 2, kRate);
    int channels = 0, rate = 0;
    static std::int32_t frames = std::int32_t(DecodeMusepackReference(coded, channels, rate).size() / 2);
    SegmentSpec seg{coded, std::uint32_t(frames), {}};
    NativeRig rig(2048, 2, 4, {seg});
    tymp::TympNativeSubDecoder& sub = *rig.sub;
    std::vector<std::int16_t> buffer(4096 * 2);
    for (auto _ : state) {
        sub.Reset();
        rig.Start(sub.mainSlot, 0, 4, frames - 1);
        while (sub.Decode(buffer.data(), std::int32_t(buffer.size() * 2)) > 0)
            benchmark::DoNotOptimize(buffer[0]);
    }
}
}

BENCHMARK(BM_NativeMixThreeSlots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMixThreeFades)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSumThree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeMusepackSlot)->Unit(benchmark::kMillisecond);
