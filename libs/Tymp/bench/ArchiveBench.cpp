// 100,000 lookups of known names in a hashed archive of 20,000 entries and in
// the zip reader's name table, beside std::unordered_map lookups of the same names.
// Every side is handed the names as C strings. A map keyed by std::string makes a
// string of each before hashing it; the zip reader, which neither folds case nor
// drops folders here, hashes the name where it lies, so it is also set beside a
// map keyed by views of its names, which does the same.
#include "tymp_archive.h"
#include "tymp_file_system_interface.h"
#include "tymp_zip_reader.h"

#include "ArchiveTestSupport.h"
#include "TympTestSupport.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <unordered_map>

namespace {

constexpr int kEntries = 20000;
constexpr int kLookups = 100000;

struct Archives {
    Archives()
    {
        std::vector<HashedMember> members;
        ZipWriter zip;
        for (int i = 0; i < kEntries; ++i) {
            std::string name = "sounds/effect_" + std::to_string(i) + ".wav";
            names.push_back(name);
            members.push_back({name, "x"});
            zip.Add(name, "x");
            map.emplace(name, i);
        }
        for (int i = 0; i < kEntries; ++i)
            viewMap.emplace(names[std::size_t(i)], i);
        Bytes hashed = HashedArchive(members);
        folders.WriteData("bench.tya", std::string(hashed.begin(), hashed.end()));
        Bytes zipped = zip.Finish();
        folders.WriteData("bench.zip", std::string(zipped.begin(), zipped.end()));
        fs = tymp::FileSystemInterface::GetInstance();
        archive = new tymp::TympArchive(fs, "bench.tya", true, false, false);
        reader = new tymp::CZipReader(fs, "bench.zip", false, false);
        for (int i = 0; i < kLookups; ++i)
            order.push_back(names[std::size_t((i * 7919) % kEntries)]);
    }
    ~Archives()
    {
        delete reader;
        delete archive;
    }
    Archives(const Archives&) = delete;
    Archives& operator=(const Archives&) = delete;
    AudioFolders folders;
    tymp::FileSystemInterface* fs;
    std::vector<std::string> names;
    std::vector<std::string> order;
    std::unordered_map<std::string, int> map;
    std::unordered_map<std::string_view, int> viewMap; // views of names
    tymp::TympArchive* archive;
    tymp::CZipReader* reader;
};

void BM_HashedArchiveLookups(benchmark::State& state)
{
    state.SetLabel("peer=BM_UnorderedMapLookups");
    // Made for each run and closed after it: the file system the archives read
    // through is the engine's, which other cases end and start again.
    Archives a;
    for (auto _ : state)
        for (const std::string& name : a.order) {
            std::int32_t offset, size;
            benchmark::DoNotOptimize(a.archive->FindFile(name.c_str(), &offset, &size));
        }
}

void BM_ZipReaderLookups(benchmark::State& state)
{
    state.SetLabel("peer=BM_UnorderedMapLookups,BM_StringViewMapLookups");
    Archives a;
    for (auto _ : state)
        for (const std::string& name : a.order) {
            std::int32_t offset, size;
            benchmark::DoNotOptimize(a.reader->FindFile(name.c_str(), &offset, &size));
        }
}

void BM_UnorderedMapLookups(benchmark::State& state)
{
    Archives a;
    for (auto _ : state)
        for (const std::string& name : a.order)
            benchmark::DoNotOptimize(a.map.find(name.c_str()));
}

void BM_StringViewMapLookups(benchmark::State& state)
{
    Archives a;
    for (auto _ : state)
        for (const std::string& name : a.order)
            benchmark::DoNotOptimize(a.viewMap.find(name.c_str()));
}

}

BENCHMARK(BM_HashedArchiveLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipReaderLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringViewMapLookups)->Unit(benchmark::kMillisecond);
