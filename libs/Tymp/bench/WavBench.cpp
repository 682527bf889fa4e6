// Decoding 60 s of stereo 44.1 kHz PCM, IMA ADPCM and Microsoft ADPCM through
// our wave cursor beside libsndfile's sf_readf_short on the same file. Both
// sides decode exactly the signal's frames: the cursor honours an ADPCM file's
// "fact" frame count and libsndfile decodes the last block's padding too, so
// each stops at the same frame. Both read the file through a buffered C stdio
// file opened "rb": the cursor's C file stream reads with fread (the audio file
// system's callbacks), and libsndfile is given the same through its virtual I/O
// instead of its own unbuffered reads, so PCM, which decodes to a copy, compares
// the same reads.
#include "tymp_decoder_interface.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include "SndfileSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 60 * kRate;
constexpr int kChunkFrames = 4096;
constexpr int kFrameBytes = 2 * 2; // stereo, 16 bits

struct WavFile {
    TempFolder folder;
    std::string path;
};

const WavFile& File(int subtype)
{
    static std::map<int, WavFile> files;
    WavFile& file = files[subtype];
    if (file.path.empty()) {
        Bytes bytes = EncodeWithSndfile(TestSignal(kFrames, 2), 2, kRate, subtype);
        file.folder.Write("bench.wav", std::string(bytes.begin(), bytes.end()));
        file.path = file.folder.Path("bench.wav");
    }
    return file;
}

void DecodeWithCursor(benchmark::State& state, int subtype)
{
    state.SetLabel(subtype == SF_FORMAT_PCM_16      ? "peer=DecodeWithSndfile/Pcm"
                   : subtype == SF_FORMAT_IMA_ADPCM ? "peer=DecodeWithSndfile/Ima"
                                                    : "peer=DecodeWithSndfile/Ms");
    const WavFile& file = File(subtype);
    tymp::FileSystemStdio::SetFolders(file.folder.Root().c_str(), file.folder.Root().c_str(),
                                      file.folder.Root().c_str());
    tymp::StreamInterface* stream = tymp::StreamCFileFactory(const_cast<char*>(file.path.c_str()));
    tymp::DecoderInterface* decoder = tymp::DecoderMSWavFactory(nullptr);
    tymp::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    tymp::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
    std::vector<std::int16_t> buffer(kChunkFrames * 2);
    for (auto _ : state) {
        cursor->Seek(0);
        int frames = 0;
        while (frames < kFrames) {
            const int want = std::min(kChunkFrames, kFrames - frames);
            const std::int32_t bytes = cursor->Decode(buffer.data(), want * kFrameBytes);
            if (bytes <= 0)
                break;
            frames += bytes / kFrameBytes;
            benchmark::DoNotOptimize(buffer[0]);
        }
        if (frames != kFrames)
            state.SkipWithError("the cursor decoded fewer frames than the signal has");
    }
    decoder->DestroyCursor(cursor);
    stream->DestroyCursor(streamCursor);
    tymp::TympDelete(decoder);
    tymp::TympDelete(stream);
}

// libsndfile's virtual I/O over a C stdio file.
sf_count_t StdioLength(void* user)
{
    std::FILE* f = static_cast<std::FILE*>(user);
    const long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return length;
}

sf_count_t StdioSeek(sf_count_t offset, int whence, void* user)
{
    std::FILE* f = static_cast<std::FILE*>(user);
    if (std::fseek(f, long(offset), whence) != 0)
        return -1;
    return std::ftell(f);
}

sf_count_t StdioRead(void* buffer, sf_count_t count, void* user)
{
    return sf_count_t(std::fread(buffer, 1, std::size_t(count), static_cast<std::FILE*>(user)));
}

sf_count_t StdioWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t StdioTell(void* user)
{
    return std::ftell(static_cast<std::FILE*>(user));
}

void DecodeWithSndfile(benchmark::State& state, int subtype)
{
    const WavFile& file = File(subtype);
    std::FILE* stdio = std::fopen(file.path.c_str(), "rb");
    SF_VIRTUAL_IO io{StdioLength, StdioSeek, StdioRead, StdioWrite, StdioTell};
    SF_INFO info{};
    SNDFILE* sf = stdio ? sf_open_virtual(&io, SFM_READ, &info, stdio) : nullptr;
    if (!sf) {
        state.SkipWithError("libsndfile did not open the file");
        if (stdio)
            std::fclose(stdio);
        return;
    }
    std::vector<std::int16_t> buffer(kChunkFrames * 2);
    for (auto _ : state) {
        sf_seek(sf, 0, SEEK_SET);
        int frames = 0;
        while (frames < kFrames) {
            const sf_count_t got = sf_readf_short(sf, buffer.data(), std::min(kChunkFrames, kFrames - frames));
            if (got <= 0)
                break;
            frames += static_cast<int>(got);
            benchmark::DoNotOptimize(buffer[0]);
        }
        if (frames != kFrames)
            state.SkipWithError("libsndfile decoded fewer frames than the signal has");
    }
    sf_close(sf);
    std::fclose(stdio);
}

}

BENCHMARK_CAPTURE(DecodeWithCursor, Pcm, SF_FORMAT_PCM_16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithSndfile, Pcm, SF_FORMAT_PCM_16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithCursor, Ima, SF_FORMAT_IMA_ADPCM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithSndfile, Ima, SF_FORMAT_IMA_ADPCM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithCursor, Ms, SF_FORMAT_MS_ADPCM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithSndfile, Ms, SF_FORMAT_MS_ADPCM)->Unit(benchmark::kMillisecond);
