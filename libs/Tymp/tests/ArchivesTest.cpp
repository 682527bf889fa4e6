/*
 * Builds small archives in temporary folders and checks which members the readers find, at what
 * offset and size, and what they do with damaged input. Three kinds are covered: packs, whose
 * index follows the data and is found through a trailer at the end of the file, zips, and archives
 * that look members up by a hash of their name. Several tests work on two levels: they first ask a
 * reader directly through FindFile, then mount the file in the shared FileSystemInterface and
 * compare bytes through ReadMember. An archive has to be written before a reader is built on it or
 * it is mounted.
 */
#include "tymp_archive.h"
#include "tymp_file_system_interface.h"
#include "tymp_tagged_file.h"
#include "tymp_zip_reader.h"

#include "ArchiveTestSupport.h"
#include "TympTestSupport.h"

#include <gtest/gtest.h>

using namespace tymp;

namespace {

// Bytes is copied by length, so zero bytes inside an archive survive the conversion.
std::string ToString(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// Opens a member through the file system and reads all of it.
std::string ReadMember(FileSystemInterface* fs, const char* name)
{
    FileInterface* file = fs->OpenFile(name, TYMP_FILE_RB);
    // The marker keeps a member that cannot be opened apart from an empty one, which would give an
    // empty string.
    if (!file)
        return "<missing>";
    std::string bytes;
    char buffer[256];
    std::int32_t n;
    // A short read is normal for the last piece, so the returned count decides how much is
    // appended. Zero or a negative result ends the loop, and the handle is closed in both cases.
    while ((n = file->Read(buffer, 1, sizeof buffer)) > 0)
        bytes.append(buffer, std::size_t(n));
    fs->CloseFile(file);
    return bytes;
}

class TympArchives : public ::testing::Test {
protected:
    // The fixture borrows the file system's single instance and never deletes it, so mounts made
    // by a test go into state that other users of the instance see too.
    void SetUp() override { fs = FileSystemInterface::GetInstance(); }
    std::string Write(const std::string& name, const Bytes& bytes) { return folders.WriteData(name, ToString(bytes)); }
    AudioFolders folders;
    FileSystemInterface* fs = nullptr;
};

TEST_F(TympArchives, TaggedFileTrailerStates)
{
    // The state separates three outcomes: 0 when an index was found, 1 when the file ends without
    // a trailer, and -1 when the file is missing or its trailer carries an impossible size.
    struct Case {
        const char* what;
        Bytes file;
        int state;
    };
    Bytes index = PackIndex({{"1.wav", 0, 3}});
    // The optional third argument of TaggedPack replaces the size stored in the trailer. That size
    // includes the 8 trailer bytes, so 8 means an empty payload, while 5000 would start the
    // payload before the beginning of the file.
    const Case cases[] = {
        {"no trailer", Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, 1},
        {"too short for a trailer", Bytes{'Z', 'U', 'D'}, 1},
        {"empty payload", TaggedPack("abc", {}, 8), -1},
        {"payload beyond the file", TaggedPack("abc", index, 5000), -1},
        {"index", TaggedPack("abc", index), 0},
    };
    for (const Case& c : cases) {
        Write("pack.bin", c.file);
        TaggedFile tagged(fs, "pack.bin", 0);
        EXPECT_EQ(tagged.GetState(), c.state) << c.what;
        if (c.state == 0) {
            std::uint32_t count = 0;
            // ReadU32 returns the number of bytes it got, here 4. The value is the record count
            // that leads the index, which PackIndex set to 1 for the single entry.
            EXPECT_EQ(tagged.ReadU32(count), 4); // positioned at the payload
            EXPECT_EQ(count, 1u);
            EXPECT_EQ(tagged.WriteU32(1), 0); // reading mode only reads
        }
    }
    TaggedFile missing(fs, "missing.bin", 0);
    EXPECT_EQ(missing.GetState(), -1);
    // A file that never opened reports no name, so callers of GetFileName have to allow for null.
    EXPECT_EQ(missing.GetFileName(), nullptr);
}

TEST_F(TympArchives, IndexIsAppendedOnceAndReadBack)
{
    // Three runs of 5, 6 and 7 bytes, so a wrong offset or size shows up as a wrong letter or
    // length. They start at 0, 5 and 11.
    std::string data = "AAAAABBBBBBCCCCCCC";
    std::string path = folders.Temp() + "/pack.bin";
    folders.Folder().Write("temp/pack.bin", data);

    CZipReader writer(fs, nullptr, false, false); // no file: only its table is used
    // The entries are filled in the order 3, 1, 20 on purpose of the later check: SaveIndex has to
    // write them by ascending number, whatever the order of insertion.
    auto& table = writer.GetNumberTable();
    table[3].storedName = "3.wav";
    table[3].dataOffset = 5;
    table[3].size = 6;
    table[1].storedName = "01.ogg";
    table[1].dataOffset = 0;
    table[1].size = 5;
    table[20].storedName = "20x.mpc";
    table[20].dataOffset = 11;
    table[20].size = 7;
    {
        // Mode 1 opens an existing file for appending. State 1 means that no index is there yet,
        // which is the precondition for SaveIndex.
        TaggedFile tagged(fs, path.c_str(), 1);
        ASSERT_EQ(tagged.GetState(), 1);
        EXPECT_TRUE(writer.SaveIndex(tagged));
    } // the destructor writes the trailer
    std::string written = folders.Folder().Read("temp/pack.bin");
    // The payload is a 4-byte count plus, for each record, 22 bytes and the stored name: 28 for
    // "01.ogg", 27 for "3.wav" and 29 for "20x.mpc". That makes 88, and the trailer adds 8, so the
    // file grows from 18 to 114 bytes.
    ASSERT_EQ(written.size(), data.size() + 88 + 8); // 4 + 27 + 28 + 29 payload bytes
    EXPECT_EQ(written.substr(written.size() - 8, 4), "ZUD_");
    // The last four bytes hold the size, low byte first. It counts payload and trailer together,
    // 88 + 8 = 96.
    EXPECT_EQ(std::uint8_t(written[written.size() - 4]), 96);
    // The explicit length of 4 is needed because the literal contains zero bytes, which would
    // otherwise end the string after the first character.
    EXPECT_EQ(written.substr(data.size(), 4), std::string("\3\0\0\0", 4));
    EXPECT_EQ(written.substr(data.size() + 8, 6), "01.ogg"); // ascending numbers

    {
        TaggedFile again(fs, path.c_str(), 1); // already has an index: nothing appended
        EXPECT_EQ(again.GetState(), -1);
    }
    EXPECT_EQ(folders.Folder().Read("temp/pack.bin"), written);
    CZipReader empty(fs, nullptr, false, false);
    // Mode 2 creates a file that did not exist before. It starts in the writable state 1, yet
    // SaveIndex refuses because the reader's table has no entries.
    TaggedFile created(fs, (folders.Temp() + "/new.bin").c_str(), 2);
    EXPECT_EQ(created.GetState(), 1);
    EXPECT_FALSE(empty.SaveIndex(created));

    // Mounting reads back the index just written. Lookup goes by the number at the start of the
    // base name, so "sounds/3.wav" finds entry 3 and "1" finds "01.ogg"; folder and extension play
    // no part.
    ASSERT_EQ(fs->AddArchive(path.c_str(), false, false, true), 0);
    EXPECT_EQ(ReadMember(fs, "sounds/3.wav"), "BBBBBB");
    EXPECT_EQ(ReadMember(fs, "1"), "AAAAA");
    EXPECT_EQ(ReadMember(fs, "20"), "CCCCCCC");
}

TEST_F(TympArchives, PackIndexNumbersAndDamagedIndexes)
{
    std::string data = "0123456789abcdef";
    // Later records with the same number replace earlier ones.
    Write("pack.bin", TaggedPack(data, PackIndex({{"0007.wav", 0, 2}, {"sfx.wav", 2, 2}, {"7.ogg", 4, 3}})));
    CZipReader reader(fs, "pack.bin", false, false);
    ASSERT_TRUE(reader.IsValid());
    // Three records leave two entries: "0007.wav" and "7.ogg" are both number 7, and the later one
    // wins, while "sfx.wav" has no leading digits and takes an entry of its own.
    EXPECT_EQ(reader.GetFileCount(), 2);
    EXPECT_EQ(reader.GetArchiveType(), 0);
    std::int32_t offset = -1, size = -1;
    struct Lookup {
        const char* name;
        std::int32_t offset, size;
    };
    // Names without leading digits share one entry, so "music.ogg" gets the extent of "sfx.wav". A
    // backslash does not separate folders here: "dir\7.wav" is taken as a whole, starts with a
    // letter and lands on that same entry instead of on number 7.
    for (Lookup l : {Lookup{"7", 4, 3}, Lookup{"dir/007.wav", 4, 3}, Lookup{"music.ogg", 2, 2},
                     Lookup{"dir\\7.wav", 2, 2}}) {
        ASSERT_TRUE(reader.FindFile(l.name, &offset, &size)) << l.name;
        EXPECT_EQ(offset, l.offset) << l.name;
        EXPECT_EQ(size, l.size) << l.name;
    }
    EXPECT_FALSE(reader.FindFile("8.wav", &offset, &size));

    // An index that declares more records than it holds keeps the whole ones.
    Bytes shortIndex = PackIndex({{"1.wav", 0, 4}, {"2.wav", 4, 4}}, 50000);
    // Cutting 3 bytes damages the second record, so the reader keeps one entry although the count
    // field claims 50000. The trailer is added after the cut and therefore fits the shortened
    // index.
    shortIndex.resize(shortIndex.size() - 3);
    Write("short.bin", TaggedPack(data, shortIndex));
    CZipReader cut(fs, "short.bin", false, false);
    EXPECT_TRUE(cut.IsValid());
    EXPECT_EQ(cut.GetFileCount(), 1);

    // A name longer than 1023 bytes ends the index.
    Write("long.bin", TaggedPack(data, PackIndex({{"1.wav", 0, 4}, {std::string(1024, '2'), 4, 4}})));
    CZipReader longName(fs, "long.bin", false, false);
    EXPECT_EQ(longName.GetFileCount(), 1);
}

TEST_F(TympArchives, ZipLookupByCaseAndPath)
{
    ZipWriter zip;
    // The first member is the one whose offset is checked below, through DataOffset(0). The extra
    // arguments of the others are the compression method, 8 for deflate, and the general purpose
    // flags, where bit 3 says that the sizes follow the data.
    zip.Add("Sounds/Music/Theme.WAV", "theme");
    zip.Add("/root.wav", "root");
    zip.Add("packed.wav", "xxxx", 8);
    zip.Add("later.wav", "later", 0, 1 << 3);
    Write("a.zip", zip.Finish());

    struct Case {
        bool ignoreCase, ignorePaths;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {true, true, "theme.wav", true},
        {true, true, "SOUNDS\\THEME.WAV", true},
        {true, true, "x/theme.wav", true},
        {true, true, "/root.wav", true}, // a leading '/' alone stays in the key
        {true, true, "root.wav", false},
        {true, false, "sounds/music/THEME.wav", true},
        {true, false, "theme.wav", false},
        {false, false, "Sounds/Music/Theme.WAV", true},
        {false, false, "sounds/music/theme.wav", false},
        {false, true, "Theme.WAV", true},
        {false, true, "theme.wav", false},
        {true, true, "packed.wav", false}, // listed, compressed
        {true, true, "later.wav", false},  // listed, sizes after its data
    };
    for (const Case& c : cases) {
        // Case and path handling are given to the constructor, so each case needs a reader of its
        // own.
        CZipReader reader(fs, "a.zip", c.ignoreCase, c.ignorePaths);
        ASSERT_TRUE(reader.IsValid());
        // The file count stays 0 for a zip even though members are found. Zip members are kept in
        // the name table, not in the number table that packs use.
        EXPECT_EQ(reader.GetFileCount(), 0);
        std::int32_t offset = -1, size = -1;
        EXPECT_EQ(reader.FindFile(c.name, &offset, &size), c.found)
            << c.name << " case " << c.ignoreCase << " paths " << c.ignorePaths;
        // "heme" matches both "Theme" and "theme", which picks out cases that must lead to the
        // first member, whose content "theme" is 5 bytes long.
        if (c.found && std::string(c.name).find("heme") != std::string::npos) {
            EXPECT_EQ(offset, std::int32_t(zip.DataOffset(0)));
            EXPECT_EQ(size, 5);
        }
    }
    CZipReader all(fs, "a.zip", true, true);
    // A compressed member is still entered in the table; it is the lookup that turns it down.
    EXPECT_EQ(all.GetNameTable().count("packed.wav"), 1u);

    ASSERT_EQ(fs->AddArchive("a.zip", true, true, false), 0);
    EXPECT_EQ(ReadMember(fs, "music/THEME.wav"), "theme");
    EXPECT_STREQ(fs->OpenFile("packed.wav", TYMP_FILE_RB) == nullptr ? "none" : "some", "none");
}

TEST_F(TympArchives, ALaterZipMemberOfTheSameNameReplacesTheEarlier)
{
    // Folded to one key, the later member is the one served, and once a later
    // one cannot be served (compressed) the name is not served at all.
    ZipWriter zip;
    zip.Add("Theme.wav", "first");
    zip.Add("THEME.WAV", "second!");
    zip.Add("loop.wav", "loop");
    zip.Add("LOOP.WAV", "xx", 8);
    Write("twice.zip", zip.Finish());
    CZipReader reader(fs, "twice.zip", true, false);
    std::int32_t offset = -1, size = -1;
    ASSERT_TRUE(reader.FindFile("theme.wav", &offset, &size));
    // Index 1 is the second member added, "THEME.WAV", and the size 7 is the length of "second!".
    // The first member would have given 5.
    EXPECT_EQ(offset, std::int32_t(zip.DataOffset(1)));
    EXPECT_EQ(size, 7);
    EXPECT_FALSE(reader.FindFile("Loop.wav", &offset, &size));
    // Four members fold to two keys, "theme.wav" and "loop.wav". The second stays in the table
    // although it cannot be served.
    EXPECT_EQ(reader.GetNameTable().size(), 2u);
}

TEST_F(TympArchives, DamagedZipsEndTheScan)
{
    // A compressed size that would lead backwards or beyond the file ends the
    // scan instead of revisiting the same header for ever.
    ZipWriter zip;
    zip.Add("first.wav", "11111");
    // Taken as a signed 32-bit number, 0xFFFFFFF0 is -16 and would step back towards the header
    // just read. Taken as unsigned, it points almost 4 GiB ahead.
    zip.Add("huge.wav", "2222", 0, 0, 0xFFFFFFF0);
    zip.Add("third.wav", "333");
    Write("bad.zip", zip.Finish());
    CZipReader reader(fs, "bad.zip", false, false);
    ASSERT_TRUE(reader.IsValid());
    std::int32_t offset = 0, size = 0;
    EXPECT_TRUE(reader.FindFile("first.wav", &offset, &size));
    // The third member is intact, but the next header is found by adding the sizes of the one
    // before, so nothing behind the damaged member can be reached.
    EXPECT_FALSE(reader.FindFile("third.wav", &offset, &size));

    // Anything that opens but is no zip mounts as an archive without members.
    Write("plain.bin", Bytes(100, 'p'));
    EXPECT_EQ(fs->AddArchive("plain.bin", false, false, false), 0);
    EXPECT_EQ(fs->AddArchive("missing.zip", false, false, false), -1);
    // One mount comes from "plain.bin"; the failed "missing.zip" adds nothing. The count relies on
    // no archive being mounted when the test begins.
    EXPECT_EQ(fs->GetArchiveCount(), 1);
}

TEST_F(TympArchives, PackInsideAContainer)
{
    std::string data = "head" + std::string("SOUND-42") + "tail";
    // The index gives offsets from the start of the pack: 4 skips "head", and 8 is the length of
    // "SOUND-42". Inside the container the pack starts later, behind "readme.txt", so its position
    // has to be added when a member is read.
    Bytes pack = TaggedPack(data, PackIndex({{"42.ogg", 4, 8}}));
    ZipWriter container;
    container.Add("readme.txt", "hello");
    container.Add("data_1", ToString(pack));
    Write("data.zip", container.Finish());
    const std::string containerPath = folders.Data() + "/data.zip";

    ASSERT_EQ(fs->SetArchive(containerPath.c_str(), true, true, true), 0);
    // The three names below differ in folder, extension and leading zeros, but all reduce to
    // number 42.
    ASSERT_EQ(fs->AddSubArchive(containerPath.c_str(), "data_1", true, true, true), 0);
    for (const char* name : {"42.ogg", "dir/42.ogg", "042"})
        EXPECT_EQ(ReadMember(fs, name), "SOUND-42") << name;

    // A pack on disk, without a container.
    Write("loose.pack", pack);
    ASSERT_EQ(fs->AddSubArchive("", "loose.pack", true, true, false), 0);
    // A file without a trailer is no pack.
    Write("notapack.bin", Bytes(64, 'n'));
    EXPECT_EQ(fs->AddSubArchive("", "notapack.bin", true, true, false), -1);
    EXPECT_EQ(fs->AddSubArchive("", nullptr, true, true, false), -1);
}

TEST(TympHashedArchive, HashMatchesTheReferenceForEveryTailLength)
{
    // The lengths 1, 2, 3, 4, 5, 9 and 0 leave each possible remainder when divided by 4, so every
    // size of tail after whole 4-byte groups is compared with the reference.
    for (const char* name : {"a", "ab", "abc", "abcd", "abcde", "Theme.OGG", ""}) {
        for (std::uint32_t seed : {0u, 0x1234567u, 0xFFFFFFFFu}) {
            std::size_t length = std::strlen(name);
            EXPECT_EQ(TympArchive::HashName(name, length, seed), ReferenceHash(name, seed)) << name;
        }
    }
    EXPECT_EQ(TympArchive::HashName("ABCDE", 5, 7), TympArchive::HashName("abcde", 5, 7));
    EXPECT_NE(TympArchive::HashNameExact("ABCDE", 5, 7), TympArchive::HashNameExact("abcde", 5, 7));
    // An already lower-case name hashes the same both ways, which shows that HashName folds to
    // lower case before hashing.
    EXPECT_EQ(TympArchive::HashNameExact("abcde", 5, 7), TympArchive::HashName("abcde", 5, 7));
    // Non-ASCII letters are not folded.
    EXPECT_NE(TympArchive::HashName("\xC3\x89", 2, 7), TympArchive::HashName("\xC3\xA9", 2, 7));
    EXPECT_EQ(TympArchive::SwapBytes32(0x11223344u), 0x44332211u);
}

TEST_F(TympArchives, HashedArchiveServesMembersByHashedName)
{
    std::vector<HashedMember> members = {{"music/Theme.ogg", "THEME"}, {"sfx/shot.wav", "BANG"}, {"a", "A"}};
    Write("snd.tya", HashedArchive(members));
    EXPECT_TRUE(TympArchive::IsTympArchive(fs, "snd.tya"));

    TympArchive byBase(fs, "snd.tya", false, false, false);
    ASSERT_TRUE(byBase.IsValid());
    EXPECT_EQ(byBase.GetFileCount(), 3);
    EXPECT_EQ(byBase.GetArchiveType(), 1);
    EXPECT_STREQ(byBase.GetPath(), "snd.tya");
    EXPECT_STREQ(byBase.GetContainerPath(), "");
    std::int32_t offset = 0, size = 0;
    // Without the path flag the member is found by base name in whatever case, and both '/' and
    // '\' end a folder. Size 5 is the length of "THEME".
    for (const char* name : {"theme.ogg", "music/theme.ogg", "other\\THEME.OGG", "x/y/Theme.ogg"}) {
        ASSERT_TRUE(byBase.FindFile(name, &offset, &size)) << name;
        EXPECT_EQ(size, 5);
    }
    EXPECT_FALSE(byBase.FindFile("missing.ogg", &offset, &size));

    TympArchive byPath(fs, "snd.tya", true, false, false);
    EXPECT_TRUE(byPath.FindFile("MUSIC/theme.ogg", &offset, &size));
    EXPECT_FALSE(byPath.FindFile("theme.ogg", &offset, &size));
    // With full paths the separator is part of the hashed name, and '\' is not turned into '/', so
    // this spelling misses "sfx/shot.wav".
    EXPECT_FALSE(byPath.FindFile("sfx\\shot.wav", &offset, &size));

    ASSERT_EQ(fs->AddArchive("snd.tya", true, true, true), 0);
    EXPECT_EQ(ReadMember(fs, "sounds/shot.wav"), "BANG");
    EXPECT_EQ(ReadMember(fs, "a"), "A");
}

TEST_F(TympArchives, HashedArchiveHeadersThatCannotServe)
{
    HashedArchiveOptions info;
    info.magic = "Tyminfo1";
    HashedArchiveOptions noTable;
    noTable.zeroTableOffsets = true;
    HashedArchiveOptions hugeCount;
    // 0x10000001 entries of 16 bytes need 0x100000010 bytes. In 32 bits that product would wrap to
    // 16 and seem to fit, so the bound has to be checked in wider arithmetic or by division.
    hugeCount.countOverride = 0x10000001; // 16 bytes each: the table would lie past the file
    HashedArchiveOptions empty;
    empty.countOverride = 0;
    HashedArchiveOptions farMembers;
    farMembers.memberOffsetOverride = 0x7FFFFF00;
    std::vector<HashedMember> members = {{"a.wav", "AAAA"}, {"b.wav", "BBBB"}};

    // Being valid and finding members are separate: an archive with no entries, or with members
    // outside the file, still opens, but its lookups fail.
    struct Case {
        const char* what;
        Bytes file;
        bool valid;
        bool finds;
    };
    const Case cases[] = {
        {"information kind", HashedArchive(members, info), false, false},
        {"no entry table", HashedArchive(members, noTable), false, false},
        {"table beyond the file", HashedArchive(members, hugeCount), false, false},
        {"no entries", HashedArchive(members, empty), true, false},
        {"members beyond the file", HashedArchive(members, farMembers), true, false},
        {"short header", Bytes{'T', 'y', 'm', 'a', 'r', 'c', 'h', '1', 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        Write("h.tya", c.file);
        TympArchive archive(fs, "h.tya", false, false, false);
        EXPECT_EQ(archive.IsValid(), c.valid) << c.what;
        std::int32_t offset = 0, size = 0;
        EXPECT_EQ(archive.FindFile("a.wav", &offset, &size), c.finds) << c.what;
        if (!c.valid) {
            // A rejected archive keeps no path, so a caller cannot take it for an opened one.
            EXPECT_STREQ(archive.GetPath(), "") << c.what;
        }
    }
    // The information kind is no hashed archive to the file system: it mounts as
    // an archive without members.
    Write("info.tya", HashedArchive(members, info));
    EXPECT_FALSE(TympArchive::IsTympArchive(fs, "info.tya"));
    EXPECT_EQ(fs->AddArchive("info.tya", false, false, false), 0);
    EXPECT_EQ(fs->OpenFile("a.wav", TYMP_FILE_RB), nullptr);
}

TEST_F(TympArchives, HashedArchiveToolOperations)
{
    std::vector<HashedMember> members = {{"a.wav", "A"}, {"b.wav", "B"}, {"c.wav", "C"}};
    Write("one.tya", HashedArchive(members));
    Write("two.tya", HashedArchive({{"c.wav", "C"}, {"d.wav", "D"}}));
    // Another first seed changes the hashes of the same names. Archive three therefore shares
    // nothing with archive one, although both contain "c.wav".
    HashedArchiveOptions otherSeeds;
    otherSeeds.seed1 = 99;
    Write("three.tya", HashedArchive({{"c.wav", "C"}}, otherSeeds));

    TympArchive one(fs, "one.tya", false, true, true);
    TympArchive two(fs, "two.tya", false, false, false);
    TympArchive three(fs, "three.tya", false, false, false);
    ASSERT_TRUE(one.IsValid());
    std::uint32_t index = 0;
    ASSERT_TRUE(one.FindEntry("b.wav", &index));
    EXPECT_STREQ(one.GetName(index), "b.wav");

    std::int32_t offset = 0, size = 0;
    one.SetOpenedFlag("b.wav", 1);
    // A set flag hides the entry from FindFile until it is cleared again, while the entry itself
    // stays in the table.
    EXPECT_FALSE(one.FindFile("b.wav", &offset, &size));
    one.SetOpenedFlag("b.wav", 0);
    EXPECT_TRUE(one.FindFile("b.wav", &offset, &size));

    EXPECT_TRUE(one.SharesEntriesWith(two));
    EXPECT_FALSE(one.SharesEntriesWith(three));
    EXPECT_TRUE(one.MatchesSeeds(one.GetSeed1(), one.GetSeed2()));
    EXPECT_FALSE(one.MatchesSeeds(99, one.GetSeed2()));

    // Probing pairs in ascending order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "zz.wav"})
        pairs.push_back({ReferenceHash(name, one.GetSeed1()), ReferenceHash(name, one.GetSeed2())});
    // Pairs compare by first hash and then by second, which gives the ascending order the probes
    // need.
    std::sort(pairs.begin(), pairs.end());
    one.MatchesSeeds(one.GetSeed1(), one.GetSeed2());
    int contained = 0;
    for (auto& p : pairs)
        contained += one.ContainsEntry(p.first, p.second);
    // Three of the four names are members of archive one; "zz.wav" is the probe that must miss.
    EXPECT_EQ(contained, 3);
}

}
