// The weapon family's multiplayer tables over a small armoury: three weapons,
// five attachments in three categories and three grenades in the metatypes
// file, and the attachment, grenade and weapon tables that name them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/FramedRecords.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/ObjectRecordWriter.h"
#include "objects/GameObjectManager.h"
#include "profile/WeaponMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MultiplayerManager.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "support/ArmouryFixtures.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"
#include "support/StoreFixtures.h"

namespace {

using contentkit::Bytes;

using gametest::ArmouryMetatypes;
using gametest::AttachmentRow;
using gametest::GrenadeRow;
using gametest::kArmouryCategories;
using gametest::kArmouryShortWeapon;
using gametest::WeaponRow;

// The search resumes one character after each match, so overlapping matches would count too. The
// comparison is case-sensitive: counting "Invalid " gives the total of field complaints and leaves
// out lines such as "invalid grenade id 10". A number at the end of the text also matches a longer
// number that begins with it, which the small tables here avoid.
std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Each test mounts only the table resources it needs next to the shared metatypes file, then
// captures log text around single calls. Complaints are thus checked together with the answer that
// came with them.
class WeaponFamilyTables : public ::testing::Test
{
protected:
    ~WeaponFamilyTables() override
    {
        // The metatypes file and the store prices are reached through static and free functions,
        // not through this object, so they would carry over into the next test if they were not
        // reset here.
        GameObjectManager::CloseMetatypesFile(true);
        gametest::ClearStore();
    }

    // Mounts the armoury's metatypes file beside the given table resources.
    void Mount(const std::vector<std::pair<std::int32_t, Bytes>>& tables)
    {
        // Everything is set before the one Mount call, and the metatypes file always goes in,
        // since the attachment and weapon tables take data from its object records.
        resources.Set(GameObjectManager::kMetatypesResource, ArmouryMetatypes());
        for (const auto& [id, bytes] : tables)
            resources.Set(id, bytes);
        resources.Mount();
    }
    static std::string Multiplayer(const std::function<void()>& action)
    {
        return gametest::LoggedLines(AKLP_MULTIPLAYER, 0, action);
    }
    static std::string General(const std::function<void()>& action)
    {
        return gametest::LoggedLines(AKLP_GENERAL, 0, action);
    }
    // The lines of both categories.
    static std::string Both(const std::function<void()>& action)
    {
        // The scope first turns the categories off, then exactly two are turned on, so lines from
        // other categories cannot reach the captured text.
        gametest::LogFilterScope only(false, 0);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
        gametest::ConsoleCapture console;
        action();
        return console.Take();
    }

    // Logging is off for the whole test. The helpers above turn on what they need around one
    // action, so calls outside them stay quiet.
    gametest::LogFilterScope filters{false, 0};
    gametest::LevelResources resources;
};

TEST_F(WeaponFamilyTables, AttachmentsTakeTheirCategoryFromTheirObjectRecords)
{
    // Row 5 repeats metatype 4 from row 1, which sets up the check on duplicates. Row 2 has an
    // empty title.
    std::vector<contentkit::AttachmentSource> sources = {AttachmentRow(3, "scope"), AttachmentRow(4, "grip"),
                                                         AttachmentRow(5, ""),      AttachmentRow(6, "mag"),
                                                         AttachmentRow(7, "laser"), AttachmentRow(4, "grip2")};
    // Row 1 gets two bad fields and row 3 gets one. With the empty title of row 2 that makes the
    // four complaints counted below, and all six rows still stay in the table.
    sources[1].description = -1;
    sources[1].name = -1;
    sources[3].unlockRank = -1;
    Mount({{AttachmentsMP::kResource, contentkit::BuildAttachmentRecords(sources)}});
    AttachmentsMP table;
    const std::string validation = Multiplayer([&] { table.Init(); });
    ASSERT_EQ(table.GetMetatypeCount(), 6);
    EXPECT_STREQ(AttachmentsMP::GetName(), "Attachments");
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(table.GetCategory(i), kArmouryCategories[i]) << i;
    EXPECT_EQ(table.GetCategory(5), 0);
    EXPECT_EQ(table.GetIndex(4), 5) << "a repeated metatype finds the later record";
    EXPECT_EQ(table.GetIndex(7), 4);
    EXPECT_STREQ(table.GetMetatype(0)->profileTitle, "scope");
    // An empty title in the source reads back as a null pointer, not as an empty string, so users
    // of profileTitle must check for null.
    EXPECT_EQ(table.GetMetatype(2)->profileTitle, nullptr);
    // Each test stands on its own and names the file position.
    EXPECT_EQ(Occurrences(validation, "Invalid description for attachment 1"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "Invalid name for attachment 1"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "Invalid unlockRank for attachment 3"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "Invalid profileTitle for attachment 2"), 1u) << validation;
    // The total guards against complaints beyond the four named above.
    EXPECT_EQ(Occurrences(validation, "Invalid "), 4u) << validation;

    struct Case
    {
        // The call is stored rather than its result, so that it runs inside the capture and its
        // error line can be read.
        std::function<std::int32_t()> ask;
        std::int32_t answer;
        std::string line;
    };
    // The bad inputs are an index below 0, the index one past the six rows, and a metatype that no
    // row has. The pointer answer is turned into 0 or 1 to fit the common integer type.
    const Case cases[] = {
        {[&] { return table.GetMetatype(-1) != nullptr ? 1 : 0; }, 0,
         "Error in : AttachmentsMP::GetMetatype(int index = -1). Invalid index"},
        {[&] { return table.GetCategory(6); }, -1, "Error in : AttachmentsMP::GetCategory(int index = 6). Invalid index"},
        {[&] { return table.GetIndex(99); }, -1, "Error in : AttachmentsMP::GetIndex(int metatype = 99). Invalid metatype"},
    };
    for (const Case& c : cases) {
        std::int32_t answer = 0;
        const std::string line = Multiplayer([&] { answer = c.ask(); });
        EXPECT_EQ(answer, c.answer) << c.line;
        EXPECT_NE(line.find(c.line), std::string::npos) << line;
    }

    // The viewer's own table, made and destroyed with the metatypes file
    // closed in between, leaves the first one whole; the next Init opens the
    // file again.
    GameObjectManager::CloseMetatypesFile(false);
    {
        AttachmentsMP viewer;
        viewer.Init();
        // Row 3 is metatype 6, whose object record gives category 2. Getting it after the file was
        // closed shows that Init opened the file again.
        EXPECT_EQ(viewer.GetCategory(3), 2);
        GameObjectManager::CloseMetatypesFile(false);
    }
    // The first table answers from what it stored during its own Init, even though the second
    // table is gone and the file is closed.
    EXPECT_EQ(table.GetCategory(3), 2);
    EXPECT_EQ(table.GetIndex(3), 0);
}

TEST_F(WeaponFamilyTables, GrenadesSortByRankAndMapTheirIds)
{
    // The arguments are id, rank and title. Ids and ranks run in different orders, so a lookup
    // that mixed up file position, id and sorted position would give a wrong answer.
    std::vector<contentkit::GrenadeSource> sources = {GrenadeRow(0, 3, "frag"), GrenadeRow(1, 1, "flash"),
                                                      GrenadeRow(2, 2, "smoke"), GrenadeRow(5, 1, "")};
    // Row 3, with id 5, now has a bad count and a bad category besides its empty title. It is
    // reported three times but still takes part in the sort.
    sources[3].count = 0;
    sources[3].category = -1;
    Mount({{GrenadeMP::kResource, contentkit::BuildGrenadeRecords(sources)}});
    GrenadeMP table;
    const std::string validation = Multiplayer([&] { table.Init(); });
    ASSERT_EQ(table.GetGrenadeCount(), 4);
    EXPECT_STREQ(GrenadeMP::GetName(), "Grenades");
    // Ranks 3, 1, 2, 1: the two rank-1 records keep their file order.
    const char* order[] = {"flash", nullptr, "smoke", "frag"};
    for (std::int32_t i = 0; i < 4; ++i) {
        const char* title = table.GetGrenade(i)->profileTitle;
        // The null entry stands for the row with the empty title. It is compared as a pointer
        // because a string comparison needs a real title.
        if (order[i] == nullptr) {
            EXPECT_EQ(title, nullptr);
        } else {
            EXPECT_STREQ(title, order[i]) << i;
        }
    }
    // The id map is checked against the sorted order: id 0 has rank 3, the highest, and so ends at
    // position 3, while id 1 with rank 1 comes first.
    EXPECT_EQ(table.GetGrenadeIndex(0), 3);
    EXPECT_EQ(table.GetGrenadeIndex(1), 0);
    EXPECT_EQ(table.GetGrenadeIndex(2), 2);
    EXPECT_EQ(table.GetGrenadeIndex(5), 1);
    EXPECT_EQ(table.GetCount(1), 0) << "a count of 0 is kept";
    // The complaints name file position 3, although the same record sits at position 1 after
    // sorting.
    EXPECT_EQ(Occurrences(validation, "Invalid count for grenade 3"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "Invalid category for grenade 3"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "Invalid profileTitle for grenade 3"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "Invalid "), 3u) << validation;

    // An id without a record answers -1 quietly; the accessors' errors go to
    // the general category.
    EXPECT_EQ(General([&] { EXPECT_EQ(table.GetGrenadeIndex(9), -1); }), "");
    for (const std::int32_t id : {10, -1}) {
        const std::string line = General([&] { EXPECT_EQ(table.GetGrenadeIndex(id), -1); });
        EXPECT_NE(line.find("Error in : GrenadeMP::GetGrenadeIndex((int grenadeId = " + std::to_string(id) +
                            "). Invalid grenadeId"),
                  std::string::npos)
            << line;
    }
    // Four grenades end at index 3. For index 4 the count falls back to 1, and the error names
    // GetGrenade because GetCount fetches the record through it.
    const std::string line = General([&] { EXPECT_EQ(table.GetCount(4), 1); });
    EXPECT_NE(line.find("Error in : GrenadeMP::GetGrenade((int grenadeIndex = 4). Invalid grenadeIndex"),
              std::string::npos)
        << line;
}

TEST_F(WeaponFamilyTables, GrenadeIdsOutsideTheMapAndOversizedTablesAreRefused)
{
    // An id the ten-entry map cannot hold is logged and left out of it.
    const Bytes bytes = contentkit::BuildGrenadeRecords({GrenadeRow(10, 1, "big"), GrenadeRow(-2, 1, "neg"), GrenadeRow(3, 1, "ok")});
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // This table is built straight from a reader over the bytes, so the test needs no mounted
    // resources.
    GrenadeMP table(in);
    const std::string printed = Multiplayer([&] { table.Init(); });
    EXPECT_EQ(Occurrences(printed, "invalid grenade id 10"), 1u) << printed;
    EXPECT_EQ(Occurrences(printed, "invalid grenade id -2"), 1u) << printed;
    // Both records with refused ids still count and keep their places. All three have rank 1 and
    // stay in file order, which puts id 3 at position 2.
    EXPECT_EQ(table.GetGrenadeCount(), 3);
    EXPECT_EQ(table.GetGrenadeIndex(3), 2);

    std::vector<contentkit::GrenadeSource> eleven;
    // The remainder keeps the ids within 0 to 9, so nothing but the number of records, 11 against
    // a limit of 10, can cause the refusal. The weapons below do the same with 26 records and ids
    // 0 to 24.
    for (std::int32_t i = 0; i < 11; ++i)
        eleven.push_back(GrenadeRow(i % 10, i, "g" + std::to_string(i)));
    std::vector<contentkit::WeaponSource> twentySix;
    for (std::int32_t i = 0; i < 26; ++i)
        twentySix.push_back(WeaponRow(i % 25, 2, true, 0));
    const Bytes grenades = contentkit::BuildGrenadeRecords(eleven);
    const Bytes weapons = contentkit::BuildMPWeaponRecords(twentySix);
    RecordReader grenadeIn(grenades.data(), static_cast<std::int32_t>(grenades.size()));
    RecordReader weaponIn(weapons.data(), static_cast<std::int32_t>(weapons.size()));
    std::unique_ptr<GrenadeMP> tooManyGrenades;
    std::unique_ptr<WeaponMP> tooManyWeapons;
    const std::string refused = Multiplayer([&] {
        // The refusal is printed while the constructors read, so they must run inside the capture.
        // The pointers are declared outside it to keep the tables for the checks that follow.
        tooManyGrenades = std::make_unique<GrenadeMP>(grenadeIn);
        tooManyWeapons = std::make_unique<WeaponMP>(weaponIn);
    });
    // A table over its limit ends up empty; it is not shortened to the number that would fit.
    EXPECT_EQ(tooManyGrenades->GetGrenadeCount(), 0);
    EXPECT_EQ(tooManyWeapons->GetWeaponCount(), 0);
    EXPECT_EQ(Occurrences(refused, "holds 11 grenades, more than 10: refused"), 1u) << refused;
    EXPECT_EQ(Occurrences(refused, "holds 26 weapons, more than 25: refused"), 1u) << refused;
}

TEST_F(WeaponFamilyTables, WeaponsCopyTheirAttachmentListsAndMapTheirIds)
{
    // The arguments are weapon id, metatype, whether it is a primary weapon, and store item. The
    // rows cover a repeated id 4, an id 30 beyond the map, and a weapon whose object record is cut
    // short.
    std::vector<contentkit::WeaponSource> sources = {WeaponRow(4, 0, true, 70), WeaponRow(30, 1, true, 71),
                                                     WeaponRow(9, 1, false, 72), WeaponRow(4, 2, true, 73),
                                                     WeaponRow(11, kArmouryShortWeapon, false, 74)};
    sources[2].profileTitle = "";
    sources[2].category = -1;
    Mount({{WeaponMP::kResource, contentkit::BuildMPWeaponRecords(sources)}});
    WeaponMP table;
    const std::string validation = Both([&] { table.Init(); });
    ASSERT_EQ(table.GetWeaponCount(), 5);
    EXPECT_STREQ(WeaponMP::GetName(), "Weapons");
    EXPECT_EQ(Occurrences(validation, "invalid weapon id 30"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "Invalid profileTitle for weapon 2"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "Invalid category for weapon 2"), 1u) << validation;
    EXPECT_EQ(Occurrences(validation, "the record of metatype 11 is refused"), 1u) << validation;

    // The later of two records with id 4 holds it; the cut record keeps its
    // place and id but no lists.
    EXPECT_EQ(table.GetWeaponIndex(4), 3);
    EXPECT_EQ(table.GetWeaponIndex(9), 2);
    EXPECT_EQ(table.GetWeaponIndex(11), 4);
    // The question takes the attachment's metatype first and the weapon id second. Weapon 9 lies
    // over metatype 1, which takes attachment 7 but not 3.
    EXPECT_TRUE(table.AcceptsAttachment(7, 9));
    EXPECT_FALSE(table.AcceptsAttachment(3, 9));
    EXPECT_FALSE(table.AcceptsAttachment(3, 4)) << "weapon 4 is now the record over metatype 2, which takes none";
    EXPECT_FALSE(table.AcceptsAttachment(3, 11));
    EXPECT_TRUE(table.GetDefaultAttachments(9).empty());
    EXPECT_TRUE(table.GetDefaultAttachments(11).empty());
    // Id 24 is the last the 25-entry map can hold and no record uses it, so the -1 comes without a
    // line. Ids 25 and -1 further down lie outside the map and are logged.
    EXPECT_EQ(Multiplayer([&] { EXPECT_EQ(table.GetWeaponIndex(24), -1); }), "");

    // The refused record keeps its place in the count but answers nothing.
    const std::string rejected = Multiplayer([&] { EXPECT_EQ(table.GetWeapon(1), nullptr); });
    // An index below GetWeaponCount is not enough to be sure of a record: index 1 of 5 gives null
    // here, so a loop over the count must check each result.
    EXPECT_NE(rejected.find("Error in : WeaponMP::GetWeapon(int weaponIndex = 1). Invalid weaponIndex"),
              std::string::npos)
        << rejected;
    EXPECT_EQ(table.GetWeapon(0)->storeItemId, 70);
    for (const std::int32_t id : {25, -1}) {
        const std::string line = Multiplayer([&] { EXPECT_EQ(table.GetWeaponIndex(id), -1); });
        EXPECT_NE(line.find("Error in : WeaponMP::GetWeaponIndex(int weaponId = " + std::to_string(id) +
                            "). Invalid weaponId"),
                  std::string::npos)
            << line;
    }
    // For a bad index the error is logged and the answer is still true, so a caller cannot take
    // true as proof that the weapon exists.
    const std::string primary = Multiplayer([&] { EXPECT_TRUE(table.IsPrimary(-1)); });
    EXPECT_NE(primary.find("Error in : WeaponMP::IsPrimary(int weaponIndex = -1). Invalid weaponIndex"),
              std::string::npos)
        << primary;
    // The argument is a table index, not a weapon id: row 2 is the record with id 9, which was
    // made as a secondary weapon.
    EXPECT_FALSE(table.IsPrimary(2));
}

TEST_F(WeaponFamilyTables, TheDefaultWeaponIsTheFirstFreeOfItsKind)
{
    // Primary and secondary weapons are interleaved: rows 1 and 2 are primary, rows 0 and 3
    // secondary. The first row of the table is therefore not the right answer for both kinds.
    const Bytes bytes = contentkit::BuildMPWeaponRecords(
        {WeaponRow(0, 2, false, 80), WeaponRow(1, 2, true, 81), WeaponRow(2, 2, true, 82), WeaponRow(3, 2, false, 83)});
    Mount({{WeaponMP::kResource, bytes}});
    WeaponMP table;
    table.Init();
    // No store: every price is unknown, so the first of each kind.
    EXPECT_EQ(table.GetDefaultPrimaryWeaponIndex(), 1);
    EXPECT_EQ(table.GetDefaultSecondaryWeaponIndex(), 0);

    gametest::SetStorePrices({{80, 500}, {81, 300}, {82, 0}, {83, 200}});
    // Row 1 costs 300 and is passed over; row 2, whose item 82 costs 0, is the first free primary
    // weapon.
    EXPECT_EQ(table.GetDefaultPrimaryWeaponIndex(), 2);
    for (const bool primary : {true, false}) {
        // Now every item has a known price above 0. Unlike the case with no store at all, there is
        // no fallback to the first of the kind: both kinds answer -1 and log an error.
        gametest::SetStorePrices({{80, 500}, {81, 300}, {82, 10}, {83, 200}});
        // Starting from 0, a valid index, makes sure that the -1 comes from the call.
        std::int32_t index = 0;
        const std::string line = Multiplayer([&] { index = table.GetDefaultWeaponIndex(primary); });
        EXPECT_EQ(index, -1);
        EXPECT_NE(line.find(std::string("Error in : WeaponMP::GetDefaultWeaponIndex(bool isPrimary = ") +
                            (primary ? "true" : "false") + "). Default weaponIdx not found"),
                  std::string::npos)
            << line;
    }
}

TEST_F(WeaponFamilyTables, TheManagerMakesTheThreeTablesFromTheGameData)
{
    Mount({{AttachmentsMP::kResource, contentkit::BuildAttachmentRecords({AttachmentRow(3, "scope"), AttachmentRow(6, "mag")})},
           {GrenadeMP::kResource, contentkit::BuildGrenadeRecords({GrenadeRow(0, 2, "frag"), GrenadeRow(1, 1, "flash")})},
           {WeaponMP::kResource, contentkit::BuildMPWeaponRecords({WeaponRow(0, 0, true, 0)})}});
    MultiplayerManager manager;
    // Init makes the other tables too, and their resources are not mounted here. The fixture's
    // closed log filter keeps their lines out of the test output.
    manager.Init();
    ASSERT_NE(manager.m_attachments, nullptr);
    ASSERT_NE(manager.m_grenades, nullptr);
    ASSERT_NE(manager.m_weapons, nullptr);
    // The checks need each table to be fully set up, not just created: the category comes from the
    // object record of metatype 6, and grenade 1 is at position 0 only after sorting by rank.
    EXPECT_EQ(manager.m_attachments->GetCategory(1), 2);
    EXPECT_EQ(manager.m_grenades->GetGrenadeIndex(1), 0);
    // The weapon row itself names no attachments. The default list and the accepted ones come from
    // the object record of its metatype 0.
    EXPECT_EQ(manager.m_weapons->GetDefaultAttachments(0), std::vector<std::int32_t>{3});
    EXPECT_TRUE(manager.m_weapons->AcceptsAttachment(6, 0));
}

} // namespace
