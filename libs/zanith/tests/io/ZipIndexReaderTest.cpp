/*
 * Checks io::CZipReader, which finds members by the number that starts the last part of their
 * name, using an index at the end of the archive. The archives come from buildIndexedZip: the
 * members' data, a count with its records, and an 8-byte trailer. Lookups go from name to number
 * to the first entry with that number, and opening gives a window on the archive. Without a pool
 * each window keeps its own position; with one, windows borrow archive handles by slot, give them
 * back when released, and keep the reader alive.
 */
#include "ArchiveBuilders.h"
#include "TempFolder.h"

#include "zanith/io/CBrumReadFile.h"
#include "zanith/io/CZipPoolReadFile.h"
#include "zanith/io/CZipReader.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zanith;
using namespace zanith::test;
using io::CZipReader;
using io::IReadFilePtr;

namespace {

boost::intrusive_ptr<CZipReader> makeReader(const IReadFilePtr& file, std::uint32_t poolCount = 0)
{
    return boost::intrusive_ptr<CZipReader>(new CZipReader(file, false, false, poolCount));
}

// The numbers are out of order on purpose: the index has to present them as 5, 9, 12. The data
// lengths 6, 5 and 9 are used for offsets further down.
const std::vector<SArchiveMember> kMembers = {
    {"12.bin", "twelve"}, {"5.bin", "five!"}, {"9.dat", "nine-nine"}};

// Passes everything to a memory file and counts how often the archive is cloned.
class CountingFile : public io::IReadFile
{
public:
    // The counter belongs to the caller and has to outlive this file and all its clones.
    CountingFile(const IReadFilePtr& inner, int* clones) : m_inner(inner), m_clones(clones) {}
    std::int32_t read(void* b, std::uint32_t n) override { return m_inner->read(b, n); }
    bool readAsync(void* b, std::uint32_t n, io::ReadAsyncCallback c, void* u) override
    {
        return m_inner->readAsync(b, n, c, u);
    }
    bool readAsync(void* b, std::uint32_t n, std::uint32_t o, io::ReadAsyncCallback c, void* u) override
    {
        return m_inner->readAsync(b, n, o, c, u);
    }
    bool seek(std::int32_t p, bool r) override { return m_inner->seek(p, r); }
    IReadFilePtr clone(bool keep) override
    {
        // The clone is wrapped with the same counter, so a clone made from a clone is counted too.
        ++*m_clones;
        return IReadFilePtr(new CountingFile(m_inner->clone(keep), m_clones));
    }
    std::int32_t getSize() const override { return m_inner->getSize(); }
    std::int32_t getPos() const override { return m_inner->getPos(); }
    const char* getFileName() const override { return m_inner->getFileName(); }
    void setFileName(const char* n) override { m_inner->setFileName(n); }
    // The queries for a memory block are not overridden here, so the base class answers them
    // instead of the inner file.
    const char* getFullFileName() const override { return m_inner->getFullFileName(); }

private:
    IReadFilePtr m_inner;
    int* m_clones;
};

// The file must not be null, and one that is not a pool window makes the cast throw, which fails
// the test.
std::uint32_t slotOf(const IReadFilePtr& file)
{
    return dynamic_cast<io::CZipPoolReadFile&>(*file).getPoolSlot();
}

} // namespace

TEST(ZipIndexReader, FindsMembersByTheNumberInTheirName)
{
    IReadFilePtr archive = memoryFile(buildIndexedZip(kMembers), "data/pack.zip");
    auto reader = makeReader(archive);
    ASSERT_EQ(reader->getFileCount(), 3u);
    // 12.bin was added first, yet entry 0 is number 5, since the entries are ordered by number.
    EXPECT_EQ(reader->getFileEntry(0)->id, 5u);
    EXPECT_EQ(reader->findFileById(9), 1u);
    // 10 falls into the gap between 9 and 12, and 13 lies beyond the last entry; a search that
    // returned the nearest neighbour would fail on both.
    EXPECT_EQ(reader->findFileById(10), CZipReader::NOT_FOUND);
    EXPECT_EQ(reader->findFileById(13), CZipReader::NOT_FOUND);
    // Indexing and lookups must leave the archive's own position where the caller had it.
    EXPECT_EQ(archive->getPos(), 0);

    // Only the 9 counts: the folder, the leading zeros and the extension are ignored, and the
    // member was added as 9.dat. The opened file keeps the requested name.
    IReadFilePtr member = reader->createAndOpenFile("data/sub/00009.whatever");
    ASSERT_TRUE(member);
    EXPECT_EQ(readAll(*member), "nine-nine");
    EXPECT_STREQ(member->getFileName(), "data/sub/00009.whatever");
    EXPECT_STREQ(member->getFullFileName(), "data/pack.zip/data/sub/00009.whatever");
    EXPECT_FALSE(reader->createAndOpenFile("7.bin"));
}

TEST(ZipIndexReader, FileIdComesFromTheLastPathComponent)
{
    // In "7/abc" the 7 belongs to the folder, so the result is 0. The number 99999999999 does not
    // fit in 32 bits and is held at 4294967295 instead of wrapping around.
    const struct
    {
        const char* name;
        std::uint32_t id;
    } cases[] = {
        {"data/sub/00123.bin", 123}, {"abc", 0}, {"42", 42}, {"7/abc", 0}, {"x/99999999999.bin", 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CZipReader::getFileId(c.name), c.id) << c.name;
}

TEST(ZipIndexReader, NamesWithoutANumberNeverFindMemberZero)
{
    // getFileId gives 0 both for "0.bin" and for a name without digits. With a member 0 in the
    // archive, findFile has to tell the two apart itself.
    auto reader = makeReader(memoryFile(buildIndexedZip({{"0.bin", "zero"}, {"3.bin", "three"}})));
    EXPECT_EQ(reader->findFileById(0), 0u);
    EXPECT_EQ(reader->findFile("readme.txt"), CZipReader::NOT_FOUND);
    // The part after the last slash is empty, which is one more way to have no number.
    EXPECT_EQ(reader->findFile("dir/"), CZipReader::NOT_FOUND);
    EXPECT_FALSE(reader->createAndOpenFile("abc"));
    IReadFilePtr zero = reader->createAndOpenFile("dir/0.bin");
    ASSERT_TRUE(zero);
    EXPECT_EQ(readAll(*zero), "zero");
}

// A number several members start with finds the first of them in the index;
// every other number finds its member or none, at either end of the range.
TEST(ZipIndexReader, LookupsFindTheFirstMemberOfANumber)
{
    // Numbers 1 and 7 occur several times, 0 sits at the low end and the clamped one at the high
    // end. Members with equal numbers keep the order they were added in, so 7 means "seven b"
    // although 7.a would sort before it by name.
    const std::vector<SArchiveMember> members = {
        {"7.b", "seven b"}, {"100.x", "hundred"}, {"1.a", "one a"}, {"7.a", "seven a"}, {"0.z", "zero"},
        {"1.b", "one b"}, {"99999999999.big", "clamped"}, {"3.c", "three"}, {"7.c", "seven c"}, {"8.d", "eight"}};
    auto reader = makeReader(memoryFile(buildIndexedZip(members)));
    ASSERT_EQ(reader->getFileCount(), members.size());
    std::vector<std::uint32_t> wanted;
    // Runs through each number from 0 to 101, which includes the gaps 2, 4 to 6 and 9 to 99, and
    // one number past the 100.
    for (std::uint32_t id = 0; id <= 101; ++id)
        wanted.push_back(id);
    wanted.insert(wanted.end(), {0xFFFFFFFEu, 0xFFFFFFFFu});
    for (std::uint32_t id : wanted) {
        // Works out the expected index with a plain scan that does not depend on the lookup. It
        // runs from the last entry down, so the lowest match is written last and wins; without a
        // match NOT_FOUND stays.
        std::uint32_t first = CZipReader::NOT_FOUND;
        for (std::uint32_t i = reader->getFileCount(); i-- > 0;)
            if (reader->getFileEntry(i)->id == id)
                first = i;
        EXPECT_EQ(reader->findFileById(id), first) << id;
    }
    // Leading zeros do not change a number, however long it gets. 4294967295 is exactly the value
    // that 99999999999 is clamped to, so both names open the same member.
    const struct
    {
        const char* name;
        const char* text;
    } opened[] = {{"x/7.png", "seven b"}, {"1", "one a"}, {"00000000000000000000000099999999999", "clamped"},
                  {"4294967295.q", "clamped"}, {"100", "hundred"}, {"0", "zero"}};
    for (const auto& o : opened) {
        IReadFilePtr member = reader->createAndOpenFile(o.name);
        ASSERT_TRUE(member) << o.name;
        EXPECT_EQ(readAll(*member), o.text) << o.name;
    }
    // One below the clamp value is an ordinary number that no member has.
    EXPECT_FALSE(reader->createAndOpenFile("4294967294"));
    EXPECT_FALSE(makeReader(memoryFile(buildIndexedZip({{"5.bin", "five"}})))->createAndOpenFile("6.bin"));
}

TEST(ZipIndexReader, DamagedIndexesKeepOnlyWholeRecordsInsideTheArchive)
{
    const Bytes good = buildIndexedZip(kMembers);
    // The data of the three members takes the first 20 bytes, without any header before it.
    const std::size_t indexStart = 6 + 5 + 9;  // after the members' data
    // Skips the 4-byte count and the first record, which is that of 12.bin with 22 fixed bytes and
    // 6 of name. That gives 20 + 4 + 22 + 6 = 52, where the name length of 5.bin is stored.
    const std::size_t secondRecord = indexStart + 4 + 22 + 6;
    // The trailer is a magic followed by the index length, which counts from the start of the
    // index to the end of the file; a length of 8 therefore leaves no index. A bad name length
    // hides where the next record begins, so just 1 entry stays, while a bad data range costs only
    // its own record and leaves 2.
    const struct
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::uint32_t entries;
    } cases[] = {
        {"intact", [](Bytes&) {}, 3},
        {"no magic", [](Bytes& b) { b[b.size() - 8] = 'X'; }, 0},
        {"index length 8", [](Bytes& b) { set32(b, b.size() - 4, 8); }, 0},
        {"index length beyond the file", [](Bytes& b) { set32(b, b.size() - 4, static_cast<std::uint32_t>(b.size() + 1)); }, 0},
        {"index length 0xFFFFFFFF", [](Bytes& b) { set32(b, b.size() - 4, 0xFFFFFFFFu); }, 0},
        {"count 0", [&](Bytes& b) { set32(b, indexStart, 0); }, 0},
        {"negative count", [&](Bytes& b) { set32(b, indexStart, 0xFFFFFFFEu); }, 0},
        {"huge count", [&](Bytes& b) { set32(b, indexStart, 0x7FFFFFFF); }, 3},
        {"name length 1024", [&](Bytes& b) { set32(b, secondRecord, 1024); }, 1},
        {"negative name length", [&](Bytes& b) { set32(b, secondRecord, 0xFFFFFFFFu); }, 1},
        {"name running into the trailer", [&](Bytes& b) { set32(b, secondRecord, 200); }, 1},
        {"member past the end", [&](Bytes& b) { set32(b, secondRecord + 4 + 5 + 12, 0xFFFFFFF0u); }, 2},
        {"truncated before the trailer",
         [](Bytes& b) {
             // Takes the last 12 bytes of the third record and keeps the 8-byte trailer. The
             // length is then set again to match, so the broken record is the only damage.
             b.erase(b.end() - 20, b.end() - 8);
             set32(b, b.size() - 4, static_cast<std::uint32_t>(b.size() - 20));
         },
         2},
        {"shorter than a trailer", [](Bytes& b) { b.resize(7); }, 0},
    };
    for (const auto& c : cases) {
        // Each case damages its own copy, so the changes do not add up.
        Bytes bytes = good;
        c.damage(bytes);
        auto reader = makeReader(memoryFile(bytes));
        EXPECT_EQ(reader->getFileCount(), c.entries) << c.what;
        // Whatever entries survive have to be openable, not just counted.
        for (std::uint32_t i = 0; i < reader->getFileCount(); ++i)
            EXPECT_TRUE(reader->openFileByIndex(i, "x")) << c.what;
    }
}

TEST(ZipIndexReader, UnpooledMembersAreIndependentWindowsThatOutliveTheReader)
{
    IReadFilePtr archive = memoryFile(buildIndexedZip(kMembers));
    auto reader = makeReader(archive);
    IReadFilePtr first = reader->createAndOpenFile("12.bin");
    IReadFilePtr second = reader->createAndOpenFile("12.bin");
    // Both owners are dropped before the first read, so each window must keep the archive alive
    // itself.
    reader.reset();
    archive.reset();
    char a[3], b[3];
    // The first window reads "twe" and then "lve" into the same buffer. The second one reads in
    // between and still gets "twe", as it has its own position.
    ASSERT_EQ(first->read(a, 3), 3);
    ASSERT_EQ(second->read(b, 3), 3);
    ASSERT_EQ(first->read(a, 3), 3);
    EXPECT_EQ(std::string(a, 3), "lve");
    EXPECT_EQ(std::string(b, 3), "twe");
    EXPECT_EQ(first->getSize(), 6);
}

// The members of an archive in memory read straight from its block; the last
// one ends where the index starts. None of them is a view of the block that a
// caller could write into, nor moves the archive.
TEST(ZipIndexReader, UnpooledMembersOfAnArchiveInMemoryAreWindowsOfItsBlock)
{
    IReadFilePtr archive = memoryFile(buildIndexedZip(kMembers), "data/pack.zip");
    auto reader = makeReader(archive);
    // An odd starting position makes any movement of the archive show up in the last check.
    archive->seek(4);
    IReadFilePtr last = reader->createAndOpenFile("9.dat");
    IReadFilePtr again = reader->createAndOpenFile("9.dat");
    ASSERT_TRUE(last && again);
    EXPECT_FALSE(last->isMemoryFile());
    EXPECT_FALSE(last->getMemoryData());
    EXPECT_STREQ(last->getFullFileName(), "data/pack.zip/9.dat");
    char a[16] = {}, b[4] = {};
    ASSERT_EQ(again->read(b, 4), 4);
    // Asks for 16 bytes but gets 9: the read ends with the member and does not run on into the
    // index behind it.
    EXPECT_EQ(last->read(a, 16), 9);
    EXPECT_EQ(std::string(a, 9), "nine-nine");
    EXPECT_EQ(last->read(a, 16), 0);
    // Position 10 lies past the 9 bytes and is refused.
    EXPECT_FALSE(last->seek(10));
    // Four bytes were read before, so the clone starts at "-nine". Reading it to the end leaves
    // the original in place, which then gives the same text.
    EXPECT_EQ(readAll(*again->clone(true)), "-nine");
    EXPECT_EQ(readAll(*again), "-nine");
    EXPECT_EQ(archive->getPos(), 4);
}

TEST(ZipIndexReader, UnpooledMembersOfAnArchiveOnDiskReadTheBytesThatWereIndexed)
{
    TempFolder folder;
    const Bytes bytes = buildIndexedZip(kMembers);
    folder.write("ids.zip", std::string(bytes.begin(), bytes.end()));
    IReadFilePtr archive = io::createReadFile(folder.path("ids.zip").c_str());
    ASSERT_TRUE(archive);
    auto reader = makeReader(archive);
    IReadFilePtr twelve = reader->createAndOpenFile("12.bin");
    IReadFilePtr five = reader->createAndOpenFile("5.bin");
    ASSERT_TRUE(twelve && five);
    // Reading members in turn moves neither the other member nor the archive.
    const std::int32_t archivePosition = archive->getPos();
    char a[3], b[3];
    ASSERT_EQ(twelve->read(a, 3), 3);
    ASSERT_EQ(five->read(b, 3), 3);
    ASSERT_EQ(twelve->read(a, 3), 3);
    EXPECT_EQ(std::string(a, 3), "lve");
    EXPECT_EQ(std::string(b, 3), "fiv");
    EXPECT_EQ(archive->getPos(), archivePosition);
    // Position 4 is the last of the 5 bytes, so a read of 3 returns 1.
    EXPECT_TRUE(five->seek(4));
    EXPECT_EQ(five->read(b, 3), 1);
    EXPECT_EQ(b[0], '!');

    // The archive replaced on disk: members still come from the bytes the index
    // describes, and outlive the reader and the archive file.
    folder.write("new.zip", std::string(bytes.size(), 'X'));
    // A rename puts a new file behind the path while an open handle goes on reading the old one.
    // Writing into ids.zip itself would change the very bytes that were indexed.
    ASSERT_EQ(std::rename(folder.path("new.zip").c_str(), folder.path("ids.zip").c_str()), 0);
    // Opened after the swap, so opening the archive again by its path would give a run of 'X'.
    IReadFilePtr nine = reader->createAndOpenFile("9.dat");
    reader.reset();
    archive.reset();
    ASSERT_TRUE(nine);
    EXPECT_EQ(readAll(*nine), "nine-nine");
}

TEST(ZipIndexReader, PooledWindowsShareAndReuseArchiveHandles)
{
    int clones = 0;
    const std::vector<SArchiveMember> members = {
        {"1.bin", "one"}, {"2.bin", "two"}, {"3.bin", "three"}, {"4.bin", "four"}, {"5.bin", "five"}};
    IReadFilePtr archive(new CountingFile(memoryFile(buildIndexedZip(members)), &clones));
    auto reader = makeReader(archive, 4);

    IReadFilePtr w0 = reader->createAndOpenFile("3.bin");
    EXPECT_EQ(archive->getPos(), 6);  // the first window stands on the archive itself
    IReadFilePtr w1 = reader->createAndOpenFile("1.bin");
    IReadFilePtr w2 = reader->createAndOpenFile("2.bin");
    EXPECT_EQ(slotOf(w0), 0u);
    // Three windows are open at once, but the first uses the archive itself, so two clones are
    // enough.
    EXPECT_EQ(slotOf(w1), 1u);
    EXPECT_EQ(slotOf(w2), 2u);
    EXPECT_EQ(clones, 2);
    EXPECT_EQ(reader->trimFilePool(), 0u);  // every handle is taken

    w1.reset();
    // The released slot 1 is taken again before a new clone is made, although the pool count of 4
    // would allow one.
    IReadFilePtr again = reader->createAndOpenFile("4.bin");
    EXPECT_EQ(slotOf(again), 1u);  // the handle that w1 gave back
    EXPECT_EQ(clones, 2);

    // Windows on shared handles still read their own bytes, in any order.
    EXPECT_EQ(readAll(*w2), "two");
    EXPECT_EQ(readAll(*again), "four");
    EXPECT_EQ(readAll(*w0), "three");

    IReadFilePtr w3 = reader->createAndOpenFile("5.bin");
    // The fifth window goes beyond the pool count of 4 and still opens, on a fourth clone.
    IReadFilePtr w4 = reader->createAndOpenFile("1.bin");
    EXPECT_EQ(clones, 4);
    w3.reset();
    w4.reset();
    EXPECT_EQ(reader->trimFilePool(), 2u);  // three windows alive, four clones

    // A pooled window keeps its reader alive.
    reader.reset();
    // The handle may stand anywhere after the earlier reads, so the window is rewound first. It
    // belongs to a window whose reader has no other owner left.
    again->seek(0);
    EXPECT_EQ(readAll(*again), "four");
    w2.reset();
    again.reset();
    w0.reset();
}

TEST(ZipIndexReader, TrimWithOneWindowAliveReleasesNothing)
{
    auto reader = makeReader(memoryFile(buildIndexedZip(kMembers)), 2);
    IReadFilePtr a = reader->createAndOpenFile("5.bin");
    IReadFilePtr b = reader->createAndOpenFile("9.bin");
    b.reset();
    // "a" stands on the archive and "b" had the one clone. That clone is idle now, yet the trim
    // reports nothing released, unlike above, where three windows were alive.
    EXPECT_EQ(reader->trimFilePool(), 0u);
    EXPECT_EQ(readAll(*a), "five!");
}

TEST(ZipIndexReader, ZipSignatureTestLeavesThePosition)
{
    // The first four bytes are the signature of a ZIP local file header; what follows it does not
    // matter.
    Bytes zip = {0x50, 0x4b, 0x03, 0x04, 1, 2, 3, 4};
    IReadFilePtr file = memoryFile(zip);
    file->seek(5);
    EXPECT_TRUE(io::isZipFile(file.get()));
    EXPECT_EQ(file->getPos(), 5);
    zip[2] = 0x01;
    EXPECT_FALSE(io::isZipFile(memoryFile(zip).get()));
    // Two bytes are fewer than the signature needs, so the answer is false even though they match
    // its start.
    EXPECT_FALSE(io::isZipFile(memoryFile(Bytes{0x50, 0x4b}).get()));
}
