/*
 * Checks how the log switches and the log level are kept in LogFilters.dat in the home folder. The
 * tests put a file there or leave it out, call LoadFilters, and compare the switches, the level
 * and the rewritten file byte for byte with one built by FilterFile. Loading also turns on saving,
 * after which each switch change is written at once. The switches and the save hook are static and
 * outlive a test, so the hook has to be cleared after each load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/AKLogger.h"
#include "support/LogFilterScope.h"
#include "support/TempHome.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the file as it is expected on disk: the version in bytes 0 to 3, one byte per category
// from byte 4, and the level in bytes 32 to 35, both numbers with the low byte first. Category 27
// lands in byte 31, just before the level.
Bytes FilterFile(std::uint32_t version, const std::vector<int>& on, std::int32_t level)
{
    Bytes bytes(AKLogger::kFilterFileSize, 0);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(version >> (8 * i));
        bytes[32 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(level) >> (8 * i));
    }
    for (int category : on)
        bytes[4 + category] = 1;
    return bytes;
}

// A temporary home folder, given to the framework without a trailing slash.
// The filters are saved there until the test ends.
class LogFilters : public ::testing::Test
{
protected:
    // Otherwise a switch changed in a later test would still be saved to a folder that is gone.
    void TearDown() override { AKLogger::s_saveFilters = nullptr; }

    std::string FilePath() const { return home + "/LogFilters.dat"; }
    void WriteFile(const Bytes& bytes) const
    {
        // The unnamed stream closes at the end of the statement, so the file is complete before it
        // is loaded.
        std::ofstream(FilePath(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadFile() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        // A missing file reads as no bytes, which never equals an expected file.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::vector<int> Enabled()
    {
        std::vector<int> on;
        for (int i = 0; i < AKLogger::kCategoryCount; ++i)
            if (AKLogger::IsCategoryEnabled(i))
                on.push_back(i);
        return on;
    }

    gametest::LogFilterScope filters{false, 1};
    gametest::TempHome folder;
    // Declared after folder because it is initialised from it.
    const std::string home = folder.Path().string();
};

TEST_F(LogFilters, LoadFallsBackAndAlwaysRewritesVersion7)
{
    const std::vector<int> all = [] {
        std::vector<int> every;
        for (int i = 0; i < AKLogger::kCategoryCount; ++i)
            every.push_back(i);
        return every;
    }();
    // Before each load 0 to 3 are on. Without a file 1 and 2 go off and 9 comes on; with one, 0 to
    // 3 and 9 end up on even if the file has them off. Only a complete version 7 file adds its own
    // categories and level: 5, 22 and 27 with level 0 in the third case. Version 6 and the file
    // cut to 20 bytes ask for level 3 and everything on, and get neither.
    const struct
    {
        const char* what;
        bool exists;
        Bytes file;
        std::vector<int> on;
        std::int32_t level;
    } cases[] = {
        {"no file", false, {}, {0, 3, 9}, 1},
        {"version 7, all off", true, FilterFile(7, {}, 2), {0, 1, 2, 3, 9}, 2},
        {"version 7, some on", true, FilterFile(7, {5, 22, 27}, 0), {0, 1, 2, 3, 5, 9, 22, 27}, 0},
        {"version 6", true, FilterFile(6, all, 3), {0, 1, 2, 3, 9}, 1},
        {"version 7, cut", true, [&all] {
             Bytes cut = FilterFile(7, all, 3);
             cut.resize(20);
             return cut;
         }(),
         {0, 1, 2, 3, 9}, 1},
        {"empty", true, {}, {0, 1, 2, 3, 9}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before has written a file, which would hide the case without one.
        std::filesystem::remove(FilePath());
        if (c.exists)
            WriteFile(c.file);
        for (int i = 0; i < AKLogger::kCategoryCount; ++i)
            AKLogger::SetCategoryEnabled(i, i < 4); // 4 to 27 off, kept by outdated files
        AKLogger::s_akLogLevel = 1;

        AKLogger::LoadFilters();
        EXPECT_EQ(Enabled(), c.on);
        EXPECT_EQ(AKLogger::s_akLogLevel.load(), c.level);
        EXPECT_EQ(ReadFile(), FilterFile(7, c.on, c.level));
        // Without this the switch changes that prepare the next round would be saved over its
        // file.
        AKLogger::s_saveFilters = nullptr;
    }
}

TEST_F(LogFilters, SwitchChangesAreSavedAtOnceAfterLoading)
{
    AKLogger::SetCategoryEnabled(AKLP_HUD, true); // before loading: not saved
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    AKLogger::LoadFilters();
    AKLogger::SetCategoryEnabled(AKLP_SHADER, true);
    AKLogger::SetCategoryEnabled(AKLP_MENU, false);
    // Loading without a file gave 0, 3 and 9; the shader switch adds 5 and the menu switch takes 3
    // away.
    EXPECT_EQ(ReadFile(), FilterFile(7, {0, 5, 9}, 1));
    // The file lies inside the home folder, not beside it under a glued name.
    EXPECT_FALSE(std::filesystem::exists(home + "LogFilters.dat"));
}

} // namespace
