// The rank table: the experience walk to the highest rank reached, the
// clamped and checked accessors, and the records as the game data holds
// them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "contentkit/RankTableWriter.h"
#include "profile/RanksMP.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"
#include "resources/StringTable.h"

namespace {

// What the action logs in the table's category.
std::string Logged(const std::function<void()>& action)
{
    gametest::LogFilterScope filters(false, 1);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    action();
    return console.Take();
}

TEST(RanksMP, TheRankIsTheHighestWhoseThresholdIsReached)
{
    const RanksMP ranks({{10, 0}, {11, 100}, {12, 300}}, {{20, 1000}, {21, 2000}});
    EXPECT_EQ(3, ranks.GetRankCount());
    EXPECT_EQ(2, ranks.GetVeteranCount());
    struct Row
    {
        std::int32_t xp;
        std::int32_t rank;
    };
    for (const Row row : {Row{0, 1}, Row{99, 1}, Row{100, 2}, Row{299, 2}, Row{300, 3}, Row{1000000, 3}, Row{-5, 1}})
        EXPECT_EQ(row.rank, ranks.GetRankForXp(row.xp)) << row.xp;

    // A lower threshold after a higher one is never reached.
    const RanksMP falling({{0, 0}, {0, 500}, {0, 200}}, {});
    EXPECT_EQ(1, falling.GetRankForXp(300));
    // Every experience is rank 1 with no ranks at all.
    const RanksMP empty;
    EXPECT_EQ(0, empty.GetRankCount());
    EXPECT_EQ(1, empty.GetRankForXp(0));
    EXPECT_EQ(1, empty.GetRankForXp(5000));
}

// Ranks count from 1 and are clamped to the table; the title of the veteran
// rank held counts from 1, the goal towards the next from 0, neither
// clamped.
TEST(RanksMP, AccessorsClampRanksAndRefuseVeteranRanksOutsideTheTable)
{
    const RanksMP ranks({{10, 0}, {11, 100}, {12, 300}}, {{20, 1000}, {21, 2000}, {22, 3000}});
    const RanksMP empty;
    struct Row
    {
        const char* what;
        std::function<std::int32_t()> ask;
        std::int32_t answer;
        bool logged;
    };
    const std::vector<Row> rows = {
        {"threshold of rank 0", [&] { return ranks.GetXpForRank(0); }, 0, true},
        {"threshold of rank 2", [&] { return ranks.GetXpForRank(2); }, 100, false},
        {"threshold of rank 4", [&] { return ranks.GetXpForRank(4); }, 300, true},
        {"title of rank -1", [&] { return ranks.GetRankTitle(-1); }, 10, true},
        {"title of rank 3", [&] { return ranks.GetRankTitle(3); }, 12, false},
        {"threshold with no ranks", [&] { return empty.GetXpForRank(1); }, 0, true},
        {"veteran title 0", [&] { return ranks.GetVeteranTitle(0); }, 0, true},
        {"veteran title 1", [&] { return ranks.GetVeteranTitle(1); }, 20, false},
        {"veteran title 3", [&] { return ranks.GetVeteranTitle(3); }, 22, false},
        {"veteran title 4", [&] { return ranks.GetVeteranTitle(4); }, 0, true},
        {"veteran goal 0", [&] { return ranks.GetVeteranXP(0); }, 1000, false},
        {"veteran goal 2", [&] { return ranks.GetVeteranXP(2); }, 3000, false},
        {"veteran goal 3", [&] { return ranks.GetVeteranXP(3); }, 0, true},
        {"veteran goal -1", [&] { return ranks.GetVeteranXP(-1); }, 0, true},
    };
    for (const Row& row : rows) {
        std::int32_t answer = -999;
        const std::string log = Logged([&] { answer = row.ask(); });
        EXPECT_EQ(row.answer, answer) << row.what;
        EXPECT_EQ(row.logged, log.find("Error in : RanksMP::") != std::string::npos) << row.what << ": " << log;
    }
    EXPECT_NE(std::string::npos, Logged([&] { ranks.GetXpForRank(9); })
                                     .find("Error in : RanksMP::GetXpForRank(int rank = 9). Invalid rank"));
}

// A resource's records as the content tool writes them, and what the reader
// makes of damaged ones: nothing is kept of a list it refuses.
TEST(RanksMP, TheRecordsReadBackAndADamagedListIsRefusedWhole)
{
    using Bytes = std::vector<std::uint8_t>;
    const std::vector<Structs::MPRank> written = {{131000, 0}, {131001, 500}};
    const Bytes good = contentkit::BuildRankRecords(written);
    const auto cut = [](Bytes bytes, std::size_t drop) {
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    struct Row
    {
        const char* what;
        Bytes bytes;
        bool read;
        std::size_t records;
    };
    const std::vector<Row> rows = {
        {"two records", good, true, 2},
        {"no record", contentkit::BuildRankRecords(std::vector<Structs::MPRank>{}), true, 0},
        {"a negative count", {0xFD, 0xFF, 0xFF, 0xFF}, true, 0},
        {"the last record cut short", cut(good, 1), false, 0},
        {"a count the bytes cannot hold", {0xE8, 0x03, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, false, 0},
        {"no count", {}, false, 0},
    };
    for (const Row& row : rows) {
        RecordReader in(row.bytes.data(), static_cast<std::int32_t>(row.bytes.size()));
        std::vector<Structs::MPRank> records = {{1, 1}};
        EXPECT_EQ(row.read, RanksMP::ReadRanks(in, records)) << row.what;
        EXPECT_EQ(row.records, records.size()) << row.what;
    }
    RecordReader in(good.data(), static_cast<std::int32_t>(good.size()));
    std::vector<Structs::MPVeteran> veterans;
    ASSERT_TRUE(RanksMP::ReadVeterans(in, veterans));
    ASSERT_EQ(2u, veterans.size());
    EXPECT_EQ(131001, veterans[1].title);
    EXPECT_EQ(500, veterans[1].xp);

    // Without the game data the table stays empty and says why.
    RanksMP table({{1, 0}}, {{2, 0}});
    bool loaded = true;
    const std::string log = Logged([&] { loaded = table.Load(); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(0, table.GetRankCount());
    EXPECT_EQ(0, table.GetVeteranCount());
    EXPECT_NE(std::string::npos, log.find("ERROR: the rank table (resource 6348) could not be opened")) << log;
    EXPECT_NE(std::string::npos, log.find("ERROR: the veteran rank table (resource 6350) could not be opened"));
}

// The rank's display text: the localised format with the rank, cut to the
// caller's capacity; a text that is not a format of one number (content the
// game does not trust) gives the number alone, with one log line.
TEST(RanksMP, TheRankStringFormatsTheLocalisedTextIntoTheCallersBuffer)
{
    struct Row
    {
        const char* format;
        std::int32_t capacity;
        const char* text;
        bool logged;
    };
    const Row rows[] = {
        {"Rank %d", 32, "Rank 12", false},   {"Rank %d", 4, "Ran", false},
        {"%05d!", 32, "00012!", false},      {"100%% at %i", 32, "100% at 12", false},
        {"Rank %s", 32, "12", true},         {"%d of %d", 32, "12", true},
        {"%n", 32, "12", true},              {"Rank", 32, "12", true},
    };
    const RanksMP ranks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        gametest::LevelResources resources;
        // String 131586: pack 2, entry 514.
        std::vector<std::pair<std::string, std::string>> entries(515);
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].first = "E" + std::to_string(i);
        entries[514].second = row.format;
        resources.SetNamed(1, "text_en_lang", contentkit::BuildLanguageFile({{"P0", {}}, {"P1", {}}, {"P2", entries}}));
        resources.Mount();
        StringTable strings;
        ASSERT_TRUE(strings.LoadLanguage(StringTable::kNoLanguage));
        char buffer[32];
        std::int32_t written = -1;
        const std::string log = Logged([&] { written = ranks.GetRankString(12, buffer, row.capacity); });
        EXPECT_STREQ(row.text, buffer);
        EXPECT_EQ(static_cast<std::int32_t>(std::strlen(row.text)), written);
        EXPECT_EQ(row.logged, log.find("RanksMP::GetRankString") != std::string::npos) << log;
    }
    char untouched[4] = "abc";
    EXPECT_EQ(0, ranks.GetRankString(12, untouched, 0));
    EXPECT_STREQ("abc", untouched);
    EXPECT_EQ(0, ranks.GetRankString(12, nullptr, 8));
}

} // namespace
