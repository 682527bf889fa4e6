// Reading a 16 MiB file in 4,096-byte chunks through a C file cursor beside
// plain fread, and a memory cursor's ReadRef + Read beside memcpy.
#include "tymp_file_system_stdio.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include "TympTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kFileSize = 16u << 20;
constexpr std::int32_t kChunk = 4096;

// The file under a data folder of its own. Each run makes one: other cases end
// the engine's file system and point it at their own folders, so a folder set
// up once for the whole program would be gone by the time a later run reads.
struct BigFile {
    BigFile()
    {
        folders.WriteData("big.bin", Ramp(kFileSize));
        path = folders.Data() + "/big.bin";
    }
    AudioFolders folders;
    std::string path;
};

void BM_StreamCFileCursorRead(benchmark::State& state)
{
    state.SetLabel("peer=BM_FreadRead");
    BigFile big;
    tymp::StreamInterface* stream = tymp::StreamCFileFactory(const_cast<char*>("big.bin"));
    tymp::StreamCursorInterface* cursor = stream ? stream->CreateNewCursor() : nullptr;
    if (!cursor) {
        state.SkipWithError("the file stream did not open big.bin");
        if (stream)
            tymp::TympDelete(stream);
        return;
    }
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (auto _ : state) {
        cursor->Seek(0, 0);
        while (cursor->Read(buffer.get(), kChunk) > 0)
            benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
    stream->DestroyCursor(cursor);
    tymp::TympDelete(stream);
}

void BM_FreadRead(benchmark::State& state)
{
    BigFile big;
    std::FILE* f = std::fopen(big.path.c_str(), "rb");
    if (!f) {
        state.SkipWithError("big.bin did not open");
        return;
    }
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (auto _ : state) {
        std::fseek(f, 0, SEEK_SET);
        while (std::fread(buffer.get(), 1, kChunk, f) > 0)
            benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
    std::fclose(f);
}

std::string& Bytes()
{
    static std::string bytes = Ramp(kFileSize);
    return bytes;
}

void BM_MemoryCursorReadRefAndRead(benchmark::State& state)
{
    state.SetLabel("check=BM_Memcpy");
    tymp::MemoryBufferParams params{&Bytes()[0], std::int32_t(kFileSize), false, false};
    tymp::StreamInterface* stream = tymp::StreamMemoryBufferFactory(&params);
    tymp::StreamCursorInterface* cursor = stream->CreateNewCursor();
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (auto _ : state) {
        cursor->Seek(0, 0);
        void* where = nullptr;
        // Half the chunks by reference, half copied.
        for (;;) {
            if (cursor->ReadRef(&where, kChunk) <= 0)
                break;
            benchmark::DoNotOptimize(where);
            if (cursor->Read(buffer.get(), kChunk) <= 0)
                break;
            benchmark::DoNotOptimize(buffer[0]);
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
    stream->DestroyCursor(cursor);
    tymp::TympDelete(stream);
}

void BM_Memcpy(benchmark::State& state)
{
    const char* bytes = Bytes().data();
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (auto _ : state) {
        for (std::size_t at = 0; at < kFileSize; at += 2 * kChunk) {
            benchmark::DoNotOptimize(bytes + at);
            std::memcpy(buffer.get(), bytes + at + kChunk, kChunk);
            benchmark::DoNotOptimize(buffer[0]);
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}

}

BENCHMARK(BM_StreamCFileCursorRead);
BENCHMARK(BM_FreadRead);
BENCHMARK(BM_MemoryCursorReadRefAndRead);
BENCHMARK(BM_Memcpy);
