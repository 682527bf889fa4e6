/*
 * Checks the file system singleton from the outside: which name it hands to the open callback,
 * which paths and modes it accepts, how it orders disk and archives, and how a file inside an
 * archive behaves. Most tests create temporary folders, fetch the instance, open files through it
 * and compare return values, positions and bytes. Two helpers stand in for real parts: a callback
 * table that records opens, and an archive with a member table fixed in memory. Callbacks and
 * archives belong to the shared instance, so a test must close its files before the callback table
 * is exchanged.
 */
#include "tymp_file_archive.h"
#include "tymp_file_system_interface.h"
#include "tymp_file_system_stdio.h"
#include "tymp_memory.h"

#include "TympTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace tymp;

namespace {

// A host callback table that records every open and serves nothing from disk.
struct CountingHost {
    // Static because the open callback is a plain function pointer without a context argument. The
    // list therefore outlives a test, and Table() empties it.
    static inline std::vector<std::pair<std::string, int>> opens;
    static void* Open(const char* name, std::int32_t mode)
    {
        opens.push_back({name, mode});
        // Null makes each open fail, so no handle stays behind that would have to be closed before
        // the callbacks change again.
        return nullptr;
    }
    static TympIOFunctions Table()
    {
        opens.clear();
        // Starts from the table in force and swaps one entry, so the remaining callbacks stay
        // usable. Call it after GetInstance(), since a new instance brings the standard table
        // back.
        TympIOFunctions table = FileSystemInterface::GetIOFunctions();
        table.open = &Open;
        return table;
    }
};

// An archive with a fixed table of members, over a file of its own or inside a
// container.
class FakeArchive : public FileArchive {
public:
    // The offset counts from the start of the archive, not of the container. With base offset
    // 1000, a member at offset 2 starts at byte 1002 of the container.
    struct Member {
        std::int32_t offset, size;
    };
    // An empty container path means that the archive is a file of its own at path. The destroyed
    // counter is optional and must outlive the archive, as the destructor increments it.
    FakeArchive(std::string path, std::map<std::string, Member> members, bool valid = true,
                std::string container = "", std::int32_t base = 0, int* destroyed = nullptr)
        : m_path(std::move(path)), m_members(std::move(members)), m_valid(valid), m_container(std::move(container)),
          m_base(base), m_destroyed(destroyed)
    {
    }
    ~FakeArchive() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    // Leaves both outputs untouched when the name is unknown. The lookup is an exact,
    // case-sensitive match on the map key.
    bool FindFile(const char* name, std::int32_t* offset, std::int32_t* size) override
    {
        auto found = m_members.find(name);
        if (found == m_members.end())
            return false;
        *offset = found->second.offset;
        *size = found->second.size;
        return true;
    }
    const char* GetPath() override { return m_path.c_str(); }
    bool IsValid() override { return m_valid; }
    std::int32_t GetFileCount() override { return std::int32_t(m_members.size()); }
    std::int32_t GetArchiveType() override { return 0; }
    const char* GetContainerPath() override { return m_container.c_str(); }
    std::int32_t GetBaseOffset() override { return m_base; }

private:
    std::string m_path;
    std::map<std::string, Member> m_members;
    bool m_valid;
    std::string m_container;
    std::int32_t m_base;
    int* m_destroyed;
};

// Builds the archive in a block from the library's allocator, because _AppendArchive takes
// ownership and destroys it even when it refuses it; a plain new would not match that allocator.
// Braced lists cannot be deduced through the forwarded arguments, which is why callers spell out
// the std::map type.
template <typename... Args>
FakeArchive* NewFake(Args&&... args)
{
    void* block = TYMP_ALLOC(sizeof(FakeArchive), "test");
    return new (block) FakeArchive(std::forward<Args>(args)...);
}

// Reads from the current position in pieces of up to 64 bytes until Read returns zero or less. The
// file is left at its end, so a Tell() afterwards gives the size of a file read from its start.
std::string ReadAll(FileInterface* file)
{
    std::string bytes;
    char buffer[64];
    std::int32_t n;
    while ((n = file->Read(buffer, 1, sizeof buffer)) > 0)
        bytes.append(buffer, std::size_t(n));
    return bytes;
}

TEST(TympFileSystem, StandardCallbacksComeBackWithANewFileSystem)
{
    AudioFolders folders;
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(FileSystemInterface::GetInstance(), fs);
    EXPECT_EQ(FileSystemInterface::GetIOFunctions().open, &openStdIO);
    EXPECT_EQ(FileSystemInterface::GetIOFunctions().read, &readStdIO);

    FileSystemInterface::SetIOFunctions(CountingHost::Table());
    EXPECT_EQ(fs->OpenFile("a.wav", TYMP_FILE_RB), nullptr);
    ASSERT_EQ(CountingHost::opens.size(), 1u);

    // The replaced table goes away with the instance: the next GetInstance() must install the
    // stdio callbacks again, or one test's host would leak into the next.
    FileSystemInterface::DestroyInstance();
    FileSystemInterface::GetInstance();
    EXPECT_EQ(FileSystemInterface::GetIOFunctions().open, &openStdIO);
}

TEST(TympFileSystem, DirectoryPrefixesAreJoinedWithoutSeparator)
{
    AudioFolders folders;
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    FileSystemInterface::SetIOFunctions(CountingHost::Table());

    // Push returns 0 or -1, while Pop returns how many directories remain, or -1 if there was none
    // to remove. Two pushes therefore pop as 1, 0, -1.
    EXPECT_EQ(fs->PushDirectory(nullptr), -1);
    EXPECT_EQ(fs->PopDirectory(), -1);
    fs->OpenFile("a.wav", TYMP_FILE_RB);
    EXPECT_EQ(fs->PushDirectory("sounds"), 0);
    fs->OpenFile("a.wav", TYMP_FILE_RB);
    EXPECT_EQ(fs->PushDirectory("sounds/"), 0);
    fs->OpenFile("a.wav", TYMP_FILE_RB);
    EXPECT_EQ(fs->PopDirectory(), 1);
    EXPECT_EQ(fs->PopDirectory(), 0);
    EXPECT_EQ(fs->PopDirectory(), -1);

    // The prefix is put before the name as it stands, so a caller must supply the slash. Just the
    // newest directory counts: the third open gives sounds/a.wav, not soundssounds/a.wav. The 6 is
    // the value of TYMP_FILE_RB.
    std::vector<std::pair<std::string, int>> expected = {{"a.wav", 6}, {"soundsa.wav", 6}, {"sounds/a.wav", 6}};
    EXPECT_EQ(CountingHost::opens, expected);
    EXPECT_EQ(fs->CloseFile(nullptr), -1);
}

TEST(TympFileSystem, StdioOpensOnlyInsideTheProgramFolders)
{
    AudioFolders folders;
    folders.WriteData("a.wav", "data");
    folders.Folder().Write("temp/t.bin", "temp");
    // This file really exists, so a null result for it below shows a refusal and not a missing
    // file.
    folders.Folder().Write("outside.bin", "secret");
    FileSystemInterface* fs = FileSystemInterface::GetInstance();

    // The name is judged by where it leads, not by its spelling: ./sub/../a.wav stays in the data
    // folder and opens, while sub/../../outside.bin ends one level above it and is refused. Modes
    // 12 and -1 lie just outside the valid range 0 to 11.
    struct Case {
        std::string name;
        int mode;
        bool opens;
    };
    const Case cases[] = {
        {"a.wav", TYMP_FILE_RB, true},
        {"./sub/../a.wav", TYMP_FILE_RB, true},
        {folders.Data() + "/a.wav", TYMP_FILE_RB, true},
        {folders.Temp() + "/t.bin", TYMP_FILE_R, true},
        {"../outside.bin", TYMP_FILE_RB, false},
        {"sub/../../outside.bin", TYMP_FILE_RB, false},
        {folders.Folder().Root() + "/outside.bin", TYMP_FILE_RB, false},
        {folders.Data() + "/../outside.bin", TYMP_FILE_RB, false},
        {"/etc/passwd", TYMP_FILE_RB, false},
        {"", TYMP_FILE_RB, false},
        // Files are written only in the home and temporary folders.
        {"new.bin", TYMP_FILE_WB, false},
        {"a.wav", TYMP_FILE_RPB, false},
        {folders.Data() + "/new.bin", TYMP_FILE_W, false},
        {folders.Temp() + "/new.bin", TYMP_FILE_WPB, true},
        {folders.Home() + "/new.bin", TYMP_FILE_AB, true},
        {"a.wav", 12, false},
        {"a.wav", -1, false},
    };
    for (const Case& c : cases) {
        FileInterface* file = fs->OpenFile(c.name.c_str(), c.mode);
        EXPECT_EQ(file != nullptr, c.opens) << c.name << " mode " << c.mode;
        // Refused cases pass null here, which CloseFile answers with -1.
        fs->CloseFile(file);
    }
    // A refused write must not leave an empty file behind either.
    EXPECT_EQ(folders.Folder().Read("data/new.bin"), "<missing>");
}

// Each access mode opens with its C mode string: seen through what the file
// allows afterwards.
TEST(TympFileSystem, AccessModesMapToTheirCModes)
{
    AudioFolders folders;
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    struct Case {
        int mode;
        bool truncates;    // "w" modes
        bool appends;      // "a" modes
        bool canRead;      // "r", "+" modes
        bool needsExisting; // "r" modes
    };
    // Rows 0 to 2 are r, w and a, rows 3 to 5 their + forms, and rows 6 to 11 repeat the same
    // behaviour for the binary modes.
    const Case cases[] = {
        {0, false, false, true, true},   {1, true, false, false, false},  {2, false, true, false, false},
        {3, false, false, true, true},   {4, true, false, true, false},   {5, false, true, true, false},
        {6, false, false, true, true},   {7, true, false, false, false},  {8, false, true, false, false},
        {9, false, false, true, true},   {10, true, false, true, false},  {11, false, true, true, false},
    };
    for (const Case& c : cases) {
        std::string name = folders.Temp() + "/mode.bin";
        // The first open must find no file, so that the r modes fail and the w and a modes create
        // one. The file is then rewritten with abcd, giving each mode the same content for the
        // second open.
        std::remove(name.c_str());
        FileInterface* created = fs->OpenFile(name.c_str(), c.mode);
        EXPECT_EQ(created != nullptr, !c.needsExisting) << c.mode;
        fs->CloseFile(created);
        folders.Folder().Write("temp/mode.bin", "abcd");
        FileInterface* file = fs->OpenFile(name.c_str(), c.mode);
        ASSERT_NE(file, nullptr) << c.mode;
        char byte = 0;
        // The w+ modes may read, but opening has already emptied the file, so there is no byte to
        // get.
        EXPECT_EQ(file->Read(&byte, 1, 1) == 1, c.canRead && !c.truncates) << c.mode;
        bool writes = c.mode != 0 && c.mode != 6;
        EXPECT_EQ(file->Write("Z", 1, 1), writes ? 1 : 0) << c.mode;
        fs->CloseFile(file);
        std::string after = folders.Folder().Read("temp/mode.bin");
        if (c.truncates)
            EXPECT_EQ(after, "Z") << c.mode;
        else if (c.appends)
            EXPECT_EQ(after, "abcdZ") << c.mode;
        else if (writes)
            EXPECT_EQ(after, "aZcd") << c.mode; // one byte read, then one written
        else
            EXPECT_EQ(after, "abcd") << c.mode;
    }
}

TEST(TympFileSystem, StdioSeekOrigins)
{
    AudioFolders folders;
    folders.WriteData("ramp.bin", Ramp(100));
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    FileInterface* file = fs->OpenFile("ramp.bin", TYMP_FILE_RB);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Seek(-1, 2), 0);
    EXPECT_EQ(file->Tell(), 99);
    EXPECT_EQ(file->Seek(-9, 1), 0);
    EXPECT_EQ(file->Tell(), 90);
    EXPECT_EQ(file->Seek(5, 7), 0); // any other origin is from the start
    EXPECT_EQ(file->Tell(), 5);
    // A failed seek on a plain disk file keeps the old position, as the read of byte 5 proves. An
    // archive window behaves differently, see SeekRulesPerOrigin.
    EXPECT_EQ(file->Seek(-1, 0), -1);
    unsigned char byte = 0;
    EXPECT_EQ(file->Read(&byte, 1, 1), 1);
    EXPECT_EQ(byte, 5);
    EXPECT_EQ(file->Read(nullptr, 1, 1), 0);
    EXPECT_STREQ(file->GetFileName(), "ramp.bin");
    EXPECT_FALSE(file->IsLimited());
    EXPECT_EQ(fs->CloseFile(file), 0);
}

TEST(TympFileSystem, ExtractDirectory)
{
    char destination[8];
    // Filled with x so that the string comparison succeeds only if the function writes its own
    // terminator.
    std::memset(destination, 'x', sizeof destination);
    EXPECT_EQ(FileSystemInterface::ExtractDirectory(destination, sizeof destination, "ab/cd.wav"), 0);
    EXPECT_STREQ(destination, "ab/");
    // The two failures differ: a name without a directory empties the destination, while a
    // directory that does not fit leaves it alone. The room needed includes the slash and the
    // terminator, so abcdef/ with 7 characters fits into 8 bytes and abcdefg/ with 8 does not.
    EXPECT_EQ(FileSystemInterface::ExtractDirectory(destination, sizeof destination, "name.wav"), -1);
    EXPECT_STREQ(destination, "");
    std::memcpy(destination, "keep", 5);
    EXPECT_EQ(FileSystemInterface::ExtractDirectory(destination, sizeof destination, "abcdefg/h"), -1); // 8 >= 8
    EXPECT_STREQ(destination, "keep");
    EXPECT_EQ(FileSystemInterface::ExtractDirectory(destination, sizeof destination, "abcdef/h"), 0); // 7 < 8
    EXPECT_STREQ(destination, "abcdef/");
    EXPECT_EQ(FileSystemInterface::ExtractDirectory(nullptr, 8, "a/b"), -1);
    EXPECT_EQ(FileSystemInterface::ExtractDirectory(destination, sizeof destination, nullptr), -1);
}

// Sets up one name in three places, so that the content read back tells which place was searched
// first.
class TympArchiveSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same name on disk and in two archives: the first archive's file is
        // missing, the second lies inside a container at base offset 1000.
        folders.WriteData("a.wav", "disk copy");
        std::string container = Ramp(1000) + "xxARCHIVED COPYyy";
        folders.WriteData("container.bin", container);
        fs = FileSystemInterface::GetInstance();
        ASSERT_EQ(fs->_AppendArchive(NewFake(folders.Data() + "/missing.pak",
                                             std::map<std::string, FakeArchive::Member>{{"a.wav", {0, 5}}}),
                                     false),
                  0);
    }
    // The member skips the two x characters after the 1000 filler bytes: 13 bytes from there are
    // ARCHIVED COPY, and the 8 bytes of only.wav are ARCHIVED. Reads must go to the container, as
    // no pack.bin is written to disk.
    void AddContainerArchive(bool archivesFirst)
    {
        ASSERT_EQ(fs->_AppendArchive(NewFake("pack.bin",
                                             std::map<std::string, FakeArchive::Member>{{"a.wav", {2, 13}},
                                                                                        {"only.wav", {2, 8}}},
                                             true, folders.Data() + "/container.bin", 1000),
                                     archivesFirst),
                  0);
    }
    AudioFolders folders;
    FileSystemInterface* fs = nullptr;
};

TEST_F(TympArchiveSearch, DiskFirstUnlessArchivesFirst)
{
    AddContainerArchive(false);
    FileInterface* file = fs->OpenFile("a.wav", TYMP_FILE_RB);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsLimited());
    EXPECT_EQ(ReadAll(file), "disk copy");
    fs->CloseFile(file);

    // Only in the archive: found after the disk, past the unopenable archive.
    file = fs->OpenFile("only.wav", TYMP_FILE_RB);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsLimited());
    EXPECT_EQ(ReadAll(file), "ARCHIVED");
    fs->CloseFile(file);
}

TEST_F(TympArchiveSearch, ArchivesFirstFallsThroughToTheDisk)
{
    AddContainerArchive(true);
    EXPECT_TRUE(fs->GetArchivesFirst());
    FileInterface* file = fs->OpenFile("a.wav", TYMP_FILE_RB);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "ARCHIVED COPY");
    // The position is relative to the member, 13 after reading it all, and not the 1015 of the
    // container.
    EXPECT_EQ(file->Tell(), 13);
    fs->CloseFile(file);

    // Without NDEBUG this call would end the process if the failed try at missing.pak or the
    // window just closed were still counted as open.
    FileSystemInterface::SetIOFunctions(FileSystemInterface::GetIOFunctions()); // no file open
    folders.WriteData("disk.wav", "disk only");
    file = fs->OpenFile("disk.wav", TYMP_FILE_RB);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "disk only");
    fs->CloseFile(file);
    EXPECT_EQ(fs->OpenFile("nowhere.wav", TYMP_FILE_RB), nullptr);
}

TEST_F(TympArchiveSearch, InvalidArchiveIsDroppedAndTheLastFlagWins)
{
    int destroyed = 0;
    // The refused archive is destroyed within the call and the count stays at the one from SetUp,
    // yet its archives-first flag takes effect. The flag is one setting for the whole file system,
    // replaced by each append.
    EXPECT_EQ(fs->_AppendArchive(NewFake("bad", std::map<std::string, FakeArchive::Member>{}, false, "", 0, &destroyed),
                                 true),
              -1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(fs->GetArchiveCount(), 1);
    EXPECT_TRUE(fs->GetArchivesFirst());
    AddContainerArchive(false);
    EXPECT_FALSE(fs->GetArchivesFirst());
    EXPECT_EQ(fs->GetArchiveCount(), 2);
    EXPECT_EQ(fs->AddArchive(nullptr, false, false, false), -1);
    EXPECT_EQ(fs->AddArchive((folders.Data() + "/absent.zip").c_str(), false, false, false), -1);
    EXPECT_EQ(fs->GetArchiveCount(), 2);
}

// A window of 100 bytes inside a larger file.
class TympFileWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.WriteData("pack.bin", Ramp(300));
        fs = FileSystemInterface::GetInstance();
        ASSERT_EQ(fs->_AppendArchive(NewFake(folders.Data() + "/pack.bin",
                                             std::map<std::string, FakeArchive::Member>{{"m", {50, 100}}}),
                                     true),
                  0);
        file = fs->OpenFile("m", TYMP_FILE_RB);
        ASSERT_NE(file, nullptr);
    }
    // googletest runs this even after a failed assertion in SetUp, when file may still be null. It
    // closes the file before the folders member is destroyed.
    void TearDown() override { fs->CloseFile(file); }
    AudioFolders folders;
    FileSystemInterface* fs = nullptr;
    FileInterface* file = nullptr;
};

TEST_F(TympFileWindow, ReadsStopAtTheWindowEnd)
{
    unsigned char bytes[8] = {};
    ASSERT_EQ(file->Seek(96, 0), 0);
    // Four bytes remain after position 96, so of three items of two bytes just two whole ones are
    // read. The window starts at byte 50 of the pack, hence the first value 50 + 96 = 146.
    EXPECT_EQ(file->Read(bytes, 2, 3), 2);
    EXPECT_EQ(bytes[0], 146);
    EXPECT_EQ(bytes[3], 149);
    EXPECT_EQ(file->Tell(), 100);
    EXPECT_EQ(file->Read(bytes, 1, 1), 0);
    EXPECT_EQ(file->Seek(0, 2), 0);
    EXPECT_EQ(file->Seek(1, 2), -1);
    EXPECT_EQ(file->Tell(), 100);
    EXPECT_EQ(file->Write("x", 1, 1), 0);

    // An item count whose byte size overflows 32 bits reads what the window holds.
    ASSERT_EQ(file->Seek(-4, 2), 0);
    std::vector<unsigned char> big(8);
    // Two times 0x40000000 is 0x80000000, one more than a signed 32-bit number holds. Only the 4
    // bytes left in the window reach the buffer, so 8 bytes are enough.
    EXPECT_EQ(file->Read(big.data(), 2, 0x40000000), 2);
    EXPECT_EQ(big[0], 146);
}

TEST_F(TympFileWindow, SeekRulesPerOrigin)
{
    struct Case {
        std::int32_t offset, origin, result, tell;
    };
    // The rows share one open file, so their order matters: -30 from the current position gives 70
    // because the row before it stopped at 100. A target past the end fails and leaves the
    // position at 100, one before the start fails and leaves -1, and an unknown origin fails
    // without moving.
    const Case cases[] = {
        {10, 0, 0, 10},   {101, 0, -1, 100}, {-1, 0, -1, -1},  {100, 0, 0, 100}, {-30, 1, 0, 70},
        {31, 1, -1, 100}, {-50, 2, 0, 50},   {-101, 2, -1, -1}, {-100, 2, 0, 0},  {5, 9, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file->Seek(c.offset, c.origin), c.result) << c.offset << "/" << c.origin;
        EXPECT_EQ(file->Tell(), c.tell) << c.offset << "/" << c.origin;
    }
    // After a failed seek the window has no position: nothing is read from
    // wherever the handle stands.
    EXPECT_EQ(file->Seek(-1, 0), -1);
    unsigned char byte = 0;
    EXPECT_EQ(file->Read(&byte, 1, 1), 0);
    // A valid seek makes the window usable again, and its first byte is byte 50 of the pack.
    EXPECT_EQ(file->Seek(0, 0), 0);
    EXPECT_EQ(file->Read(&byte, 1, 1), 1);
    EXPECT_EQ(byte, 50);
}

#ifndef NDEBUG
// The check on open files exists only without NDEBUG, so the test is compiled under the same
// condition. The suite name ends in DeathTest, which makes googletest run it before the other
// suites.
TEST(TympFileSystemDeathTest, CallbacksMustNotChangeWhileFilesAreOpen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AudioFolders folders;
    folders.WriteData("a.wav", "x");
    FileInterface* file = FileSystemInterface::GetInstance()->OpenFile("a.wav", TYMP_FILE_RB);
    ASSERT_NE(file, nullptr);
    // The threadsafe child runs the test again from its start and dies
    // without running destructors, so it removes its own copy of the folders
    // first (the open file stays open).
    EXPECT_DEATH(
        {
            std::error_code ignored;
            std::filesystem::remove_all(folders.Folder().Root(), ignored);
            FileSystemInterface::SetIOFunctions(TympIOFunctions());
        },
        "callbacks changed");
    // The callbacks were exchanged in the child process alone, so here the file is still open and
    // its callbacks are unchanged.
    FileSystemInterface::GetInstance()->CloseFile(file);
}
#endif

}
