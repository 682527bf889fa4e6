/*
 * Looks up files by path in archives that come either from inside an OBB container or from the
 * data folder. The fixture writes the archives, they are registered with the file system, and the
 * opened member's text then tells which source answered. Registration comes first, as the lookups
 * search what has been added. The second test covers the audio archive being left out and searches
 * by the number in a file name.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/FileStream.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"

namespace {

std::string Read(const zanith::io::IReadFilePtr& file) { return file ? zanith::test::readAll(*file) : "<none>"; }

// An OBB holding data_2 (and a plain file): data_2 is taken from it, data_3
// from the data folder, and a missing archive only prints its line.
TEST(CustomFileSystem, AddsArchivesFromContainersOrTheFramework)
{
    gametest::GameFiles files;
    CustomFileSystem& fs = files.FileSystem();
    // The same member name is used in every source with a different text, so a lookup that takes
    // the wrong source fails by its content.
    files.WriteArchive("data_2", {{"11.sobfs", "data_2 beside the OBB"}});
    files.WriteArchive("data_3", {{"11.sobfs", "data_3 beside the OBB"}});
    files.Write("main.obb", zanith::test::buildZip({
                                {"data_2", gametest::Text(zanith::test::buildIndexedZip({{"11.sobfs", "data_2 in the OBB"}}))},
                                {"textures/t.png", "png in the OBB"},
                            }));
    {
        // The capture is limited to this block, so the output of the later steps is not mixed into
        // the expected line.
        gametest::ConsoleCapture console;
        EXPECT_FALSE(fs.AddObbFile("missing.obb"));
        EXPECT_EQ(console.Take(), "ERROR: Can't open obb file: missing.obb\n");
    }
    // The container has to be added before data_2; otherwise the copy beside it in the data folder
    // would be the one available.
    ASSERT_TRUE(fs.AddObbFile("main.obb"));
    ASSERT_TRUE(fs.addZipArchive("data_2", 0));
    ASSERT_TRUE(fs.addZipFileArchive("data_3", false, false, 0));
    {
        gametest::ConsoleCapture console;
        EXPECT_FALSE(fs.addZipArchive("data_9", 0));
        EXPECT_EQ(console.Take(), "ERROR: Can't open zip file: data_9\n");
    }

    EXPECT_EQ(Read(fs.OpenInArchive("data/11.sobfs", "data_2")), "data_2 in the OBB");
    EXPECT_EQ(Read(fs.OpenInArchive("data/11.sobfs", "data_3")), "data_3 beside the OBB");
    EXPECT_EQ(Read(fs.OpenInArchive("data/11.sobfs", "")), "data_2 in the OBB");
    // No archive data_4 was ever added, and a named lookup does not fall back on the others,
    // although both hold this member.
    EXPECT_EQ(Read(fs.OpenInArchive("data/11.sobfs", "data_4")), "<none>");
    EXPECT_EQ(Read(fs.OpenInContainers("textures/t.png")), "png in the OBB");
    EXPECT_EQ(Read(fs.OpenInContainers("textures/u.png")), "<none>");

    // A file stream finds other names through the containers.
    gametest::LogFilterScope filters;
    FileStream stream("textures/t.png", FileStream::kRead);
    ASSERT_TRUE(stream.IsArchiveMember());
    char text[32] = {};
    // The text is 14 characters long and the buffer was zeroed, so the bytes read are already
    // followed by a NUL for the comparison.
    EXPECT_EQ(stream.Read(text, sizeof text), 14);
    EXPECT_STREQ(text, "png in the OBB");
}

TEST(CustomFileSystem, AudioArchiveAndNumberedLookups)
{
    gametest::GameFiles files;
    CustomFileSystem& fs = files.FileSystem();
    ASSERT_TRUE(files.AddArchive("data_1", {{"5.vud", "audio"}, {"6.vud", "audio only"}}));
    ASSERT_TRUE(files.AddArchive("data_6", {{"5.vud", "data"}}));
    // Both archives hold 5.vud, and the answer must be that of data_6. For 6.vud, which is in
    // data_1 alone, nothing is found unless that archive is named.
    EXPECT_EQ(Read(fs.OpenInArchivesExceptAudio("sounds/5.vud")), "data");
    EXPECT_EQ(Read(fs.OpenInArchivesExceptAudio("sounds/6.vud")), "<none>");
    EXPECT_EQ(Read(fs.OpenInArchive("sounds/6.vud", "data_1")), "audio only");

    // The match is by the number that starts the file name, so "6_name.x" and "6" both find 6.vud.
    // The list may hold several archives separated by spaces, including data_2, which was not
    // added here.
    EXPECT_TRUE(fs.ExistsInArchives("any/6_name.x", nullptr));
    EXPECT_TRUE(fs.ExistsInArchives("any/6", "data_1 data_2"));
    EXPECT_FALSE(fs.ExistsInArchives("any/6", "data_6"));
    EXPECT_FALSE(fs.ExistsInArchives("any/name", nullptr));
}

} // namespace
