/*
 * Loads scene files built in memory into File, through a reader or in place, and reads them back
 * through records. A load leaves stored positions in the image as they are and accessors resolve
 * them on request, so the tests compare image bytes first and then follow references. A dependent
 * file gets its shared file by name from a source and keeps a counted link to it. The extraction
 * switch, the external file slots and the string pool are class-wide, so the fixture resets the
 * switch around each test. The last test covers the release order of CRuntimeSlots.
 */
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "zanith/core/SSharedString.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/res/File.h"
#include "zanith/res/ISharedFileSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

using zanith::res::File;
using zanith::res::SRecord;
using namespace zanith::test;

namespace {

// Every test starts from default class-wide values and ends with extraction off.
class ResFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zanith::core::SSharedString::poolHook(true);
        File::ExtractStringTable = false;
    }
    // The local files of a test are destroyed before this runs, so they go while the pool hook is
    // still held. The two poolHook calls must stay paired.
    void TearDown() override
    {
        File::ExtractStringTable = false;
        zanith::core::SSharedString::poolHook(false);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it is in place for
    // each load a test makes.
    RecordingLogger log;
};

// A loaded shared file kept alive by a counted holder, as the manager's cache would.
struct SHeldFile : zanith::IReferenceCounted
{
    File file;
};

// Serves shared files by name and records every name asked for.
class FakeSharedFiles : public zanith::res::ISharedFileSource
{
public:
    // For an unknown name, file stays as the caller set it and the result is null. Otherwise the
    // raw pointer in file is good only while the returned reference or the map entry is held.
    boost::intrusive_ptr<zanith::IReferenceCounted> getSharedFile(const char* name, const File*& file) override
    {
        // Noted before the lookup, so requests that find nothing count as well.
        asked.push_back(name);
        auto found = files.find(name);
        if (found == files.end())
            return nullptr;
        file = &found->second->file;
        return found->second;
    }

    // Loads bytes as the file of that name; they must stay alive with this object.
    void serve(const std::string& name, const Bytes& bytes)
    {
        boost::intrusive_ptr<SHeldFile> held(new SHeldFile);
        BytesReader reader(bytes);
        // The assertion leaves only this function: after a failed load the name stays unserved and
        // the calling test runs on.
        ASSERT_EQ(held->file.load(reader, nullptr), 0u);
        files[name] = held;
    }

    std::vector<std::string> asked;
    std::map<std::string, boost::intrusive_ptr<SHeldFile>> files;
};

// A root with a table of two 12-byte records, each naming another by pointer and
// carrying a string, and a tail.
Bytes sampleScene(SceneDatabaseBuilder& b)
{
    // The count goes to root field 104 and the offset to 108; the elements start at first and
    // first + 12. Their pointers cross, so following one must lead to the other record's tag.
    const SceneDatabaseBuilder::Record first = b.table(b.root(), 104, 2, 12);
    b.string(first, 0, "image_a");
    b.pointer(first, 4, first + 12);
    b.u32(first, 8, 0xA1);
    b.string(first + 12, 0, "image_b");
    b.pointer(first + 12, 4, first);
    b.u32(first + 12, 8, 0xB2);
    b.tail(Bytes(20, 0xEE));
    return b.build();
}

std::uint32_t get32(const Bytes& bytes, std::size_t at)
{
    // Copied and not cast, because the position may be unaligned; the value is in the host's byte
    // order.
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

std::uint32_t word(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

} // namespace

TEST_F(ResFile, LoadsKeepsTheImageAsStoredAndResolvesThroughAccessors)
{
    SceneDatabaseBuilder b;
    const Bytes bytes = sampleScene(b);
    BytesReader reader(bytes);
    File file;
    ASSERT_EQ(file.load(reader, nullptr), 0u);

    const std::uint32_t n = b.entryCount();
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    EXPECT_TRUE(file.isLoaded());
    EXPECT_EQ(file.getFileSize(), size);
    EXPECT_EQ(file.getTailSize(), 20u);
    // The tail counts towards the file size but not the loaded size. The loaded part splits in
    // two: four bytes per entry are side table and the rest is image, so those two sizes add up to
    // this one.
    EXPECT_EQ(file.getLoadedSize(), size - 20);
    EXPECT_EQ(file.getSideTableSize(), 4 * n);
    EXPECT_EQ(file.getImageSize(), size - 4 * n - 20);
    EXPECT_EQ(file.getOffsetTable(), nullptr);
    EXPECT_EQ(file.getStringTable(), nullptr);
    EXPECT_TRUE(file.getSharedStrings().empty());
    EXPECT_EQ(file.getEntry0Slot(), file.getImage() + 24);

    // The image is the header and everything after the offset table up to the tail,
    // byte for byte; only the relocated flag is added.
    Bytes expected(bytes.begin(), bytes.begin() + 44);
    // Leaving out the offset table moves what follows it down by four bytes per entry, to directly
    // after the 44-byte header.
    expected.insert(expected.end(), bytes.begin() + b.offsetTableEnd(), bytes.end() - 20);
    // Setting 0x80 in byte 7 shows up as 0x8000 in getFlags: the byte is the high half of a 16-bit
    // little-endian field.
    expected[7] |= 0x80;
    ASSERT_EQ(expected.size(), file.getImageSize());
    EXPECT_EQ(std::memcmp(expected.data(), file.getImage(), expected.size()), 0);
    EXPECT_EQ(file.getFlags(), 0x8000);

    const SRecord root = file.getRoot();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.string(0), "0,0,0,872");
    const auto images = root.table(104, 12);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_STREQ(images[0].string(0), "image_a");
    EXPECT_EQ(images[0].pointer(4, 12), images[1]);
    EXPECT_EQ(images[1].pointer(4, 12).u32(8), 0xA1u);
    // Index 2 is one past the last element and gives an empty record, not an address behind the
    // table.
    EXPECT_FALSE(images[2]);
    EXPECT_EQ(images.indexOf(images[1]), 1);
    EXPECT_TRUE(log.lines.empty());

    // A second relocation finds the flag set and changes nothing.
    EXPECT_EQ(file.relocate(), 0);
    EXPECT_EQ(std::memcmp(expected.data(), file.getImage(), expected.size()), 0);
}

TEST_F(ResFile, WorkedPositionsOfTheMapping)
{
    // Header 44 and 10 entries: the offset table ends at 84. Two strings of 12 bytes
    // each make a 24-byte string table, so the body starts at 108 and the second
    // string's characters lie at 100.
    SceneDatabaseBuilder b;
    // A four-byte length, seven characters and a terminator make 4 + 7 + 1 = 12 bytes, the same as
    // for "abcdefg". A longer version text would shift the positions used below.
    b.version("0,0,872");
    const SceneDatabaseBuilder::Record r = b.add(32);
    b.string(r, 0, "abcdefg");
    // Each pointer takes an entry in the offset table, so these six are part of the ten.
    for (std::uint32_t i = 1; i < 7; ++i)
        b.pointer(r, 4 * i, b.root());
    ASSERT_EQ(b.entryCount(), 10u);
    ASSERT_EQ(b.stringTableSize(), 24u);
    const Bytes bytes = b.build();
    {
        BytesReader reader(bytes);
        File file;
        ASSERT_EQ(file.load(reader, nullptr), 0u);
        const std::uint8_t* image = file.getImage();
        // Header positions map to themselves. Those after the offset table drop by its 40 bytes:
        // 100 becomes 60 and 84 becomes 44.
        EXPECT_EQ(file.resolve(32, 4), image + 32);
        EXPECT_EQ(file.resolve(100, 4), image + 60);
        EXPECT_EQ(file.resolve(84, 4), image + 44);
        EXPECT_EQ(file.resolve(60, 4), nullptr);  // inside the offset table
        // The second string's record starts at 84 + 12 = 96 and its length takes four bytes, so a
        // string position names the first character and not the record.
        EXPECT_STREQ(file.resolveString(100), "abcdefg");
        // A position equal to the file size still lies in this file: the image end.
        EXPECT_EQ(file.resolve(file.getFileSize(), 0), image + file.getImageSize());
        EXPECT_EQ(file.resolve(file.getFileSize() + 1, 0), nullptr);
        EXPECT_EQ(file.resolve(file.getFileSize(), 1), nullptr);
    }
    // The switch takes effect at load, so it is set before the second file is read. With both
    // tables out of the image the shift grows to 40 + 24 = 64, and the body at 108 maps to 44.
    File::ExtractStringTable = true;
    BytesReader reader(bytes);
    File file;
    ASSERT_EQ(file.load(reader, nullptr), 0u);
    EXPECT_EQ(file.getImageSize(), bytes.size() - 40 - 24);
    EXPECT_EQ(file.getSideTableSize(), 40u + 24u);
    EXPECT_EQ(file.resolve(108, 4), file.getImage() + 44);
    EXPECT_EQ(file.getRoot().getData(), file.getImage() + 44);
    EXPECT_EQ(file.resolve(100, 1), nullptr);  // a string is no image byte
    // The same position still finds the text, so once strings are extracted they can be reached
    // through resolveString but not through resolve.
    EXPECT_STREQ(file.resolveString(100), "abcdefg");
    EXPECT_STREQ(file.getRoot().string(0), "0,0,872");
}

TEST_F(ResFile, ExtractedStringsAreInternedOnce)
{
    SceneDatabaseBuilder b;
    const SceneDatabaseBuilder::Record r = b.add(8);
    b.string(r, 0, "shared_name");
    b.string(r, 4, "shared_name");
    const Bytes bytes = b.build();
    // The file holds two separate copies, so the equal addresses below come from the pool and not
    // from a common position.
    ASSERT_NE(b.stringPosition(r, 0), b.stringPosition(r, 4));

    File::ExtractStringTable = true;
    BytesReader reader(bytes);
    File file;
    ASSERT_EQ(file.load(reader, nullptr), 0u);
    // With both tables gone the body follows the header, so adding 44 turns a builder offset into
    // an image offset. Without extraction the string table would still lie in between.
    const SRecord record = file.at(44 + r);
    EXPECT_STREQ(record.string(0), "shared_name");
    EXPECT_EQ(record.string(0), record.string(4));
    EXPECT_EQ(file.getSharedStrings().size(), 3u);  // the version and both fields
    EXPECT_EQ(file.getImageSize(), bytes.size() - 4 * b.entryCount() - b.stringTableSize());
}

TEST_F(ResFile, EmptyTablesAndMissingReferencesYieldNothing)
{
    SceneDatabaseBuilder b;
    // A table is a count with its offset four bytes later, so each of the next three pairs is read
    // by one table call below.
    b.u32(b.root(), 104, 0);
    b.i32(b.root(), 108, 0x7FFFFFF0);       // offset ignored with count 0
    b.u32(b.root(), 112, 3);
    b.i32(b.root(), 116, 0x10000);          // elements beyond the image
    b.u32(b.root(), 120, 0xFFFFFFFF);       // negative count
    // The offset is a small one, so it is the count that empties this table.
    b.i32(b.root(), 124, 4);
    b.i32(b.root(), 128, -100000);          // self-relative before the image
    const Bytes bytes = b.build();
    BytesReader reader(bytes);
    File file;
    // These fields are not listed as entries, so the load accepts them and the range checks fall
    // to the accessors.
    ASSERT_EQ(file.load(reader, nullptr), 0u);
    const SRecord root = file.getRoot();
    EXPECT_TRUE(root.table(104, 12).empty());
    EXPECT_TRUE(root.table(112, 12).empty());
    EXPECT_TRUE(root.table(120, 12).empty());
    EXPECT_FALSE(root.relative(128));
    EXPECT_FALSE(root.relative(132));  // 0: none
    EXPECT_FALSE(root.pointer(136));   // unlisted 0: none
    // The root starts behind the header, so this field offset is past the image end and reads as
    // 0.
    EXPECT_EQ(root.u32(file.getImageSize()), 0u);
}

TEST_F(ResFile, InPlaceImageIsMarkedOnlyOnce)
{
    SceneDatabaseBuilder b;
    const Bytes bytes = sampleScene(b);
    // Words of 32 bits give the alignment init asks for. The division rounds down, so one word is
    // added: 10 bytes take 10 / 4 + 1 = 3 words. Declared before both files, the buffer outlives
    // them.
    std::unique_ptr<std::uint32_t[]> aligned(new std::uint32_t[bytes.size() / 4 + 1]);
    std::uint8_t* buffer = reinterpret_cast<std::uint8_t*>(aligned.get());
    std::memcpy(buffer, bytes.data(), bytes.size());
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());

    File first;
    ASSERT_TRUE(first.init(buffer, size, nullptr));
    // The caller's buffer becomes the image without a copy. Tables and tail stay where they are,
    // and the flag is the only change made to it.
    EXPECT_EQ(first.getImage(), buffer);
    EXPECT_EQ(buffer[7], 0x80);
    Bytes marked = bytes;
    marked[7] |= 0x80;
    EXPECT_EQ(std::memcmp(buffer, marked.data(), size), 0);
    const auto images = first.getRoot().table(104, 12);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_STREQ(images[1].string(0), "image_b");
    EXPECT_EQ(images[1].pointer(4, 12), images[0]);

    File second;
    // The first file left its flag in the buffer, so this one meets an image already marked and
    // writes nothing.
    ASSERT_TRUE(second.init(buffer, size, nullptr));
    EXPECT_EQ(std::memcmp(buffer, marked.data(), size), 0);

    EXPECT_FALSE(second.init(buffer + 1, size - 1, nullptr));  // not aligned: the caller copies
}

TEST_F(ResFile, WrongMagicIsRefusedSilently)
{
    SceneDatabaseBuilder b;
    Bytes bytes = b.build();
    // A wrong magic makes load return 1 like the damaged files of the next test, but without a log
    // line.
    bytes[0] = 'X';
    BytesReader reader(bytes);
    File file;
    EXPECT_EQ(file.load(reader, nullptr), 1u);
    EXPECT_FALSE(file.isLoaded());
    EXPECT_EQ(file.getImage(), nullptr);
    EXPECT_TRUE(log.lines.empty());

    // Relocating an image with the wrong magic registers it first, then fails.
    std::unique_ptr<std::uint32_t[]> aligned(new std::uint32_t[bytes.size() / 4 + 1]);
    std::memcpy(aligned.get(), bytes.data(), bytes.size());
    File inPlace;
    EXPECT_FALSE(inPlace.init(reinterpret_cast<std::uint8_t*>(aligned.get()), static_cast<std::uint32_t>(bytes.size()), nullptr));
    EXPECT_EQ(File::ExternalFilePtr[0], reinterpret_cast<std::uint8_t*>(aligned.get()));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ResFile, HostileFilesAreRefusedWithOneErrorAndNothingKept)
{
    struct Case
    {
        const char* name;
        std::function<Bytes()> make;
        // Passed to the reader; ~0u is above the size of these files, so it cuts nothing.
        std::uint32_t readLimit;
    };
    // edit changes the builder before the bytes are made, so build takes it into account; patch
    // overwrites finished bytes and leaves the rest inconsistent with them. Null skips a step. The
    // returned lambda copies both functions because it runs after this call has ended.
    auto patched = [](std::function<void(SceneDatabaseBuilder&)> edit, std::function<void(Bytes&)> patch) {
        return [edit, patch]() {
            SceneDatabaseBuilder b;
            // Called for what it adds to the builder; the bytes it returns are dropped and built
            // again after the edit.
            sampleScene(b);
            if (edit)
                edit(b);
            Bytes bytes = b.build();
            if (patch)
                patch(bytes);
            return bytes;
        };
    };
    using B = SceneDatabaseBuilder;
    // An entry count of 0x40000000 times four is 2^32, which wraps to 0 in 32 bits, so a size
    // check must not rest on that product. Positions with the top bit set point into a shared
    // file, and none is linked here. The tail case lists a pointer with a placeholder 1, then
    // writes size - 5 over it, which falls in the 20-byte tail. The terminator case hits byte 4 +
    // 9 of the first string: its length, then the nine characters of "0,0,0,872".
    const std::vector<Case> cases = {
        {"short read", patched(nullptr, nullptr), 200},
        {"header over 44", patched(nullptr, [](Bytes& x) { set32(x, 8, 48); }), ~0u},
        {"header under 36", patched(nullptr, [](Bytes& x) { set32(x, 8, 32); }), ~0u},
        {"entry count beyond the file", patched(nullptr, [](Bytes& x) { set32(x, 16, 0x40000000); }), ~0u},
        {"tail beyond the file", patched(nullptr, [](Bytes& x) { set32(x, 40, 0x10000); }), ~0u},
        {"file shorter than its size", patched(nullptr, [](Bytes& x) { x.resize(x.size() - 4); }), ~0u},
        {"string table out of place", patched(nullptr, [](Bytes& x) { set32(x, 28, 4); }), ~0u},
        {"unaligned entry", patched([](B& b) { b.rawEntry(b.position(b.root(), 42)); }, nullptr), ~0u},
        {"entry in the offset table", patched([](B& b) { b.rawEntry(48); }, nullptr), ~0u},
        {"entry outside the file", patched([](B& b) { b.rawEntry(0x7FFFFFF0); }, nullptr), ~0u},
        {"entry into a missing shared file", patched([](B& b) { b.rawEntry(0x80000030); }, nullptr), ~0u},
        {"value beyond the image", patched([](B& b) { b.rawPointer(b.root(), 200, 0x00FFFFFF); }, nullptr), ~0u},
        {"value past the file", patched([](B& b) { b.rawPointer(b.root(), 200, b.position(b.root()) + 4096); }, nullptr), ~0u},
        {"value in the tail", patched([](B& b) { b.rawPointer(b.root(), 200, 1); },
                                      [](Bytes& x) { set32(x, get32(x, 32) + 200, static_cast<std::uint32_t>(x.size() - 5)); }), ~0u},
        {"value into a missing shared file", patched([](B& b) { b.rawPointer(b.root(), 200, 0x80000040); }, nullptr), ~0u},
        {"string length past the table",
         patched(nullptr, [](Bytes& x) { set32(x, get32(x, 28), 0x1000); }), ~0u},
        {"string without terminator",
         patched(nullptr, [](Bytes& x) { x[get32(x, 28) + 4 + 9] = 'x'; }), ~0u},
        {"name record too long", patched([](B& b) { b.sharedName("a.bsdb"); b.sharedNameLength(300); }, nullptr), ~0u},
        {"name without terminator", patched([](B& b) { b.sharedName("abcdefg"); b.sharedNameLength(4); }, nullptr), ~0u},
        {"name record outside the file", patched(nullptr, [](Bytes& x) { set32(x, 36, 0x7FFFFFF0); }), ~0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.make();
        log.lines.clear();
        // Earlier loads may have set this class-wide slot, so it is compared with its previous
        // value and not with null.
        const std::uint8_t* slot0 = File::ExternalFilePtr[0];
        BytesReader reader(bytes, c.readLimit);
        FakeSharedFiles shared;
        File file;
        EXPECT_EQ(file.load(reader, &shared), 1u);
        EXPECT_FALSE(file.isLoaded());
        EXPECT_EQ(file.getImage(), nullptr);
        EXPECT_EQ(File::ExternalFilePtr[0], slot0);
        // The load has to stop at its first finding; going on to report a second would raise this
        // count.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].second, 3);
    }
}

TEST_F(ResFile, SharedFileIsAskedForByNameAndResolvedThroughTheFilesOwnLink)
{
    auto makeShared = [](const std::string& text, std::uint32_t tag, SceneDatabaseBuilder& s) {
        const SceneDatabaseBuilder::Record rec = s.add(8);
        s.string(rec, 0, text);
        s.u32(rec, 4, tag);
        s.sharedNameLength(0x7FFFFFFF);  // never read in a shared file
        return rec;
    };
    SceneDatabaseBuilder sharedA(true), sharedB(true);
    // Both shared files are built alike from texts of equal length, so a position in one is valid
    // in the other too. Resolving through the wrong file would give the other tag, not a failure.
    const auto recA = makeShared("from_a", 0xAAAA, sharedA);
    const auto recB = makeShared("from_b", 0xBBBB, sharedB);
    const Bytes bytesA = sharedA.build(), bytesB = sharedB.build();

    FakeSharedFiles source;
    source.serve("a.bsdb", bytesA);
    source.serve("b.bsdb", bytesB);
    ASSERT_TRUE(source.files["a.bsdb"]->file.isLoaded());
    EXPECT_TRUE(log.lines.empty());

    auto makeDependent = [](const std::string& name, const SceneDatabaseBuilder& s, SceneDatabaseBuilder::Record rec) {
        SceneDatabaseBuilder d;
        const SceneDatabaseBuilder::Record field = d.add(12);
        d.rawPointer(field, 0, s.position(rec));              // a record of the shared file
        d.rawPointer(field, 4, s.stringPosition(rec, 0));     // a string of the shared file
        d.sharedName(name);
        return std::make_pair(d.build(), field);
    };
    // Positions in a shared file depend on the tables before the body, so they are taken after its
    // builder is complete.
    const auto depA = makeDependent("a.bsdb", sharedA, recA);
    const auto depB = makeDependent("b.bsdb", sharedB, recB);

    // The shared files were served with extraction off, so the second pass links a file with
    // extracted strings to one that keeps its own in the image.
    for (bool extract : {false, true}) {
        SCOPED_TRACE(extract);
        File::ExtractStringTable = extract;
        File fileA, fileB;
        BytesReader readerA(depA.first), readerB(depB.first);
        ASSERT_EQ(fileA.load(readerA, &source), 0u);
        ASSERT_EQ(fileB.load(readerB, &source), 0u);
        // Loading B overwrote the class-wide slot; A still resolves into its own.
        const SRecord a = fileA.at(fileA.getRoot().getData() - fileA.getImage() + depA.second);
        const SRecord b = fileB.at(fileB.getRoot().getData() - fileB.getImage() + depB.second);
        EXPECT_EQ(a.pointer(0, 8).u32(4), 0xAAAAu);
        // A record carries the file it lies in, which is why its own string further down is looked
        // up in the shared file and not in fileA.
        EXPECT_EQ(a.pointer(0, 8).getFile(), &source.files["a.bsdb"]->file);
        EXPECT_STREQ(a.string(4), "from_a");
        EXPECT_EQ(b.pointer(0, 8).u32(4), 0xBBBBu);
        EXPECT_STREQ(b.string(4), "from_b");
        EXPECT_STREQ(a.pointer(0, 8).string(0), "from_a");
        EXPECT_EQ(fileA.getSharedFile(), &source.files["a.bsdb"]->file);
        // No field of the image holds an address: it matches the file bytes.
        EXPECT_EQ(word(a.getData()), sharedA.position(recA));
    }
    // One request per load, in load order. The second pass asks again, so no link is carried over
    // from an earlier load.
    EXPECT_EQ(source.asked, (std::vector<std::string>{"a.bsdb", "b.bsdb", "a.bsdb", "b.bsdb"}));
    // The dependant's own counted link keeps the shared file alive.
    File kept;
    {
        // Extraction is still on from the loop's last pass, for the file served here too. At the
        // end of the block local drops its reference, and the link in kept is what remains.
        FakeSharedFiles local;
        local.serve("a.bsdb", bytesA);
        BytesReader reader(depA.first);
        ASSERT_EQ(kept.load(reader, &local), 0u);
    }
    const SRecord k = kept.at(kept.getRoot().getData() - kept.getImage() + depA.second);
    EXPECT_STREQ(k.string(4), "from_a");
}

TEST_F(ResFile, SharedFileNameRules)
{
    struct Case
    {
        const char* name;
        std::int32_t length;  // -1: the name's own
        bool asked;
        bool logged;
    };
    // Going up is judged by depth: levels/.. returns to the start and passes, while a second ..
    // would climb above it and is refused, as is a leading slash. An empty name asks for nothing
    // and logs nothing, with length 0 as with 1.
    const Case cases[] = {
        {"", 0, false, false},
        {"", 1, false, false},
        {"shared.bsdb", -1, true, false},
        {"/etc/shared.bsdb", -1, false, true},
        {"levels/../../shared.bsdb", -1, false, true},
        {"levels/../shared.bsdb", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDatabaseBuilder b;
        if (*c.name)
            b.sharedName(c.name);
        if (c.length >= 0)
            b.sharedNameLength(c.length);
        const Bytes bytes = b.build();
        BytesReader reader(bytes);
        FakeSharedFiles source;
        log.lines.clear();
        File file;
        // A refused name costs a log line but not the load, since no position in these files
        // points into a shared file.
        EXPECT_EQ(file.load(reader, &source), 0u);  // not found: loading goes on
        EXPECT_EQ(source.asked.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(log.lines.size(), c.logged ? 1u : 0u);
    }

    // A named file that is not a shared file is not linked, so positions into it refuse.
    SceneDatabaseBuilder plain;
    FakeSharedFiles source;
    source.serve("plain.bsdb", plain.build());
    SceneDatabaseBuilder d;
    d.sharedName("plain.bsdb");
    d.rawPointer(d.root(), 200, 0x80000030);
    const Bytes bytes = d.build();
    BytesReader reader(bytes);
    File file;
    // Cleared after serving, so the two lines counted below come from the dependent file alone.
    log.lines.clear();
    EXPECT_EQ(file.load(reader, &source), 1u);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(ResFile, RuntimeSlotsKeepTheFirstObjectAndReleaseInOrder)
{
    // Static because neither a local struct nor a lambda without captures can use an automatic
    // variable of the function. It outlives the test, so a repeated run has to clear it first.
    static std::vector<int> events;
    events.clear();
    struct SObject : zanith::IReferenceCounted
    {
        explicit SObject(int id) : id(id) {}
        // Destruction records the id and detaching its negative, so one list shows what happened
        // to each object and in which order.
        ~SObject() override { events.push_back(id); }
        int id;
    };
    auto detach = [](zanith::IReferenceCounted* o) { events.push_back(-static_cast<SObject*>(o)->id); };

    // Only the addresses serve as keys; the values are never set or read.
    int records[3];
    boost::intrusive_ptr<SObject> stillUsed(new SObject(4));
    {
        zanith::res::CRuntimeSlots slots;
        slots.setPath("/data/level.bsdb");
        // Set first but released last: the order follows the kind and not the calls.
        slots.set(&records[0], zanith::res::ERS_SKIN_BUFFER, new SObject(3), detach);
        slots.set(&records[1], zanith::res::ERS_VERTEX_ATTRIBUTE_MAP, new SObject(1), detach);
        // The slot is taken, so the call returns the object already there. kept is declared after
        // slots and therefore lets go before slots is destroyed. Held outside the block, it would
        // make object 1 count as still used, and the list would show -1 instead of 1.
        const auto kept = slots.set(&records[1], zanith::res::ERS_VERTEX_ATTRIBUTE_MAP, new SObject(9), detach);
        EXPECT_EQ(static_cast<SObject*>(kept.get())->id, 1);
        slots.set(&records[2], zanith::res::ERS_MESH_VERTEX_BUFFER, stillUsed, detach);
        // Record and kind together select a slot, so this object does not displace the one just
        // set for the same record.
        slots.set(&records[2], zanith::res::ERS_GROUP_INDEX_BUFFER, new SObject(2), detach);
        EXPECT_EQ(slots.get(&records[2], zanith::res::ERS_MESH_VERTEX_BUFFER), stillUsed);
        EXPECT_FALSE(slots.get(&records[0], zanith::res::ERS_MESH_VERTEX_BUFFER));
        EXPECT_EQ(slots.getPath(), "/data/level.bsdb");
        EXPECT_EQ(events, std::vector<int>{9});  // the losing object went at once
        events.clear();
    }
    // Kind order; the object still used elsewhere is detached, not destroyed.
    EXPECT_EQ(events, (std::vector<int>{1, -4, 2, 3}));
    // The slots gave up their reference after detaching, which leaves the one held here.
    EXPECT_EQ(stillUsed->getReferenceCount(), 1);
}
