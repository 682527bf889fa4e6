#include "RecordingLogger.h"
#include "TempFolder.h"

#include "brum/CrcChecker.h"
#include "zanith/io/CBrumReadFile.h"
#include "zanith/io/CBrumWriteFile.h"
#include "zanith/io/CBrumWriteFileCRC.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::test;
using io::IReadFilePtr;
using io::IWriteFilePtr;

TEST(PlainReadFile, MissingFileIsNotHandedOutAndLogsOnce)
{
    TempFolder folder;
    RecordingLogger logger;
    const std::string name = folder.path("missing.bin");
    EXPECT_FALSE(io::createReadFile(name.c_str()));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "Cannot open file " + name);
    EXPECT_EQ(logger.lines[0].second, 3);
    EXPECT_FALSE(io::createReadFile(""));
}

TEST(PlainReadFile, ReadsAndSeeksOnlyInsideTheFile)
{
    TempFolder folder;
    folder.write("data.bin", patternText(300));
    const std::string name = folder.path("data.bin");
    IReadFilePtr file = io::createReadFile(name.c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getSize(), 300);
    EXPECT_STREQ(file->getFileName(), name.c_str());
    EXPECT_STREQ(file->getFullFileName(), name.c_str());
    EXPECT_EQ(file->getMemoryData(), nullptr);
    EXPECT_FALSE(file->isMemoryFile());

    char buffer[8];
    EXPECT_EQ(file->read(buffer, 8), 8);
    EXPECT_EQ(buffer[7], 7);
    EXPECT_TRUE(file->seek(300));
    EXPECT_EQ(file->read(buffer, 8), 0);
    // Targets outside the file are refused and leave the position alone.
    EXPECT_FALSE(file->seek(301));
    EXPECT_FALSE(file->seek(-1));
    EXPECT_FALSE(file->seek(1, true));
    EXPECT_EQ(file->getPos(), 300);
    EXPECT_TRUE(file->seek(-200, true));
    EXPECT_EQ(file->getPos(), 100);
    EXPECT_EQ(file->read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 100);

    file->setFileName("renamed");
    EXPECT_STREQ(file->getFileName(), "renamed");
    EXPECT_STREQ(file->getFullFileName(), name.c_str());
}

TEST(PlainReadFile, ClonesOpenTheFileAgainAtTheRightPosition)
{
    TempFolder folder;
    folder.write("data.bin", patternText(300));
    const std::string name = folder.path("data.bin");
    IReadFilePtr file = io::createReadFile(name.c_str());
    ASSERT_TRUE(file && file->seek(100));

    IReadFilePtr kept = file->clone(true);
    IReadFilePtr fresh = file->clone(false);
    unsigned char byte = 0;
    kept->read(&byte, 1);
    EXPECT_EQ(byte, 100);
    kept->read(&byte, 1);
    fresh->read(&byte, 1);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(file->getPos(), 100);

    // A clone whose file is gone has no stream and answers as an empty file.
    ASSERT_EQ(std::remove(name.c_str()), 0);
    RecordingLogger logger;
    IReadFilePtr orphan = file->clone(true);
    ASSERT_TRUE(orphan);
    EXPECT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(orphan->getSize(), 0);
    EXPECT_EQ(orphan->getPos(), 0);
    EXPECT_EQ(orphan->read(&byte, 1), 0);
    EXPECT_FALSE(orphan->seek(0));
    EXPECT_FALSE(orphan->readAsync(&byte, 1, nullptr, nullptr));
    EXPECT_FALSE(orphan->readAsync(&byte, 1, 0, nullptr, nullptr));
}

TEST(PlainWriteFile, TruncatesOrAppendsAsAsked)
{
    TempFolder folder;
    folder.write("out.txt", "existing");
    const std::string name = folder.path("out.txt");

    IWriteFilePtr appending = io::createWriteFile(name.c_str(), true, false);
    ASSERT_TRUE(appending);
    EXPECT_EQ(appending->getPos(), 8);
    EXPECT_EQ(appending->write("+more", 5), 5);
    appending->flush();
    appending.reset();
    EXPECT_EQ(folder.read("out.txt"), "existing+more");

    IWriteFilePtr fresh = io::createWriteFile(name.c_str(), false, false);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(folder.read("out.txt"), "");
    EXPECT_EQ(fresh->write("abcdef", 6), 6);
    EXPECT_TRUE(fresh->seek(2));
    EXPECT_EQ(fresh->write("X", 1), 1);
    EXPECT_EQ(fresh->getPos(), 3);
    EXPECT_STREQ(fresh->getFileName(), name.c_str());
    EXPECT_STREQ(fresh->getFullFileName(), name.c_str());
    fresh.reset();
    EXPECT_EQ(folder.read("out.txt"), "abXdef");

    // Appending to a missing file creates it.
    IWriteFilePtr created = io::createWriteFile(folder.path("new.txt").c_str(), true, false);
    ASSERT_TRUE(created);
    created->write("n", 1);
    created.reset();
    EXPECT_EQ(folder.read("new.txt"), "n");

    RecordingLogger logger;
    EXPECT_FALSE(io::createWriteFile(folder.path("no/such/folder.txt").c_str(), false, true));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "Cannot open file " + folder.path("no/such/folder.txt"));
}

class ChecksummedWriteFile : public ::testing::Test
{
protected:
    void TearDown() override { brum::CrcChecker::Clear(); }

    std::uint32_t storedCrc(bool* dynamic = nullptr)
    {
        std::uint32_t crc = 0xDEADBEEF;
        bool isDynamic = false;
        EXPECT_TRUE(brum::CrcChecker::GetEntry(name.c_str(), crc, isDynamic));
        if (dynamic)
            *dynamic = isDynamic;
        return crc;
    }

    TempFolder folder;
    std::string name = folder.path("save.bin");
};

TEST_F(ChecksummedWriteFile, KeepsTheEntryOfAListedFileOverTheBytesWritten)
{
    folder.write("save.bin", "old content");
    brum::CrcChecker::AddCrc(name.c_str(), 0x12345678, false);

    IWriteFilePtr file = io::createWriteFile(name.c_str(), false, true);
    ASSERT_TRUE(file);
    bool dynamic = false;
    EXPECT_EQ(storedCrc(&dynamic), 0u);
    EXPECT_TRUE(dynamic);
    EXPECT_EQ(file->write("abc", 3), 3);
    EXPECT_EQ(storedCrc(), 0x352441C2u);
    EXPECT_EQ(file->write("xyz", 0), 0);
    EXPECT_EQ(storedCrc(), 0x352441C2u);
    file.reset();

    // The file reads back against its entry, and can be appended to and
    // rewritten again.
    EXPECT_TRUE(io::createReadFile(name.c_str()));
    IWriteFilePtr more = io::createWriteFile(name.c_str(), true, true);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->write("defghi", 6), 6);
    more.reset();
    EXPECT_EQ(storedCrc(), brum::CrcChecker::ComputeCrc("abcdefghi", 9, 0));
    EXPECT_TRUE(io::createReadFile(name.c_str()));
    EXPECT_TRUE(io::createWriteFile(name.c_str(), false, true));
    EXPECT_EQ(storedCrc(), 0u);
}

TEST_F(ChecksummedWriteFile, UnlistedFilesAreWrittenWithoutChecksum)
{
    IWriteFilePtr file = io::createWriteFile(name.c_str(), false, true);
    ASSERT_TRUE(file);
    file->write("abc", 3);
    EXPECT_FALSE(brum::CrcChecker::HasCrc(name.c_str()));
}

TEST_F(ChecksummedWriteFile, SuspendedUpdatesCatchUpOnRecompute)
{
    brum::CrcChecker::AddCrc(name.c_str(), 0, true);
    boost::intrusive_ptr<io::CBrumWriteFileCRC> file(new io::CBrumWriteFileCRC(name.c_str(), false));
    ASSERT_TRUE(file->isOpen());
    file->suspendCrc();
    file->write("123456789", 9);
    EXPECT_EQ(storedCrc(), 0u);
    file->recomputeCrc();
    EXPECT_EQ(storedCrc(), 0xCBF43926u);
    EXPECT_EQ(file->getPos(), 9);
}
