/*
 * Checks that mapping a file gives it the requested size, exposes its bytes and drops the address
 * on close, and that a file that cannot be opened or sized is refused.
 */
#include "resources/MappedFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TempHome.h"

namespace {

class MappedFileTest : public ::testing::Test
{
protected:
    gametest::TempHome folder;
    // Refers into folder, so folder must stay declared before it: members are built in the order
    // of their declaration.
    const std::filesystem::path& home = folder.Path();
};

TEST_F(MappedFileTest, MapsAnExistingFileOfTheHomeFolderAtTheRequestedSize)
{
    // The temporary stream is destroyed at the end of the statement, which puts the three bytes on
    // disk before Map opens the file.
    std::ofstream(home / "shared.bin", std::ios::binary) << "abc";
    MappedFile file;
    ASSERT_TRUE(file.Map("shared.bin", 4096));
    EXPECT_EQ(file.GetSize(), 4096u);
    EXPECT_EQ(std::filesystem::file_size(home / "shared.bin"), 4096u);
    const auto* bytes = static_cast<const char*>(file.GetAddress());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[4095], 0);
    file.Close();
    EXPECT_EQ(file.GetAddress(), nullptr);

    // Shrinking works the same way.
    ASSERT_TRUE(file.Open("shared.bin", 2));
    EXPECT_EQ(file.GetAddress(), nullptr);
    EXPECT_EQ(std::filesystem::file_size(home / "shared.bin"), 2u);
}

TEST_F(MappedFileTest, FilesThatCannotBeOpenedOrSizedAreRefused)
{
    MappedFile file;
    EXPECT_FALSE(file.Open("missing.bin", 16));
    // A pipe opens but cannot be sized.
    ASSERT_EQ(::mkfifo((home / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(file.Map("pipe", 16));
    EXPECT_EQ(file.GetAddress(), nullptr);
    // An empty file cannot be mapped.
    std::ofstream(home / "empty.bin").close();
    EXPECT_FALSE(file.Map("empty.bin", 0));
}

} // namespace
