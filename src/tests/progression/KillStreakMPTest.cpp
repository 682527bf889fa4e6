// The killstreak table: records as the resource holds them, the checked
// access with its (misspelt) text, the metatype map built by Init and the
// search by store item.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "progression/KillStreakMP.h"
#include "support/ConsoleCapture.h"
#include "records/RecordReader.h"
#include "support/LevelKit.h"

namespace killstreak_table {

using contentkit::KillStreakSource;

// Three killstreaks: the second lists no metatypes, the first and the last
// share 901 and a store item.
std::vector<KillStreakSource> Streaks()
{
    std::vector<KillStreakSource> streaks(3);
    // The values follow the field order of KillStreakSource, and the numbers outside the metatype
    // list all differ, so two fields swapped while writing or reading cannot go unnoticed.
    streaks[0] = {2, 11, 12, true, 5, 1, {900, 901}, 13, 30000, "UAV", 14, 800, 15, 20000, 16};
    streaks[1].storeItemId = 801;
    // 902 is listed twice in one record, so building the map also has to cope with a repeat inside
    // the same list.
    streaks[2].metatypes = {901, 902, 902};
    streaks[2].storeItemId = 800;
    return streaks;
}

TEST(KillStreakMP, ReadsItsRecordsAndMapsEachMetatypeToTheLastRecordListingIt)
{
    gametest::LevelResources resources;
    resources.Set(KillStreakMP::kResource, contentkit::BuildKillStreakRecords(Streaks()));
    resources.Mount();
    KillStreakMP table;
    // Construction only reads the records. Until Init has run, even a metatype that is listed
    // answers -1.
    EXPECT_EQ(-1, table.GetKillStreakByMetatype(900)) << "no map before Init";
    table.Init();
    ASSERT_EQ(3, table.GetKillStreakCount());
    const Structs::MPKillStreak* first = table.GetKillStreak(0);
    EXPECT_EQ(2, first->category);
    EXPECT_EQ(11, first->description);
    EXPECT_EQ(12, first->iconNumber);
    EXPECT_TRUE(first->isExplosive);
    EXPECT_EQ(5, first->killsRequired);
    EXPECT_EQ(1, first->matchLimit);
    EXPECT_EQ(13, first->name);
    EXPECT_EQ(30000, first->playerCooldown);
    EXPECT_STREQ("UAV", first->profileTitle);
    EXPECT_EQ(14, first->announcementSound);
    EXPECT_EQ(800, first->storeItemId);
    EXPECT_EQ(15, first->announcementText);
    EXPECT_EQ(20000, first->teamCooldown);
    EXPECT_EQ(16, first->itemValue);
    // A record without metatypes has a null data pointer, not a pointer to an empty array.
    EXPECT_EQ(nullptr, table.GetKillStreak(1)->metatypes.data);
    EXPECT_FALSE(table.GetKillStreak(1)->isExplosive);

    EXPECT_EQ(0, table.GetKillStreakByMetatype(900));
    // The two searches settle duplicates in opposite ways. Metatype 901 is in records 0 and 2 and
    // maps to 2, while store item 800, shared by the same two records, finds record 0.
    EXPECT_EQ(2, table.GetKillStreakByMetatype(901)) << "the later record";
    EXPECT_EQ(2, table.GetKillStreakByMetatype(902));
    EXPECT_EQ(-1, table.GetKillStreakByMetatype(0));
    EXPECT_EQ(first, table.FindKillStreakByStoreId(800)) << "the first in table order";
    EXPECT_EQ(table.GetKillStreak(1), table.FindKillStreakByStoreId(801));
    EXPECT_STREQ("KillStreaks", KillStreakMP::GetName());
}

TEST(KillStreakMP, ABadIndexIsLoggedAndUnknownIdsAreQuiet)
{
    const contentkit::Bytes bytes = contentkit::BuildKillStreakRecords(Streaks());
    // The reader is given a pointer into the bytes, which stay in a local variable for as long as
    // the table is in use.
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    KillStreakMP table(in);
    table.Init();
    // These are the nearest indexes outside the valid range of 0 to 2.
    for (const std::int32_t index : {-1, 3}) {
        // Starting from a valid record makes the null check below prove that the bad call itself
        // returned null, with no fallback to another record.
        const Structs::MPKillStreak* record = table.GetKillStreak(0);
        // The line end is not stripped here, so it is part of the expected text.
        EXPECT_EQ("Error in : KillStreamMP::GetKillStreak(int killStreak = " + std::to_string(index) +
                      "). Invalid kill streak\n",
                  gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [&] { record = table.GetKillStreak(index); }));
        EXPECT_EQ(nullptr, record);
    }
    // Unknown ids leave no trace in the log, so a caller learns of them only from the null or the
    // -1.
    EXPECT_EQ("", gametest::LoggedLines(AKLP_MULTIPLAYER, 0, [&] {
                  EXPECT_EQ(nullptr, table.FindKillStreakByStoreId(5));
                  EXPECT_EQ(-1, table.GetKillStreakByMetatype(5));
              }));
}

} // namespace killstreak_table
