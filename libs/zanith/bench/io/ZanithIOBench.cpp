// The engine's archive, XML and attribute paths beside peer libraries (libzip,
// minizip, expat, pugixml) and limits (pread, raw zlib inflate), on data made here.

#include <benchmark/benchmark.h>

#include <expat.h>
#include <minizip/unzip.h>
#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ArchiveBuilders.h"
#include "PeakMemory.h"
#include "RegisterCase.h"
#include "XMLTestFiles.h"
#include "brum/Fs.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CBrumReadFile.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/CXMLAttributesWriter.h"
#include "zanith/io/CXMLWriter.h"
#include "zanith/io/CZipReader.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/io2/CZipReader.h"
#include "zanith/video/IVideoDriver.h"

using namespace zanith;
using benchsupport::MeasureWarm;

namespace {

// ---------------------------------------------------------------- data

std::string textLike(std::size_t size)
{
    // Sixteen entries, to match the modulo below; a different count needs that number changed too.
    static const char* const words[] = {"the ", "engine ", "reads ", "archive ", "members ", "quickly, ",
                                        "while ", "levels ", "stream ", "from ", "disk.\n", "texture ",
                                        "sound ", "mesh ", "0123 ", "4567 "};
    std::string text;
    // The longest word has 9 characters, so the last append overshoots size by at most 8 and the
    // spare 16 prevent a reallocation.
    text.reserve(size + 16);
    // The fixed seed makes every call produce the same sequence, so a shorter text is a prefix of
    // a longer one. The offset searches in BenchData have to allow for that.
    std::uint32_t state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        // Picks the word from bits 16 to 19, because the lowest bits of such a generator repeat
        // after very few steps.
        text += words[(state >> 16) % 16];
    }
    // Cuts the last word so that the text has exactly the requested size.
    text.resize(size);
    return text;
}

void writeFile(const std::string& path, const void* data, std::size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
}

// Half of these are stored and half deflated in many.zip; indexed.zip holds the same number under
// other names. The row names in main spell out the resulting 2000 and 1000, so they must follow a
// change here.
constexpr int kMembers = 2000;
constexpr std::size_t kDeflatedSize = 16u << 20;

// A data folder holding the archives and documents, in the page cache.
struct BenchData
{
    BenchData()
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array. The string
        // then keeps its own copy of the path after the array is gone.
        char pattern[] = "/tmp/arkwarden-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        // Both paths lead to the temporary folder. The engine's benchmarks name their files
        // without a folder, while the peers get full paths from path().
        fileSystem.SetDataPath(folder.c_str());
        fileSystem.SetHomePath(folder.c_str());

        std::vector<test::SZipMember> zipMembers;
        std::vector<test::SArchiveMember> indexed;
        for (int i = 0; i < kMembers; ++i) {
            // Sizes run from 1024 to 8191 bytes in a scattered order: i = 1 gives 1024 + 7919 %
            // 7168 = 1775. Staying below 8192 lets each member fit whole into the benchmarks'
            // 8192-byte buffers.
            const std::size_t size = 1024 + (static_cast<std::size_t>(i) * 7919u) % (7 * 1024);
            std::string name = "maps/part" + std::to_string(i) + ".bin";
            std::string data = textLike(size);
            // ZIP method 8 is deflate and 0 is stored, so odd members are compressed and even ones
            // lie in the archive as plain bytes. The search loop below steps by two to visit the
            // stored ones.
            zipMembers.push_back({name, data, static_cast<std::uint16_t>(i % 2 ? 8 : 0)});
            indexed.push_back({std::to_string(i) + ".bin", data});
        }
        const test::Bytes many = test::buildZip(zipMembers);
        writeFile(folder + "/many.zip", many.data(), many.size());
        const test::Bytes ids = test::buildIndexedZip(indexed);
        writeFile(folder + "/indexed.zip", ids.data(), ids.size());
        // Every member's text is a prefix of the same text, so a member's bytes
        // also appear inside any earlier, longer member: each search starts
        // where the member before it ended (the builders write the members in
        // order), or the limits would read a few early members over and over
        // from the cache while the readers go through the whole archive.
        auto from = many.begin();
        for (int i = 0; i < kMembers; i += 2) {
            // The stored members of the ZIP archive, where their bytes start.
            const std::string& data = zipMembers[static_cast<std::size_t>(i)].data;
            auto at = std::search(from, many.end(), data.begin(), data.end());
            from = at == many.end() ? at : at + static_cast<std::ptrdiff_t>(data.size());
            // Keeps the name for the engine's reader and the offset and size for pread and memcpy,
            // so both sides go through the same members in the same order.
            zipStored.push_back({zipMembers[static_cast<std::size_t>(i)].name,
                                 {static_cast<std::uint32_t>(at - many.begin()), static_cast<std::uint32_t>(data.size())}});
            zipStoredBytes += data.size();
        }
        from = ids.begin();
        // Each member of indexed.zip is searched for as plain bytes, unlike those of many.zip,
        // where half are deflated.
        for (const test::SArchiveMember& m : indexed) {
            // Where each member's bytes start, for the pread limit.
            auto at = std::search(from, ids.end(), m.data.begin(), m.data.end());
            from = at == ids.end() ? at : at + static_cast<std::ptrdiff_t>(m.data.size());
            storedAt.push_back({static_cast<std::uint32_t>(at - ids.begin()), static_cast<std::uint32_t>(m.data.size())});
            storedBytes += m.data.size();
        }

        bigText = textLike(kDeflatedSize);
        const test::Bytes big = test::buildZip({{"big.txt", bigText, 8}});
        writeFile(folder + "/big.zip", big.data(), big.size());
        // The same text deflated a second time on its own. Its size tells DeflatedZlib how many
        // bytes to read from big.zip, so it has to match what buildZip wrote for the member.
        compressed = test::rawDeflate(bigText);
        // The 16 MiB text has served its purpose once both compressed forms exist. Clearing alone
        // would keep the capacity; the shrink asks for the memory back. From here on bigText is
        // empty.
        bigText.clear();
        bigText.shrink_to_fit();
        // Reads each archive once after writing, so the first timed run does not depend on the
        // disk.
        warm("many.zip");
        warm("indexed.zip");
        warm("big.zip");
    }
    ~BenchData()
    {
        // rmdir removes an empty folder and nothing else, so a benchmark that leaves a new file
        // here must add its name to this list. Names that were not written in this run make remove
        // fail, which does no harm.
        for (const char* name : {"many.zip", "indexed.zip", "big.zip", "attributes.xml", "pugi.xml", "pugi-durable.xml"})
            std::remove((folder + "/" + name).c_str());
        ::rmdir(folder.c_str());
    }
    void warm(const char* name)
    {
        // Reads to the end and throws the bytes away; the effect wanted is that the kernel keeps
        // the pages cached.
        const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY);
        char buffer[65536];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    }
    std::string path(const char* name) const { return folder + "/" + name; }

    std::string folder;
    brum::Fs fileSystem;
    // Offset and size of each member's bytes in indexed.zip, in that order. pread takes them the
    // other way round.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> storedAt;
    // Name, then offset and size, of the stored members of many.zip, which are the even-numbered
    // ones.
    std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>> zipStored;
    std::size_t storedBytes = 0;    // of all the members of indexed.zip
    std::size_t zipStoredBytes = 0; // of the stored members of many.zip
    std::string bigText;
    test::Bytes compressed;
};

BenchData& Data()
{
    // Built on the first call and destroyed at normal program exit, which is when the temporary
    // folder is removed.
    static BenchData data;
    return data;
}

// Given to Register as the setup of the archive rows, so that the archives exist before the
// benchmark function itself starts.
void WithData(const benchmark::State&) { Data(); }

// ---------------------------------------------------------------- archives

void ZipOpenOurs(benchmark::State& state)
{
    // Each run builds a new reader and drops it, so the time covers opening, listing and releasing
    // 2,000 entries.
    MeasureWarm(state, [&] {
        boost::intrusive_ptr<io2::CZipReader> reader(new io2::CZipReader("many.zip", true, false, 0));
        benchmark::DoNotOptimize(reader->getFileCount());
    });
    state.counters["goal"] = 2;
}

void ZipOpenLibzip(benchmark::State& state)
{
    // The path is joined here, outside the measured function, so string building does not count
    // against libzip.
    const std::string path = Data().path("many.zip");
    MeasureWarm(state, [&] {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
        benchmark::DoNotOptimize(zip_get_num_entries(archive, 0));
        // Nothing was changed in the archive, so closing it frees the memory and writes no file.
        zip_close(archive);
    });
}

void ZipOpenMinizip(benchmark::State& state)
{
    const std::string path = Data().path("many.zip");
    MeasureWarm(state, [&] {
        unzFile archive = unzOpen(path.c_str());
        // Opening only reads the end record; the names come with the walk.
        char name[256];
        // The longest name, maps/part1999.bin, has 17 characters and fits easily into the 256
        // bytes above.
        unz_file_info info;
        int count = 0;
        // Visits each entry in turn and stops at the first result other than UNZ_OK, which
        // includes the normal end of the list.
        for (int at = unzGoToFirstFile(archive); at == UNZ_OK; at = unzGoToNextFile(archive)) {
            unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            ++count;
        }
        benchmark::DoNotOptimize(count);
        unzClose(archive);
    });
}

void StoredOurs(benchmark::State& state)
{
    // The reader is opened once, outside the loop, so an iteration times looking up, opening and
    // reading the 2,000 members.
    boost::intrusive_ptr<io::CZipReader> reader(new io::CZipReader("indexed.zip", true, false, 0));
    std::vector<char> buffer(8192);
    // The names are made beforehand, as number and .bin like the members of indexed.zip, to keep
    // string formatting out of the timing.
    std::vector<std::string> names;
    for (int i = 0; i < kMembers; ++i)
        names.push_back(std::to_string(i) + ".bin");
    for (auto _ : state) {
        for (const std::string& name : names) {
            io::IReadFilePtr member = reader->createAndOpenFile(name.c_str());
            // One read asks for 8192 bytes. The largest member has 8191, so a single call is
            // enough for each.
            benchmark::DoNotOptimize(member->read(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
        }
    }
    state.counters["goal"] = 2;
}

// The stored members of a ZIP archive through the engine's newer reader,
// unpooled, beside pread of the same ranges.
void StoredZipIo2(benchmark::State& state)
{
    boost::intrusive_ptr<io2::CZipReader> reader(new io2::CZipReader("many.zip", true, false, 0));
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        for (const auto& member : Data().zipStored) {
            io::IReadFilePtr file = reader->createAndOpenFile(member.first.c_str());
            // A member that does not open counts as a read of zero bytes here, so the loop goes on
            // without touching a null handle.
            benchmark::DoNotOptimize(file ? file->read(buffer.data(), static_cast<std::uint32_t>(buffer.size())) : 0);
        }
    }
    state.counters["goal"] = 2;
}

void StoredZipPread(benchmark::State& state)
{
    // One descriptor stays open for all iterations, which leaves a single system call per member
    // as the measured work.
    const int fd = ::open(Data().path("many.zip").c_str(), O_RDONLY);
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        for (const auto& member : Data().zipStored)
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), member.second.second, member.second.first));
    }
    ::close(fd);
}

void StoredPread(benchmark::State& state)
{
    const int fd = ::open(Data().path("indexed.zip").c_str(), O_RDONLY);
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        // Here the pair sits directly in the vector, with second the size and first the offset;
        // StoredZipPread has the name in front and so goes one level deeper.
        for (const auto& member : Data().storedAt)
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), member.second, member.first));
    }
    ::close(fd);
}

// An archive read into memory whole (a block of the warm heap, the way a
// caller that loads an archive at once holds it), opened through a memory file.
struct LoadedArchive
{
    explicit LoadedArchive(const char* name)
    {
        FILE* in = std::fopen(Data().path(name).c_str(), "rb");
        if (in) {
            std::fseek(in, 0, SEEK_END);
            // Sized from the end position of the file, then resized below to the count fread
            // returned, so a short read leaves no stray zero bytes at the end. If the file cannot
            // be opened, bytes stays empty.
            bytes.resize(static_cast<std::size_t>(std::ftell(in)));
            std::fseek(in, 0, SEEK_SET);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
            std::fclose(in);
        }
        // Comes after the last resize, because a resize may move the vector's storage and the
        // pointer passed here would then be stale.
        io::createMemoryReadFile(file, bytes.data(), static_cast<std::int32_t>(bytes.size()), name, false);
    }
    // Declared before file and therefore destroyed after it, so the memory file does not outlive
    // the bytes it was made over. Changing the size of this vector after construction would break
    // the same rule.
    std::vector<char> bytes;
    io::IReadFilePtr file;
};

// Every stored member opened and read into one destination of 8 KiB, from an
// archive in memory: the bytes are the block's, so the least any reader does
// is one copy of each member into the destination (the memcpy rows below).
void StoredInMemoryOurs(benchmark::State& state)
{
    const LoadedArchive archive("indexed.zip");
    boost::intrusive_ptr<io::CZipReader> reader(new io::CZipReader(archive.file, true, false, 0));
    std::vector<char> buffer(8192);
    std::vector<std::string> names;
    for (int i = 0; i < kMembers; ++i)
        names.push_back(std::to_string(i) + ".bin");
    // Kept outside the measured function and reset at the start of each run, so after the
    // measurement it holds the total of the last run alone. The check below compares that with the
    // sizes noted when the archive was built.
    std::size_t read = 0;
    MeasureWarm(state, [&] {
        read = 0;
        for (const std::string& name : names) {
            io::IReadFilePtr member = reader->createAndOpenFile(name.c_str());
            read += static_cast<std::size_t>(member->read(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
            // Makes the compiler assume the buffer is read, so the copy into it cannot be dropped
            // as unused.
            benchmark::ClobberMemory();
        }
    });
    if (read != Data().storedBytes)
        state.SkipWithError("the members' bytes were not all read");
}

void StoredInMemoryMemcpy(benchmark::State& state)
{
    const LoadedArchive archive("indexed.zip");
    std::vector<char> buffer(8192);
    MeasureWarm(state, [&] {
        for (const auto& member : Data().storedAt) {
            // Uses the offsets found while building the archive; they apply here because bytes
            // holds the same file from its first byte.
            std::memcpy(buffer.data(), archive.bytes.data() + member.first, member.second);
            benchmark::DoNotOptimize(buffer.data());
        }
    });
}

void StoredZipInMemoryIo2(benchmark::State& state)
{
    const LoadedArchive archive("many.zip");
    boost::intrusive_ptr<io2::CZipReader> reader(new io2::CZipReader(archive.file, true, false, 0));
    std::vector<char> buffer(8192);
    std::size_t read = 0;
    MeasureWarm(state, [&] {
        read = 0;
        for (const auto& member : Data().zipStored) {
            io::IReadFilePtr file = reader->createAndOpenFile(member.first.c_str());
            // A member that fails to open adds nothing, so the total falls short of zipStoredBytes
            // and the row is reported as an error below.
            read += file ? static_cast<std::size_t>(file->read(buffer.data(), static_cast<std::uint32_t>(buffer.size()))) : 0;
            benchmark::ClobberMemory();
        }
    });
    if (read != Data().zipStoredBytes)
        state.SkipWithError("the members' bytes were not all read");
}

void StoredZipInMemoryMemcpy(benchmark::State& state)
{
    const LoadedArchive archive("many.zip");
    std::vector<char> buffer(8192);
    MeasureWarm(state, [&] {
        for (const auto& member : Data().zipStored) {
            // The offset is second.first and the size second.second, since first is the member's
            // name.
            std::memcpy(buffer.data(), archive.bytes.data() + member.second.first, member.second.second);
            benchmark::DoNotOptimize(buffer.data());
        }
    });
}

void DeflatedOurs(benchmark::State& state)
{
    boost::intrusive_ptr<io2::CZipReader> reader(new io2::CZipReader("big.zip", true, false, 0));
    // Stays false once a run has failed, so one bad run among many is still reported after the
    // measurement.
    bool whole = true;
    MeasureWarm(state, [&] {
        // Opening the member is the measured work, as no read follows. The size check requires the
        // full 16,777,216 bytes.
        io::IReadFilePtr member = reader->createAndOpenFile("big.txt");
        whole = whole && member && member->getSize() == static_cast<std::int32_t>(kDeflatedSize);
        benchmark::DoNotOptimize(member.get());
    });
    if (!whole)
        state.SkipWithError("the member was not inflated whole");
    state.counters["goal_limit_zlib_inflate"] = 1.05;
}

// What any reader must do: read the compressed bytes and inflate them into a
// buffer of their own.
void DeflatedZlib(benchmark::State& state)
{
    // Length of the raw deflate data, taken from the copy BenchData made, so the benchmark need
    // not parse the ZIP headers.
    const std::size_t compressedSize = Data().compressed.size();
    const int fd = ::open(Data().path("big.zip").c_str(), O_RDONLY);
    bool whole = true;
    MeasureWarm(state, [&] {
        // Allocated with plain new, which leaves the bytes unset; a vector would add the cost of
        // zeroing them. The read below starts at 30 + 7 + 4 = 41: ZIP's local header has 30 fixed
        // bytes and the name big.txt takes 7, so renaming the member moves the data.
        std::unique_ptr<std::uint8_t[]> input(new std::uint8_t[compressedSize]);
        ::pread(fd, input.get(), compressedSize, 30 + 7 + 4);
        std::unique_ptr<std::uint8_t[]> output(new std::uint8_t[kDeflatedSize]);
        z_stream stream = {};
        // Negative window bits select raw deflate data. ZIP members carry no zlib header or
        // checksum trailer, so the default setting would reject them.
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = input.get();
        stream.avail_in = static_cast<uInt>(compressedSize);
        stream.next_out = output.get();
        stream.avail_out = static_cast<uInt>(kDeflatedSize);
        // The output buffer has exactly the final size, so one Z_FINISH call can complete the
        // stream. After a failed run the && skips inflate altogether, but the row is then marked
        // as an error anyway.
        whole = whole && inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out == kDeflatedSize;
        // Releases zlib's internal state, which inflateInit2 allocates anew in each run.
        inflateEnd(&stream);
        benchmark::DoNotOptimize(output.get());
    });
    ::close(fd);
    if (!whole)
        state.SkipWithError("the member was not inflated whole");
}

void DeflatedLibzip(benchmark::State& state)
{
    int error = 0;
    // Opened once, so the runs time opening, inflating and closing the member but not reading the
    // archive's directory.
    zip_t* archive = zip_open(Data().path("big.zip").c_str(), ZIP_RDONLY, &error);
    MeasureWarm(state, [&] {
        std::unique_ptr<char[]> output(new char[kDeflatedSize]);
        zip_file_t* member = zip_fopen(archive, "big.txt", 0);
        benchmark::DoNotOptimize(zip_fread(member, output.get(), kDeflatedSize));
        zip_fclose(member);
    });
    zip_close(archive);
}

void DeflatedMinizip(benchmark::State& state)
{
    unzFile archive = unzOpen(Data().path("big.zip").c_str());
    MeasureWarm(state, [&] {
        std::unique_ptr<char[]> output(new char[kDeflatedSize]);
        // Minizip works on a current file: it has to be located, opened, read and closed in this
        // order. The argument 1 asks for a case-sensitive match of the name.
        unzLocateFile(archive, "big.txt", 1);
        unzOpenCurrentFile(archive);
        benchmark::DoNotOptimize(unzReadCurrentFile(archive, output.get(), kDeflatedSize));
        unzCloseCurrentFile(archive);
    });
    unzClose(archive);
}

// ---------------------------------------------------------------- XML

// About 20 MiB: 3,500 groups of 100 elements with three attributes each.
const std::string& Document()
{
    // The lambda runs once, on the first call, and all later callers share the same string. That
    // also keeps the bytes alive for the memory files made over them.
    static const std::string document = [] {
        std::string text = "<?xml version=\"1.0\"?>\n<scene>\n";
        text.reserve(21u << 20);
        // The longest line comes to about 80 characters, so snprintf does not truncate one.
        char line[160];
        int element = 0;
        for (int g = 0; g < 3500; ++g) {
            std::snprintf(line, sizeof line, "  <group name=\"g%d\" kind=\"room\" level=\"%d\">\n", g, g % 7);
            text += line;
            // 99 nodes and the group itself make the 100 elements. The element number is not reset
            // between groups, so ids run from 0 to 346,499 without repeats.
            for (int i = 0; i < 99; ++i, ++element) {
                // The &amp; in each type value makes every parser replace an entity once per node
                // and not merely hand out the raw text.
                std::snprintf(line, sizeof line,
                              "    <node id=\"%d\" type=\"mesh&amp;shadow\" position=\"%d.25, %d.5, -%d\"/>\n",
                              element, element % 1000, i, g);
                text += line;
            }
            text += "  </group>\n";
        }
        text += "</scene>\n";
        return text;
    }();
    return document;
}

// Works for the narrow and the wide reader alike. Testing the first character of each value makes
// the loop touch it, and the result counts the non-empty ones. The document holds 350,000 elements
// with three such values each, 1,050,000 in all.
template <class char_type>
std::size_t walk(io::IZanithXMLReader<char_type, IReferenceCounted>& reader)
{
    std::size_t seen = 0;
    while (reader.read()) {
        if (reader.getNodeType() != io::EXNT_ELEMENT)
            continue;
        for (int i = 0, n = reader.getAttributeCount(); i < n; ++i)
            seen += reader.getAttributeValue(i)[0] != 0;
    }
    return seen;
}

// Each run needs a file of its own, since reading moves the position to the end. The bytes come
// from the static document, so they outlive whatever reader uses them.
io::IReadFilePtr documentFile()
{
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, Document().data(), static_cast<std::int32_t>(Document().size()), "doc.xml",
                             false);
    return file;
}

void XMLNarrowOurs(benchmark::State& state)
{
    MeasureWarm(state, [&] {
        // Making the reader and walking it are timed together, as creating the parser and parsing
        // are for expat.
        auto reader = io::createXMLReaderUTF8(documentFile());
        benchmark::DoNotOptimize(walk(*reader));
    });
    state.counters["goal_peer_expat"] = 1;
    state.counters["goal_peer_pugixml"] = 1.5;
}

void XMLWideOurs(benchmark::State& state)
{
    MeasureWarm(state, [&] {
        auto reader = io::createXMLReader(documentFile());
        benchmark::DoNotOptimize(walk(*reader));
    });
    state.counters["goal_peer_expat"] = 1;
    state.counters["goal_peer_pugixml"] = 1.5;
}

void XMLWideCreate(benchmark::State& state)
{
    MeasureWarm(state, [&] {
        // Leaves out the walk, so subtracting this row from the wide read gives a rough idea of
        // what the walk costs.
        auto reader = io::createXMLReader(documentFile());
        benchmark::DoNotOptimize(reader.get());
    });
}

// One pass converting the bytes into wide characters of a new buffer.
void XMLWideConversion(benchmark::State& state)
{
    const std::string& document = Document();
    MeasureWarm(state, [&] {
        // One extra character for the terminating zero written after the loop.
        std::unique_ptr<wchar_t[]> text(new wchar_t[document.size() + 1]);
        // Going through unsigned char keeps bytes from 0x80 upwards in the range 128 to 255, where
        // a signed char would be widened to a negative value.
        for (std::size_t i = 0; i < document.size(); ++i)
            text[i] = static_cast<wchar_t>(static_cast<unsigned char>(document[i]));
        text[document.size()] = 0;
        benchmark::DoNotOptimize(text.get());
    });
}

// Expat passes names and values alternately and ends the array with a null pointer, so the loop
// steps by two and looks at i + 1. It counts non-empty values as walk() does, which keeps the work
// comparable.
void startElement(void* data, const XML_Char*, const XML_Char** attributes)
{
    auto* seen = static_cast<std::size_t*>(data);
    for (int i = 0; attributes[i]; i += 2)
        *seen += attributes[i + 1][0] != 0;
}

void endElement(void*, const XML_Char*) {}

void XMLExpat(benchmark::State& state)
{
    const std::string& document = Document();
    MeasureWarm(state, [&] {
        std::size_t seen = 0;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &seen);
        XML_SetElementHandler(parser, startElement, endElement);
        // The whole document goes in as one piece, and the final 1 tells expat that no more
        // follows. The handlers run inside this call.
        XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(seen);
    });
}

// Goes down through the children recursively, which is as deep as the document nests: three levels
// here. Nodes without attributes, such as text, add nothing of their own.
std::size_t walkPugi(const pugi::xml_node& node)
{
    std::size_t seen = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
            seen += a.value()[0] != 0;
        seen += walkPugi(child);
    }
    return seen;
}

void XMLPugi(benchmark::State& state)
{
    const std::string& document = Document();
    MeasureWarm(state, [&] {
        pugi::xml_document doc;
        // pugixml parses a copy of the buffer, so the shared document stays unchanged for the next
        // run. Building this tree is part of the measured time.
        doc.load_buffer(document.data(), document.size());
        benchmark::DoNotOptimize(walkPugi(doc));
    });
}

// ---------------------------------------------------------------- attributes

constexpr int kAttributes = 10000;

std::string attributeName(int i) { return "attribute" + std::to_string(i); }

void fill(io::IAttributes& set, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string name = attributeName(i);
        // The five kinds take turns, so 10,000 attributes hold 2,000 of each. buildPugi repeats
        // the same cases and values; change both together or the two sides write different data.
        switch (i % 5) {
        case 0:
            set.addInt(name.c_str(), i, false);
            break;
        case 1:
            set.addFloat(name.c_str(), static_cast<float>(i) * 0.25f, false);
            break;
        case 2:
            set.addString(name.c_str(), ("text of " + name).c_str(), false);
            break;
        case 3:
            // Among these indices the value alternates: 3 gives false, 8 gives true, 13 gives
            // false.
            set.addBool(name.c_str(), i % 2 == 0, false);
            break;
        default:
            set.addVector3D(name.c_str(), core::vector3df(static_cast<float>(i), 0.5f, -1.0f), false);
            break;
        }
    }
}

void findEach(benchmark::State& state, int count)
{
    io::IAttributesPtr set = new io::CAttributes(nullptr);
    fill(*set, count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(attributeName(i));
    // Always 10,000 lookups, so that the times compare per lookup.
    for (auto _ : state) {
        // One round for a set of 10,000 and ten for a set of 1,000. The division is exact only if
        // count divides 10,000, which a new set size should respect.
        for (int round = 0; round < kAttributes / count; ++round) {
            for (const std::string& name : names)
                benchmark::DoNotOptimize(set->findAttribute(name.c_str()));
        }
    }
}

// Time per lookup in a set of 10,000 beside a set of 1,000: about 1 when a
// lookup does not grow with the set.
void FindIn10000(benchmark::State& state)
{
    findEach(state, kAttributes);
    state.counters["goal"] = 2;
}

void FindIn1000(benchmark::State& state)
{
    // A set of 1,000 searched ten times over, so its time can be set directly against that of
    // FindIn10000.
    findEach(state, kAttributes / 10);
}

void AttributesMemoryOurs(benchmark::State& state)
{
    io::IAttributesPtr set = new io::CAttributes(nullptr);
    // The set is filled once, before the loop; an iteration writes it out and reads it back.
    fill(*set, kAttributes);
    // Kept from one write-out to the next (as pugixml's sink below), so that
    // both sides are measured on a warm heap.
    std::string storage;
    for (auto _ : state) {
        boost::intrusive_ptr<xmltest::StringWriteFile> file = new xmltest::StringWriteFile(storage);
        // The temporary attributes writer, and with it the reference it was given to the XML
        // writer, goes away at the end of this statement, before the bytes are read below.
        io::CXMLAttributesWriter(new io::CXMLWriter(file), true, nullptr).write(set.get());
        io::IReadFilePtr in;
        io::createMemoryReadFile(in, file->bytes.data(), static_cast<std::int32_t>(file->bytes.size()), "m.xml",
                                 false);
        // Reads into an empty set each time, so nothing from an earlier iteration is found there
        // already.
        io::IAttributesPtr back = new io::CAttributes(nullptr);
        io::CXMLAttributesReader(io::createXMLReader(in), false, nullptr).read(back.get());
        benchmark::DoNotOptimize(back->getAttributeCount());
    }
    state.counters["goal"] = 1.5;
}

// The same values as elements with a name and a value attribute, written and parsed back.
void buildPugi(pugi::xml_document& doc)
{
    pugi::xml_node root = doc.append_child("attributes");
    char value[64];
    for (int i = 0; i < kAttributes; ++i) {
        // The order must match the cases of the switch below, because both are chosen by i % 5.
        static const char* const kinds[] = {"int", "float", "string", "bool", "vector3d"};
        pugi::xml_node node = root.append_child(kinds[i % 5]);
        node.append_attribute("name") = attributeName(i).c_str();
        switch (i % 5) {
        case 0:
            node.append_attribute("value") = i;
            break;
        case 1:
            node.append_attribute("value") = static_cast<float>(i) * 0.25f;
            break;
        case 2:
            node.append_attribute("value") = ("text of " + attributeName(i)).c_str();
            break;
        case 3:
            node.append_attribute("value") = i % 2 == 0;
            break;
        default:
            // Joins the vector into one text value: i = 4 gives "4, 0.5, -1". Six significant
            // digits are enough to write indices up to 9999 exactly.
            std::snprintf(value, sizeof value, "%g, %g, %g", static_cast<double>(i), 0.5, -1.0);
            node.append_attribute("value") = value;
            break;
        }
    }
}

// pugixml hands over its output in pieces, so write appends. The constructor empties the caller's
// string, and since only a reference is held, that string must outlive the writer and keeps the
// result afterwards.
struct StringWriter : pugi::xml_writer
{
    explicit StringWriter(std::string& storage) : text(storage) { text.clear(); }
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string& text;
};

void AttributesMemoryPugi(benchmark::State& state)
{
    std::string storage;
    for (auto _ : state) {
        pugi::xml_document doc;
        // The tree is built anew in each iteration and so is part of the time.
        buildPugi(doc);
        StringWriter writer(storage);
        doc.save(writer);
        pugi::xml_document back;
        back.load_buffer(writer.text.data(), writer.text.size());
        benchmark::DoNotOptimize(walkPugi(back));
    }
}

void AttributesFileOurs(benchmark::State& state)
{
    // This row is registered without a setup function, so the folder and the file system are made
    // here, before the loop starts.
    Data();
    io::IAttributesPtr set = new io::CAttributes(nullptr);
    fill(*set, kAttributes);
    // Wraps the file system whose paths point at the temporary folder; the destructor of BenchData
    // removes attributes.xml from there.
    boost::intrusive_ptr<io::IFileSystem> engineFs = new io::CBrumFileSystem(&Data().fileSystem);
    for (auto _ : state) {
        // The writer lives for one iteration, so its release at the closing brace is timed along
        // with the writing.
        boost::intrusive_ptr<io::IXMLWriter> writer = engineFs->createXMLWriter("attributes.xml");
        io::CXMLAttributesWriter(writer, true, nullptr).write(set.get());
    }
    state.counters["goal"] = 2;
}

// pugixml's own file save: written and closed, not synced to the disk.
void AttributesFilePugi(benchmark::State& state)
{
    const std::string path = Data().path("pugi.xml");
    for (auto _ : state) {
        pugi::xml_document doc;
        buildPugi(doc);
        doc.save_file(path.c_str());
    }
}

// The same document saved as durably as ours is: into a temporary file beside
// the target, synced, renamed over it, and the folder synced, with plain calls.
void AttributesFilePugiDurable(benchmark::State& state)
{
    const std::string path = Data().path("pugi-durable.xml");
    // Lies in the same folder as the target, because rename cannot move a file from one file
    // system to another.
    const std::string temporary = path + ".tmp";
    std::string storage;
    for (auto _ : state) {
        pugi::xml_document doc;
        buildPugi(doc);
        StringWriter writer(storage);
        doc.save(writer);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            state.SkipWithError("cannot create the temporary file");
            // Leaving the loop by hand is necessary: SkipWithError marks the row as failed but
            // does not jump out of the loop body.
            break;
        }
        std::size_t done = 0;
        while (done < storage.size()) {
            // write may accept fewer bytes than it is given, so each pass continues from the count
            // already done.
            const ssize_t written = ::write(fd, storage.data() + done, storage.size() - done);
            if (written <= 0)
                break;
            done += static_cast<std::size_t>(written);
        }
        ::fsync(fd);
        ::close(fd);
        // The order matters. The file is synced before the rename, so the target name does not
        // come to stand for data still missing from the disk, and the folder is synced after it,
        // so that the new name itself lasts.
        std::rename(temporary.c_str(), path.c_str());
        // A directory can be opened for reading only, and that is enough to get the descriptor
        // fsync needs.
        const int folder = ::open(Data().folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(folder);
        ::close(folder);
    }
}


using benchsupport::Register;
using benchsupport::RegisterCheck;

} // namespace

int main(int argc, char** argv)
{
    benchsupport::KeepFreedMemory();
    // The third argument names the rows to set this one beside, separated by commas. These are
    // plain strings, so renaming a row means changing it in each place that refers to it.
    Register("Zip/open_2000_members/ours", ZipOpenOurs, "Zip/open_2000_members/peer_libzip,Zip/open_2000_members/peer_minizip", WithData, benchmark::kMicrosecond);
    Register("Zip/open_2000_members/peer_libzip", ZipOpenLibzip, "", WithData, benchmark::kMicrosecond);
    Register("Zip/open_2000_members/peer_minizip", ZipOpenMinizip, "", WithData, benchmark::kMicrosecond);
    Register("Zip/stored_member_unpooled_x2000/ours", StoredOurs, "Zip/stored_member_unpooled_x2000/limit_pread", WithData, benchmark::kMicrosecond);
    Register("Zip/stored_member_unpooled_x2000/limit_pread", StoredPread, "", WithData, benchmark::kMicrosecond);
    // x1000 and not x2000, because half of the members of many.zip are deflated and left out of
    // this comparison.
    Register("Zip/zip_stored_member_unpooled_x1000/ours_io2", StoredZipIo2, "Zip/zip_stored_member_unpooled_x1000/limit_pread", WithData, benchmark::kMicrosecond);
    Register("Zip/zip_stored_member_unpooled_x1000/limit_pread", StoredZipPread, "", WithData, benchmark::kMicrosecond);
    Register("Zip/stored_member_in_memory_x2000/ours", StoredInMemoryOurs,
             "Zip/stored_member_in_memory_x2000/limit_memcpy", WithData, benchmark::kMicrosecond);
    Register("Zip/stored_member_in_memory_x2000/limit_memcpy", StoredInMemoryMemcpy, "", WithData,
             benchmark::kMicrosecond);
    Register("Zip/zip_stored_member_in_memory_x1000/ours_io2", StoredZipInMemoryIo2,
             "Zip/zip_stored_member_in_memory_x1000/limit_memcpy", WithData, benchmark::kMicrosecond);
    Register("Zip/zip_stored_member_in_memory_x1000/limit_memcpy", StoredZipInMemoryMemcpy, "", WithData,
             benchmark::kMicrosecond);
    // libzip and minizip compute the member's CRC-32 while they read it and the
    // archive does not: beside them the member is a self-check.
    benchsupport::RegisterLabelled("Zip/deflated_16MiB/ours", DeflatedOurs,
                                   "peer=Zip/deflated_16MiB/limit_zlib_inflate;"
                                   "check=Zip/deflated_16MiB/peer_libzip,Zip/deflated_16MiB/peer_minizip",
                                   WithData, benchmark::kMillisecond);
    Register("Zip/deflated_16MiB/limit_zlib_inflate", DeflatedZlib, "", WithData, benchmark::kMillisecond);
    Register("Zip/deflated_16MiB/peer_libzip", DeflatedLibzip, "", WithData, benchmark::kMillisecond);
    Register("Zip/deflated_16MiB/peer_minizip", DeflatedMinizip, "", WithData, benchmark::kMillisecond);
    // The XML rows need no archives and pass no setup; Document() builds its text when first
    // asked.
    Register("XML/read_20MiB_narrow/ours", XMLNarrowOurs, "XML/read_20MiB_narrow/peer_expat,XML/read_20MiB_narrow/peer_pugixml", nullptr, benchmark::kMillisecond);
    Register("XML/read_20MiB_narrow/peer_expat", XMLExpat, "", nullptr, benchmark::kMillisecond);
    Register("XML/read_20MiB_narrow/peer_pugixml", XMLPugi, "", nullptr, benchmark::kMillisecond);
    Register("XML/read_20MiB_wide/ours", XMLWideOurs, "XML/read_20MiB_wide/peer_expat,XML/read_20MiB_wide/peer_pugixml", nullptr, benchmark::kMillisecond);
    // The same expat and pugixml functions are registered again under the wide names, so that each
    // of our readers has peers in its own group.
    Register("XML/read_20MiB_wide/peer_expat", XMLExpat, "", nullptr, benchmark::kMillisecond);
    Register("XML/read_20MiB_wide/peer_pugixml", XMLPugi, "", nullptr, benchmark::kMillisecond);
    // The reader parses an 8-bit document as its bytes and makes no wide copy,
    // so the one widening pass is shown beside it for scale, not as a peer.
    benchsupport::RegisterCheck("XML/create_wide_reader_20MiB/ours", XMLWideCreate,
                                "XML/create_wide_reader_20MiB/reference_one_conversion", nullptr,
                                benchmark::kMillisecond);
    Register("XML/create_wide_reader_20MiB/reference_one_conversion", XMLWideConversion, "", nullptr,
             benchmark::kMillisecond);
    // The same lookups in a set a tenth the size: our own path against itself.
    RegisterCheck("Attributes/find_by_name_per_lookup/ours", FindIn10000, "Attributes/find_by_name_per_lookup/limit_same_in_set_of_1000", nullptr, benchmark::kMicrosecond);
    Register("Attributes/find_by_name_per_lookup/limit_same_in_set_of_1000", FindIn1000, "", nullptr, benchmark::kMicrosecond);
    Register("Attributes/write_read_10000_in_memory/ours", AttributesMemoryOurs, "Attributes/write_read_10000_in_memory/peer_pugixml", nullptr, benchmark::kMillisecond);
    Register("Attributes/write_read_10000_in_memory/peer_pugixml", AttributesMemoryPugi, "", nullptr, benchmark::kMillisecond);
    // pugixml's own save neither syncs nor renames into place, which ours does:
    // beside it the write is a self-check; the durable save is its peer.
    benchsupport::RegisterLabelled("Attributes/write_10000_to_file/ours", AttributesFileOurs,
                                   "peer=Attributes/write_10000_to_file/peer_pugixml_durable;"
                                   "check=Attributes/write_10000_to_file/peer_pugixml",
                                   nullptr, benchmark::kMillisecond);
    Register("Attributes/write_10000_to_file/peer_pugixml_durable", AttributesFilePugiDurable, "", nullptr, benchmark::kMillisecond);
    Register("Attributes/write_10000_to_file/peer_pugixml", AttributesFilePugi, "", nullptr, benchmark::kMillisecond);
    return benchsupport::RunBenchmarks(argc, argv);
}
