// The game-data tables: records in resource order with their strings, the
// checked accessors' exact texts, categories and levels, and the refusal of
// damaged resources as a whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/BoostSP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/MultiplayerManager.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"

namespace {

using contentkit::Bytes;
using contentkit::ShopItemSource;
using contentkit::ShopTable;

// What the action logs with only category on, at minimum level level.
std::string LoggedIn(int category, int level, const std::function<void()>& action)
{
    gametest::LogFilterScope filters(false, level);
    // The scope has switched the categories off, so this has to come after it. Whatever the action
    // logs in another category, or below the minimum level, stays out of the captured text.
    AKLogger::SetCategoryEnabled(category, true);
    gametest::ConsoleCapture console;
    action();
    return gametest::WithoutLineEnds(console.Take());
}

template <class Table> Table Read(const Bytes& bytes)
{
    // The reader and often the bytes are gone once the caller has its table: callers pass the
    // builder's result as a temporary. The tests read strings afterwards, so a table must not
    // point into its input.
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return Table(in);
}

// Three shop items whose fields tell them apart; the second has no picture
// and no title.
std::vector<ShopItemSource> Items()
{
    // Each field starts at its own base and adds the index, so the name of item 2 is 202 and its
    // store id 302. A field read from the wrong place or the wrong record gives a number that fits
    // nowhere else.
    std::vector<ShopItemSource> items(3);
    for (std::int32_t i = 0; i < 3; ++i) {
        ShopItemSource& item = items[static_cast<std::size_t>(i)];
        item.weaponId = 20 + i;
        item.description = 100 + i;
        item.imagePath = i == 1 ? "" : "shop/item" + std::to_string(i) + ".png";
        item.name = 200 + i;
        item.profileTitle = i == 1 ? "" : "item" + std::to_string(i);
        item.storeItemId = 300 + i;
        item.subtitle = 400 + i;
        item.trackingId = 500 + i;
    }
    return items;
}

// Turns null into a visible word, so that a null pointer and an empty string compare as different,
// and a failure prints something readable.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// Each shop table reads its layout in file order: boosts without the
// title, armour upgrades with it, weapon upgrades with the weapon and an
// unread word first; an empty string is null.
TEST(GameTables, ShopRecordsReadTheirFieldsInFileOrder)
{
    // All three tables are built from the same items, so any difference between their records
    // comes from the layout alone.
    const auto boosts = Read<BoostSP>(contentkit::BuildShopItemRecords(ShopTable::kBoosts, Items()));
    const auto armour = Read<ArmorUpgradeSP>(contentkit::BuildShopItemRecords(ShopTable::kArmorUpgrades, Items()));
    const auto weapons = Read<WeaponUpgradeSP>(contentkit::BuildShopItemRecords(ShopTable::kWeaponUpgrades, Items()));
    ASSERT_EQ(3, boosts.GetBoostCount());
    ASSERT_EQ(3, armour.GetArmorUpgradeCount());
    ASSERT_EQ(3, weapons.GetWeaponUpgradeCount());
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string image = i == 1 ? "(null)" : "shop/item" + std::to_string(i) + ".png";
        const std::string title = i == 1 ? "(null)" : "item" + std::to_string(i);
        // The three tables share one record type, which lets the common fields be checked in a
        // single loop. Title and weapon differ by table and follow after it.
        const Structs::SPShopItem* records[] = {boosts.GetBoost(i), armour.GetArmorUpgrade(i),
                                                weapons.GetWeaponUpgrade(i)};
        for (const Structs::SPShopItem* record : records) {
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(100 + i, record->description);
            EXPECT_EQ(image, Text(record->imagePath));
            EXPECT_EQ(200 + i, record->name);
            EXPECT_EQ(300 + i, record->storeItemId);
            EXPECT_EQ(400 + i, record->subtitle);
            EXPECT_EQ(500 + i, record->trackingId);
        }
        // The boost layout has no title, so this is null for every item, including those whose
        // source has one.
        EXPECT_EQ("(null)", Text(boosts.GetBoost(i)->profileTitle));
        EXPECT_EQ(title, Text(armour.GetArmorUpgrade(i)->profileTitle));
        EXPECT_EQ(title, Text(weapons.GetWeaponUpgrade(i)->profileTitle));
        EXPECT_EQ(20 + i, weapons.GetWeaponUpgrade(i)->weaponId);
    }
    EXPECT_STREQ("SPArmorUpgrade", ArmorUpgradeSP::GetName());
    EXPECT_STREQ("SPWeaponUpgrade", WeaponUpgradeSP::GetName());
    EXPECT_STREQ("Actions", Experience::GetName());
}

TEST(GameTables, ExperienceErrorsGameModesAndEventsReadTheirRecords)
{
    // The values are given in the order credits, text, HUD value, title and xp. All five differ in
    // the first record, so two swapped fields would fail.
    const auto experience =
        Read<Experience>(contentkit::BuildActionRecords({{5, 131001, 7, "Kill", 100}, {0, -1, 0, "", 25}}));
    ASSERT_EQ(2, experience.GetActionCount());
    const Structs::MPAction* first = experience.GetExperience(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(5, first->credits);
    EXPECT_EQ(131001, first->text);
    EXPECT_EQ(7, first->hudValue);
    EXPECT_EQ("Kill", Text(first->profileTitle));
    EXPECT_EQ(100, first->xp);
    EXPECT_EQ(nullptr, experience.GetExperience(1)->profileTitle);
    EXPECT_EQ(25, experience.GetExperience(1)->xp);

    const auto errors = Read<ErrorkMP>(contentkit::BuildErrorRecords({{132000, 0}, {132001, 1}}));
    ASSERT_EQ(2, errors.GetErrorCount());
    EXPECT_EQ(132001, errors.GetError(1)->message);
    EXPECT_EQ(1, errors.GetError(1)->keepState);

    // A mode with rule lists, and one whose lists (and an option list) are
    // empty: null.
    contentkit::GameModeSource ruled;
    ruled.ruleDefaults = {10, 50, 8};
    // The empty list sits between two filled ones. If it took more or less than its own length
    // from the data, the third list would come out wrong, which the check on its second value
    // would notice.
    ruled.ruleOptions = {{5, 10, 15}, {}, {0, 1}};
    ruled.description = 11;
    ruled.name = 12;
    ruled.objectiveTextTeam0 = 13;
    ruled.objectiveTextOther = 14;
    ruled.profileTitle = "CTF";
    ruled.isListed = 1;
    ruled.startSoundTeam0 = 15;
    ruled.startSoundOther = 16;
    contentkit::GameModeSource bare;
    bare.isListed = 0;
    gametest::ProgressionTables tables;
    tables.SetGameModes({ruled, bare});
    tables.SetEvents({{1, 2, 3, 4}, {5, 6, -1, 8}});
    const MultiplayerManager& manager = tables.Manager();
    ASSERT_EQ(2, manager.GetGameModeCount());
    const Structs::MPGameMode* mode = manager.GetGameMode(0);
    ASSERT_NE(nullptr, mode);
    ASSERT_EQ(3, mode->ruleDefaults.count);
    EXPECT_EQ(50, mode->ruleDefaults.data[1]);
    ASSERT_EQ(3, mode->ruleOptionCount);
    ASSERT_EQ(3, mode->ruleOptions[0].count);
    EXPECT_EQ(15, mode->ruleOptions[0].data[2]);
    // An empty list inside a filled set has null data and a count of 0, but its slot is still
    // there. In the bare mode below the whole array of lists is null.
    EXPECT_EQ(nullptr, mode->ruleOptions[1].data);
    EXPECT_EQ(0, mode->ruleOptions[1].count);
    EXPECT_EQ(1, mode->ruleOptions[2].data[1]);
    // Compared as one vector, so a failure prints all the fields side by side, which makes a shift
    // by one easy to see.
    EXPECT_EQ((std::vector<std::int32_t>{11, 12, 13, 14, 1, 15, 16}),
              (std::vector<std::int32_t>{mode->description, mode->name, mode->objectiveTextTeam0,
                                         mode->objectiveTextOther, mode->isListed, mode->startSoundTeam0,
                                         mode->startSoundOther}));
    EXPECT_EQ("CTF", Text(mode->profileTitle));
    const Structs::MPGameMode* empty = manager.GetGameMode(1);
    EXPECT_EQ(nullptr, empty->ruleDefaults.data);
    EXPECT_EQ(nullptr, empty->ruleOptions);
    EXPECT_EQ(nullptr, empty->profileTitle);
    ASSERT_EQ(2, manager.GetMultiplayerEventCount());
    const Structs::MultiplayerEvent* event = manager.GetMultiplayerEvent(1);
    EXPECT_EQ((std::vector<std::int32_t>{5, 6, -1, 8}),
              (std::vector<std::int32_t>{event->soundOff, event->soundOn, event->messageOff, event->messageOn}));
}

// Every checked accessor answers null outside 0 to count - 1 and logs its
// own text, in its category at its level, with the index.
TEST(GameTables, CheckedAccessorsLogTheirTextInTheirCategoryAndLevel)
{
    const auto boosts = Read<BoostSP>(contentkit::BuildShopItemRecords(ShopTable::kBoosts, Items()));
    const auto armour = Read<ArmorUpgradeSP>(contentkit::BuildShopItemRecords(ShopTable::kArmorUpgrades, Items()));
    const auto weapons = Read<WeaponUpgradeSP>(contentkit::BuildShopItemRecords(ShopTable::kWeaponUpgrades, Items()));
    // The records are blank because only the number of them matters here; each count has to agree
    // with the count in the matching row below.
    const auto experience = Read<Experience>(contentkit::BuildActionRecords({{}, {}}));
    const auto errors = Read<ErrorkMP>(contentkit::BuildErrorRecords({{}, {}, {}, {}}));
    gametest::ProgressionTables tables;
    tables.SetGameModes(std::vector<contentkit::GameModeSource>(4));
    tables.SetEvents(std::vector<contentkit::EventSource>(2));
    const MultiplayerManager& manager = tables.Manager();
    struct Row
    {
        const char* format;
        int category;
        int level;
        std::int32_t count;
        std::function<const void*(std::int32_t)> get;
    };
    // The shop tables log at level 0 in the general category, the others at level 3 in the
    // multiplayer one. Changing a message, a category or a level in an accessor means changing its
    // row here.
    const Row rows[] = {
        {"Error in : BoostSP::GetBoost(int boostIndex = %d). Invalid boost", AKLP_GENERAL, 0, 3,
         [&](std::int32_t i) { return boosts.GetBoost(i); }},
        {"Error in : ArmorUpgradeSP::GetArmorUpgrade(int armorUpgradeIndex = %d). Invalid boost", AKLP_GENERAL, 0, 3,
         [&](std::int32_t i) { return armour.GetArmorUpgrade(i); }},
        {"Error in : WeaponUpgradeSP::GetWeaponUpgrade(int weaponUpgradeIndex = %d). Invalid boost", AKLP_GENERAL, 0, 3,
         [&](std::int32_t i) { return weapons.GetWeaponUpgrade(i); }},
        {"Error in : Experience::GetExperience((int action = %d). Invalid action", AKLP_MULTIPLAYER, 3, 2,
         [&](std::int32_t i) { return experience.GetExperience(i); }},
        {"Error in : ErrorkMP::GetError(int error = %d). Invalid error ", AKLP_MULTIPLAYER, 3, 4,
         [&](std::int32_t i) { return errors.GetError(i); }},
        {"Error in : MultiplayerManager::GetGameMode(int index = %d). Invalid index", AKLP_MULTIPLAYER, 3, 4,
         [&](std::int32_t i) { return manager.GetGameMode(i); }},
        {"Error in : MultiplayerManager::GetMultiplayerEvent(int index = %d). Invalid index", AKLP_MULTIPLAYER, 3, 2,
         [&](std::int32_t i) { return manager.GetMultiplayerEvent(i); }},
    };
    // It must be a category that no row uses, otherwise the check for silence in another category
    // would fail.
    const int other = AKLP_HUD;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        // Just below the range, the first index past it and one well beyond: for a count of 3
        // these are -1, 3 and 10.
        for (const std::int32_t index : {-1, row.count, row.count + 7}) {
            char text[160];
            std::snprintf(text, sizeof text, row.format, static_cast<int>(index));
            // Starts as a valid address, so the null seen afterwards must have come from the
            // accessor.
            const void* answer = &row;
            // The whole output is compared, not searched, so a second line or a stray character
            // fails too.
            EXPECT_EQ(text, LoggedIn(row.category, row.level, [&] { answer = row.get(index); }));
            EXPECT_EQ(nullptr, answer);
            // Raising the minimum by one must silence the line. Together with the check before,
            // this fixes the level exactly: logged at 3 and gone at 4 for the multiplayer rows.
            EXPECT_EQ("", LoggedIn(row.category, row.level + 1, [&] { row.get(index); })) << "above its level";
            EXPECT_EQ("", LoggedIn(other, 0, [&] { row.get(index); })) << "another category";
        }
        // Both ends of the valid range must answer with a record and log nothing, even with the
        // filter at its most open.
        for (const std::int32_t index : {0, row.count - 1}) {
            const void* answer = nullptr;
            EXPECT_EQ("", LoggedIn(row.category, 0, [&] { answer = row.get(index); }));
            EXPECT_NE(nullptr, answer) << index;
        }
    }
}

// A count the bytes cannot hold, a record cut short, a string or list
// longer than what is left, a negative count and no count at all: the
// table is empty, and nothing is allocated for the count.
TEST(GameTables, DamagedResourcesLeaveTheTableEmpty)
{
    const Bytes good = contentkit::BuildShopItemRecords(ShopTable::kArmorUpgrades, Items());
    // Takes the bytes by value, as withCount does, so each row damages its own copy and good stays
    // whole for the next.
    const auto cut = [](Bytes bytes, std::size_t drop) {
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    // The count is the first four bytes, lowest byte first, so 4 is written as 04 00 00 00. The
    // records behind it stay as they were, which makes the count the only thing wrong.
    const auto withCount = [](Bytes bytes, std::int32_t count) {
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * i));
        return bytes;
    };
    // The first record's picture length (after the count and description)
    // made larger than the resource.
    Bytes longString = good;
    // Offset 8 is the four bytes of the count plus the four of the description. With 0xFF in its
    // two lowest bytes the length is at least 65535, far beyond the resource.
    longString[8] = 0xFF;
    longString[9] = 0xFF;
    struct Row
    {
        const char* what;
        Bytes bytes;
        // Tells whether the reader is still good afterwards, which the count can't show: an empty
        // table is the right result for some rows and a refusal for others.
        bool read;
        std::int32_t count;
    };
    // No record and a negative count both give an empty table without a read error. The rows that
    // promise more than the bytes hold must mark the reader bad, and so must the empty resource,
    // which lacks even a count.
    const Row rows[] = {
        {"whole", good, true, 3},
        {"no record", contentkit::BuildShopItemRecords(ShopTable::kArmorUpgrades, {}), true, 0},
        {"a negative count", withCount(good, -3), true, 0},
        {"a hostile count", withCount(good, 0x7FFFFFFF), false, 0},
        {"one record more than written", withCount(good, 4), false, 0},
        {"the last record cut short", cut(good, 1), false, 0},
        {"a string longer than the resource", longString, false, 0},
        {"nothing", {}, false, 0},
    };
    for (const Row& row : rows) {
        RecordReader in(row.bytes.data(), static_cast<std::int32_t>(row.bytes.size()));
        const ArmorUpgradeSP table(in);
        EXPECT_EQ(row.read, !in.IsBad()) << row.what;
        EXPECT_EQ(row.count, table.GetArmorUpgradeCount()) << row.what;
    }

    // A game mode whose option lists claim more than is left.
    contentkit::GameModeSource mode;
    mode.ruleOptions = {{1, 2, 3}};
    Bytes modes = contentkit::BuildGameModeRecords({mode});
    // 0x40 is 64, where the mode was written with a single list of three values, so the claim runs
    // past the end of the data.
    modes[12] = 0x40;
    RecordReader in(modes.data(), static_cast<std::int32_t>(modes.size()));
    // The generic table is used directly because its Read returns success or failure, which the
    // constructors used above can't do.
    GameTable<Structs::MPGameMode> table;
    EXPECT_FALSE(table.Read(in));
    EXPECT_EQ(0, table.GetCount());
}

} // namespace
