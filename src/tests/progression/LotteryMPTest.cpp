// The lottery tables: both resources read field by field, the checked
// lookups, the prizes whose chances do not match the lotteries, and the
// resources as the game data holds them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "progression/LotteryMP.h"
#include "records/RecordReader.h"
#include "support/LevelKit.h"
#include "support/TableLog.h"

namespace {

// The fields have distinct values, so two fields read in the wrong order show up as a mismatch.
contentkit::LotterySource DailyLottery()
{
    contentkit::LotterySource daily;
    daily.description = 140001;
    daily.image = "lottery/daily.png";
    daily.listed = 1;
    daily.name = 140002;
    daily.key = "daily";
    daily.kind = "DailyLottery";
    daily.storeId = 2300;
    return daily;
}

// The chances are indexed by lottery, 60 in the first and 0 in the second, so the prize fits a
// table of two lotteries. The second profile path is empty on purpose, to show that an empty path
// is kept and counted.
contentkit::LotteryPrizeSource CreditsPrize()
{
    contentkit::LotteryPrizeSource prize;
    prize.killStreak = 4;
    prize.storeItems = {41, 42};
    prize.chances = {60, 0};
    prize.profilePaths = {{"wallet", "credits"}, {}};
    prize.amount = 250;
    prize.message = 150007;
    return prize;
}

TEST(LotteryMP, BothTablesReadTheirFieldsInOrder)
{
    // What is not set here keeps its default, so the image, key and kind are stored as empty
    // strings and their reading can be checked below.
    contentkit::LotterySource hidden;
    hidden.listed = 0;
    hidden.storeId = 2303;
    gametest::LevelResources resources;
    resources.Set(LotteryMP::kLotteryResource, contentkit::BuildLotteryRecords({DailyLottery(), hidden}));
    resources.Set(LotteryMP::kPrizeResource, contentkit::BuildLotteryPrizeRecords({CreditsPrize(), {}}));
    // The resources must be mounted before the table is made, since the default constructor reads
    // both of them.
    resources.Mount();
    const LotteryMP table;
    // The counts are asserted first because the lookups below are dereferenced, and an index
    // outside the table answers null.
    ASSERT_EQ(2, table.GetLotteryCount());
    ASSERT_EQ(2, table.GetLotteryLotCount());

    const Structs::MPLottery& daily = *table.GetLottery(0);
    EXPECT_EQ(140001, daily.description);
    EXPECT_STREQ("lottery/daily.png", daily.image);
    EXPECT_EQ(1, daily.listed);
    EXPECT_EQ(140002, daily.name);
    EXPECT_STREQ("daily", daily.key);
    EXPECT_STREQ("DailyLottery", daily.kind);
    EXPECT_EQ(2300, daily.storeId);
    // Strings stored with length 0 read as none.
    const Structs::MPLottery& crate = *table.GetLottery(1);
    // Code that uses these strings has to test for null; an empty text is not what it gets.
    EXPECT_EQ(nullptr, crate.image);
    EXPECT_EQ(nullptr, crate.key);
    EXPECT_EQ(nullptr, crate.kind);
    EXPECT_EQ(0, crate.listed);
    EXPECT_EQ(2303, crate.storeId);

    const Structs::MPLotteryItem& prize = *table.GetLotteryLot(0);
    EXPECT_EQ(4, prize.killStreak);
    ASSERT_EQ(2, prize.storeItems.count);
    EXPECT_EQ(42, prize.storeItems.data[1]);
    EXPECT_EQ(60, prize.GetChance(0));
    EXPECT_EQ(0, prize.GetChance(1)) << "never drawn in lottery 1";
    // The path counts are asserted before the paths are indexed, so a short read ends the test
    // instead of running past the array.
    ASSERT_EQ(2, prize.profilePathCount);
    ASSERT_EQ(2, prize.profilePaths[0].count);
    EXPECT_STREQ("wallet", prize.profilePaths[0].keys[0]);
    EXPECT_STREQ("credits", prize.profilePaths[0].keys[1]);
    EXPECT_EQ(0, prize.profilePaths[1].count);
    EXPECT_EQ(250, prize.amount);
    EXPECT_EQ(150007, prize.message);
    // A prize left at its defaults has -1 for the kill streak and the message, and empty lists. A
    // kill streak of 0 is therefore different from none.
    const Structs::MPLotteryItem& empty = *table.GetLotteryLot(1);
    EXPECT_EQ(-1, empty.killStreak);
    EXPECT_EQ(0, empty.storeItems.count);
    EXPECT_EQ(0, empty.profilePathCount);
    EXPECT_EQ(-1, empty.message);
}

TEST(LotteryMP, LookupsOutsideTheTablesLogAndAnswerNull)
{
    contentkit::Bytes bytes = contentkit::BuildLotteryRecords({DailyLottery(), DailyLottery()});
    const contentkit::Bytes prizes = contentkit::BuildLotteryPrizeRecords({CreditsPrize()});
    // This constructor reads both tables from one reader, the lotteries first and the prizes
    // straight after them, so the bytes are joined in that order.
    bytes.insert(bytes.end(), prizes.begin(), prizes.end());
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const LotteryMP table(in);
    // The two indices next to the valid range are tried, -1 and the count itself; with two
    // lotteries the valid ones are 0 and 1.
    for (const std::int32_t bad : {-1, table.GetLotteryCount()}) {
        // TableLog runs the lookup and returns what was logged meanwhile, so the null answer and
        // its message are checked on the same call.
        const std::string line = gametest::TableLog([&] { EXPECT_EQ(nullptr, table.GetLottery(bad)); });
        EXPECT_NE(std::string::npos, line.find("Error in : LotteryMP::GetLottery((int lotteryIndex = " +
                                               std::to_string(bad) + "). Invalid lotteryIndex"))
            << line;
    }
    for (const std::int32_t bad : {-1, table.GetLotteryLotCount()}) {
        const std::string line = gametest::TableLog([&] { EXPECT_EQ(nullptr, table.GetLotteryLot(bad)); });
        EXPECT_NE(std::string::npos, line.find("Error in : LotteryMP::GetLotteryLot((int lotteryLotIndex = " +
                                               std::to_string(bad) + "). Invalid lotteryLotIndex"))
            << line;
    }
}

// A prize must carry one chance per lottery: a shorter or longer list is
// named at Init, and a missing entry reads as 0 (never drawn there).
TEST(LotteryMP, APrizeWithoutOneChancePerLotteryIsNamedAndReadsZero)
{
    contentkit::LotteryPrizeSource fits = CreditsPrize(), short_ = CreditsPrize(), long_ = CreditsPrize();
    // With three lotteries the first prize fits, the second is two chances short and the third has
    // one too many.
    fits.chances = {10, 20, 30};
    short_.chances = {70};
    long_.chances = {1, 2, 3, 4};
    contentkit::Bytes bytes = contentkit::BuildLotteryRecords({DailyLottery(), DailyLottery(), DailyLottery()});
    const contentkit::Bytes prizes = contentkit::BuildLotteryPrizeRecords({fits, short_, long_});
    bytes.insert(bytes.end(), prizes.begin(), prizes.end());
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const LotteryMP table(in);
    // The constructor takes the uneven lists as they are; it is Init that compares each list with
    // the lottery count and names those that differ.
    const std::string printed = gametest::TableLog([&] { table.Init(); });
    // The space after the number keeps the search from also matching a prize whose number merely
    // starts with 0.
    EXPECT_EQ(std::string::npos, printed.find("lottery prize 0 ")) << printed;
    EXPECT_NE(std::string::npos, printed.find("lottery prize 1 has 1 chances for 3 lotteries")) << printed;
    EXPECT_NE(std::string::npos, printed.find("lottery prize 2 has 4 chances for 3 lotteries")) << printed;
    EXPECT_EQ(70, table.GetLotteryLot(1)->GetChance(0));
    // Lottery 2 exists, but the list of this prize ends after its first entry. GetChance answers 0
    // for an index past the list and for a negative one, so a caller needs no range check.
    EXPECT_EQ(0, table.GetLotteryLot(1)->GetChance(2));
    EXPECT_EQ(0, table.GetLotteryLot(1)->GetChance(-1));
}

// A resource cut inside its last record leaves its table empty with one line
// naming it; the other table is read all the same.
TEST(LotteryMP, ADamagedOrMissingResourceLeavesItsTableEmpty)
{
    contentkit::Bytes cut = contentkit::BuildLotteryPrizeRecords({CreditsPrize(), CreditsPrize()});
    // The cut falls in the second prize, and the first one is still whole. The table is empty all
    // the same, so a damaged resource is dropped entirely and not read up to the damage.
    cut.resize(cut.size() - 3);
    gametest::LevelResources resources;
    resources.Set(LotteryMP::kLotteryResource, contentkit::BuildLotteryRecords({DailyLottery()}));
    resources.Set(LotteryMP::kPrizeResource, cut);
    resources.Mount();
    // The table is made on the heap because it must be built inside the captured call and still be
    // there for the checks afterwards.
    LotteryMP* table = nullptr;
    const std::string printed = gametest::TableLog([&] { table = new LotteryMP(); });
    EXPECT_EQ(1, table->GetLotteryCount());
    EXPECT_EQ(0, table->GetLotteryLotCount());
    EXPECT_NE(std::string::npos, printed.find("resource 6343")) << printed;
    delete table;
}

} // namespace

// The reader takes a negative count for an empty list: a prize's key path of
// count -1 is a path with no keys, counted 0.
TEST(LotteryMP, AKeyPathOfNegativeCountIsEmpty)
{
    // The words in order are the kill streak 4, no store items, no chances, one path, its key
    // count -1, the amount 250 and the message -1.
    const std::vector<std::int32_t> words = {4, 0, 0, 1, -1, 250, -1};
    RecordReader in(words.data(), static_cast<std::int32_t>(words.size() * sizeof(std::int32_t)));
    Structs::MPLotteryItem prize;
    ASSERT_TRUE(prize.Read(in));
    ASSERT_EQ(1, prize.profilePathCount);
    EXPECT_EQ(0, prize.profilePaths[0].count);
    // No keys are read for the negative count, so the pointer stays null. The amount that follows
    // is still read from its own word, which shows that the reader did not lose its place.
    EXPECT_EQ(nullptr, prize.profilePaths[0].keys);
    EXPECT_EQ(250, prize.amount);
}
