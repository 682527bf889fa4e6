/*
 * Checks how brum turns names and location flags into paths, and how files are then found, listed,
 * copied and opened through them. The FsResolve tests work on a local Fs and need no files, and
 * the FsPaths tests call the free path functions. The FsFileTest tests use real folders from the
 * shared fixture, whose fileSystem also serves the free functions, DirIterator and FileStream. The
 * last tests load a file index, which swaps logical names for stored ones and supplies checksums.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "FileTestSupport.h"
#include "brum/Console.h"
#include "brum/CrcChecker.h"
#include "brum/DirIterator.h"
#include "brum/FileStream.h"
#include "brum/Fs.h"

namespace {

using brum::ios;
using filetest::ReadAll;
using filetest::WriteAll;

// Returns the path as a string; the flags that ResolvePath answers go to effective when the caller
// passes one. Those can hold more than the caller asked for, since named folders and the file
// index add their own.
std::string Resolve(brum::Fs& fs, const char* name, std::uint32_t flags, std::uint32_t* effective = nullptr)
{
    char out[brum::Fs::kPathBufferSize];
    std::uint32_t result = fs.ResolvePath(name, flags, out, sizeof out);
    if (effective != nullptr)
        *effective = result;
    return out;
}

TEST(FsResolve, NamesResolveAgainstTheirLocation)
{
    brum::Fs fs;
    fs.SetHomePath("/a/b");
    // A relative name gets the home path in front. A name that starts with '/' or a drive letter
    // is left as it is, so a path that already begins with the home folder is not prefixed twice.
    // Only the home path is set here, and relative data names come back unchanged.
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        const char* expected;
    } cases[] = {
        {"x/y.bin", ios::LOC_HOME, "/a/b/x/y.bin"},
        {"/a/b/x/y.bin", ios::LOC_HOME, "/a/b/x/y.bin"},
        {"C:x", ios::LOC_HOME, "C:x"},
        {"/other/f.dat", ios::LOC_HOME, "/other/f.dat"},
        {"x/y.bin", ios::LOC_DATA, "x/y.bin"},
        {"/abs/y.bin", ios::LOC_DATA, "/abs/y.bin"},
        {"x/y.bin", ios::LOC_HOME | 0x1400, "x/y.bin"},  // 0x1C00 reads as the data folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(fs, c.name, c.flags), c.expected) << c.name;
}

TEST(FsResolve, NamedFoldersMatchWholeFirstComponents)
{
    brum::Fs fs;
    fs.SetHomePath("/a/b");
    ASSERT_TRUE(fs.AddNamedFolder("save", "s", 0x80000));
    std::uint32_t effective = 0;
    // The first component 'save' is swapped for 's' and the result is placed under home; the
    // folder's own flag is added to the caller's.
    EXPECT_EQ(Resolve(fs, "/save/f.dat", ios::LOC_HOME, &effective), "/a/b/s/f.dat");
    EXPECT_EQ(effective, ios::LOC_HOME | 0x80000u);
    // Only the registered name is matched, not the folder it stands for, so '/s' remains an
    // absolute path and no flag is added.
    EXPECT_EQ(Resolve(fs, "/s/f.dat", ios::LOC_HOME, &effective), "/s/f.dat");
    EXPECT_EQ(effective, ios::LOC_HOME);
    // A name that merely begins with 'save' is a different component and must not be rewritten.
    EXPECT_EQ(Resolve(fs, "/savegame/f.dat", ios::LOC_HOME), "/savegame/f.dat");
    EXPECT_STREQ(fs.GetNamedFolder("save"), "s");
    EXPECT_EQ(fs.GetNamedFolder("sav"), nullptr);

    // Fifteen more folders join 'save' and fill the 16 slots, so the next one is refused.
    for (int i = 1; i < 16; ++i)
        ASSERT_TRUE(fs.AddNamedFolder(("f" + std::to_string(i)).c_str(), "p", 0));
    EXPECT_FALSE(fs.AddNamedFolder("seventeenth", "p", 0));

    // Removal frees a slot; a name that matches nothing still answers true.
    EXPECT_TRUE(fs.RemoveNamedFolder("save"));
    EXPECT_TRUE(fs.RemoveNamedFolder("nothing"));
    EXPECT_EQ(fs.GetNamedFolder("save"), nullptr);
    // The folder added last must survive the removal of the first, and the freed slot must be
    // usable again.
    EXPECT_STREQ(fs.GetNamedFolder("f15"), "p");
    EXPECT_TRUE(fs.AddNamedFolder("again", "q", 0));
    EXPECT_EQ(Resolve(fs, "/again/x", ios::LOC_HOME), "/a/b/q/x");

    // With no folder registered at all, removal answers false, unlike the unmatched name above.
    brum::Fs empty;
    EXPECT_FALSE(empty.RemoveNamedFolder("save"));
}

TEST(FsResolve, TooLongPathsResolveToNothing)
{
    brum::Fs fs;
    fs.SetHomePath("/home");
    // '/home/file.bin' has 14 characters, so 15 bytes hold it with its terminator. One more letter
    // no longer fits, and the result is then an empty string.
    char small[15];
    fs.ResolvePath("file.bin", ios::LOC_HOME, small, sizeof small);
    EXPECT_STREQ(small, "/home/file.bin");
    // Cut, the path could name another file.
    fs.ResolvePath("files.bin", ios::LOC_HOME, small, sizeof small);
    EXPECT_STREQ(small, "");
}

TEST(FsResolve, OutsideNamesStayInsideTheirLocation)
{
    brum::Fs fs;
    fs.SetHomePath("/a/b");
    // A name is judged by the path it takes, not only by where it ends: '../b/x' would come back
    // into /a/b but is refused, while 'dir/..' ends at the folder itself and passes. Absolute
    // names are refused even when they point inside home. Backslashes cannot hide a climb:
    // 'dir\..\..\x' leaves if '\' separates, and 'a\b/../../x' leaves if it does not, since 'a\b'
    // is then one folder and there are two '..'.
    struct Case
    {
        const char* name;
        const char* expected;  // null: refused
    } cases[] = {
        {"macro.txt", "/a/b/macro.txt"},
        {"dir/./x/../y.bin", "/a/b/dir/y.bin"},
        {"dir/..", "/a/b"},
        {"/etc/passwd", nullptr},
        {"/a/b/x", nullptr},
        {"C:x", nullptr},
        {"..", nullptr},
        {"../b/x", nullptr},
        {"dir/../../x", nullptr},
        {"dir\\..\\..\\x", nullptr},
        {"a\\b/../../x", nullptr},
        {"\\x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The buffer starts filled so that a refusal is seen to empty it; a caller that ignores
        // the answer then finds no stale path.
        char out[256] = "untouched";
        bool ok = fs.ResolveOutsidePath(c.name, ios::LOC_HOME, out, sizeof out);
        if (c.expected == nullptr) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_STREQ(out, "") << c.name;
        } else {
            EXPECT_TRUE(ok) << c.name;
            EXPECT_STREQ(out, c.expected) << c.name;
        }
    }
}

TEST(FsPaths, JoinPathsUsesOneSeparatorAndHonoursTheBufferSize)
{
    char out[64];
    // The number before the parts says how many of them follow.
    EXPECT_TRUE(brum::fs::JoinPaths(out, sizeof out, 2, "a/", "/b"));
    EXPECT_STREQ(out, "a/b");
    EXPECT_TRUE(brum::fs::JoinPaths(out, sizeof out, 3, "a/", "/b", "c"));
    EXPECT_STREQ(out, "a/b/c");
    // A separator at the end of the last part is dropped, though a lone '/' further down is kept
    // as the root.
    EXPECT_TRUE(brum::fs::JoinPaths(out, sizeof out, 3, "a", "b", "c/"));
    EXPECT_STREQ(out, "a/b/c");
    // Empty and null parts are skipped without leaving a separator, so the result does not turn
    // into an absolute path.
    EXPECT_TRUE(brum::fs::JoinPaths(out, sizeof out, 4, "", static_cast<const char*>(nullptr), "a", "b"));
    EXPECT_STREQ(out, "a/b");
    EXPECT_TRUE(brum::fs::JoinPaths(out, sizeof out, 2, "a/", ""));
    EXPECT_STREQ(out, "a/");  // an empty last part keeps the separator
    EXPECT_TRUE(brum::fs::JoinPaths(out, sizeof out, 1, "/"));
    EXPECT_STREQ(out, "/");

    char small[6];
    // 'abc/def' needs 8 bytes. The call answers false, but five characters and a terminator are
    // still stored, so the answer must be checked before the text is used.
    EXPECT_FALSE(brum::fs::JoinPaths(small, sizeof small, 2, "abc", "def"));
    EXPECT_STREQ(small, "abc/d");
}

TEST(FsPaths, NormalisePathGivesTheCanonicalForm)
{
    // Exactly two leading slashes are kept, while three shrink to one. '..' cannot climb above the
    // root, but at the start of a relative path it stays. An empty path becomes '.', whereas
    // 'a/..' cancels out to an empty string.
    struct Case
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", "."},          {"/a/./b/../c", "/a/c"}, {"//x", "//x"},         {"///x", "/x"},
        {"../a/../../b", "../../b"}, {"/..", "/"},    {"a/..", ""},           {"a//b/", "a/b"},
        {"./a/b/../../..", ".."},
    };
    for (const Case& c : cases) {
        char out[64];
        // The answer counts the terminator, hence the + 1.
        EXPECT_EQ(brum::fs::NormalisePath(out, sizeof out, c.path), std::strlen(c.expected) + 1) << c.path;
        EXPECT_STREQ(out, c.expected) << c.path;
    }

    // Far more than 32 components, and a buffer too small for the result.
    std::string deep;
    // Each round adds 'dN/x/../', which reduces to 'dN', so 301 components come down to 101.
    for (int i = 0; i < 100; ++i)
        deep += "d" + std::to_string(i) + "/x/../";
    deep += "end";
    // A null buffer of size 0 yields the size needed; the second call then writes into a vector of
    // exactly that size.
    std::vector<char> out(brum::fs::NormalisePath(nullptr, 0, deep.c_str()));
    brum::fs::NormalisePath(out.data(), static_cast<std::uint32_t>(out.size()), deep.c_str());
    EXPECT_EQ(std::string(out.data()).substr(0, 7), "d0/d1/d");
    // The text is out.size() - 1 long and 'd99/end' has 7 characters, so the tail starts at
    // out.size() - 8.
    EXPECT_EQ(std::string(out.data()).substr(out.size() - 8), "d99/end");
    char small[4];
    // The answer is the size the whole result needs, 5, even though just three characters fit.
    EXPECT_EQ(brum::fs::NormalisePath(small, sizeof small, "/a/c"), 5u);
    EXPECT_STREQ(small, "/a/");
}

TEST(FsPaths, PathAppendAndMakePath)
{
    // A backslash at the end counts as a separator, so no second one is added; an empty path gets
    // none either.
    std::string path = "dir\\";
    brum::fs::PathAppend(path, "f");
    EXPECT_EQ(path, "dir\\f");
    path.clear();
    brum::fs::PathAppend(path, "f");
    EXPECT_EQ(path, "f");
    EXPECT_EQ(brum::fs::MakePath("a", "b/", "c"), "a/b/c");
}

TEST(FsPaths, AlternateDataFoldersRefuseBadSlotsAndLongPaths)
{
    // Slots run from 0 to 7. A refused call, whether for slot 8 or for a path of 128 characters,
    // leaves the stored folder as it was.
    EXPECT_TRUE(brum::fs::SetAlternateDataDir(7, "/alt"));
    EXPECT_STREQ(brum::fs::GetAlternateDataDir(7), "/alt");
    EXPECT_FALSE(brum::fs::SetAlternateDataDir(8, "/alt"));
    EXPECT_EQ(brum::fs::GetAlternateDataDir(8), nullptr);
    EXPECT_FALSE(brum::fs::SetAlternateDataDir(7, std::string(128, 'p').c_str()));
    EXPECT_STREQ(brum::fs::GetAlternateDataDir(7), "/alt");
    // These folders belong to the process and not to an Fs object, so the slot is emptied and the
    // switch below is turned off again for the tests that follow.
    EXPECT_TRUE(brum::fs::SetAlternateDataDir(7, ""));

    // The count depends on the switch and not on how many slots are filled: 0 while it is off, 8
    // while it is on.
    EXPECT_EQ(brum::fs::GetAlternateDataDirCount(), 0u);
    brum::fs::SetUsingAlternateDataDirs(true);
    EXPECT_EQ(brum::fs::GetAlternateDataDirCount(), 8u);
    brum::fs::SetUsingAlternateDataDirs(false);
}

class FsFileTest : public filetest::FolderTest
{
};

TEST_F(FsFileTest, FilesAndFoldersInLocations)
{
    EXPECT_TRUE(fileSystem.MakeDir("saves", ios::LOC_HOME));
    // Making a folder that already exists answers false, so the result cannot be read as 'the
    // folder is there'.
    EXPECT_FALSE(fileSystem.MakeDir("saves", ios::LOC_HOME));
    EXPECT_TRUE(fileSystem.Exists("saves", ios::LOC_HOME));
    // Without flags the home folder is not searched, so the same name is not found.
    EXPECT_FALSE(fileSystem.Exists("saves"));
    WriteAll(data / "a.bin", "x");
    EXPECT_TRUE(brum::fs::Exists("a.bin", ios::LOC_DATA));
    EXPECT_TRUE(fileSystem.Remove((data / "a.bin").c_str()));
    EXPECT_FALSE(fileSystem.Remove((data / "a.bin").c_str()));

    EXPECT_STREQ(fileSystem.GetLocationPath(ios::LOC_CWD), std::filesystem::current_path().c_str());
}

TEST_F(FsFileTest, CopyFileCopiesEveryByte)
{
    std::string content;
    // Since 7 is odd, i * 7 runs through all 256 byte values, zero included, before it repeats. A
    // copy that treats the content as text would show up.
    for (int i = 0; i < 3000; ++i)
        content += static_cast<char>(i * 7);
    WriteAll(data / "source.bin", content);
    EXPECT_TRUE(fileSystem.CopyFile("source.bin", ios::LOC_DATA, "copy.bin", ios::LOC_HOME));
    EXPECT_EQ(ReadAll(home / "copy.bin"), content);
    EXPECT_FALSE(fileSystem.CopyFile("missing.bin", ios::LOC_DATA, "copy2.bin", ios::LOC_HOME));
}

TEST_F(FsFileTest, DirectoryListingsSkipDotEntriesAndFollowTheKinds)
{
    WriteAll(data / "one.txt", "1");
    WriteAll(data / "sub" / "two.txt", "22");
    auto list = [](std::uint32_t flags) {
        std::set<std::string> names;
        brum::fs::DirIterator it(".", flags);
        EXPECT_EQ(it.GetStatus(), 0u);
        // The iterator already stands on its first entry after construction, so the loop reads
        // before it calls Next. An empty full path means that there is no entry to read.
        if (!it.GetFullPath().empty()) {
            do
                names.insert(it.GetName() + (it.IsDir() ? "/" : ""));
            while (it.Next());
        }
        return names;
    };
    // 384 lists files and folders together; the two named flags pick one kind each.
    EXPECT_EQ(list(384), (std::set<std::string>{"one.txt", "sub/"}));
    EXPECT_EQ(list(ios::LIST_FILES), (std::set<std::string>{"one.txt"}));
    EXPECT_EQ(list(ios::LIST_DIRS), (std::set<std::string>{"sub/"}));

    brum::fs::DirIterator parent(".", 384);
    // Built from a parent, the iterator opens 'sub' below the parent's folder. The '.' the parent
    // was given stays in the full path, so it is not normalised.
    brum::fs::DirIterator sub(parent, "sub", 384);
    EXPECT_EQ(sub.GetName(), "two.txt");
    EXPECT_EQ(sub.GetFileSize(), 2u);
    EXPECT_EQ(sub.GetFullPath(), (data / "." / "sub" / "two.txt").string());

    brum::fs::DirIterator missing("nowhere", 384);
    EXPECT_EQ(missing.GetStatus(), 2u);
    EXPECT_FALSE(missing.Next());
}

TEST_F(FsFileTest, MirrorDataTreeCopiesTheWholeTree)
{
    WriteAll(data / "one.txt", "1");
    // The file lies two folders deep, so the copy has to make nested folders and not just the
    // first level.
    WriteAll(data / "sub" / "deeper" / "two.txt", "22");
    fileSystem.SetLocationPath(ios::LOC_MIRROR, (root / "mirror").c_str());
    // Capturing keeps whatever the copy prints out of the test log; the text itself is dropped.
    testing::internal::CaptureStdout();
    fileSystem.MirrorDataTree();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadAll(root / "mirror" / "one.txt"), "1");
    EXPECT_EQ(ReadAll(root / "mirror" / "sub" / "deeper" / "two.txt"), "22");
}

TEST_F(FsFileTest, TheFileIndexRemapsNamesAndSuppliesStaticChecksums)
{
    const std::string content = "stored content";
    const std::uint32_t crc = brum::CrcChecker::ComputeCrc(content.data(), static_cast<std::uint32_t>(content.size()), 0);
    filetest::WriteScrambledHeaderFile(data / "s0001.bin", content);
    // LoadFileIndex picks this list up along with the index. 'unlisted.bin' has no line in the
    // index and must do no harm.
    WriteAll(data / "index.crc", "levels/one.lvl\nunlisted.bin\n");
    // A line holds the stored name, the logical name and the checksum.
    const std::string triples = "s0001.bin levels/one.lvl " + std::to_string(crc) + "\nother.bin textures/t.png 77\n";

    // A wrong marker (or key) leaves everything as it was.
    filetest::WriteScrambledIndex(data / "index", triples, 41, "WRONG!");
    EXPECT_FALSE(fileSystem.LoadFileIndex("index", 41));
    filetest::WriteScrambledIndex(data / "index", triples, 41);
    EXPECT_FALSE(fileSystem.LoadFileIndex("index", 42));
    EXPECT_EQ(Resolve(fileSystem, "levels/one.lvl", ios::LOC_DATA), (data / "levels/one.lvl").string());

    EXPECT_TRUE(fileSystem.LoadFileIndex("index", 41));
    std::uint32_t effective = 0;
    EXPECT_EQ(Resolve(fileSystem, "levels/one.lvl", ios::LOC_DATA, &effective), (data / "s0001.bin").string());
    // The index adds the flags that make a plain open unscramble the header and check the
    // checksum, so callers need not know how a file is stored.
    EXPECT_EQ(effective, ios::SCRAMBLED_HEADER | ios::CRC_CHECKED);
    // The name is normalised before it is looked up; otherwise './' would miss the entry.
    EXPECT_EQ(Resolve(fileSystem, "./levels/one.lvl", ios::LOC_DATA), (data / "s0001.bin").string());

    std::uint32_t stored = 0;
    // Starts as true so that the false checked below must have been written by GetEntry.
    bool dynamic = true;
    ASSERT_TRUE(brum::CrcChecker::GetEntry("levels/one.lvl", stored, dynamic));
    EXPECT_EQ(stored, crc);
    EXPECT_FALSE(dynamic);
    EXPECT_FALSE(brum::CrcChecker::HasCrc("textures/t.png"));  // only listed names take a checksum

    // The indexed file opens checked and unscrambled under its logical name.
    brum::FileStream file("levels/one.lvl", ios::READ);
    ASSERT_TRUE(file.IsOpen());
    std::string read(content.size(), 0);
    EXPECT_EQ(file.Read(read.data(), static_cast<std::uint32_t>(read.size())), static_cast<std::int32_t>(content.size()));
    EXPECT_EQ(read, content);
}

} // namespace

namespace {

// Stored names of the index replace names that were already confined, so
// they are confined themselves when the index loads: one that leaves its folder
// is dropped and its logical name resolves as it would without an index.
TEST_F(FsFileTest, TheFileIndexDropsStoredNamesOutsideTheirFolder)
{
    // Three stored names leave the data folder: an absolute one, a direct '..', and one that
    // climbs out after entering 'sub'. The fourth passes through '..' but stays inside.
    const std::string triples = "/etc/passwd a.bin 1\n../outside.bin b.bin 2\nsub/../../up.bin c.bin 3\n"
                                "sub/../kept.bin d.bin 4\n";
    filetest::WriteScrambledIndex(data / "index", triples, 7);
    // Dropped lines do not make the load fail; the rest of the index is still used.
    ASSERT_TRUE(fileSystem.LoadFileIndex("index", 7));
    for (const char* logical : {"a.bin", "b.bin", "c.bin"}) {
        char out[brum::Fs::kPathBufferSize];
        ASSERT_TRUE(fileSystem.ResolveOutsidePath(logical, ios::LOC_DATA, out, sizeof out)) << logical;
        EXPECT_EQ(std::string(out), (data / logical).string());
    }
    char out[brum::Fs::kPathBufferSize];
    ASSERT_TRUE(fileSystem.ResolveOutsidePath("d.bin", ios::LOC_DATA, out, sizeof out));
    // The path may still contain 'sub/..', so it is normalised before the comparison.
    EXPECT_EQ(std::filesystem::path(out).lexically_normal(), data / "kept.bin");
}

} // namespace
