#include "support/CapturingHost.h"
#include "support/CountingFile.h"
#include "support/MemoryFileHost.h"
#include "moviebuilder/MovieBuilder.h"

#include "TempFolder.h"

#include "vantle/core/MemBuf.h"
#include "vantle/io/BufferedFile.h"
#include "vantle/io/File.h"
#include "vantle/io/zlib_adapter.h"
#include "vantle/render/PlayerInitParams.h"

#include "brum/Fs.h"
#include "brum/Stream.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

using namespace vantle;
using vantle_test::Bytes;
using vantle_test::CountingFile;
using vantle_test::PlayerSession;

namespace {

// A framework stream over bytes that can pretend to be closed or to stand at
// position -1, and counts its destruction.
class ClosableStream : public vantle_test::MemoryStream
{
public:
    ClosableStream(const std::string& bytes, bool open, int* destroyed)
        : MemoryStream(vantle_test::Bytes(bytes.begin(), bytes.end()))
        , m_destroyed(destroyed)
    {
        mIsOpen = open;
    }
    ~ClosableStream() override { ++*m_destroyed; }

    std::int32_t Tell() const override { return m_lost ? -1 : MemoryStream::Tell(); }

    bool m_lost = false;

private:
    int* m_destroyed;
};

// A host whose file opener answers what the test sets.
class OpeningHost : public vantle_test::CapturingHost
{
public:
    brum::IOStream* openFile(const char* name) override
    {
        names.push_back(name);
        if (answer == Answer::none)
            return nullptr;
        last = new ClosableStream(content, answer == Answer::open, &destroyed);
        return last;
    }

    enum class Answer { none, closed, open } answer = Answer::open;
    std::string content = "0123456789";
    std::vector<std::string> names;
    ClosableStream* last = nullptr;
    int destroyed = 0;
};

class HostSession
{
public:
    HostSession()
    {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
    }
    ~HostSession() { vantle::shutdown(); }
    OpeningHost host;
};

std::string readAll(File& file)
{
    std::string out;
    char chunk[7];
    for (int got; (got = file.read(chunk, sizeof chunk)) > 0;)
        out.append(chunk, std::size_t(got));
    return out;
}

Bytes patterned(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t((i * 7 + i / 13) % 251);
    return bytes;
}

} // namespace

TEST(VantleFile, AnOpenThatFailsLeavesAClosedFileWithErrorOne)
{
    {
        File orphan("menu.swf", "rb"); // no player started: no host
        EXPECT_EQ(orphan.error(), File::kOpenError);
        EXPECT_FALSE(orphan.isOpen());
    }
    for (auto answer : {OpeningHost::Answer::none, OpeningHost::Answer::closed}) {
        HostSession session;
        session.host.answer = answer;
        File file("menu.swf", "rb");
        EXPECT_EQ(file.error(), File::kOpenError);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.getData(), nullptr);
        char byte;
        EXPECT_EQ(file.read(&byte, 1), 0);
        EXPECT_EQ(file.seek(0), File::kSeekError);
        EXPECT_TRUE(file.get_eof());
        EXPECT_EQ(session.host.names, std::vector<std::string>{"menu.swf"});
        // A stream that is not open is destroyed at once.
        EXPECT_EQ(session.host.destroyed, answer == OpeningHost::Answer::closed ? 1 : 0);
    }
}

TEST(VantleFile, HostStreamCallbacksFollowTheFrameworkStream)
{
    HostSession session;
    {
        File file("menu.swf", "rb");
        ASSERT_EQ(file.error(), File::kNoError);
        char bytes[4];
        EXPECT_EQ(file.read(bytes, 4), 4);
        EXPECT_EQ(std::string(bytes, 4), "0123");
        EXPECT_EQ(file.write("x", 1), 0);
        EXPECT_EQ(file.seek(8), 0);
        EXPECT_EQ(file.tell(), 8);
        EXPECT_FALSE(file.get_eof());
        // The stream stops at 10: the position differs from the one asked.
        EXPECT_EQ(file.seek(20), File::kSeekError);
        EXPECT_EQ(file.tell(), 10);
        EXPECT_TRUE(file.get_eof());
        EXPECT_EQ(file.seek(2), 0);
        EXPECT_EQ(file.seek_to_end(), 0);
        EXPECT_EQ(file.tell(), 10);
        // The end test is unsigned: a position of -1 is past any size.
        EXPECT_EQ(file.seek(0), 0);
        session.host.last->m_lost = true;
        EXPECT_TRUE(file.get_eof());
        EXPECT_EQ(session.host.destroyed, 0);
    }
    EXPECT_EQ(session.host.destroyed, 1);
}

TEST(VantleFile, TheBaseHostOpensFilesInsideTheDataFolderThroughTheFramework)
{
    PlayerSession session;
    zanith::test::TempFolder folder;
    brum::Fs frameworkFs;
    frameworkFs.SetDataPath(folder.path("").c_str());
    folder.write("menu.swf", std::string("FWS\x0a", 4));
    {
        File file("menu.swf", "rb");
        ASSERT_EQ(file.error(), File::kNoError);
        EXPECT_EQ(readAll(file), "FWS\x0a");
        EXPECT_TRUE(file.get_eof());
    }
    File missing("gone.swf", "rb");
    EXPECT_EQ(missing.error(), File::kOpenError);
    // The same file by its absolute name is refused: movies name files too.
    File outside(folder.path("menu.swf").c_str(), "rb");
    EXPECT_EQ(outside.error(), File::kOpenError);
}

TEST(VantleFile, StdioFilesCloseOnlyWithTheAutoCloseFlag)
{
    PlayerSession session;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        File file(f, false);
        EXPECT_EQ(file.write("abcdef", 6), 6);
        EXPECT_EQ(file.tell(), 6);
        EXPECT_EQ(file.seek(1), 0);
        char bytes[3] = {};
        EXPECT_EQ(file.read(bytes, 3), 3);
        EXPECT_EQ(std::string(bytes, 3), "bcd");
        EXPECT_EQ(file.seek(-5), File::kSeekError);
        EXPECT_EQ(file.seek_to_end(), 0);
        EXPECT_FALSE(file.get_eof());
        EXPECT_EQ(file.read(bytes, 1), 0);
        EXPECT_TRUE(file.get_eof());
        EXPECT_EQ(file.close(), 0);
    }
    // Still open: the File did not own it.
    EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    File owner(f, true);
    EXPECT_EQ(owner.printf("%d-%s", 42, "x"), 4);
    EXPECT_EQ(owner.close(), 0);
}

TEST(VantleFile, MemoryStreamsClampSeeksAndProtectTheirView)
{
    PlayerSession session;
    const char view[] = "abcde";
    File file(view, 5);
    EXPECT_EQ(file.seek(9), File::kSeekError);
    EXPECT_EQ(file.tell(), 5);
    char bytes[8];
    EXPECT_EQ(file.read(bytes, 8), 0);
    EXPECT_TRUE(file.get_eof());
    EXPECT_EQ(file.seek(-1), File::kSeekError);
    EXPECT_EQ(file.tell(), 0);
    EXPECT_EQ(file.seek(3), 0);
    // A view is read-only: writes, growing or not, change nothing.
    EXPECT_EQ(file.write("XYZ", 3), 0);
    EXPECT_EQ(file.write("X", 1), 0);
    EXPECT_STREQ(view, "abcde");
    EXPECT_EQ(file.read(bytes, 8), 2);
    EXPECT_EQ(std::string(bytes, 2), "de");

    File buffer{File::GrowableBuffer{}};
    EXPECT_TRUE(buffer.get_eof());
    EXPECT_EQ(buffer.write("hello", 5), 5);
    EXPECT_EQ(buffer.seek(3), 0);
    EXPECT_EQ(buffer.write("p me", 4), 4); // overwrites two, appends two
    EXPECT_EQ(buffer.seek_to_end(), 0);
    EXPECT_EQ(buffer.tell(), 7);
    EXPECT_EQ(buffer.seek(0), 0);
    EXPECT_EQ(readAll(buffer), "help me");

    File cut{File::GrowableBuffer{}};
    std::string longText(1500, 'x');
    EXPECT_EQ(cut.printf("%s", longText.c_str()), 999);
    EXPECT_EQ(cut.tell(), 999);
}

TEST(VantleFile, CopyToMemBufAppendsTheRestOfTheStream)
{
    PlayerSession session;
    Bytes bytes = patterned(10000);
    File file(bytes.data(), int(bytes.size()));
    file.seek(100);
    MemBuf out("ab", 2);
    file.copyToMemBuf(&out);
    ASSERT_EQ(out.size(), 2 + 9900);
    EXPECT_EQ(std::memcmp(out.data() + 2, bytes.data() + 100, 9900), 0);

    // A reader without an end test to reach (compressed data cut short)
    // still stops.
    Bytes compressed = vantle_test::compress(bytes);
    compressed.resize(compressed.size() / 2);
    File cutShort(compressed.data(), int(compressed.size()));
    std::unique_ptr<File> inflater(zlib_adapter::make_inflater(&cutShort));
    MemBuf partial;
    inflater->copyToMemBuf(&partial);
    EXPECT_GT(partial.size(), 0);
    EXPECT_LT(partial.size(), 10000);
    EXPECT_EQ(std::memcmp(partial.data(), bytes.data(), std::size_t(partial.size())), 0);
}

// A stream over text that hands out at most chunk bytes a read and counts
// its reads and closes.
struct ChunkedStream
{
    std::string text;
    int chunk = 0;
    int position = 0;
    int reads = 0;
    int closes = 0;

    static int read(void* dst, int bytes, void* data)
    {
        auto* s = static_cast<ChunkedStream*>(data);
        ++s->reads;
        const int n = std::min({bytes, s->chunk, int(s->text.size()) - s->position});
        std::memcpy(dst, s->text.data() + s->position, std::size_t(n > 0 ? n : 0));
        s->position += n > 0 ? n : 0;
        return n;
    }
    static bool atEnd(void* data)
    {
        auto* s = static_cast<ChunkedStream*>(data);
        return s->position >= int(s->text.size());
    }
    static int close(void* data)
    {
        ++static_cast<ChunkedStream*>(data)->closes;
        return 0;
    }
    File file(bool withClose) { return {this, read, nullptr, nullptr, nullptr, nullptr, atEnd, withClose ? close : nullptr}; }
};

std::string bufferText(const MemBuf& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.data()), std::size_t(buffer.size()));
}

TEST(VantleFile, ReadToBufferRepeatsShortReadsUpToTheCount)
{
    PlayerSession session;
    const struct
    {
        const char* text;
        int chunk, count;
        const char* expected;
        int reads;
    } cases[] = {
        // -1 is the buffer's size; three-byte reads are repeated.
        {"abcdefghij", 3, -1, "abcdefgh", 3},
        // The stream ends first: the rest of the buffer keeps its bytes.
        {"abc", 2, -1, "abc.....", 2},
        {"abcdefghij", 16, 2, "ab......", 1},
        // A read that delivers nothing ends the loop.
        {"abcdefghij", 0, -1, "........", 1},
        {"abcdefghij", 4, 0, "........", 0},
    };
    for (const auto& c : cases) {
        ChunkedStream stream{c.text, c.chunk};
        File file = stream.file(false);
        MemBuf buffer("........", 8);
        file.readToBuffer(&buffer, c.count);
        EXPECT_EQ(bufferText(buffer), c.expected) << c.text << " by " << c.chunk << ", count " << c.count;
        EXPECT_EQ(stream.reads, c.reads) << c.text << " by " << c.chunk << ", count " << c.count;
    }

    // A count past what the buffer's block holds stops there.
    ChunkedStream longer{"abcdefghijklmnopqrstuvwxyz", 64};
    File file = longer.file(false);
    MemBuf sized;
    ASSERT_TRUE(sized.resize(8));
    file.readToBuffer(&sized, 40);
    EXPECT_EQ(longer.position, 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sized.data()), 8), "abcdefgh");

    // At its end the stream is asked nothing and answers the end test.
    ChunkedStream empty{"", 4};
    File atEnd = empty.file(false);
    MemBuf buffer("xy", 2);
    EXPECT_NE(atEnd.readToBuffer(&buffer, -1), 0);
    EXPECT_EQ(empty.reads, 0);
    EXPECT_EQ(bufferText(buffer), "xy");

    // A stream that failed to open (its error set) reads nothing either.
    File missing("missing.bin", "rb");
    ASSERT_NE(missing.error(), 0);
    missing.readToBuffer(&buffer, -1);
    EXPECT_EQ(bufferText(buffer), "xy");
}

TEST(VantleFile, ClosingCallsTheCloseCallbackOnce)
{
    PlayerSession session;
    ChunkedStream stream{"abc", 4};
    {
        File file = stream.file(true);
        EXPECT_EQ(file.close(), 0);
        EXPECT_EQ(file.getData(), nullptr);
        EXPECT_EQ(file.close(), 0);
    }
    EXPECT_EQ(stream.closes, 1);
    // Without a close callback the state is forgotten all the same.
    File silent = stream.file(false);
    EXPECT_EQ(silent.close(), 0);
    EXPECT_EQ(silent.getData(), nullptr);
    EXPECT_EQ(stream.closes, 1);
}

TEST(VantleFile, TheBufferedReaderServesSmallReadsAndNearSeeksFromItsBuffer)
{
    PlayerSession session;
    CountingFile under(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::unique_ptr<File> file(makeBufferedFile(under.file()));
    std::uint8_t bytes[4];
    EXPECT_EQ(file->read(bytes, 4), 4);
    EXPECT_EQ(file->tell(), 4);
    EXPECT_EQ(under.reads(), 1);
    EXPECT_EQ(file->seek(8), 8);
    EXPECT_EQ(file->read(bytes, 2), 2);
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[1], 9);
    EXPECT_EQ(file->tell(), 10);
    EXPECT_TRUE(file->get_eof());
    // Backward inside the buffer too: still one underlying read, no seek.
    EXPECT_EQ(file->seek(1), 1);
    EXPECT_EQ(file->read(bytes, 4), 4);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(under.reads(), 1);
    EXPECT_EQ(under.seeks(), 0);

    // Past the buffered bytes the underlying File seeks, and finds nothing.
    file->seek(20);
    EXPECT_EQ(under.seekTargets(), std::vector<int>{20});
    EXPECT_EQ(file->read(bytes, 1), 0);

    EXPECT_EQ(file->seek_to_end(), 0);
    EXPECT_EQ(file->tell(), 10);
    file->seek(3);
    EXPECT_EQ(file->read(bytes, 3), 3);
    EXPECT_EQ(file->tell(), 6);
    EXPECT_EQ(bytes[2], 5);
    EXPECT_EQ(file->write("x", 1), 0);
}

TEST(VantleFile, TheInflaterDeliversTheInflatedBytesAndRewindsOnlyBackwards)
{
    PlayerSession session;
    Bytes plain = patterned(50000);
    Bytes data = vantle_test::compress(plain);
    const std::size_t compressedSize = data.size();
    data.insert(data.end(), {'T', 'A', 'I', 'L'});
    CountingFile under(data);
    std::unique_ptr<File> file(zlib_adapter::make_inflater(under.file()));

    auto readEverything = [&] {
        Bytes out;
        std::uint8_t chunk[3000];
        for (int got; (got = file->read(chunk, sizeof chunk)) > 0;)
            out.insert(out.end(), chunk, chunk + got);
        return out;
    };
    EXPECT_EQ(readEverything(), plain);
    EXPECT_EQ(file->tell(), 50000);
    std::uint8_t byte;
    EXPECT_EQ(file->read(&byte, 1), 0);
    EXPECT_TRUE(file->get_eof());
    EXPECT_EQ(under.seeks(), 0);

    // Forward seeks inflate on; backward ones start again from the first
    // compressed byte.
    EXPECT_EQ(file->seek(0), 0);
    EXPECT_EQ(under.seekTargets(), std::vector<int>{0});
    EXPECT_FALSE(file->get_eof());
    EXPECT_EQ(file->seek(40000), 40000);
    ASSERT_EQ(file->read(&byte, 1), 1);
    EXPECT_EQ(byte, plain[40000]);
    EXPECT_EQ(file->seek(0), 0);
    EXPECT_EQ(readEverything(), plain);
    EXPECT_EQ(file->seek_to_end(), 50000);
    EXPECT_EQ(file->seek(60000), 50000);
    EXPECT_EQ(file->write("x", 1), 0);

    // Closing gives back the input zlib did not take: the tail follows.
    EXPECT_EQ(file->close(), 0);
    EXPECT_EQ(under.position(), int(compressedSize));
}

TEST(VantleFile, TheInflaterLeavesItsInputAtTheFirstByteZlibDidNotTake)
{
    PlayerSession session;
    Bytes plain = patterned(50000);
    Bytes data = vantle_test::compress(plain);
    Bytes prefix = {'F', 'W', 'S', 9};
    data.insert(data.begin(), prefix.begin(), prefix.end());
    CountingFile under(data);
    under.file()->seek(4);
    std::unique_ptr<File> file(zlib_adapter::make_inflater(under.file()));
    std::uint8_t out[10];
    ASSERT_EQ(file->read(out, 10), 10);
    file->close();

    // What zlib itself takes for ten bytes out of the first 4096 in.
    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    z.next_in = data.data() + 4;
    z.avail_in = 4096;
    std::uint8_t reference[10];
    z.next_out = reference;
    z.avail_out = 10;
    ASSERT_EQ(inflate(&z, Z_SYNC_FLUSH), Z_OK);
    EXPECT_EQ(under.position(), 4 + int(z.total_in));
    EXPECT_LT(under.position(), 4 + 4096);
    inflateEnd(&z);
}

TEST(VantleFile, TheInflaterStopsForGoodAtDamagedData)
{
    PlayerSession session;
    Bytes plain = patterned(3000);
    // The first 2000 bytes end on a byte boundary (full flush); then a block
    // header of the reserved type.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    Bytes data(4096);
    z.next_in = plain.data();
    z.avail_in = 2000;
    z.next_out = data.data();
    z.avail_out = uInt(data.size());
    ASSERT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    data.resize(z.total_out);
    deflateEnd(&z);
    data.insert(data.end(), {0xFF, 0xFF, 0xFF, 0xFF});

    File under(data.data(), int(data.size()));
    std::unique_ptr<File> file(zlib_adapter::make_inflater(&under));
    Bytes out(3000);
    ASSERT_EQ(file->read(out.data(), 3000), 2000);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 2000, plain.begin()));
    EXPECT_EQ(file->read(out.data(), 3000), 0);
    EXPECT_EQ(file->seek(0), 2000); // no rewind once broken
    EXPECT_EQ(file->seek_to_end(), 2000);
    EXPECT_FALSE(file->get_eof());

    // Read a byte at a time, the damage stops the reader at the same byte,
    // and only there: before it a backward seek still rewinds.
    File again(data.data(), int(data.size()));
    std::unique_ptr<File> small(zlib_adapter::make_inflater(&again));
    std::uint8_t byte;
    for (int i = 0; i < 1999; ++i)
        ASSERT_EQ(small->read(&byte, 1), 1) << i;
    EXPECT_EQ(small->seek(10), 10);
    for (int i = 10; i < 2000; ++i) {
        ASSERT_EQ(small->read(&byte, 1), 1) << i;
        ASSERT_EQ(byte, plain[std::size_t(i)]) << i;
    }
    EXPECT_EQ(small->read(&byte, 1), 0);
    EXPECT_EQ(small->seek(0), 2000);

    // Data that is not zlib at all delivers nothing.
    File garbage("\x12\x34\x56\x78", 4);
    std::unique_ptr<File> nothing(zlib_adapter::make_inflater(&garbage));
    EXPECT_EQ(nothing->read(out.data(), 10), 0);
}

// Small reads are served from inflated bytes read ahead: whatever the mix of
// read sizes and seeks, the reader sees what unbuffered inflating gives, and
// the end, a failure or a cut only once the bytes before them are handed out.
TEST(VantleFile, TheInflaterHandsOutReadAheadBytesAsIfItReadNone)
{
    PlayerSession session;
    Bytes plain = patterned(20000);
    Bytes data = vantle_test::compress(plain);
    CountingFile under(data);
    std::unique_ptr<File> file(zlib_adapter::make_inflater(under.file()));

    // Sizes that end inside the buffer, on its end and across it, and reads
    // longer than it, after some buffered bytes.
    const int sizes[] = {1, 2, 3, 4090, 2, 4096, 1, 5000, 2, 4095};
    Bytes out;
    std::uint8_t chunk[5000];
    for (int i = 0; int(out.size()) < 20000; ++i) {
        int got = file->read(chunk, sizes[i % 10]);
        ASSERT_GT(got, 0) << out.size();
        out.insert(out.end(), chunk, chunk + got);
        EXPECT_EQ(file->tell(), int(out.size()));
        EXPECT_EQ(file->get_eof(), out.size() == plain.size()) << out.size();
    }
    EXPECT_EQ(out, plain);

    // Seeks forward within and past what is buffered, and back.
    file->seek(0);
    std::uint8_t byte;
    ASSERT_EQ(file->read(&byte, 1), 1);
    EXPECT_EQ(file->seek(100), 100);
    ASSERT_EQ(file->read(&byte, 1), 1);
    EXPECT_EQ(byte, plain[100]);
    EXPECT_EQ(file->seek(9000), 9000);
    ASSERT_EQ(file->read(chunk, 2), 2);
    EXPECT_EQ(chunk[1], plain[9001]);
    int seeks = under.seeks();
    EXPECT_EQ(file->seek(50), 50);
    EXPECT_EQ(under.seeks(), seeks + 1);
    ASSERT_EQ(file->read(&byte, 1), 1);
    EXPECT_EQ(byte, plain[50]);

    // Closing halfway gives back what unbuffered inflating to there leaves.
    file->close();
    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    z.next_in = data.data();
    z.avail_in = uInt(std::min<std::size_t>(data.size(), 4096));
    std::uint8_t reference[51];
    z.next_out = reference;
    z.avail_out = 51;
    ASSERT_EQ(inflate(&z, Z_SYNC_FLUSH), Z_OK);
    EXPECT_EQ(under.position(), int(z.total_in));
    inflateEnd(&z);

    // Compressed data cut short, read a byte at a time: every byte that
    // could be inflated, then nothing, and no end seen.
    Bytes cut(data.begin(), data.begin() + std::ptrdiff_t(data.size() / 2));
    File cutFile(cut.data(), int(cut.size()));
    std::unique_ptr<File> partial(zlib_adapter::make_inflater(&cutFile));
    Bytes some;
    while (partial->read(&byte, 1) == 1)
        some.push_back(byte);
    EXPECT_GT(some.size(), 0u);
    EXPECT_LT(some.size(), plain.size());
    EXPECT_TRUE(std::equal(some.begin(), some.end(), plain.begin()));
    EXPECT_FALSE(partial->get_eof());
    EXPECT_EQ(partial->tell(), int(some.size()));
}
