// The perk table: records as the resources hold them (the one-byte flag,
// the counted values), the checked accessors' texts and fallbacks, the
// lookups by id, and the refusal of a table the perk set cannot carry.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "profile/PerkMP.h"
#include "records/RecordReader.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/ProgressionTables.h"

namespace perk_table {

using contentkit::PerkSource;

// Runs the action and returns its multiplayer log without line ends, so a test can compare the
// whole text and notice an extra line as well as a missing one.
std::string Logged(const std::function<void()>& action)
{
    return gametest::WithoutLineEnds(gametest::LoggedLines(AKLP_MULTIPLAYER, 3, action));
}

// Two perks that share sync id 40; the second has no values and no title.
std::vector<PerkSource> TwoPerks()
{
    std::vector<PerkSource> perks(2);
    // The values are given by position and must follow the field order of PerkSource. Most numbers
    // differ from each other, so a field read from the wrong place shows up as a wrong value.
    perks[0] = {11, 12, true, 100, 13, 1, 0, "Marathon", 3, 700, 40, 9, 2, {5, 6, 7}};
    perks[1] = {21, 22, false, 101, 23, 0, 1, "", 0, 701, 40, 9, 4, {}};
    return perks;
}

// Every field lands where the resources put it (the flag takes one byte),
// read through the game data's resources in the table's order.
TEST(PerkMP, ReadsThePerksCategoriesAndClassesFromTheirResources)
{
    gametest::LevelResources resources;
    resources.Set(PerkMP::kPerkResource, contentkit::BuildPerkRecords(TwoPerks()));
    resources.Set(PerkMP::kCategoryResource, contentkit::BuildPerkCategoryRecords({31, 32, 33}));
    resources.Set(PerkMP::kClassResource, contentkit::BuildPerkClassRecords({{41, 42}, {43, 44}}));
    // The resources must be mounted before the table is made, because the default constructor
    // reads them.
    resources.Mount();
    const PerkMP table;
    // Stops the test on a wrong count, since the pointers from GetPerk are dereferenced below
    // without a check.
    ASSERT_EQ(2, table.GetPerkCount());
    EXPECT_EQ(3, table.GetCategoryCount());
    EXPECT_EQ(2, table.GetClassCount());
    const Structs::MPPerk* perk = table.GetPerk(0);
    EXPECT_EQ(11, perk->description);
    EXPECT_EQ(12, perk->iconNumber);
    EXPECT_TRUE(perk->isExplosive);
    EXPECT_EQ(100, perk->perkId);
    EXPECT_EQ(13, perk->name);
    EXPECT_EQ(1, perk->category);
    EXPECT_EQ(0, perk->perkClass);
    EXPECT_STREQ("Marathon", perk->profileTitle);
    EXPECT_EQ(3, perk->quantity);
    EXPECT_EQ(700, perk->storeItemId);
    EXPECT_EQ(40, perk->syncId);
    EXPECT_EQ(2, perk->unlockRank);
    EXPECT_EQ(3, table.GetPerkValueCount(0));
    EXPECT_EQ(7, table.GetPerkValue(0, 2));
    // The second record also proves the size of the first: a flag or value list read with the
    // wrong length would shift everything after it.
    EXPECT_FALSE(table.GetPerk(1)->isExplosive);
    // An empty title and an empty value list are both read back as null pointers, so users of the
    // record must check before following them.
    EXPECT_EQ(nullptr, table.GetPerk(1)->profileTitle);
    EXPECT_EQ(nullptr, table.GetPerk(1)->values.data);
    EXPECT_EQ(4, table.GetPerk(1)->unlockRank);
    EXPECT_EQ(32, table.GetPerkCategoryDescription(1));
    // Each class pair holds the description first and the name second, so class 1 answers 43 and
    // 44.
    EXPECT_EQ(43, table.GetPerkClassDescription(1));
    EXPECT_EQ(44, table.GetPerkClassName(1));
    EXPECT_STREQ("Perks", PerkMP::GetName());
}

TEST(PerkMP, BadIndexesAreLoggedAndAnsweredWithTheFallbacks)
{
    gametest::ProgressionTables tables;
    tables.SetPerks(TwoPerks(), {{41, 42}}, {31});
    // Fetched after SetPerks, so that the reference names the table just installed.
    const PerkMP& table = MultiplayerManager::GetPerks();
    struct Case
    {
        // Every accessor is reduced to an integer; for GetPerk, 0 stands for a null pointer.
        std::function<std::int32_t()> ask;
        std::int32_t answer;
        const char* log;
    };
    // The table has two perks, one class and one category, so perk 2, class 1 and category 1 are
    // each the first index past the end. Perk 1 has no values, which makes even column 0 invalid.
    const std::vector<Case> cases = {
        {[&] { return table.GetPerk(-1) != nullptr; }, 0, "Error in : PerkMP::GetPerk(int perk = -1). Invalid perk"},
        {[&] { return table.GetPerk(2) != nullptr; }, 0, "Error in : PerkMP::GetPerk(int perk = 2). Invalid perk"},
        {[&] { return table.GetQuantity(2); }, -1, "Error in : PerkMP::GetQuantity(int perk = 2). Invalid perk"},
        {[&] { return table.GetPerkValueCount(-1); }, -1,
         "Error in : PerkMP::GetPerkValueCount(int perk = -1). Invalid perk"},
        // A column equal to the count is reported under the perk.
        {[&] { return table.GetPerkValue(0, 3); }, -1, "Error in : PerkMP::GetPerkValue(int perk = 0). Invalid perk"},
        {[&] { return table.GetPerkValue(1, 0); }, -1, "Error in : PerkMP::GetPerkValue(int perk = 1). Invalid perk"},
        {[&] { return table.GetPerkValue(5, 0); }, -1, "Error in : PerkMP::GetPerkValue(int perk = 5). Invalid perk"},
        {[&] { return table.GetPerkClassDescription(1); }, -1,
         "Error in : PerkMP::GetPerkClassDescription(int perkClass = 1). Invalid class"},
        {[&] { return table.GetPerkClassName(-1); }, -1,
         "Error in : PerkMP::GetPerkClassName(int perkClass = -1). Invalid class"},
        {[&] { return table.GetPerkCategoryDescription(1); }, -1,
         "Error in : PerkMP::GetPerkCategoryDescription(int category = 1). Invalid category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        std::int32_t answer = 0;
        // The answer is stored from inside the logged action, so one call supplies both the text
        // and the fallback.
        EXPECT_EQ(c.log, Logged([&] { answer = c.ask(); }));
        EXPECT_EQ(c.answer, answer);
    }
}

TEST(PerkMP, LookupsByIdTakeTheFirstMatchWithoutALog)
{
    gametest::ProgressionTables tables;
    tables.SetPerks(TwoPerks());
    const PerkMP& table = MultiplayerManager::GetPerks();
    // Misses such as perk id 102 or sync id 41 are included on purpose: unlike a bad index, an
    // unknown id returns -1 silently.
    const std::string log = Logged([&] {
        EXPECT_EQ(1, table.GetPerkIndex(101));
        EXPECT_EQ(-1, table.GetPerkIndex(102));
        EXPECT_EQ(40, table.GetSyncId(100));
        EXPECT_EQ(-1, table.GetSyncId(5));
        EXPECT_EQ(0, table.GetPerkIndexBySyncId(40)) << "the lower of the two";
        EXPECT_EQ(-1, table.GetPerkIndexBySyncId(41));
        // Perk 1 has the same sync id but icon 22, so 12 shows that the first match wins here too.
        EXPECT_EQ(12, table.GetIconBySyncId(40));
        EXPECT_EQ(-1, table.GetIconBySyncId(41));
    });
    EXPECT_EQ("", log);
}

// The byte form of a perk set holds its size in a signed byte: 127 perks
// load, 128 are refused with one line; a resource cut short is refused too.
TEST(PerkMP, APerkTableTheSetCannotCarryOrACutResourceLoadsNoPerks)
{
    for (const std::int32_t count : {127, 128}) {
        SCOPED_TRACE(count);
        const contentkit::Bytes bytes = contentkit::BuildPerkRecords(gametest::Perks(count));
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Held by pointer so that construction happens inside the logged action while the table
        // stays available for the checks.
        std::unique_ptr<PerkMP> table;
        const std::string log = Logged([&] { table = std::make_unique<PerkMP>(in); });
        // An oversized table is dropped whole: 128 perks leave 0, not the first 127.
        EXPECT_EQ(count == 127 ? 127 : 0, table->GetPerkCount());
        EXPECT_EQ(count == 127 ? "" : "PerkMP: 128 perks, more than the 127 a perk set can carry; no perks loaded",
                  log);
    }
    contentkit::Bytes cut = contentkit::BuildPerkRecords(TwoPerks());
    // Dropping a single byte leaves the last record incomplete, and that is enough to lose the
    // first perk as well.
    cut.resize(cut.size() - 1);
    gametest::LevelResources resources;
    resources.Set(PerkMP::kPerkResource, cut);
    resources.Mount();
    std::unique_ptr<PerkMP> table;
    // This refusal is captured from the general log category, not the multiplayer one that Logged
    // listens to.
    const std::string log =
        gametest::LoggedLines(AKLP_GENERAL, 3, [&] { table = std::make_unique<PerkMP>(); });
    EXPECT_EQ(0, table->GetPerkCount());
    EXPECT_NE(std::string::npos, log.find("6347")) << log;
}

} // namespace perk_table
