/*
 * Follows a file name through FileStream to its bytes: which archive or plain file it leads to,
 * how a compressed entry is unpacked into memory and shared between streams, and how reads, seeks
 * and writes behave at the edges. The fixture fills the archives with small members whose text
 * tells where they came from, and some tests add archives of their own. The last two tests call
 * the decoders in compressedentry directly, with no archive in between. Failures are checked
 * through the captured console text as well as the returned values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "resources/CompressedEntry.h"
#include "resources/ResStream.h"
#include "support/ConsoleCapture.h"
#include "support/CountingAllocator.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"

namespace {

using gametest::Bytes;
using gametest::CompressedMember;
using gametest::PlainMember;
using gametest::PlainName;

// Reads from the current position and cuts the text to what Read delivered, so a short read shows
// up as a shorter text. A negative answer is raised to 0 first, as the cast would otherwise turn
// it into an enormous size.
std::string ReadAll(FileStream& stream)
{
    std::string out(static_cast<std::size_t>(stream.GetSize()), '\0');
    out.resize(static_cast<std::size_t>(std::max(stream.Read(&out[0], static_cast<std::int32_t>(out.size())), 0)));
    return out;
}

// The whole text of a file opened as the game would, "" when it does not open.
std::string Load(const char* path, std::int32_t mode = FileStream::kRead, const char* displayName = nullptr)
{
    FileStream stream;
    // "<closed>" keeps a failed open apart from a file that opens and is empty.
    return stream.Open(path, mode, displayName) ? ReadAll(stream) : "<closed>";
}

// 142,890 bytes of repetitive text: 4000 lines of 32 characters plus the digits of their numbers.
// The size makes a full copy stand out in the allocation counts, and the repetition lets it
// compress well.
const std::string kLong = [] {
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "line " + std::to_string(i) + " of a compressed data file\n";
    return text;
}();

// Two running sums that both start at 0xFFFF, the second adding up the first; the second fills the
// upper 16 bits of the result. With no input both stay as they are.
TEST(StoredNames, ChecksumsNamesAndArchives)
{
    EXPECT_EQ(FileStream::PathChecksum("", 0), 0xFFFFFFFFu);
    // 'a' is 97, and after folding both sums are 97: 97 * 65536 + 97 = 6357089.
    EXPECT_EQ(FileStream::PathChecksum("a", 1), 6357089u);
    // The character codes add up to 916, the lower half, and their running totals to 5082, the
    // upper half: 5082 * 65536 + 916.
    EXPECT_EQ(FileStream::PathChecksum("data/a.tga", 10), 333054868u);

    // Folding every 360 bytes keeps both sums congruent, modulo 65535, to
    // the plain sums they stand for.
    std::vector<std::uint8_t> bytes(1000);
    // Values from 249 to 255 make the sums grow almost as fast as they can, and 1000 bytes cover
    // two full blocks of 360 and a rest of 280.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(255 - i % 7);
    // 64 bits wide, so these sums never need folding.
    std::uint64_t a = 0xFFFF, b = 0xFFFF;
    for (std::uint8_t c : bytes) {
        a += c;
        b += a;
    }
    const std::uint32_t sum = FileStream::PathChecksum(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // Compared as remainders, because a folded sum may hold 0xFFFF where the plain remainder is 0.
    EXPECT_EQ((sum & 0xFFFF) % 65535, a % 65535);
    EXPECT_EQ((sum >> 16) % 65535, b % 65535);

    char name[64];
    // The checksum of the whole path, folder included, in decimal: the number checked above. A
    // path outside data/ is copied unchanged.
    EXPECT_STREQ(FileStream::GetObfuscatedName("data/a.tga", name, sizeof name), "data/333054868.sobfs");
    EXPECT_STREQ(FileStream::GetObfuscatedName("textures/a.tga", name, sizeof name), "textures/a.tga");

    // The whole extension counts: "sobfs" ends in "obfs" but belongs to another archive. An empty
    // extension falls to data_6.
    const std::pair<const char*, const char*> archives[] = {
        {"tga", "data_2"}, {"bsdb", "data_3"}, {"ext", "data_4"}, {"obfs", "data_5"},
        {"sobfs", "data_6"}, {"png", "data_6"}, {"", "data_6"},
    };
    for (const auto& [extension, archive] : archives)
        EXPECT_STREQ(FileStream::GetArchiveName(extension), archive) << extension;
}

// data/a.tga lies in data_4 and in data_2 with different texts, so the text that is read tells
// which archive was searched first. The other members exist once, each in the archive its lookup
// should reach.
struct FileStreamTest : ::testing::Test
{
    FileStreamTest()
    {
        files.AddArchive("data_4", {{PlainMember("data/a.tga"), "a.tga from data_4"},
                                    {PlainMember("data/s.soundscript"), "script"}});
        files.AddArchive("data_2", {{PlainMember("data/a.tga"), "a.tga from data_2"},
                                    {CompressedMember("data/t.tga"), gametest::Text(gametest::CompressedEntry("texture"))}});
        files.AddArchive("data_3", {{CompressedMember("data/m.bsdb"), gametest::Text(gametest::CompressedEntry("model"))}});
        files.AddArchive("data_5", {{CompressedMember("data/x.bin"), gametest::Text(gametest::CompressedEntry(kLong))}});
        files.AddArchive("data_6", {{PlainMember("data/b.png"), "b.png"}});
        files.Write("notes/readme.txt", gametest::toBytes("direct"));
    }
    gametest::LogFilterScope filters;
    gametest::GameFiles files;
};

TEST_F(FileStreamTest, ResolvesStoredNamesArchivesAndDirectNames)
{
    const std::string aPlain = PlainName("data/a.tga");
    // Stored names: data_4 first without a display name, else the archive of
    // the display name's extension.
    EXPECT_EQ(Load(aPlain.c_str()), "a.tga from data_4");
    // The same stored name as above; only the display name, with its extension tga, moves the
    // search to data_2.
    EXPECT_EQ(Load(aPlain.c_str(), 1, "data/a.tga"), "a.tga from data_2");
    EXPECT_EQ(Load(PlainName("data/s.soundscript").c_str(), 1, "data/s.soundscript"), "script");
    EXPECT_EQ(Load(PlainName("data/b.png").c_str(), 1, "data/b.png"), "b.png");
    // Data paths: compressed in data_2, data_3 or data_5 by the display name.
    EXPECT_EQ(Load("data/t.tga", 1, "data/t.tga"), "texture");
    EXPECT_EQ(Load("data/m.bsdb", 1, "data/m.bsdb"), "model");
    EXPECT_TRUE(Load("data/x.bin") == kLong);
    EXPECT_EQ(Load("data/t.tga"), "<closed>"); // no display name: data_5 only
    // Other names through the framework, inside the data folder.
    EXPECT_EQ(Load("notes/readme.txt"), "direct");
    // A full path is accepted as long as it lies below the root folder.
    EXPECT_EQ(Load((files.Root() + "/notes/readme.txt").c_str()), "direct");

    // ResStream is given nothing but the path, yet finds a member of data_3, so the path has to
    // serve as its display name too. Without one only data_5 would be searched.
    ResStream byPath("data/m.bsdb");
    EXPECT_EQ(ReadAll(byPath), "model");
}

TEST_F(FileStreamTest, FailuresLogOnce)
{
    struct Case
    {
        std::string path;
        const char* displayName;
        std::string line;
    };
    // 256 characters in all. The open must fail cleanly, and the log line must carry the name
    // uncut.
    const std::string tooLong = "notes/" + std::string(250, 'n');
    // The part after "--" is the display name, and stays empty when there is none.
    const std::vector<Case> cases = {
        {"data/y.bin", nullptr, "ERROR: OpenYOX: Failed to open file data/y.bin -- \n"},
        {"data/y.tga", "data/y.tga", "ERROR: OpenYOX: Failed to open file data/y.tga -- data/y.tga\n"},
        {"notes/none.txt", nullptr, "ERROR: OpenYOX: Failed to open file notes/none.txt -- \n"},
        {"../outside.txt", nullptr, "refused file name outside the data folders: ../outside.txt"},
        {"/etc/hostname", nullptr, "refused file name outside the data folders: /etc/hostname"},
        {tooLong, nullptr, "ERROR: OpenYOX: Failed to open file " + tooLong + " -- \n"},
    };
    for (const Case& c : cases) {
        gametest::ConsoleCapture console;
        FileStream stream;
        EXPECT_FALSE(stream.Open(c.path.c_str(), 1, c.displayName)) << c.path;
        EXPECT_FALSE(stream.IsOpen());
        char byte;
        // A stream that failed to open answers 0 for reads and size, so callers need no check of
        // their own before asking.
        EXPECT_EQ(stream.Read(&byte, 1), 0);
        EXPECT_EQ(stream.GetSize(), 0);
        const std::string out = console.Take();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        // The first and the last place of the word are the same, so it is logged at most once.
        // Where it is absent both searches answer npos, which passes as well.
        EXPECT_EQ(out.find("OpenYOX"), out.rfind("OpenYOX")) << out;
    }

    gametest::ConsoleCapture console;
    FileStream stream;
    EXPECT_FALSE(stream.OpenFromZip("data/a.tga", "data_1"));
    // The whole output is compared: opening by archive name logs its own line and not the one of
    // Open.
    EXPECT_EQ(console.Take(), "ERROR: OpenFromZip: unable to open the file data/a.tga in data_1\n");
}

TEST(FileStreamWithoutDevice, EveryOpenFails)
{
    gametest::LogFilterScope filters;
    // Starts without a device. The file is already there, so the failures come from the missing
    // device alone, and the same name opens once CreateDevice has run.
    gametest::GameFiles files(false);
    files.Write("notes/readme.txt", gametest::toBytes("direct"));
    gametest::ConsoleCapture console;
    EXPECT_EQ(Load("notes/readme.txt"), "<closed>");
    EXPECT_FALSE(FileStream::Exists("notes/readme.txt"));
    EXPECT_NE(console.Take().find("ERROR: OpenYOX: Failed to open file notes/readme.txt -- \n"), std::string::npos);
    files.CreateDevice();
    EXPECT_EQ(Load("notes/readme.txt"), "direct");
}

// Streams on one compressed file share one copy, released with the last.
TEST_F(FileStreamTest, CompressedCopiesAreSharedAndHandedOver)
{
    // Created before the first stream, so that the allocations of every open below are counted.
    gametest::CountingAllocator counting;
    // Held by pointer so that it can be released while the second stream is still reading the
    // shared copy.
    auto first = std::make_unique<FileStream>("data/x.bin", 1);
    ASSERT_TRUE(first->IsInMemory());
    // A second stream allocates nothing like a copy of its own.
    const std::size_t before = counting.Total();
    FileStream second("data/x.bin", 1);
    // Everything the second open allocates together stays below the 142,890 bytes of the text,
    // which leaves no room for another copy.
    EXPECT_LT(counting.Total() - before, kLong.size());
    first.reset();
    EXPECT_TRUE(ReadAll(second) == kLong);

    // Shared with another stream, LoadFile hands out a copy of its own.
    std::int32_t size = 0;
    void* copy = FileStream::LoadFile("data/x.bin", &size);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(std::string(static_cast<const char*>(copy), static_cast<std::size_t>(size)) == kLong);
    // Closing the last stream before freeing shows that the loaded copy does not depend on it. It
    // also leaves no stream on the file, which the next step needs.
    second.Close();
    FileStream::FreeLoadedFile(copy);

    // Alone, it takes the copy over: the next open decompresses again.
    void* own = FileStream::LoadFile("data/x.bin", &size);
    ASSERT_NE(own, nullptr);
    FileStream::FreeLoadedFile(own);
    const std::size_t beforeAgain = counting.Total();
    FileStream again("data/x.bin", 1);
    // At least one full text is allocated again, so nothing was left behind for sharing after the
    // handover.
    EXPECT_GE(counting.Total() - beforeAgain, kLong.size());
    EXPECT_TRUE(ReadAll(again) == kLong);

    EXPECT_EQ(FileStream::LoadFile("data/none.bin", &size), nullptr);
    // The size still held the length of the last file, so 0 shows that a failed load resets it.
    EXPECT_EQ(size, 0);
    void* plain = FileStream::LoadFile("notes/readme.txt", &size);
    EXPECT_EQ(std::string(static_cast<const char*>(plain), static_cast<std::size_t>(size)), "direct");
    FileStream::FreeLoadedFile(plain);
}

TEST_F(FileStreamTest, SeeksStayInsideTheData)
{
    struct Step
    {
        std::int32_t offset, origin, position;
    };
    // Each step starts where the one before ended. Origin 0 counts from the start, 1 from the
    // current position and 2 from the end: -10 from the end of 100 gives 90. Targets outside the
    // data stop at 0 or 100, so 10 past the end stays at 100, and the unknown origin 7 leaves the
    // position alone.
    const std::vector<Step> steps = {
        {10, 0, 10}, {5, 1, 15}, {-10, 2, 90}, {10, 2, 100}, {-500, 1, 0}, {500, 0, 100}, {3, 7, 100},
    };
    const std::string content(100, 'c');
    files.AddArchive("data_1", {{"7.bin", content}});
    files.AddArchive("data_5", {{CompressedMember("data/c.bin"), gametest::Text(gametest::CompressedEntry(content))}});
    FileStream memory("data/c.bin", 1);
    FileStream member;
    ASSERT_TRUE(member.OpenFromZip("data/7.bin", "data_1"));
    ASSERT_TRUE(memory.IsInMemory());
    ASSERT_TRUE(member.IsArchiveMember());
    // An unpacked copy in memory and a member read from its archive must behave alike.
    for (FileStream* stream : {&memory, &member}) {
        for (const Step& step : steps) {
            stream->Seek(step.offset, step.origin);
            EXPECT_EQ(stream->Tell(), step.position) << step.offset << " " << step.origin;
        }
        stream->Seek(96, 0);
        char bytes[8];
        // From position 96 only four of the eight bytes are left, and the next read finds none.
        EXPECT_EQ(stream->Read(bytes, 8), 4);
        EXPECT_EQ(stream->Read(bytes, 8), 0);
        EXPECT_EQ(stream->Write("x", 1), 0);
    }
}

TEST_F(FileStreamTest, WritesReplaceTheFile)
{
    {
        // The scope closes the stream before the file is opened again.
        FileStream out("w.bin", FileStream::kWrite);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_EQ(out.Write("abcdef", 6), 6);
    }
    {
        // Another mode bit beside kWrite must not change how the file is opened. The result is
        // "xy" and not "xycdef", so the old content is dropped.
        FileStream out("w.bin", 32 | FileStream::kWrite);
        EXPECT_EQ(out.Write("xy", 2), 2);
    }
    EXPECT_EQ(Load("w.bin"), "xy");
    EXPECT_TRUE(FileStream::Exists("w.bin"));
    EXPECT_FALSE(FileStream::Exists("v.bin")); // asking does not create it
    EXPECT_FALSE(FileStream::Exists("v.bin"));
    // A path that climbs out of the folder is refused. w.bin is still there afterwards, as the
    // next Remove succeeds.
    EXPECT_FALSE(FileStream::Remove("../w.bin"));
    EXPECT_TRUE(FileStream::Remove("w.bin"));
    EXPECT_FALSE(FileStream::CanOpenForRead("w.bin"));
}

// Damaged compressed entries fail to open with the open's line and a detail.
TEST_F(FileStreamTest, DamagedCompressedEntriesDoNotOpen)
{
    // The entry begins with the unpacked size in four bytes and ends with a checksum; each case
    // below damages one part of it and leaves the rest as it was.
    const Bytes good = gametest::CompressedEntry(kLong);
    auto changed = [&good](std::size_t at, std::uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    Bytes bigger = good;
    zanith::test::set32(bigger, 0, static_cast<std::uint32_t>(kLong.size() + 1));
    Bytes smaller = good;
    zanith::test::set32(smaller, 0, static_cast<std::uint32_t>(kLong.size() - 1));
    Bytes huge = good;
    zanith::test::set32(huge, 0, 0xFFFFFFF0u);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"too short", Bytes(good.begin(), good.begin() + 9)},
        {"size beyond the limit", huge},
        {"size one too many", bigger},
        {"size one too few", smaller},
        {"checksum", changed(good.size() - 1, good.back() ^ 0x40)},
        {"data", changed(20, good[20] ^ 0x11)},
        {"cut", Bytes(good.begin(), good.end() - 3)},
    };
    gametest::Members members;
    // The members are called data/bad0, data/bad1 and so on; the loop below builds the same names
    // to open them.
    for (std::size_t i = 0; i < cases.size(); ++i)
        members.push_back({CompressedMember("data/bad" + std::to_string(i)), gametest::Text(cases[i].second)});
    files.AddArchive("data_5", members);

    gametest::CountingAllocator counting;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        gametest::ConsoleCapture console;
        const std::string path = "data/bad" + std::to_string(i);
        FileStream stream;
        EXPECT_FALSE(stream.Open(path.c_str(), 1)) << cases[i].first;
        const std::string out = console.Take();
        EXPECT_NE(out.find("compressed entry"), std::string::npos) << cases[i].first << out;
        EXPECT_NE(out.find("ERROR: OpenYOX: Failed to open file " + path + " -- \n"), std::string::npos) << out;
        // Deflate expands its input by at most about 1032 times. A larger single allocation would
        // mean that the size in the entry was believed before it was checked, as with 0xFFFFFFF0.
        EXPECT_LE(counting.Largest(), 1032 * good.size()) << cases[i].first;
    }
}

TEST(CompressedEntryLayouts, EmptyAndLzmaEntriesDecode)
{
    std::uint8_t* out = nullptr;
    std::uint32_t size = 0;
    // An entry for no data is valid: decoding succeeds with size 0.
    const Bytes empty = gametest::CompressedEntry("");
    ASSERT_TRUE(compressedentry::Inflate(empty.data(), static_cast<std::uint32_t>(empty.size()), &out, &size));
    EXPECT_EQ(size, 0u);
    CustomFree(out);

    const Bytes lzma = gametest::LzmaEntry(kLong);
    ASSERT_TRUE(compressedentry::DecodeLzma(lzma.data(), static_cast<std::uint32_t>(lzma.size()), &out, &size));
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(out), size) == kLong);
    // The decoders hand the buffer to the caller, who frees it with CustomFree.
    CustomFree(out);
}

TEST(CompressedEntryLayouts, DamagedLzmaEntriesSayWhy)
{
    gametest::LogFilterScope filters;
    const Bytes good = gametest::LzmaEntry(kLong);
    Bytes endMarker = good;
    // All eight bytes of the size set to 0xFF mean that the size is unknown and an end marker
    // closes the data, which the decoder refuses.
    std::fill(endMarker.begin(), endMarker.begin() + 8, 0xFF);
    Bytes highSize = good;
    // Byte 5 lies in the upper half of the eight-byte size, so the value no longer fits in 32
    // bits.
    highSize[5] = 1;
    Bytes hugeSize = good;
    // This one fits in 32 bits but exceeds the limit, and gets the same message.
    zanith::test::set32(hugeSize, 0, 0x7FFFFFFFu);
    Bytes damaged = good;
    // Starting at byte 12 leaves the size intact, so the failure comes from the decoding itself.
    for (std::size_t i = 12; i < damaged.size(); i += 3)
        damaged[i] ^= 0x5A;
    Bytes bigger = good;
    zanith::test::set32(bigger, 0, static_cast<std::uint32_t>(kLong.size() + 100));
    const std::vector<std::tuple<const char*, Bytes, const char*>> cases = {
        {"end marker size", endMarker, "ERROR: Stream with EOS marker is not supported\n"},
        {"size above 32 bits", highSize, "ERROR: Too big compressed stream\n"},
        {"size beyond the limit", hugeSize, "ERROR: Too big compressed stream\n"},
        {"damaged data", damaged, "ERROR: Decoding error\n"},
        {"size beyond the data", bigger, "ERROR: Decoding error\n"},
        {"no size", Bytes(good.begin(), good.begin() + 5), "ERROR: Decoding error\n"},
    };
    for (const auto& [what, bytes, line] : cases) {
        gametest::ConsoleCapture console;
        // Neither null nor 0 beforehand, so the checks below prove that a failure resets both
        // results.
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(1);
        std::uint32_t size = 7;
        EXPECT_FALSE(compressedentry::DecodeLzma(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &out, &size))
            << what;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(console.Take(), line) << what;
    }
}

} // namespace
