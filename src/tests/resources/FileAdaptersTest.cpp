/*
 * Runs the adapters through which other code reaches the game's files: the engine's file
 * interface, a read file for one resource id, a framework stream and the audio callbacks. The
 * fixture builds a small index and archives and publishes the index through FileManager::s_mgr, so
 * names, ids and archive members lead to known texts of 16 or 14 bytes. Most checks then follow
 * positions and byte counts, above all at the end of a file. The last test stands apart and
 * derives folders from a program path and the home folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/AudioFileCallbacks.h"
#include "resources/CustomReadFile.h"
#include "resources/FileManager.h"
#include "resources/FileSystemBrum.h"
#include "resources/YoxFileStream.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"
#include "tymp_file_system_interface.h"

namespace {

using gametest::PlainMember;
using gametest::PlainName;

const std::string kWall = "data/textures/walls/wall_brick.tga";
const std::string kWallText = "0123456789abcdef"; // 16 bytes
const std::string kAudio = "0123456789ABCD";      // 14 bytes

// An index of two resources, the texture in data_2 under its stored name,
// audio in data_1, and a plain member of data_6 and of data_1 with the same
// name.
class FileAdapters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ids follow the order of this list: the texture is second and so has id 1, which the read
        // file test uses.
        const gametest::Bytes index = gametest::BuildResArray({{"data/misc/a.bin", "a_bin"}, {kWall, "wall_brick_tga"}});
        ASSERT_TRUE(manager.Load(index.data(), static_cast<std::int32_t>(index.size())));
        // The pointer is shared by the whole program and refers to a member of this fixture, so it
        // is set only after the index has loaded and must be cleared in TearDown, before the
        // manager is destroyed.
        FileManager::s_mgr = &manager;
        ASSERT_TRUE(files.AddArchive("data_1", {{"7.vud", kAudio}, {"12.png", "audio archive"}}));
        ASSERT_TRUE(files.AddArchive("data_2", {{PlainMember(kWall), kWallText}}));
        // This member is in an archive but not in the index, so it is reached by its stored name
        // alone.
        ASSERT_TRUE(files.AddArchive("data_4", {{PlainMember("data/member.bin"), kWallText}}));
        ASSERT_TRUE(files.AddArchive("data_6", {{"12.png", "data archive"}}));
        files.Write("notes/plain.txt", zanith::test::toBytes(kWallText));
    }
    void TearDown() override { FileManager::s_mgr = nullptr; }

    gametest::LogFilterScope filters;
    gametest::GameFiles files;
    FileManager manager;
};

std::string ReadAll(zanith::io::IReadFile& file)
{
    std::string text(static_cast<std::size_t>(file.getSize()), '\0');
    // A read can answer a negative number on failure; it is raised to 0 before the conversion to
    // an unsigned size, where it would become a huge length. A short read leaves a shorter text.
    text.resize(static_cast<std::size_t>(std::max(file.read(&text[0], static_cast<std::uint32_t>(text.size())), 0)));
    return text;
}

TEST_F(FileAdapters, EngineOpensFilesByLookupNameThenInArchives)
{
    CustomFileSystem& fs = files.FileSystem();
    gametest::ConsoleCapture console;
    // The folder is dropped, letters become lower case, and blanks and dots become underscores:
    // "Wall Brick.TGA" gives wall_brick_tga, the name in the index. Backslashes separate folders
    // as well.
    const zanith::io::IReadFilePtr wall = fs.createAndOpenFile("textures/Wall Brick.TGA");
    ASSERT_TRUE(wall);
    EXPECT_EQ(ReadAll(*wall), kWallText);
    EXPECT_EQ(fs.createAndOpenFile("c:\\art\\WALL_BRICK.tga")->getSize(), 16);

    // Other names: the whole path in every archive but the audio one.
    const zanith::io::IReadFilePtr png = fs.createAndOpenFile("ui/12.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(ReadAll(*png), "data archive");

    // These two names are absent too, but they fail without a line in the console, unlike the
    // model below.
    EXPECT_FALSE(fs.createAndOpenFile("shaders/glsl.config"));
    EXPECT_FALSE(fs.createAndOpenFile("levels/file.map"));
    EXPECT_EQ(console.Take(), "");

    gametest::ConsoleCapture missing;
    EXPECT_FALSE(fs.createAndOpenFile("models/No Such.Bsdb"));
    EXPECT_EQ(missing.Take(), "ERROR: Missing file: no_such_bsdb\n");

    // What comes back is the lookup name and not a path, so it must not be used to reach a file on
    // disk.
    EXPECT_EQ(fs.getAbsolutePath("a/b/Foo.Bar"), "foo_bar");
    EXPECT_EQ(fs.getAbsolutePath("a\\b/c\\Foo Bar.x"), "foo_bar_x");
    EXPECT_EQ(fs.getFileDir("a/b/Foo.Bar"), "");
}

TEST_F(FileAdapters, ReadFileServesItsResource)
{
    boost::intrusive_ptr<CustomReadFile> file(new CustomReadFile(1));
    ASSERT_TRUE(file->isOpen());
    EXPECT_EQ(file->getSize(), 16);
    EXPECT_STREQ(file->getFileName(), kWall.c_str());
    // The list is cleared so that the check after the next call shows that asking for the full
    // name is what marks the resource as used.
    manager.ClearRecentUse();
    EXPECT_EQ(std::string(file->getFullFileName()), PlainName(kWall));
    EXPECT_TRUE(manager.IsResourceUsedRecently(1));

    char bytes[8] = {};
    EXPECT_TRUE(file->seek(4));
    // The second argument makes the offset relative: 4 + 2 = 6. The refused seeks aim at 17, past
    // the 16 bytes, and at 6 - 7 = -1; neither moves the position.
    EXPECT_TRUE(file->seek(2, true));
    EXPECT_EQ(file->getPos(), 6);
    EXPECT_FALSE(file->seek(17));
    EXPECT_FALSE(file->seek(-7, true));
    EXPECT_EQ(file->getPos(), 6);

    // The clone keeps the position on its own stream.
    const zanith::io::IReadFilePtr clone = file->clone(true);
    EXPECT_EQ(clone->getPos(), 6);
    EXPECT_EQ(file->clone(false)->getPos(), 0);
    EXPECT_EQ(clone->read(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    // The clone has read on to 10, yet the original stays at 6.
    EXPECT_EQ(file->getPos(), 6);

    struct Heard
    {
        // The start value -1 is no possible byte count here, so a callback that never ran is
        // noticed.
        std::int32_t bytes = -1;
        bool failed = false;
        zanith::io::IReadFile* file = nullptr;
    } heard;
    // It captures nothing, so that it can serve as a plain function pointer; the result travels
    // through userData.
    const auto callback = [](std::int32_t bytesRead, bool failed, zanith::io::IReadFile* from, void* userData) {
        *static_cast<Heard*>(userData) = {bytesRead, failed, from};
    };
    EXPECT_TRUE(file->readAsync(bytes, 8, 12, callback, &heard));
    // There is no waiting, so the callback must have run before readAsync returns. From 12 only 16
    // - 12 = 4 of the 8 bytes exist, and such a short read is not a failure.
    EXPECT_EQ(heard.bytes, 4);
    EXPECT_FALSE(heard.failed);
    EXPECT_EQ(heard.file, file.get());
    EXPECT_EQ(std::string(bytes, 4), "cdef");
    // Without an offset the read goes on from the end, gets 0 bytes and is reported as failed. The
    // function still answers true, so a caller has to look at what the callback was told.
    EXPECT_TRUE(file->readAsync(bytes, 8, callback, &heard));
    EXPECT_EQ(heard.bytes, 0);
    EXPECT_TRUE(heard.failed);

    // An id the index does not hold reads nothing.
    boost::intrusive_ptr<CustomReadFile> none(new CustomReadFile(40));
    EXPECT_EQ(none->read(bytes, 8), 0);
    EXPECT_FALSE(none->seek(0));
    EXPECT_EQ(none->getSize(), 0);
}

TEST_F(FileAdapters, FrameworkStreamSeeksToItsTargets)
{
    // A plain file and an archive member behave the same.
    for (const std::string& path : {std::string("notes/plain.txt"), PlainName("data/member.bin")}) {
        SCOPED_TRACE(path);
        YoxFileStream stream(path.c_str());
        ASSERT_TRUE(stream.IsOpen());
        EXPECT_FALSE(stream.IsWritable());
        EXPECT_TRUE(stream.IsReadable());
        EXPECT_TRUE(stream.IsGood());
        EXPECT_EQ(stream.GetSize(), 16u);

        EXPECT_TRUE(stream.Seek(-4, 2));
        EXPECT_EQ(stream.Tell(), 12);
        char bytes[4] = {};
        EXPECT_EQ(stream.Peek(bytes, 4), 4);
        EXPECT_EQ(std::string(bytes, 4), "cdef");
        // The target is 12 - 2 = 10, which also proves that Peek did not move the position.
        EXPECT_TRUE(stream.Seek(-2, 1));
        EXPECT_EQ(stream.Tell(), 10);
        EXPECT_TRUE(stream.Seek(3, 0));
        EXPECT_EQ(stream.Read(bytes, 4), 4);
        EXPECT_EQ(std::string(bytes, 4), "3456");
        EXPECT_TRUE(stream.Seek(0, 2));
        EXPECT_FALSE(stream.IsReadable());
        EXPECT_FALSE(stream.IsGood());
    }
    // A seek past the end of a member stays at the end and says so.
    YoxFileStream member(PlainName("data/member.bin").c_str());
    // The target 16 + 4 = 20 is cut to 16. The answer false therefore does not mean that the
    // position is unchanged.
    EXPECT_FALSE(member.Seek(4, 2));
    EXPECT_EQ(member.Tell(), 16);

    YoxFileStream missing("notes/none.txt");
    char byte = 0;
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.IsReadable());
    EXPECT_FALSE(missing.IsGood());
    EXPECT_FALSE(missing.Seek(0, 0));
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.Tell(), 0);
    EXPECT_EQ(missing.Read(&byte, 1), 0);
    EXPECT_EQ(missing.Peek(&byte, 1), 0);
    missing.Close();
}

TEST_F(FileAdapters, AudioCallbacksReadTheAudioArchive)
{
    InstallAudioFileCallbacks();
    const tymp::TympIOFunctions& io = tymp::FileSystemInterface::GetIOFunctions();
    EXPECT_EQ(io.open, &CustomOpen);
    EXPECT_EQ(io.read, &CustomRead);
    EXPECT_EQ(io.close, &CustomClose);

    // Modes 1, 2 and 7 are refused with a message before any file matters; 0 and 6 are accepted
    // further down.
    for (std::int32_t mode : {1, 2, 7}) {
        gametest::ConsoleCapture console;
        EXPECT_EQ(CustomOpen("sfx/7.vud", mode), nullptr);
        EXPECT_EQ(console.Take(), "ERROR: CustomOpen unssuported mode\n") << mode;
    }
    EXPECT_EQ(CustomOpen("sfx/8.vud", 0), nullptr);
    void* handle = CustomOpen("sfx/7.vud", 6);
    ASSERT_NE(handle, nullptr);

    char bytes[16] = {};
    EXPECT_EQ(CustomSeek(handle, 4, 0), 0);
    // As with fread, the result counts whole items, not bytes: 14 - 4 = 10 bytes hold two items of
    // 4.
    EXPECT_EQ(CustomRead(bytes, 4, 3, handle), 2u); // 10 bytes left: two whole items
    EXPECT_EQ(CustomRead(bytes, 0, 3, handle), 0u);
    EXPECT_EQ(CustomRead(bytes, 1, 3, nullptr), 0u);
    // A request whose byte count overflows reads what the file holds.
    EXPECT_EQ(CustomSeek(handle, 0, 0), 0);
    // Twice SIZE_MAX / 2 + 2 wraps around to 2 bytes, which would give one item. The expected 7 is
    // all 14 bytes in items of 2, so the count must be limited before it is multiplied.
    EXPECT_EQ(CustomRead(bytes, 2, SIZE_MAX / 2 + 2, handle), 7u);

    EXPECT_EQ(CustomSeek(handle, -4, 2), 0);
    EXPECT_EQ(CustomTell(handle), 10);
    EXPECT_EQ(CustomSeek(handle, -3, 1), 0);
    EXPECT_EQ(CustomTell(handle), 7);
    EXPECT_EQ(CustomSeek(handle, 2, 9), 0); // unknown origins seek from the start
    EXPECT_EQ(CustomTell(handle), 2);
    // A null handle gives an error for a seek but 0 for a position, so CustomTell alone cannot
    // tell it from the start of a file.
    EXPECT_EQ(CustomSeek(nullptr, 0, 0), -1);
    EXPECT_EQ(CustomTell(nullptr), 0);
    {
        gametest::ConsoleCapture console;
        EXPECT_EQ(CustomWrite(bytes, 1, 4, handle), 0u);
        EXPECT_EQ(console.Take(), "ERROR: unable to CustomWrite file\n");
    }
    EXPECT_EQ(CustomClose(handle), 0);
    EXPECT_EQ(CustomClose(nullptr), 0);
}

TEST(FileSystemBrum, FoldersFromTheProgramPathAndTheHomeFolder)
{
    brum::Fs fs;
    // This object is not passed to the folders created below, so the home path reaches them
    // through state that brum::Fs shares.
    fs.SetHomePath("/home/player/.local/share/arkwarden");
    const struct
    {
        const char* argument;
        const char* programFolder;
    } cases[] = {
        {"/opt/arkwarden/bin/arkwarden", "/opt/arkwarden/bin"},
        {"./arkwarden", "."},
        {"C:\\games\\ark.exe", "C:\\games"},
        {"arkwarden", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        FileSystemBrum folders(c.argument);
        // The folder is the text before the last separator of either kind, without that separator:
        // "./arkwarden" gives "." and a bare name gives nothing. The save folder, in contrast,
        // ends in a slash, so a file name can be appended directly.
        EXPECT_STREQ(folders.GetProgramFolder(), c.programFolder) << (c.argument ? c.argument : "null");
        EXPECT_STREQ(folders.GetSecondFolder(), "");
        EXPECT_STREQ(folders.GetSaveFolder(), "/home/player/.local/share/arkwarden/");
    }
    fs.SetHomePath("");
    EXPECT_STREQ(FileSystemBrum("/a/b").GetSaveFolder(), "");
}

} // namespace
