/*
 * Checks io2::CZipReader on archives that buildZip makes in memory. A typical case builds the
 * bytes, patches some of them at offsets worked out from the ZIP record layout, passes them to
 * makeReader and compares the listed members, the opened contents and the logged lines. The reader
 * indexes an archive while it is constructed, from the central directory or else by walking the
 * local headers, and it locates and unpacks a member on opening. So a RecordingLogger must exist
 * before the reader where the scan is checked, and before createAndOpenFile where opening is.
 */
#include "ArchiveBuilders.h"
#include "RecordingLogger.h"

#include "zanith/io/CZipPoolReadFile.h"
#include "zanith/io/readLittleEndian.h"
#include "zanith/io2/CZipReader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zanith;
using namespace zanith::test;
using io::IReadFilePtr;
using io::getLittleEndian32;

namespace {

// The fixed archive name matters: full file names and the archive-wide log lines below are
// compared against "tex.zip".
boost::intrusive_ptr<io2::CZipReader> makeReader(const Bytes& bytes, bool ignoreCase, bool ignorePaths,
                                            std::uint32_t poolCount = 0, bool skipDirectories = false)
{
    return boost::intrusive_ptr<io2::CZipReader>(
        new io2::CZipReader(memoryFile(bytes, "tex.zip"), ignoreCase, ignorePaths, poolCount, 0, skipDirectories));
}

// Gives 15090 bytes of numbered lines: 10 of 36 bytes, 90 of 37 and 300 of 38. The repetition
// makes deflate shrink it well, and its stream is long enough to be damaged in the middle of an
// archive.
std::string longText()
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + " of a text that deflates well\n";
    return text;
}

} // namespace

TEST(ZipFormatReader, NamesAreSplitAndLookedUpByTheOptions)
{
    // The three names cover the shapes that matter for splitting: one with a folder, one without,
    // and one whose only slash comes first.
    const Bytes zip = buildZip({{"Textures/Wall.PNG", "wall"}, {"Readme", "top"}, {"/Lead", "lead"}});
    auto both = makeReader(zip, true, true);
    ASSERT_EQ(both->getFileCount(), 3);
    // The query gets the same treatment as the stored names. The backslash counts as a separator,
    // the foreign folder is cut off and the rest is lower-cased, which leaves "wall.png".
    const std::int32_t wall = both->findFile("OTHER\\WALL.png");
    ASSERT_GE(wall, 0);
    const io2::SZipEntry* entry = both->getFileEntry(static_cast<std::uint32_t>(wall));
    EXPECT_EQ(entry->storedName, "textures/wall.png");
    EXPECT_EQ(entry->lookupName, "wall.png");
    EXPECT_EQ(entry->dirPath, "textures/");
    // A '/' in first place does not split the name.
    EXPECT_GE(both->findFile("/LEAD"), 0);
    // The query is cut to "lead", while the entry is still looked up as "/lead" with its slash, so
    // the two do not meet.
    EXPECT_EQ(both->findFile("x/lead"), -1);

    // Each option must act alone. With only ignoreCase the folder has to match, so a bare
    // "wall.png" misses; with only ignorePaths any folder will do, but "wall.png" misses
    // "Wall.PNG" by its case.
    const struct
    {
        bool ignoreCase, ignorePaths;
        const char* query;
        bool found;
    } cases[] = {
        {true, true, "wall.png", true},
        {true, true, "readme", true},
        {true, false, "TEXTURES/wall.PNG", true},
        {true, false, "wall.png", false},
        {false, true, "a/b/Wall.PNG", true},
        {false, true, "wall.png", false},
        {false, false, "Textures/Wall.PNG", true},
        {false, false, "textures/wall.png", false},
        {false, false, "/Lead", true},
    };
    for (const auto& c : cases) {
        auto reader = makeReader(zip, c.ignoreCase, c.ignorePaths);
        // Index 0 is a valid hit and -1 means none, so the test is for >= 0 and not for non-zero.
        EXPECT_EQ(reader->findFile(c.query) >= 0, c.found) << c.query;
    }
}

TEST(ZipFormatReader, DirectoryEntriesAreKeptUnlessSkipped)
{
    // A name that ends in '/' marks a directory entry; it has no data of its own.
    const Bytes zip = buildZip({{"maps/", ""}, {"maps/a.bin", "a"}});
    EXPECT_EQ(makeReader(zip, false, false)->getFileCount(), 2);
    auto skipping = makeReader(zip, false, false, 0, true);
    EXPECT_EQ(skipping->getFileCount(), 1);
    // The skipped entry must be gone from the lookup as well, not just from the count.
    EXPECT_EQ(skipping->findFile("maps/"), -1);
}

TEST(ZipFormatReader, StoredMembersAreIndependentWindows)
{
    auto reader = makeReader(buildZip({{"a/b.txt", "hello world"}}), true, true);
    IReadFilePtr first = reader->createAndOpenFile("b.txt");
    IReadFilePtr second = reader->createAndOpenFile("B.TXT");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isMemoryFile());
    EXPECT_STREQ(first->getFileName(), "b.txt");
    EXPECT_STREQ(first->getFullFileName(), "tex.zip/b.txt");
    // The reads of the two windows are interleaved: the first takes 5 of the 11 bytes, the second
    // 3 from the start. With a shared position the second would get " wo" instead of "hel".
    char a[5], b[3];
    first->read(a, 5);
    second->read(b, 3);
    // The reader goes before the last read, so a window has to hold by itself whatever it needs of
    // the archive.
    reader.reset();
    EXPECT_EQ(std::string(a, 5), "hello");
    EXPECT_EQ(std::string(b, 3), "hel");
    EXPECT_EQ(readAll(*first), " world");
}

// A stored member of an archive in memory reads straight from the archive's
// block but hands out no view of it.
TEST(ZipFormatReader, StoredMembersOfAnArchiveInMemoryAreNoViewOfIt)
{
    IReadFilePtr archive = memoryFile(buildZip({{"a.txt", "first"}, {"b.txt", "second"}}), "tex.zip");
    boost::intrusive_ptr<io2::CZipReader> reader(new io2::CZipReader(archive, false, false, 0));
    IReadFilePtr member = reader->createAndOpenFile("b.txt");
    ASSERT_TRUE(member);
    EXPECT_FALSE(member->getMemoryData());
    EXPECT_EQ(member->getSize(), 6);
    // Reading 3 of the 6 bytes first makes the two clones differ: clone(true) goes on at the
    // current position with "ond", clone(false) begins again with the whole "second".
    char text[3];
    ASSERT_EQ(member->read(text, 3), 3);
    EXPECT_EQ(readAll(*member->clone(true)), "ond");
    EXPECT_EQ(readAll(*member->clone(false)), "second");
}

TEST(ZipFormatReader, DeflatedMembersInflateIntoMemoryFiles)
{
    const std::string text = longText();
    // The third value is the compression method, 8 for deflate and 0 for stored. A fourth value of
    // true moves the sizes into a data descriptor behind the data, so the reader has to get them
    // from elsewhere than the local header.
    auto reader = makeReader(buildZip({{"Docs/Big.TXT", text, 8},
                                       {"late.txt", text, 8, true},
                                       {"stored-late.txt", "after a descriptor", 0, true},
                                       {"empty", "", 8},
                                       {"last", "end", 0}}),
                             true, true);
    ASSERT_EQ(reader->getFileCount(), 5);
    IReadFilePtr big = reader->createAndOpenFile("big.txt");
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->isMemoryFile());
    // An inflated member carries its stored name with the folder, lower-cased by ignoreCase, even
    // though it was asked for without the folder.
    EXPECT_STREQ(big->getFileName(), "docs/big.txt");
    EXPECT_EQ(big->getSize(), static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(readAll(*big), text);

    IReadFilePtr late = reader->createAndOpenFile("late.txt");
    ASSERT_TRUE(late);
    EXPECT_EQ(readAll(*late), text);
    IReadFilePtr storedLate = reader->createAndOpenFile("stored-late.txt");
    ASSERT_TRUE(storedLate);
    EXPECT_EQ(readAll(*storedLate), "after a descriptor");
    IReadFilePtr empty = reader->createAndOpenFile("empty");
    ASSERT_TRUE(empty);
    // A member without content opens as a file of size 0; a null pointer is kept for failures.
    EXPECT_EQ(empty->getSize(), 0);
    // The last member lies behind both descriptors, so it is found only if they did not shift its
    // position.
    IReadFilePtr last = reader->createAndOpenFile("last");
    ASSERT_TRUE(last);
    EXPECT_EQ(readAll(*last), "end");
}

TEST(ZipFormatReader, BadMembersAreRefusedWithAnError)
{
    const std::string text = longText();
    Bytes zip = buildZip({{"odd.bin", "data", 12},
                          {"bad.txt", text, 8},
                          {"liar.txt", text, 8},
                          {"long.txt", text, 8},
                          {"short.txt", text, 8},
                          {"huge.txt", text, 8}});
    // Corrupt the deflate data of bad.txt, understate the size of liar.txt and
    // overstate that of long.txt, end the data of short.txt one byte before its
    // stream does, and claim a size above the inflate limit for huge.txt.
    auto headerOf = [&](const char* name) {
        // Finds the name's first occurrence, which is the one in the local header because those
        // come before the central directory. The name starts 30 bytes into that header. The name
        // has to be present and must not occur earlier in any data, or the offset means nothing.
        const std::string needle(name);
        auto it = std::search(zip.begin(), zip.end(), needle.begin(), needle.end());
        return static_cast<std::size_t>(it - zip.begin()) - 30;
    };
    const std::size_t bad = headerOf("bad.txt");
    // The data begins after the 30-byte header, the 7 characters of "bad.txt" and 4 bytes of extra
    // field. A first byte of 0xFF asks for the reserved deflate block type 3, which an inflater
    // has to reject.
    for (std::size_t i = 0; i < 16; ++i)
        zip[bad + 30 + 7 + 4 + i] = 0xFF;
    // Offset 22 of a local header holds the unpacked size and offset 18 the packed size. Only the
    // local headers are patched and the directory keeps the true values, so these cases rely on
    // the local ones being read on opening.
    set32(zip, headerOf("liar.txt") + 22, static_cast<std::uint32_t>(text.size() - 1));
    set32(zip, headerOf("long.txt") + 22, static_cast<std::uint32_t>(text.size() + 1));
    set32(zip, headerOf("short.txt") + 18, getLittleEndian32(&zip[headerOf("short.txt") + 18]) - 1);
    set32(zip, headerOf("huge.txt") + 22, 0x7FFFFFF0u);

    auto reader = makeReader(zip, false, false);
    // Listing does not judge the members: all six are indexed and the refusal comes on opening.
    ASSERT_EQ(reader->getFileCount(), 6);
    const struct
    {
        const char* name;
        const char* line;
    } cases[] = {
        {"odd.bin", "file has unsupported compression method.: odd.bin"},
        {"bad.txt", "Error decompressing: bad.txt"},
        {"liar.txt", "Error decompressing: liar.txt"},
        {"long.txt", "Error decompressing: long.txt"},
        {"short.txt", "Error decompressing: short.txt"},
        {"huge.txt", "Not enough memory for decompressing: huge.txt"},
    };
    for (const auto& c : cases) {
        // A new logger for each case makes the count of one line cover this opening alone.
        RecordingLogger logger;
        EXPECT_FALSE(reader->createAndOpenFile(c.name)) << c.name;
        ASSERT_EQ(logger.lines.size(), 1u) << c.name;
        EXPECT_EQ(logger.lines[0].first, c.line);
        EXPECT_EQ(logger.lines[0].second, 3);
    }
}

TEST(ZipFormatReader, ScanStopsAtTheFirstHeaderItCannotWalkPast)
{
    const Bytes whole = buildZip({{"a", "first"}, {"b", "second member"}, {"c", "third"}});
    EXPECT_EQ(makeReader(whole, false, false)->getFileCount(), 3);

    // Each record is a 30-byte header, a 1-byte name, 4 bytes of extra field and the data. The cut
    // at 40 + 38 = 78 bytes keeps all of "a" but only 3 of the 13 data bytes of "b". The directory
    // is lost too, so the local headers are walked and "b" is dropped because its data is not
    // whole.
    Bytes truncated(whole.begin(), whole.begin() + 30 + 1 + 4 + 5 + 30 + 1 + 4 + 3);
    auto cut = makeReader(truncated, false, false);
    EXPECT_EQ(cut->getFileCount(), 1);
    EXPECT_TRUE(cut->createAndOpenFile("a"));

    // A member that keeps its sizes in a data descriptor cannot be stepped over
    // without the central directory.
    Bytes descriptor = buildZip({{"a", "first"}, {"b", "second", 0, true}, {"c", "third"}});
    // The tail is the 22-byte end record and three directory records of 46 bytes plus a 1-byte
    // name. Cutting there leaves just the local records.
    const std::size_t central = descriptor.size() - 22 - 3 * (46 + 1);
    descriptor.resize(central);
    EXPECT_EQ(makeReader(descriptor, false, false)->getFileCount(), 1);

    // An archive of no bytes still gives a usable reader, with no members.
    EXPECT_EQ(makeReader(Bytes{}, false, false)->getFileCount(), 0);
}

TEST(ZipFormatReader, PooledStoredMembersUsePoolWindows)
{
    // A pool count above zero puts stored members on shared archive handles. "b" is deflated and
    // becomes a memory file, so it takes no part in that.
    auto reader = makeReader(buildZip({{"a", "alpha"}, {"b", "beta", 8}, {"c", "gamma"}}), false, false, 3);
    IReadFilePtr a = reader->createAndOpenFile("a");
    IReadFilePtr c = reader->createAndOpenFile("c");
    IReadFilePtr b = reader->createAndOpenFile("b");
    ASSERT_TRUE(a && b && c);
    // The cast to a reference throws if the member is not a pool window, which fails the test.
    // Slot 1 is expected because "a" is still open on slot 0.
    EXPECT_EQ(dynamic_cast<io::CZipPoolReadFile&>(*c).getPoolSlot(), 1u);
    EXPECT_TRUE(b->isMemoryFile());
    EXPECT_EQ(readAll(*c), "gamma");
    EXPECT_EQ(readAll(*b), "beta");
    EXPECT_EQ(readAll(*a), "alpha");
}

// The archive with its end record counting no entries.
Bytes uncounted(Bytes zip)
{
    // The end record is the last 22 bytes, as the builder writes no archive comment. Bytes 8 and 9
    // hold the entry count of this disk, 10 and 11 the total; both are cleared.
    const std::size_t end = zip.size() - 22;
    for (std::size_t at : {end + 8, end + 9, end + 10, end + 11})
        zip[at] = 0;
    return zip;
}

TEST(ZipFormatReader, Zip64IsRefusedWithALineKeepingTheMembersBefore)
{
    SZipMember streamed{"streamed", "piped data", 8, true};
    streamed.zip64Extra = true;
    streamed.zip64Descriptor = true;
    SZipMember bareDescriptor{"streamed", "piped data", 0, true};
    bareDescriptor.zip64Descriptor = true;
    SZipMember large{"large", "large data"};
    large.zip64Extra = true;
    const struct
    {
        const char* shape;
        SZipMember zip64;
        std::vector<std::string> keptByTheWalk;
    } cases[] = {
        // Sizes only in the ZIP64 record (Python for large or forced members):
        // that member cannot be read.
        {"0xFFFFFFFF sizes", large, {"first"}},
        // Sizes in a 24-byte descriptor (Info-ZIP writing from a pipe): the
        // member is whole, but the walk cannot step over its descriptor.
        {"ZIP64 descriptor", streamed, {"first", "streamed"}},
        {"ZIP64 descriptor without the extra field", bareDescriptor, {"first", "streamed"}},
    };
    // The names are sorted so that the comparisons do not depend on the reader's entry order; the
    // lists in the table have to be sorted as well.
    auto names = [](io2::CZipReader& reader) {
        std::vector<std::string> result;
        for (std::int32_t i = 0; i < reader.getFileCount(); ++i)
            result.push_back(reader.getFileEntry(static_cast<std::uint32_t>(i))->storedName);
        std::sort(result.begin(), result.end());
        return result;
    };
    for (const auto& c : cases) {
        // The ZIP64 member stands between two ordinary ones, which shows both what stays before it
        // and what is lost after it.
        const Bytes whole = buildZip({{"first", "one"}, c.zip64, {"last", "three"}});
        const std::string zip64Name = c.zip64.name;
        // A failed ASSERT_TRUE leaves only this lambda, so the loop goes on with the next name.
        auto expectReadable = [&](io2::CZipReader& reader, const std::string& name) {
            IReadFilePtr member = reader.createAndOpenFile(name.c_str());
            ASSERT_TRUE(member) << c.shape << " " << name;
            EXPECT_EQ(readAll(*member), name == "first" ? "one" : name == "last" ? "three" : c.zip64.data);
        };

        // The central directory keeps 4-byte sizes and offsets here: the
        // archive is read whole from it, without a line.
        {
            RecordingLogger logger;
            auto reader = makeReader(whole, false, false);
            EXPECT_TRUE(logger.lines.empty()) << c.shape;
            const std::vector<std::string> all = names(*reader);
            EXPECT_EQ(all.size(), 3u) << c.shape;
            for (const std::string& name : all)
                expectReadable(*reader, name);
        }

        // An end record that counts no entries makes the directory unusable as
        // an index: the local headers are walked (the directory still gives the
        // sizes kept in descriptors). One line, and the members before the
        // ZIP64 record stay.
        {
            const Bytes walked = uncounted(whole);
            RecordingLogger logger;
            auto reader = makeReader(walked, false, false);
            ASSERT_EQ(logger.lines.size(), 1u) << c.shape;
            EXPECT_EQ(logger.lines[0].first, "ZIP64 archives are not supported: tex.zip");
            EXPECT_EQ(logger.lines[0].second, 3);
            EXPECT_EQ(names(*reader), c.keptByTheWalk) << c.shape;
            for (const std::string& name : c.keptByTheWalk)
                expectReadable(*reader, name);
        }

        // A directory that needs ZIP64 itself: one line, the members before stay.
        {
            Bytes marked = whole;
            // The end record keeps the directory's offset at byte 16. The first directory record
            // takes 46 bytes plus the 5 of "first", and offset 20 of the next one is its packed
            // size. The value 0xFFFFFFFF there means that the real size is in a ZIP64 field.
            const std::uint32_t directoryAt = getLittleEndian32(&marked[marked.size() - 22 + 16]);
            const std::size_t secondRecord = directoryAt + 46 + 5;
            set32(marked, secondRecord + 20, 0xFFFFFFFFu);
            RecordingLogger logger;
            auto reader = makeReader(marked, false, false);
            ASSERT_EQ(logger.lines.size(), 1u) << c.shape;
            EXPECT_EQ(logger.lines[0].first, "ZIP64 archives are not supported: tex.zip");
            // Just "first" stays here for every shape, unlike in the walk above, where a member
            // with a ZIP64 descriptor is kept.
            EXPECT_EQ(names(*reader), std::vector<std::string>{"first"}) << c.shape;
        }
    }

    // An empty member's ordinary descriptor reads the same in both forms; the
    // record after it tells them apart.
    const Bytes empties = buildZip({{"a", "", 0, true}, {"b", "", 8, true}, {"c", "sea", 8, true}});
    RecordingLogger logger;
    // The walk and the directory must agree on three members, and one logger watches both.
    EXPECT_EQ(makeReader(uncounted(empties), false, false)->getFileCount(), 3);
    EXPECT_EQ(makeReader(empties, false, false)->getFileCount(), 3);
    EXPECT_TRUE(logger.lines.empty());
}

TEST(ZipFormatReader, ArchiveBehindAStubIsReportedNotSilentlyEmpty)
{
    const Bytes zip = buildZip({{"a", "alpha"}});
    Bytes selfExtracting = toBytes("MZ a program that unpacks what follows");
    // The offsets inside the archive were counted without the text in front, so they no longer
    // point at its records.
    selfExtracting.insert(selfExtracting.end(), zip.begin(), zip.end());
    RecordingLogger logger;
    EXPECT_EQ(makeReader(selfExtracting, false, false)->getFileCount(), 0);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "ZIP archive does not start with a local file header, no members read: tex.zip");
    EXPECT_EQ(logger.lines[0].second, 3);

    // An empty archive is its end record alone and no reason for a line.
    logger.lines.clear();
    // Built from no members, the archive also lacks a local header at its start, yet it must not
    // get the line expected above.
    EXPECT_EQ(makeReader(buildZip({}), false, false)->getFileCount(), 0);
    EXPECT_TRUE(logger.lines.empty());
}

TEST(ZipFormatReader, MembersAreIndexedFromTheDirectoryAndLocatedWhenOpened)
{
    Bytes zip = buildZip({{"a", "alpha"}, {"b", "beta", 8}, {"c", "gamma"}});
    // b's local header damaged: it is listed, but does not open.
    const std::size_t bAt = 30 + 1 + 4 + 5;
    zip[bAt] = 'X';
    {
        RecordingLogger logger;
        auto reader = makeReader(zip, false, false);
        ASSERT_EQ(reader->getFileCount(), 3);
        EXPECT_TRUE(logger.lines.empty());
        // "c" lies behind the damaged header and is opened first, so it must be reached through
        // its own offset and not by stepping over "b".
        EXPECT_EQ(readAll(*reader->createAndOpenFile("c")), "gamma");
        EXPECT_EQ(readAll(*reader->createAndOpenFile("a")), "alpha");
        EXPECT_FALSE(reader->createAndOpenFile("b"));
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].first, "Error decompressing: b");
    }

    // A damaged directory leaves the walk over the local headers, which stops
    // at the damaged header.
    const std::uint32_t directoryAt = getLittleEndian32(&zip[zip.size() - 22 + 16]);
    // Spoils the signature of the first directory record. The walk then reads "a" at offset 0 and
    // meets the damaged byte at offset 40.
    zip[directoryAt] = 'X';
    auto walked = makeReader(zip, false, false);
    ASSERT_EQ(walked->getFileCount(), 1);
    EXPECT_EQ(readAll(*walked->createAndOpenFile("a")), "alpha");
}
