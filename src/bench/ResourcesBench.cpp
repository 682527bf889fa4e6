// Name lookups in a resource index of 50,000 names beside a hash map of the
// same names (the same exact-name look-up, its result used: a ratio); 10,000
// engine opens by base name beside opens by resource id, which skip the name
// look-up (a self-check: both times, no ratio); and opening and inflating a
// 1 MiB compressed data file through FileStream beside zlib's uncompress of
// the same stream already in memory, which opens and reads no archive (a
// self-check too).

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RegisterCase.h"
#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "support/ResourceFixtures.h"

namespace {

constexpr int kNames = 50000;

std::string NameOf(int i) { return "object_" + std::to_string(i * 7919 % 100003) + "_bsdb"; }

struct Index
{
    Index()
    {
        std::vector<gametest::IndexEntry> entries;
        for (int i = 0; i < kNames; ++i) {
            entries.push_back({"data/models/" + std::to_string(i % 50) + "/" + NameOf(i), NameOf(i)});
            map.emplace(NameOf(i), i);
            queries.push_back(NameOf((i * 31) % kNames));
        }
        const gametest::Bytes bytes = gametest::BuildResArray(entries);
        manager.Load(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }
    FileManager manager;
    std::unordered_map<std::string, int> map;
    std::vector<std::string> queries;
};

Index& TheIndex()
{
    static Index index;
    return index;
}

void FindFile(benchmark::State& state)
{
    Index& index = TheIndex();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.manager.FindFile(index.queries[next].c_str()));
        next = (next + 1) % index.queries.size();
    }
}

void HashMapFind(benchmark::State& state)
{
    Index& index = TheIndex();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.map.find(index.queries[next]));
        next = (next + 1) % index.queries.size();
    }
}

std::string MiB()
{
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += "record " + std::to_string(i) + " of a compressed level file; ";
    text.resize(1u << 20);
    return text;
}

constexpr int kTextures = 100;
constexpr int kOpens = 10000;

std::string TexturePath(int i) { return "data/textures/set" + std::to_string(i % 7) + "/tex_" + std::to_string(i) + ".tga"; }

// A data folder whose data_5 holds the 1 MiB file compressed, and whose
// data_2 holds small textures of the resource index.
struct Files
{
    Files()
    {
        std::vector<gametest::IndexEntry> entries;
        gametest::Members textures;
        for (int i = 0; i < kTextures; ++i) {
            entries.push_back({TexturePath(i), "tex_" + std::to_string(i) + "_tga"});
            textures.push_back({gametest::PlainMember(TexturePath(i)), std::string(256, 't')});
            engineNames.push_back("textures/Tex_" + std::to_string(i) + ".TGA");
        }
        const gametest::Bytes index = gametest::BuildResArray(entries);
        manager.Load(index.data(), static_cast<std::int32_t>(index.size()));
        FileManager::s_mgr = &manager;
        files.AddArchive("data_2", textures);

        const gametest::Bytes entry = gametest::CompressedEntry(MiB());
        files.AddArchive("data_5", {{gametest::CompressedMember("data/big.bin"), std::string(entry.begin(), entry.end())}});
        // The zlib stream as stored, with its header back in front.
        zlibStream = {0x78, 0x9C};
        zlibStream.insert(zlibStream.end(), entry.begin() + 8, entry.end());
    }
    gametest::GameFiles files;
    gametest::Bytes zlibStream;
    FileManager manager;
    std::vector<std::string> engineNames;
};

// Made on first use and destroyed before the program returns from main,
// while the engine's per-thread state still exists.
std::unique_ptr<Files> g_files;

Files& TheFiles()
{
    if (!g_files)
        g_files = std::make_unique<Files>();
    return *g_files;
}

void OpenCompressed(benchmark::State& state)
{
    TheFiles();
    for (auto _ : state) {
        FileStream stream("data/big.bin", FileStream::kRead);
        benchmark::DoNotOptimize(stream.GetSize());
    }
}

void ZlibUncompress(benchmark::State& state)
{
    Files& files = TheFiles();
    std::vector<std::uint8_t> out(1u << 20);
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        benchmark::DoNotOptimize(uncompress(out.data(), &size, files.zlibStream.data(),
                                            static_cast<uLong>(files.zlibStream.size())));
    }
}

// 10,000 engine opens by base name through the index, beside opening the
// same resources by id.
void EngineOpenByName(benchmark::State& state)
{
    Files& files = TheFiles();
    CustomFileSystem& fs = files.files.FileSystem();
    for (auto _ : state)
        for (int i = 0; i < kOpens; ++i)
            benchmark::DoNotOptimize(fs.createAndOpenFile(files.engineNames[i % kTextures].c_str()));
}

void ResStreamById(benchmark::State& state)
{
    TheFiles();
    for (auto _ : state)
        for (int i = 0; i < kOpens; ++i) {
            ResStream stream(i % kTextures);
            benchmark::DoNotOptimize(stream.GetSize());
        }
}

const bool registered = [] {
    benchsupport::RegisterCheck("Open/CustomFileSystem_createAndOpenFile_10000", EngineOpenByName,
                                "Open/ResStream_by_id_10000", nullptr, benchmark::kMillisecond);
    benchsupport::Register("Open/ResStream_by_id_10000", ResStreamById, "", nullptr, benchmark::kMillisecond);
    benchsupport::Register("Index/FileManager_FindFile_50000", FindFile, "Index/unordered_map_find", nullptr,
                           benchmark::kNanosecond);
    benchsupport::Register("Index/unordered_map_find", HashMapFind, "", nullptr, benchmark::kNanosecond);
    benchsupport::RegisterCheck("Compressed/FileStream_open_1MiB", OpenCompressed, "Compressed/zlib_uncompress", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Compressed/zlib_uncompress", ZlibUncompress, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_files.reset();
    FileManager::s_mgr = nullptr;
    return 0;
}
