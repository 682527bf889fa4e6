/*
 * Checks a reader that serves files from an unpacked folder on disk, using a temporary folder with
 * members inside it and one file beside it. Names that lead out of the folder must not be found.
 */
#include "TempFolder.h"

#include "zanith/io/CUnZipReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zanith;
using namespace zanith::test;
using io::IReadFilePtr;

TEST(UnZipReader, OpensMembersInsideItsFolderUnderTheNameAskedFor)
{
    TempFolder folder;
    mkdir(folder.path("unpacked").c_str(), 0755);
    mkdir(folder.path("unpacked/sub").c_str(), 0755);
    folder.write("unpacked/a.bin", "member a");
    folder.write("unpacked/sub/B.bin", "member b");
    // Lies next to the unpacked folder, so a name reaches it only by stepping up with "..".
    folder.write("secret.bin", "outside");

    boost::intrusive_ptr<io::CUnZipReader> reader(
        new io::CUnZipReader(nullptr, folder.path("unpacked").c_str(), true, true));
    EXPECT_EQ(reader->getFolder(), folder.path("unpacked/"));
    EXPECT_EQ(reader->getFileCount(), 0u);

    IReadFilePtr a = reader->createAndOpenFile("a.bin");
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->getFileName(), "a.bin");
    EXPECT_STREQ(a->getFullFileName(), folder.path("unpacked/a.bin").c_str());
    char text[8];
    EXPECT_EQ(a->read(text, 8), 8);

    // Names are used as they are: no case folding, no path stripping.
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"sub/B.bin", true},      {"sub/./../sub/B.bin", true}, {"sub/b.bin", false},
        {"B.bin", false},         {"missing", false},           {"../secret.bin", false},
        {"sub/../../secret.bin", false}, {"/etc/passwd", false}, {"", false},
    };
    // Both lookups must agree: existsInFolder gives 1 or -1, and opening gives a file or null.
    // "sub/./../sub/B.bin" is found because its ".." never leaves the folder.
    for (const auto& c : cases) {
        EXPECT_EQ(reader->existsInFolder(c.name), c.found ? 1 : -1) << c.name;
        EXPECT_EQ(static_cast<bool>(reader->createAndOpenFile(c.name)), c.found) << c.name;
    }

    // A folder given with its slash keeps just that one, so both spellings yield the same
    // getFolder.
    boost::intrusive_ptr<io::CUnZipReader> slashed(
        new io::CUnZipReader(nullptr, (folder.path("unpacked") + "/").c_str(), false, false));
    EXPECT_EQ(slashed->getFolder(), folder.path("unpacked/"));
    EXPECT_TRUE(slashed->createAndOpenFile("a.bin"));
}
