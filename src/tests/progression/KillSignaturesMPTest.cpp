// The kill-signature tables: each catalogue's field order, the default item
// (the first free one in the store), lookups by index that fall back on it,
// lookups by store item, picture names, and the catalogues a choice cannot
// name refused at load.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "progression/KillSignaturesMP.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/ProgressionTables.h"
#include "support/StoreFixtures.h"

namespace signature_tables {

using contentkit::KillSignatureSource;
using Items = std::vector<KillSignatureSource>;

// Captures what the action logs for AKLP_MULTIPLAYER and strips the line ends, so several lines
// come back run together as one string. An expected value of two lines is therefore written as two
// literals with nothing between them.
std::string Logged(const std::function<void()>& action)
{
    return gametest::WithoutLineEnds(gametest::LoggedLines(AKLP_MULTIPLAYER, 3, action));
}

// Items sold by store items first, first + 1, ...
Items Sold(std::int32_t count, std::int32_t first)
{
    // The items start out with their default values, so a field that the loop does not set keeps
    // its default.
    Items items(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        KillSignatureSource& item = items[static_cast<std::size_t>(i)];
        item.storeItemId = first + i;
        // The text catalogue is checked through its text field and the other three through name.
        // Giving both the same number lets one helper feed all four catalogues.
        item.text = item.name = 100 + i;
        item.soundId = 200 + i;
        item.profileTitle = "item" + std::to_string(i);
        // The rank is one more than the index, so a reader that mixed up the two would fail the
        // checks.
        item.unlockRank = i + 1;
    }
    return items;
}

class KillSignaturesMPTest : public ::testing::Test
{
protected:
    // The prices set by SetStorePrices outlive a test body. They are cleared here so that a later
    // test starts with a store that is not loaded.
    ~KillSignaturesMPTest() override { gametest::ClearStore(); }
};

// Every catalogue reads its fields in its own order, from its own resource.
TEST_F(KillSignaturesMPTest, EachCatalogueReadsItsOwnFieldOrder)
{
    using contentkit::KillSignatureTable;
    gametest::LevelResources resources;
    // Each resource gets its own item count (2, 3, 4, 5) and its own range of store items (from
    // 10, 20, 30, 40). A catalogue read from another one's resource would show up in both.
    resources.Set(KillSignaturesMP::kTextResource,
                  contentkit::BuildKillSignatureRecords(KillSignatureTable::kTexts, Sold(2, 10)));
    resources.Set(KillSignaturesMP::kPictureResource,
                  contentkit::BuildKillSignatureRecords(KillSignatureTable::kPictures, Sold(3, 20)));
    resources.Set(KillSignaturesMP::kBackgroundResource,
                  contentkit::BuildKillSignatureRecords(KillSignatureTable::kBackgrounds, Sold(4, 30)));
    resources.Set(KillSignaturesMP::kSoundResource,
                  contentkit::BuildKillSignatureRecords(KillSignatureTable::kSounds, Sold(5, 40)));
    resources.Mount();
    // The table reads the mounted resources as it is constructed, so it has to come after Mount.
    const KillSignaturesMP table;
    // The counts are asserted, not just expected, because the checks below dereference items by
    // index without looking for null.
    ASSERT_EQ(2, table.GetTextCount());
    ASSERT_EQ(3, table.GetPictureCount());
    ASSERT_EQ(4, table.GetBackgroundCount());
    ASSERT_EQ(5, table.GetSoundCount());
    // Checks the fields that all four catalogues share. For picture 2, sold from store item 20, it
    // expects the title "item2", store item 22 and rank 3.
    const auto expect = [](const Structs::MPKillSignatureItem* item, std::int32_t store, std::int32_t i) {
        EXPECT_STREQ(("item" + std::to_string(i)).c_str(), item->profileTitle);
        EXPECT_EQ(store + i, item->storeItemId);
        EXPECT_EQ(i + 1, item->unlockRank);
    };
    // The last record of each catalogue is the one checked, since a field read in the wrong order
    // or width in an earlier record would shift everything after it.
    expect(table.GetText(1), 10, 1);
    EXPECT_EQ(101, table.GetText(1)->text);
    expect(table.GetPicture(2), 20, 2);
    EXPECT_EQ(102, table.GetPicture(2)->name);
    expect(table.GetBackground(3), 30, 3);
    EXPECT_EQ(103, table.GetBackground(3)->name);
    expect(table.GetSoundDescription(4), 40, 4);
    EXPECT_EQ(104, table.GetSoundDescription(4)->name);
    EXPECT_EQ(204, table.GetSoundDescription(4)->soundId);
    EXPECT_STREQ("KillSignatureTexts", KillSignaturesMP::GetTextsName());
    EXPECT_STREQ("KillSignaturePictures", KillSignaturesMP::GetPicturesName());
    EXPECT_STREQ("KillSignatureBackgrounds", KillSignaturesMP::GetBackgroundsName());
    EXPECT_STREQ("KillSignatureSounds", KillSignaturesMP::GetSoundsName());
}

TEST_F(KillSignaturesMPTest, TheDefaultIsTheFirstFreeItemAndABadIndexFallsBackOnIt)
{
    gametest::ProgressionTables tables;
    tables.SetKillSignatures(Sold(3, 10), Sold(2, 20), Sold(2, 30), Sold(2, 40));
    const KillSignaturesMP& table = MultiplayerManager::GetKillSignatures();
    // The store not loaded prices everything at -1.
    EXPECT_EQ(0, table.GetDefaultText());
    // Text 0 costs 150 and text 1 is the first at price 0, so the default text becomes 1 although
    // text 2 is free as well. Both pictures cost something, background 0 is free, and of the
    // sounds only item 41, at index 1, is free.
    gametest::SetStorePrices({{10, 150}, {11, 0}, {12, 0}, {20, 5}, {21, 6}, {30, 0}, {41, 0}});
    // The same table object answered 0 before the prices were set, so the default follows the
    // current store prices and is not fixed when the table loads.
    EXPECT_EQ(1, table.GetDefaultText());
    EXPECT_EQ(0, table.GetDefaultPicture()) << "none is free";
    EXPECT_EQ(0, table.GetDefaultBackground());
    EXPECT_EQ(1, table.GetDefaultSound());

    struct Case
    {
        // The lookup is stored as a function so that it runs inside the log capture and not while
        // the list of cases is built.
        std::function<const Structs::MPKillSignatureItem*()> get;
        // The store item of the record expected back, or -1 when the lookup has to answer null.
        std::int32_t storeItem;
        const char* log;
    };
    // A bad index answers the catalogue's default: text 7 gives text 1, which is store item 11,
    // and picture -1 gives picture 0, store item 20. A store item that is not found gives null
    // instead, even when another catalogue sells it, as with 10, 40 and 30. The last case is a hit
    // and logs nothing.
    const std::vector<Case> cases = {
        {[&] { return table.GetText(7); }, 11,
         "Error in : KillSignaturesMP::GetText((int killSignature = 7). Invalid killSignature"},
        {[&] { return table.GetPicture(-1); }, 20,
         "Error in : KillSignaturesMP::GetPicture((int killSignature = -1). Invalid killSignature"},
        {[&] { return table.GetBackground(2); }, 30,
         "Error in : KillSignaturesMP::GetBackground((int killSignature = 2). Invalid killSignature"},
        {[&] { return table.GetSoundDescription(255); }, 41,
         "Error in : KillSignaturesMP::GetSoundDescription((int killSignature = 255). Invalid killSignature"},
        {[&] { return table.GetTextByStoreId(5); }, -1,
         "Error in : KillSignaturesMP::GetTextByStoreId((int storeId = 5). Invalid storeId"},
        {[&] { return table.GetPictureByStoreId(10); }, -1,
         "Error in : KillSignaturesMP::GetPictureByStoreId((int storeId = 10). Invalid storeId"},
        {[&] { return table.GetBackgroundByStoreId(40); }, -1,
         "Error in : KillSignaturesMP::GetBackgroundByStoreId((int storeId = 40). Invalid storeId"},
        {[&] { return table.GetSoundByStoreId(30); }, -1,
         "Error in : KillSignaturesMP::GetSoundByStoreId((int storeId = 30). Invalid storeId"},
        {[&] { return table.GetBackgroundByStoreId(31); }, 31, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        const Structs::MPKillSignatureItem* item = nullptr;
        // The log is compared as a whole string, so a missing line, an extra one or a changed
        // character fails the case.
        EXPECT_EQ(c.log, Logged([&] { item = c.get(); }));
        if (c.storeItem < 0) {
            EXPECT_EQ(nullptr, item);
        } else {
            // A failed assertion leaves the test here, before the null pointer would be read on
            // the next line.
            ASSERT_NE(nullptr, item);
            EXPECT_EQ(c.storeItem, item->storeItemId);
        }
    }
}

TEST_F(KillSignaturesMPTest, ASoundOfTwoItemsIsTheFirstAndAnEmptyTableAnswersNull)
{
    gametest::ProgressionTables tables;
    Items sounds = Sold(3, 40);
    // Sold gave the items 40, 41 and 42. Changing the last to 41 makes indexes 1 and 2 share a
    // store item.
    sounds[2].storeItemId = 41;
    tables.SetKillSignatures({}, {}, {}, sounds);
    const KillSignaturesMP& table = MultiplayerManager::GetKillSignatures();
    // The pointers are compared, so the search must return the very record at index 1 and not one
    // that merely looks the same.
    EXPECT_EQ(table.GetSoundDescription(1), table.GetSoundByStoreId(41));
    const Structs::MPKillSignatureText* text = nullptr;
    EXPECT_EQ("Error in : KillSignaturesMP::GetText((int killSignature = 0). Invalid killSignature",
              Logged([&] { text = table.GetText(0); }));
    EXPECT_EQ(nullptr, text) << "no default in an empty table";
    // An empty table also answers 0, so a default index of 0 does not prove that an item exists
    // there.
    EXPECT_EQ(0, table.GetDefaultText());

    // The name is made from the index alone, without looking at the catalogue: this table holds no
    // pictures and picture 3 still gets a name. Only the negative index tried here gives an empty
    // one.
    EXPECT_EQ("signature_3_tga", KillSignaturesMP::GetPictureImageName(3));
    EXPECT_EQ("signature_0_tga", KillSignaturesMP::GetPictureImageName(0));
    EXPECT_EQ("", KillSignaturesMP::GetPictureImageName(-1));
}

// A choice is a byte (255 none) and the match record carries backgrounds
// and sounds in 6 bits: a catalogue past that is refused with one line and
// the others load.
TEST_F(KillSignaturesMPTest, CataloguesAChoiceCannotNameAreRefused)
{
    gametest::ProgressionTables tables;
    // Texts and backgrounds sit exactly at their limits, pictures and sounds one past theirs. With
    // 255 items the indexes run from 0 to 254, which keeps 255 free for none, and 64 items give 0
    // to 63, the range of 6 bits.
    std::string log = Logged([&] { tables.SetKillSignatures(Items(255), Items(256), Items(64), Items(65)); });
    const KillSignaturesMP& table = MultiplayerManager::GetKillSignatures();
    EXPECT_EQ(255, table.GetTextCount());
    EXPECT_EQ(0, table.GetPictureCount());
    EXPECT_EQ(64, table.GetBackgroundCount());
    EXPECT_EQ(0, table.GetSoundCount());
    // Pictures are reported before sounds. The two messages touch because Logged removed the line
    // ends.
    EXPECT_EQ("KillSignaturesMP: 256 pictures, more than the 255 a choice can name; none loaded"
              "KillSignaturesMP: 65 sounds, more than the 64 a choice can name; none loaded",
              log);
    // The other two catalogues now go one past their limits, while pictures and sounds are empty.
    // The table is fetched again after this second load instead of reusing the earlier reference.
    tables.SetKillSignatures(Items(256), {}, Items(65), {});
    EXPECT_EQ(0, MultiplayerManager::GetKillSignatures().GetTextCount());
    EXPECT_EQ(0, MultiplayerManager::GetKillSignatures().GetBackgroundCount());
}

} // namespace signature_tables
