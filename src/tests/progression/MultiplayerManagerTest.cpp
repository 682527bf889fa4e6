// The multiplayer manager over the game data: the game modes and events at
// construction, the tables in their fixed order at Init, and the one log
// line of a table whose resource is missing or refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/ChallengeTableWriter.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/RankTableWriter.h"
#include "profile/PerkMP.h"
#include "profile/RanksMP.h"
#include "profile/UnlockConditionsMP.h"
#include "profile/WeaponMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/BoostSP.h"
#include "progression/ChallengesMP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/GrenadeMP.h"
#include "progression/LotteryMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/WeaponUpgradeSP.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"

namespace {

using contentkit::ShopTable;

// The tables' lines of text (the file layer's own lines about files it
// cannot open left out).
std::vector<std::string> TableLines(const std::string& text)
{
    // The text is cut at each newline and only lines opening with the 11 characters "ERROR: the "
    // are kept, in printed order. A last piece without a newline is dropped, because the loop ends
    // as soon as no further newline is found. The tests compare the whole returned list, so a
    // missing, extra or reordered table line fails them.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (text.compare(start, 11, "ERROR: the ") == 0)
            lines.push_back(text.substr(start, end - start));
    return lines;
}

// Game modes and events only: the constructor reads them, Init makes every
// table, and a table's resources are read when it is made. Without their
// resources the tables are made in their fixed order, each empty with one
// line naming its resource.
TEST(MultiplayerManager, ConstructionReadsModesAndEventsAndInitMakesTheTablesInOrder)
{
    // Resources are set first, mounted second, and the manager is built last, because its
    // constructor already reads the game modes and events.
    gametest::LevelResources resources;
    contentkit::GameModeSource mode;
    mode.profileTitle = "DM";
    // Three copies of one mode make a count of 3, and index 2 below is the last valid one.
    resources.Set(MultiplayerManager::kGameModeResource, contentkit::BuildGameModeRecords({mode, mode, mode}));
    resources.Set(MultiplayerManager::kEventResource, contentkit::BuildEventRecords({{}, {}}));
    resources.Mount();
    gametest::LogFilterScope filters(true, 0);
    // The capture is held by pointer so that it can be ended and replaced halfway through the
    // test, which separates the constructor's output from Init's.
    std::unique_ptr<gametest::ConsoleCapture> console = std::make_unique<gametest::ConsoleCapture>();
    MultiplayerManager manager;
    // None of the other table resources is mounted, so silence here shows that the constructor did
    // not try to open them.
    EXPECT_EQ("", console->Take());
    EXPECT_EQ(3, manager.GetGameModeCount());
    EXPECT_STREQ("DM", manager.GetGameMode(2)->profileTitle);
    EXPECT_EQ(2, manager.GetMultiplayerEventCount());
    // The table pointers stay null until Init has run, so code that holds a freshly constructed
    // manager must not follow them.
    EXPECT_EQ(nullptr, manager.m_experience);
    EXPECT_EQ(nullptr, manager.m_ranks);
    EXPECT_EQ(nullptr, manager.m_errors);
    EXPECT_EQ(nullptr, manager.m_lottery);
    EXPECT_EQ(nullptr, manager.m_armoryPresets);
    EXPECT_EQ(nullptr, manager.m_boosts);
    EXPECT_EQ(nullptr, manager.m_armorUpgrades);
    EXPECT_EQ(nullptr, manager.m_weaponUpgrades);

    // The old capture is destroyed before the new one is made. Assigning alone would construct the
    // second capture while the first was still alive, since make_unique runs before the pointer
    // lets go of its old object.
    console.reset();
    console = std::make_unique<gametest::ConsoleCapture>();
    manager.Init();
    // The list is exact and in order. The order is that in which the tables are made, not that of
    // the resource numbers: 6331 comes before 6328. One table object can account for several
    // lines, as the ranks do with 6348 and 6350 and the kill signatures with four resources.
    // Moving a table within Init changes this list. The modes and events have no line because
    // their resources are mounted.
    EXPECT_EQ((std::vector<std::string>{
                  "ERROR: the attachment table (resource 6331) could not be opened",
                  "ERROR: the experience table (resource 6328) could not be opened",
                  "ERROR: the rank table (resource 6348) could not be opened",
                  "ERROR: the veteran rank table (resource 6350) could not be opened",
                  "ERROR: the perk table (resource 6347) could not be opened",
                  "ERROR: the perk category table (resource 6345) could not be opened",
                  "ERROR: the perk class table (resource 6346) could not be opened",
                  "ERROR: the unlock condition table (resource 6349) could not be opened",
                  "ERROR: the challenge category table (resource 6332) could not be opened",
                  "ERROR: the challenge table (resource 6333) could not be opened",
                  "ERROR: the grenade table (resource 6337) could not be opened",
                  "ERROR: the weapon table (resource 6351) could not be opened",
                  "ERROR: the kill-signature text table (resource 6341) could not be opened",
                  "ERROR: the kill-signature picture table (resource 6339) could not be opened",
                  "ERROR: the kill-signature background table (resource 6338) could not be opened",
                  "ERROR: the kill-signature sound table (resource 6340) could not be opened",
                  "ERROR: the lottery table (resource 6344) could not be opened",
                  "ERROR: the lottery prize table (resource 6343) could not be opened",
                  "ERROR: the killstreak table (resource 6342) could not be opened",
                  "ERROR: the armory preset table (resource 6329) could not be opened",
                  "ERROR: the single-player boost table (resource 6354) could not be opened",
                  "ERROR: the single-player armour upgrade table (resource 6353) could not be opened",
                  "ERROR: the single-player weapon upgrade table (resource 6356) could not be opened",
                  "ERROR: the multiplayer error table (resource 6334) could not be opened",
              }),
              TableLines(console->Take()));
    // These are assertions rather than expectations because some of the pointers are followed just
    // below, and a null one would crash the test instead of failing it.
    ASSERT_NE(nullptr, manager.m_experience);
    ASSERT_NE(nullptr, manager.m_ranks);
    ASSERT_NE(nullptr, manager.m_errors);
    ASSERT_NE(nullptr, manager.m_boosts);
    ASSERT_NE(nullptr, manager.m_armorUpgrades);
    ASSERT_NE(nullptr, manager.m_weaponUpgrades);
    // A table without its resource is still an object that can be asked. It answers with a count
    // of 0, so callers after Init need not treat it as a null pointer.
    EXPECT_EQ(0, manager.m_experience->GetActionCount());
    EXPECT_EQ(1, manager.m_ranks->GetRankForXp(5000)) << "an empty rank table is rank 1";
    EXPECT_EQ(0, manager.m_errors->GetErrorCount());
}

// Every table read from its resource; a damaged one is refused whole, with
// one line naming its resource, and the others are unaffected.
TEST(MultiplayerManager, TablesReadTheirResourcesAndADamagedOneIsRefusedWhole)
{
    gametest::LevelResources resources;
    // Nine items carry the store ids 700 to 708, so an item's id is 700 plus its index. The same
    // list feeds the boosts, the armour upgrades and the weapon upgrades, which lets the checks
    // below tell one index from another.
    std::vector<contentkit::ShopItemSource> items(9);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].storeItemId = static_cast<std::int32_t>(700 + i);
    resources.Set(Experience::kResource, contentkit::BuildActionRecords({{1, 2, 3, "Kill", 50}}));
    // The vector's element type is written out here and for the veterans below because it tells
    // the builder which kind of record to write; the bare number pairs look the same for both.
    // Rank 2 starts at 100 XP, the value asked for later.
    resources.Set(RanksMP::kRankResource, contentkit::BuildRankRecords(std::vector<Structs::MPRank>{{1, 0}, {2, 100}}));
    resources.Set(RanksMP::kVeteranResource, contentkit::BuildRankRecords(std::vector<Structs::MPVeteran>{{3, 900}}));
    resources.Set(BoostSP::kResource, contentkit::BuildShopItemRecords(ShopTable::kBoosts, items));
    resources.Set(ArmoryPresetMP::kResource, contentkit::BuildArmoryPresetRecords({{"free", 700}, {"second", 701}}));
    contentkit::LotteryPrizeSource prize;
    // The two chances differ so that the lookup of chance 1 must give 6 and cannot pass by reading
    // chance 0.
    prize.chances = {5, 6};
    resources.Set(LotteryMP::kLotteryResource, contentkit::BuildLotteryRecords({{}, {}}));
    resources.Set(LotteryMP::kPrizeResource, contentkit::BuildLotteryPrizeRecords({prize}));
    resources.Set(ArmorUpgradeSP::kResource, contentkit::BuildShopItemRecords(ShopTable::kArmorUpgrades, items));
    contentkit::Bytes cut = contentkit::BuildShopItemRecords(ShopTable::kWeaponUpgrades, items);
    // Losing the last 3 bytes leaves the items before the cut complete, yet the whole table is
    // refused. The count checked below is therefore 0, not the number of items that could still be
    // read.
    cut.resize(cut.size() - 3);
    resources.Set(WeaponUpgradeSP::kResource, cut);
    resources.Set(ErrorkMP::kResource, contentkit::BuildErrorRecords({{10, 0}, {11, 1}}));
    resources.Set(PerkMP::kPerkResource, contentkit::BuildPerkRecords(std::vector<contentkit::PerkSource>(3)));
    resources.Set(PerkMP::kCategoryResource, contentkit::BuildPerkCategoryRecords({1}));
    resources.Set(PerkMP::kClassResource, contentkit::BuildPerkClassRecords({{2, 3}}));
    std::vector<contentkit::KillStreakSource> streaks(2);
    // Only the second streak names metatype 950, so looking that metatype up must give index 1.
    streaks[1].metatypes = {950};
    resources.Set(KillStreakMP::kResource, contentkit::BuildKillStreakRecords(streaks));
    // One list of two signatures is written four times, and the enum argument selects which of the
    // four tables is built from it.
    const std::vector<contentkit::KillSignatureSource> signatures(2);
    using contentkit::KillSignatureTable;
    resources.Set(KillSignaturesMP::kTextResource,
                  contentkit::BuildKillSignatureRecords(KillSignatureTable::kTexts, signatures));
    resources.Set(KillSignaturesMP::kPictureResource,
                  contentkit::BuildKillSignatureRecords(KillSignatureTable::kPictures, signatures));
    resources.Set(KillSignaturesMP::kBackgroundResource,
                  contentkit::BuildKillSignatureRecords(KillSignatureTable::kBackgrounds, signatures));
    resources.Set(KillSignaturesMP::kSoundResource,
                  contentkit::BuildKillSignatureRecords(KillSignatureTable::kSounds, signatures));
    // The tables from here to Mount hold no records but are present and well formed, so they load
    // without a line. Leaving one of them out would add a "could not be opened" line and break the
    // exact comparison below.
    resources.Set(MultiplayerManager::kGameModeResource, contentkit::BuildGameModeRecords({}));
    resources.Set(MultiplayerManager::kEventResource, contentkit::BuildEventRecords({}));
    resources.Set(AttachmentsMP::kResource, contentkit::BuildAttachmentRecords({}));
    resources.Set(GrenadeMP::kResource, contentkit::BuildGrenadeRecords({}));
    resources.Set(WeaponMP::kResource, contentkit::BuildMPWeaponRecords({}));
    resources.Set(UnlockConditionsMP::kResource, contentkit::BuildUnlockConditionRecords({}));
    resources.Set(ChallengesMP::kCategoryResource, contentkit::BuildChallengeCategoryRecords({}));
    resources.Set(ChallengesMP::kLevelResource, contentkit::BuildChallengeRecords({}));
    resources.Mount();
    gametest::LogFilterScope filters(true, 0);
    // The capture starts before the manager is built, so lines from the constructor would be
    // caught along with those from Init.
    gametest::ConsoleCapture console;
    {
        MultiplayerManager manager;
        manager.Init();
        // A list of exactly one line shows both that the cut table was refused and that the other
        // tables reported nothing.
        EXPECT_EQ((std::vector<std::string>{"ERROR: the single-player weapon upgrade table (resource 6356) is refused: "
                                            "a count or length is larger than the bytes left"}),
                  TableLines(console.Take()));
        EXPECT_EQ(50, manager.m_experience->GetExperience(0)->xp);
        // Exactly 100 XP already gives rank 2, so the threshold itself belongs to the higher rank.
        EXPECT_EQ(2, manager.m_ranks->GetRankForXp(100));
        EXPECT_EQ(900, manager.m_ranks->GetVeteranXP(0));
        EXPECT_EQ(9, manager.m_boosts->GetBoostCount());
        EXPECT_EQ(701, manager.m_armoryPresets->GetArmoryPreset(1)->storeItemId);
        EXPECT_EQ(6, manager.m_lottery->GetLotteryLot(0)->GetChance(1));
        // Index 8 is the last of the nine items: 700 + 8 = 708.
        EXPECT_EQ(708, manager.m_armorUpgrades->GetArmorUpgrade(8)->storeItemId);
        EXPECT_EQ(0, manager.m_weaponUpgrades->GetWeaponUpgradeCount());
        EXPECT_EQ(1, manager.m_errors->GetError(1)->keepState);
        EXPECT_EQ(0, manager.GetGameModeCount());
        EXPECT_EQ(3, manager.m_perks->GetPerkCount());
        EXPECT_EQ(1, manager.m_perks->GetCategoryCount());
        EXPECT_EQ(1, manager.m_perks->GetClassCount());
        EXPECT_EQ(1, manager.m_killStreaks->GetKillStreakByMetatype(950)) << "completed by its Init";
        EXPECT_EQ(2, manager.m_killSignatures->GetSoundCount());

        // The store item of an armour upgrade through the manager in force.
        MultiplayerManager::s_instance = &manager;
        // The static lookup goes through s_instance. Upgrade 3 gives store item 703, and index 9,
        // one past the last, gives -1.
        EXPECT_EQ(703, MultiplayerManager::GetArmorUpgradeItem(3));
        EXPECT_EQ(-1, MultiplayerManager::GetArmorUpgradeItem(9));
        // The pointer is cleared before the block ends. The manager is destroyed there, and the
        // call after the block would otherwise go through a dangling pointer.
        MultiplayerManager::s_instance = nullptr;
    }
    // With no manager set, the answer is the same -1 as for a bad index, so a caller cannot tell
    // the two cases apart.
    EXPECT_EQ(-1, MultiplayerManager::GetArmorUpgradeItem(3)) << "no manager";
}

} // namespace
