// Decoding 60 s of stereo Ogg Vorbis and Musepack through our cursors beside the
// libraries used directly on the same files: stb_vorbis from memory, and
// libmpcdec's own demux loop over a memory reader.
#include "tymp_decoder_interface.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include "CodecTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRate = 44100;
// 60 s at 44100 Hz is 2,646,000 frames, or twice as many samples once the signal is stereo.
constexpr int kFrames = 60 * kRate;

// The file is encoded on the first call and kept in a function-local static. Both Vorbis
// benchmarks call this before their timed loops, so they decode the same bytes and neither times
// the encoder.
const Bytes& VorbisFile()
{
    static Bytes file = EncodeVorbis(TestSignal(kFrames, 2), 2, kRate);
    return file;
}

const Bytes& MusepackFile()
{
    static Bytes file = EncodeMusepack(TestSignal(kFrames, 2), 2, kRate);
    return file;
}

// Decodes the whole file once per iteration through one decoder and one cursor. Both are made
// before the loop, so their set-up is not timed; a rewind is. The factory is the only thing that
// differs between the two formats.
void DecodeThroughCursor(benchmark::State& state, tymp::DecoderInterface* (*factory)(void*), const Bytes& file)
{
    MemoryStream stream(file);
    tymp::DecoderInterface* decoder = factory(nullptr);
    tymp::DecoderCursorInterface* cursor = decoder->CreateNewCursor(stream.NewCursor());
    // Room for 4096 stereo frames, 8192 samples. Decode is given the size in bytes, 16384, hence
    // the second factor of two below.
    std::vector<std::int16_t> buffer(4096 * 2);
    for (auto _ : state) {
        // The cursor stands at the end of the file after an iteration; without the rewind the next
        // one would find nothing left to decode.
        cursor->Seek(0);
        while (cursor->Decode(buffer.data(), std::int32_t(buffer.size() * 2)) > 0)
            benchmark::DoNotOptimize(buffer[0]);
    }
    // The cursor goes back to the decoder that made it, so this has to come before the decoder is
    // deleted.
    decoder->DestroyCursor(cursor);
    tymp::TympDelete(decoder);
}

void BM_VorbisCursor(benchmark::State& state)
{
    state.SetLabel("peer=BM_VorbisStb");
    DecodeThroughCursor(state, &tymp::DecoderStbVorbisFactory, VorbisFile());
}

void BM_VorbisStb(benchmark::State& state)
{
    const Bytes& file = VorbisFile();
    std::vector<short> buffer(4096 * 2);
    for (auto _ : state) {
        int error = 0;
        // Opening and closing happen inside the timed loop, so each iteration also pays for
        // stb_vorbis reading the headers, where the cursor side pays for a seek.
        stb_vorbis* v = stb_vorbis_open_memory(file.data(), int(file.size()), &error, nullptr);
        // stb_vorbis takes the buffer's length in shorts over both channels, 8192, but returns
        // frames per channel; zero means the end of the file.
        while (stb_vorbis_get_samples_short_interleaved(v, 2, buffer.data(), int(buffer.size())) > 0)
            benchmark::DoNotOptimize(buffer[0]);
        stb_vorbis_close(v);
    }
}

void BM_MusepackCursor(benchmark::State& state)
{
    state.SetLabel("peer=BM_MusepackDemux");
    DecodeThroughCursor(state, &tymp::DecoderMPC8Factory, MusepackFile());
}

void BM_MusepackDemux(benchmark::State& state)
{
    const Bytes& file = MusepackFile();
    std::vector<float> buffer(MPC_DECODER_BUFFER_LENGTH);
    std::vector<std::int16_t> out(MPC_DECODER_BUFFER_LENGTH);
    for (auto _ : state) {
        // Reader state and demuxer are made afresh for each iteration, so every one starts from
        // the first byte.
        MemoryReaderData data{&file, 0};
        mpc_reader reader{&MemRead, &MemSeek, &MemTell, &MemSize, &MemCanSeek, &data};
        mpc_demux* demux = mpc_demux_init(&reader);
        for (;;) {
            mpc_frame_info frame{};
            frame.buffer = buffer.data();
            // libmpcdec reports the end of the stream through bits being -1 with an OK status, so
            // both have to be tested.
            if (mpc_demux_decode(demux, &frame) != MPC_STATUS_OK || frame.bits == -1)
                break;
            // samples counts frames per channel, so stereo needs twice as many conversions.
            // Converting to 16 bits here gives this side the same kind of output as the cursor's
            // buffer.
            for (std::size_t i = 0; i < std::size_t(frame.samples) * 2; ++i)
                out[i] = MpcToShort(buffer[i]);
            benchmark::DoNotOptimize(out[0]);
        }
        mpc_demux_exit(demux);
    }
}

}

BENCHMARK(BM_VorbisCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisStb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusepackCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusepackDemux)->Unit(benchmark::kMillisecond);
