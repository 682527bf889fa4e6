/*
 * Checks the checksum function and the table of stored checksums, with its loading, updating and
 * saving. Entries are of two kinds: plain ones, and dynamic ones whose sums grow with new data and
 * are written back to a file. The tests write and read files in the data folder of the fixture,
 * while CrcChecker is given bare names.
 */
#include <gtest/gtest.h>

#include <string>

#include "FileTestSupport.h"
#include "brum/CrcChecker.h"

namespace {

using brum::CrcChecker;
using filetest::ReadAll;
using filetest::WriteAll;

class CrcCheckerTest : public filetest::FolderTest
{
protected:
    // A name without an entry fails the test and still returns 0, so an expected 0 also proves
    // that the entry exists.
    static std::uint32_t Stored(const char* name)
    {
        std::uint32_t crc = 0;
        bool dynamic = false;
        EXPECT_TRUE(CrcChecker::GetEntry(name, crc, dynamic)) << name;
        return crc;
    }
};

TEST_F(CrcCheckerTest, ChecksumsContinueFromAPreviousResult)
{
    std::uint32_t part = CrcChecker::ComputeCrc("12345", 5, 0);
    // 0xCBF43926 is the well-known CRC-32 check value of "123456789"; passing the first sum as the
    // start joins the pieces.
    EXPECT_EQ(CrcChecker::ComputeCrc("6789", 4, part), 0xCBF43926u);
    EXPECT_EQ(CrcChecker::ComputeCrc("123456789", 9, 0), 0xCBF43926u);

    // A name without an entry passes with whatever data it is given.
    EXPECT_TRUE(CrcChecker::CheckCrc("unlisted", "anything", 8));
    CrcChecker::AddCrc("listed", 0xCBF43926u, false);
    EXPECT_TRUE(CrcChecker::CheckCrc("listed", "123456789", 9));
    EXPECT_FALSE(CrcChecker::CheckCrc("listed", "123456780", 9));
}

TEST_F(CrcCheckerTest, ListsLoadAndTheDynamicListSavesInNameOrder)
{
    WriteAll(data / "index.dyn.crc", "b.bin 20\na.bin 10\n");
    // A plain list holds names only, parted by newlines or spaces, and their sums start at 0.
    WriteAll(data / "index.crc", "c.bin\n  d.bin e.bin");
    CrcChecker::LoadCrcList("index.dyn.crc", true);
    CrcChecker::LoadCrcList("index.crc", false);
    CrcChecker::LoadCrcList("missing.crc", false);
    EXPECT_EQ(Stored("a.bin"), 10u);
    EXPECT_EQ(Stored("b.bin"), 20u);
    for (const char* name : {"c.bin", "d.bin", "e.bin"})
        EXPECT_EQ(Stored(name), 0u);

    CrcChecker::SaveDynamicList();  // no file name yet: nothing
    EXPECT_FALSE(std::filesystem::exists(data / "saved.dyn.crc"));
    CrcChecker::SetDynMapFileName("saved.dyn.crc");
    CrcChecker::SaveDynamicList();
    // Only the dynamic entries are written; c.bin, d.bin and e.bin are left out.
    EXPECT_EQ(ReadAll(data / "saved.dyn.crc"), "a.bin 10\nb.bin 20\n");
}

TEST_F(CrcCheckerTest, ADynamicListEndsAtTheFirstBadNumber)
{
    WriteAll(data / "bad.dyn.crc", "a.bin 10\nb.bin x\nc.bin 30\nd.bin 99999999999\n");
    CrcChecker::LoadCrcList("bad.dyn.crc", true);
    EXPECT_TRUE(CrcChecker::HasCrc("a.bin"));
    EXPECT_FALSE(CrcChecker::HasCrc("b.bin"));
    // The line of c.bin is valid but comes after the bad one, so it is not reached.
    EXPECT_FALSE(CrcChecker::HasCrc("c.bin"));
}

TEST_F(CrcCheckerTest, OnlyExistingEntriesChangeAndOnlyDynamicOnesGrow)
{
    // SetCrc does not create an entry; AddCrc has to come first.
    CrcChecker::SetCrc("x.bin", 5, true);
    EXPECT_FALSE(CrcChecker::HasCrc("x.bin"));
    CrcChecker::AddCrc("x.bin", 5, false);
    CrcChecker::SetCrc("x.bin", 6, false);
    EXPECT_EQ(Stored("x.bin"), 6u);

    CrcChecker::UpdateDynamicCrc("x.bin", "abc", 3);
    EXPECT_EQ(Stored("x.bin"), 6u);

    CrcChecker::SetDynMapFileName("saved.dyn.crc");
    CrcChecker::AddCrc("y.bin", 0, true);
    CrcChecker::UpdateDynamicCrc("y.bin", "ab", 2);
    // The second update continues the sum of the first, and the file is written without a call to
    // SaveDynamicList.
    CrcChecker::UpdateDynamicCrc("y.bin", "c", 1);
    const std::uint32_t abc = CrcChecker::ComputeCrc("abc", 3, 0);
    EXPECT_EQ(Stored("y.bin"), abc);
    EXPECT_EQ(ReadAll(data / "saved.dyn.crc"), "y.bin " + std::to_string(abc) + "\n");
}

} // namespace
