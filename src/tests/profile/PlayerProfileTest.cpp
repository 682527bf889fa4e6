// The player profile over a small game: validity, the counters under
// "StatsX50" and at their bounds, credits and ownership, the graph ring, the
// menus' texts, veteran ranks, assignment, the JSON form with its lenient
// reading and merge, and the local profile's shop items and saved missions.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "hud/Hud.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/WallClock.h"
#include "progression/LocalStoreMP.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "support/ArmouryFixtures.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "support/StoreFixtures.h"
#include "support/LocalProfileKit.h"
#include "webmoor/Json.h"

namespace profiletest {

using webmoor::Json::Value;

// These tests run local profiles over small tables that the fixture fills: two modes, four
// actions, two weapons, two killstreaks, nine boosts, two upgrades and four ranks. An item id
// links a table row to its store price and to HasItem, so the id ranges must stay apart; boosts
// take 200 to 208 and upgrades 300 and 301. The store is a static object that exists after a test
// calls PriceStore, and ownership and purchases depend on it. Profiles are validated before their
// counters change, because an invalid one ignores most changes.
constexpr std::int32_t kWeaponItem = 700;
constexpr std::int32_t kFreeWeaponItem = 701;
constexpr std::int32_t kBoostItem = 200;
constexpr std::int32_t kUpgradeItem = 300;

// A local profile whose XP hook is counted, for the validity rule.
class CountingProfile : public PlayerProfileLocal
{
public:
    // Replaces the hook without calling the local profile's own version, so the count is the
    // hook's one effect here.
    void OnXpAdded() override { ++xpHooks; }
    int xpHooks = 0;
};

class PlayerProfile : public ::testing::Test
{
protected:
    PlayerProfile()
    {
        WallClock::Pin(1700000000);
        // The titles are also the JSON member names. TeamDeathmatch is row 1, so a TotalWins
        // object with that member is read back through GetWins(1); a changed title or order breaks
        // the JSON tests.
        std::vector<contentkit::GameModeSource> modes(2);
        modes[0].profileTitle = "FreeForAll";
        modes[1].profileTitle = "TeamDeathmatch";
        tables.SetGameModes(modes);
        std::vector<contentkit::ActionSource> actions(4);
        for (std::size_t i = 0; i < actions.size(); ++i)
            actions[i].profileTitle = "action" + std::to_string(i);
        tables.SetActions(actions);
        tables.SetWeapons({gametest::WeaponRow(0, 0, true, kWeaponItem), gametest::WeaponRow(1, 1, false,
                                                                                             kFreeWeaponItem)});
        std::vector<contentkit::KillStreakSource> streaks(2);
        streaks[0].profileTitle = "uav";
        streaks[1].profileTitle = "airstrike";
        tables.SetKillStreaks(streaks);
        std::vector<contentkit::ShopItemSource> boosts(9);
        for (std::int32_t i = 0; i < 9; ++i)
            boosts[static_cast<std::size_t>(i)].storeItemId = kBoostItem + i;
        tables.SetBoosts(boosts);
        std::vector<contentkit::ShopItemSource> upgrades(2);
        upgrades[0].profileTitle = "silencer";
        upgrades[0].storeItemId = kUpgradeItem;
        upgrades[1].profileTitle = "extendedMag";
        upgrades[1].storeItemId = kUpgradeItem + 1;
        tables.SetWeaponUpgrades(upgrades);
        // Ranks are counted from 1 and the second number is the XP they start at: 900 XP is past
        // 600 and gives rank 4. The fifteen veteran rows set the last veteran rank the tests
        // reach.
        std::vector<Structs::MPRank> ranks = {{0, 0}, {0, 100}, {0, 300}, {0, 600}};
        tables.SetRanks(ranks, std::vector<Structs::MPVeteran>(15, {0, 500}));
    }
    ~PlayerProfile() override
    {
        // The store would otherwise carry its prices into the next test, and some tests need to
        // begin without one. Deleting a null pointer does nothing, so tests that never priced a
        // store pass through here as well.
        delete LocalStoreMP::s_instance;
        LocalStoreMP::s_instance = nullptr;
        WallClock::Unpin();
    }

    // The store priced: the paid weapon 50, the free one 0, boost i 10 x i.
    static void PriceStore()
    {
        std::map<std::int32_t, std::int32_t> prices = {{kWeaponItem, 50}, {kFreeWeaponItem, 0}};
        // The upgrades get no price, and boost 0 costs nothing. An id missing from the map is
        // unpriced, which is not the same as free.
        for (std::int32_t i = 0; i < 9; ++i)
            prices[kBoostItem + i] = 10 * i;
        gametest::SetStorePrices(prices);
    }
    static Value Parse(const std::string& text) { return webmoor::ParseJson(text); }

    gametest::LogFilterScope filters{false, 0};
    gametest::ProgressionTables tables;
};

TEST_F(PlayerProfile, ANewProfileIsNotValidAndIgnoresChangesExceptTheListedOnes)
{
    CountingProfile profile;
    profile.InvalidateProfile();
    // The local profile's invalidation only resets credits; clear the flag
    // as a profile that was never read has it.
    profile.PlayerProfileBase::InvalidateProfile();
    EXPECT_FALSE(profile.IsValid());
    EXPECT_EQ(profile.GetCredits(), 0);
    EXPECT_EQ(profile.GetRank(), 1);
    // The hook runs even though the profile is invalid, while the XP itself is not added.
    profile.AddXp(100);
    EXPECT_EQ(profile.xpHooks, 1);
    // An invalid profile answers with defaults, as the 0 credits above show. Making it valid first
    // means the 0 read next is the real counter, which proves the XP was dropped.
    profile.ValidateProfile();
    EXPECT_EQ(profile.GetCurrentXP(), 0);
    profile.PlayerProfileBase::InvalidateProfile();
    profile.AddWins(0, 3);
    profile.AddGraphValue(7);
    profile.SetItemBought(kWeaponItem);
    profile.ResetMatchState();
    // Ownership is one of the exceptions: an item bought while the profile is invalid is recorded,
    // while the wins and the graph value added beside it are lost.
    EXPECT_TRUE(profile.HasItem(kWeaponItem));
    EXPECT_NE(profile.GetMultiplayerGameSettings(), nullptr);
    EXPECT_FLOAT_EQ(profile.GetRankProgressOrFull(), 0.0f);
    profile.ValidateProfile();
    EXPECT_EQ(profile.GetWins(0), 0);
    EXPECT_EQ(profile.GetGraphValueCount(), 0);
}

TEST_F(PlayerProfile, CountersScaleUnderStatsX50AndStayInsideTheirArraysAndRange)
{
    GameSettings settings;
    // The profile is not handed this object and finds the settings by itself, so the flag takes
    // effect at once for a profile that already exists.
    settings.m_statsX50 = true;
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    profile.AddWins(1, 1);
    profile.AddMapWins(0, 1);
    EXPECT_EQ(profile.GetWins(1), 50);
    profile.AddCredits(10);
    // 1000 to begin with plus 10 x 50. The total earned counts the 500 alone, without the starting
    // credits, and the removal below is not scaled: 1500 - 10 = 1490.
    EXPECT_EQ(profile.GetCredits(), 1500);
    EXPECT_EQ(profile.GetTotalCreditsEarned(), 500);
    profile.RemoveCredits(10);
    EXPECT_EQ(profile.GetCredits(), 1490);
    settings.m_statsX50 = false;

    // Indexes from menus and messages never leave the arrays.
    for (std::int32_t bad : {-1, 2, 1000000}) {
        profile.AddWins(bad, 1);
        profile.AddActionCount(bad + 4, 1);
        EXPECT_EQ(profile.GetWins(bad), 0);
        EXPECT_EQ(profile.GetGraphValue(bad < 0 ? bad : bad + 8), 0);
    }
    // Counters stop at the ends of the 32-bit range instead of wrapping: the 5 added to INT32_MAX
    // changes nothing, and neither does the -1 added to INT32_MIN.
    profile.AddWeaponKills(0, INT32_MAX);
    profile.AddWeaponKills(0, 5);
    EXPECT_EQ(profile.GetWeaponKills(0), INT32_MAX);
    profile.AddDeaths(INT32_MIN);
    profile.AddDeaths(-1);
    EXPECT_EQ(profile.GetTotalDeaths(), INT32_MIN);
    profile.AddCredits(INT32_MAX);
    EXPECT_EQ(profile.GetCredits(), INT32_MAX);
}

TEST_F(PlayerProfile, RemovedCreditsNeverLeaveANegativeBalance)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    profile.RemoveCredits(800);
    EXPECT_EQ(profile.GetCredits(), 200);
    // A negative amount is ignored; subtracting it would have paid credits out.
    profile.RemoveCredits(-5);
    EXPECT_EQ(profile.GetCredits(), 200);
    // More than the 200 left is asked for, so the balance ends at 0 and not at -300.
    profile.RemoveCredits(500);
    EXPECT_EQ(profile.GetCredits(), 0);
}

TEST_F(PlayerProfile, FreeItemsAreOwnedAndUnknownOnesAreNotWithoutACatalogue)
{
    PlayerProfileLocal profile;
    EXPECT_FALSE(profile.HasItem(kFreeWeaponItem));
    EXPECT_FALSE(profile.HasItem(kWeaponItem));
    // Ownership of a free item follows from its price. Before this call no price is known and even
    // the free weapon is not owned; afterwards price 0 makes it owned, while 999, which has no
    // price, must not be taken for free.
    PriceStore();
    EXPECT_TRUE(profile.HasItem(kFreeWeaponItem));
    EXPECT_FALSE(profile.HasItem(kWeaponItem));
    EXPECT_FALSE(profile.HasItem(999));
}

TEST_F(PlayerProfile, TheGraphRingKeepsTheLastTenValuesOldestFirst)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    for (std::int16_t v = 1; v <= 3; ++v)
        profile.AddGraphValue(v);
    EXPECT_EQ(profile.GetGraphValueCount(), 3);
    EXPECT_EQ(profile.GetGraphValue(0), 1);
    EXPECT_EQ(profile.GetGraphValue(2), 3);
    // Eleven values have now gone into ten slots, so 1 is overwritten. Index 0 moves on to the
    // oldest one left, 2, and index 9 is the newest, 11.
    for (std::int16_t v = 4; v <= 11; ++v)
        profile.AddGraphValue(v);
    EXPECT_EQ(profile.GetGraphValueCount(), 10);
    EXPECT_EQ(profile.GetGraphValue(0), 2);
    EXPECT_EQ(profile.GetGraphValue(9), 11);
}

TEST_F(PlayerProfile, MenuTextsAndMatchCounts)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    // Without deaths there is no ratio to divide out, so a dash is shown.
    EXPECT_STREQ(profile.GetKillDeathRatioText(), "-");
    // Action 0 is counted as the kills of the ratio: 3 / 2 is shown as 1.50.
    profile.AddActionCount(0, 3);
    profile.AddDeaths(2);
    EXPECT_STREQ(profile.GetKillDeathRatioText(), "1.50");
    profile.AddMatchesPlayed(3);
    profile.AddWins(0, 4);
    profile.AddLoses(1, 2);
    // The count is the wins and losses summed over the modes, 4 + 2. The 3 given to
    // AddMatchesPlayed is not part of it.
    EXPECT_EQ(profile.GetMatchesPlayed(), 6);
    profile.AddWins(0, 0);
    EXPECT_EQ(profile.GetMatchesPlayed(), 6);
    EXPECT_TRUE(profile.HasReachedRank(50));

    struct Case
    {
        std::int32_t seconds;
        const char* text;
    };
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. 360000 seconds are 100 hours, so the hours
    // may grow past two digits and do not roll over into days.
    for (const Case& c : {Case{3725, "01:02:05"}, Case{360000, "100:00:00"}}) {
        const Value json = Parse("{\"TotalTimePlayingSec\":" + std::to_string(c.seconds) + "}");
        profile.Deserialize(json, false);
        EXPECT_STREQ(profile.GetTimePlayedText(), c.text) << c.seconds;
    }
}

TEST_F(PlayerProfile, VeteranRanksStopAtTheLastAndRestartTheRank)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    profile.AddXp(900);
    EXPECT_EQ(profile.GetRank(), 4);
    EXPECT_TRUE(profile.CanAcceptVeteran());
    profile.AcceptVeteran();
    EXPECT_EQ(profile.GetVeteranRank(), 1);
    EXPECT_EQ(profile.GetCurrentXP(), 0);
    EXPECT_EQ(profile.GetLifetimeXP(), 900);
    EXPECT_EQ(profile.GetRank(), 1);
    // The rank starts over at 1, but the display rank goes on to 5, one past the four ranks of the
    // table. The lifetime XP keeps the 900 that the current XP lost.
    EXPECT_EQ(profile.GetDisplayRank(), 5);

    // The member name is spelled this way in the stored data, so correcting it would make existing
    // profiles read back without their veteran rank.
    profile.Deserialize(Parse("{\"VetaranRank\":15,\"CurrentXP\":900}"), false);
    EXPECT_FALSE(profile.CanAcceptVeteran());
    // At the last veteran rank the rank stays at 15, yet the current XP is still cleared. Callers
    // have to ask CanAcceptVeteran first or the player loses the XP for nothing.
    profile.AcceptVeteran();
    EXPECT_EQ(profile.GetVeteranRank(), 15);
    EXPECT_EQ(profile.GetCurrentXP(), 0);
}

TEST_F(PlayerProfile, AssignmentCopiesOnlyAValidSourceAndUnitesOwnedItems)
{
    PlayerProfileLocal target;
    target.ValidateProfile();
    target.SetItemBought(1);
    target.AddWins(0, 9);
    PlayerProfileLocal invalid;
    // The base version is needed to clear the validity flag; after the local one this source would
    // still be valid and would be copied.
    invalid.PlayerProfileBase::InvalidateProfile();
    invalid.SetItemBought(2);
    target = invalid;
    // The local profile's invalidation keeps it valid: nothing was copied.
    EXPECT_EQ(target.GetWins(0), 9);
    // An invalid source gives nothing at all, not even its owned items.
    EXPECT_FALSE(target.HasItem(2));

    PlayerProfileLocal source;
    source.ValidateProfile();
    source.SetItemBought(3);
    source.AddWins(0, 2);
    target = source;
    // Counters are replaced, 9 by 2, and not added up. Owned items are united, so item 1 survives
    // beside the source's item 3.
    EXPECT_EQ(target.GetWins(0), 2);
    EXPECT_TRUE(target.HasItem(1));
    EXPECT_TRUE(target.HasItem(3));
}

// ---- JSON

TEST_F(PlayerProfile, AnEmptyObjectGivesTheDefaultsAndWrappedReadsLikeUnwrapped)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    // Gives the empty object something to clear; otherwise the count of 0 below would prove
    // nothing.
    profile.AddGraphValue(5);
    ASSERT_TRUE(profile.Deserialize(Value(webmoor::Json::objectValue), false));
    EXPECT_EQ(profile.GetCurrentXP(), 0);
    // Without merge, a missing member means its default and not the value held before, so the 1000
    // starting credits are gone too.
    EXPECT_EQ(profile.GetCredits(), 0);
    EXPECT_EQ(profile.GetGraphValueCount(), 0);
    EXPECT_EQ(profile.GetGraphValue(0), -1);
    EXPECT_EQ(profile.GetSecondsToNextLottery(), 0u);
    EXPECT_FALSE(profile.HasItem(kWeaponItem));

    const std::string body = "{\"CurrentXP\":150,\"TotalWins\":{\"TeamDeathmatch\":4},\"Kills\":{\"Weapons\":"
                             "{\"weapon0\":7}},\"Credits\":33}";
    PlayerProfileLocal wrapped;
    wrapped.ValidateProfile();
    wrapped.Deserialize(Parse("{\"_AKWProfile\":" + body + "}"), false);
    profile.Deserialize(Parse(body), false);
    // Pointers are used because copying a profile goes through its assignment, which has rules of
    // its own and would blur what was read.
    for (const PlayerProfileLocal* p : {&profile, &wrapped}) {
        EXPECT_EQ(p->GetCurrentXP(), 150);
        EXPECT_EQ(p->GetWins(1), 4);
        EXPECT_EQ(p->GetWeaponKills(0), 7);
        EXPECT_EQ(p->GetCredits(), 33);
    }
}

TEST_F(PlayerProfile, NumbersAndFlagsConvertLeniently)
{
    struct Case
    {
        const char* value;
        std::int32_t xp;
    };
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    // Fractions are cut off, texts and arrays count as 0 even when the text holds digits, and true
    // is 1. 4294967295 wraps to -1 because its low 32 bits are all set, while 1e300 is too large
    // to convert and gives 0.
    for (const Case& c : {Case{"12.9", 12}, Case{"\"12\"", 0}, Case{"true", 1}, Case{"4294967295", -1},
                          Case{"1e300", 0}, Case{"[3]", 0}}) {
        profile.Deserialize(Parse(std::string("{\"CurrentXP\":") + c.value + "}"), false);
        EXPECT_EQ(profile.GetCurrentXP(), c.xp) << c.value;
    }
    profile.Deserialize(Parse("{\"VetaranRank\":300}"), false);
    // The veteran rank is kept in one byte: 300 - 256 = 44.
    EXPECT_EQ(profile.GetVeteranRank(), 44);

    // Bought items only ever become owned.
    profile.Deserialize(Parse("{\"ItemsBought\":{\"Weapons\":{\"weapon0\":true}}}"), false);
    EXPECT_TRUE(profile.HasItem(kWeaponItem));
    profile.Deserialize(Parse("{\"ItemsBought\":{\"Weapons\":{\"weapon0\":false}}}"), false);
    EXPECT_TRUE(profile.HasItem(kWeaponItem));
    // No store is priced in this test, so the free weapon has no price to make it owned.
    EXPECT_FALSE(profile.HasItem(kFreeWeaponItem));

    // A short ring, and a ring position from outside the ring.
    profile.Deserialize(Parse("{\"GraphValues\":{\"Values\":[4,5,6],\"LatestGraphValueIndex\":3}}"), false);
    // Three values fill three slots and the rest stay empty; an empty slot inside the ring reads
    // as -1.
    EXPECT_EQ(profile.GetGraphValueCount(), 3);
    EXPECT_EQ(profile.GetGraphValue(2), 6);
    EXPECT_EQ(profile.GetGraphValue(3), -1);
    // The missing Values empty the ring, and the position -100 must be brought back inside it
    // before it is used as an index. The next value added is then the first one read.
    profile.Deserialize(Parse("{\"GraphValues\":{\"LatestGraphValueIndex\":-100}}"), false);
    profile.AddGraphValue(1);
    EXPECT_EQ(profile.GetGraphValue(0), 1);
}

TEST_F(PlayerProfile, MergeKeepsTheLargerLotteryUnitesFlagsAndAddsThePlaySpan)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    // Read without merge to set the starting point; the second text is merged on top of it thirty
    // seconds later.
    profile.Deserialize(Parse("{\"Lottery\":{\"silverLottery\":5,\"goldLottery\":1},\"KillStreaks\":{\"uav\":true},"
                              "\"TotalTimePlayingSec\":100}"),
                        false);
    WallClock::Pin(1700000030);
    profile.Deserialize(Parse("{\"Lottery\":{\"silverLottery\":2,\"goldLottery\":4},\"KillStreaks\":"
                              "{\"airstrike\":true},\"TotalTimePlayingSec\":100,\"ItemsBought\":{}}"),
                        true);
    // The two lotteries are compared one by one: silver keeps 5 over 2, gold takes 4 over 1.
    EXPECT_EQ(profile.GetSilverLottery(), 5);
    EXPECT_EQ(profile.GetGoldLottery(), 4);
    EXPECT_TRUE(profile.GetKillStreakFlag(0));
    EXPECT_TRUE(profile.GetKillStreakFlag(1));
    // The stored 100 seconds plus the 30 by which the pinned clock moved. Taking the stored number
    // alone would lose the time played in this session.
    EXPECT_EQ(profile.GetTimePlayingSec(), 130);
}

TEST_F(PlayerProfile, ARoundTripKeepsTheRecordUnknownMembersAndTheLotteryTime)
{
    PriceStore();
    PlayerProfileLocal profile;
    // Reading comes before the additions below, because a read without merge would reset them.
    // Future is a member the profile does not know, and it has to come out again when written.
    profile.Deserialize(Parse("{\"Future\":{\"x\":1},\"Credits\":40}"), false);
    profile.ValidateProfile();
    profile.AddWins(1, 3);
    profile.AddActionCount(2, 4);
    profile.AddKillStreakKills(1, 6);
    profile.AddGraphValue(9);
    profile.SetNextLotoTime(1700005000);
    const std::string text = webmoor::WriteJson(profile.Serialize());
    const Value written = Parse(text);
    EXPECT_EQ(written["Future"]["x"].asInt(), 1);
    // The lottery time is written as text, not as a number.
    EXPECT_EQ(written["NextLotoTime"].asString(), "1700005000");
    // The local profile owns every multiplayer item once written.
    EXPECT_TRUE(written["ItemsBought"]["Weapons"]["weapon0"].asBool());
    EXPECT_FALSE(written["ItemsBought"]["SPWeaponUpgrade"]["silencer"].asBool());

    PlayerProfileLocal read;
    read.ValidateProfile();
    ASSERT_TRUE(read.DeserializeString(text.c_str(), false));
    EXPECT_EQ(read.GetCredits(), 40);
    EXPECT_EQ(read.GetWins(1), 3);
    // Action 2 is what GetAssists reports, so the 4 added through AddActionCount come back here.
    EXPECT_EQ(read.GetAssists(), 4);
    EXPECT_EQ(read.GetKillStreakKills(1), 6);
    EXPECT_EQ(read.GetGraphValue(0), 9);
    EXPECT_EQ(read.GetNextLotoTime(), 1700005000u);
    // The weapon costs 50 and is not free, so it is owned through the flag in the text and not
    // through its price.
    EXPECT_TRUE(read.HasItem(kWeaponItem));
}

TEST_F(PlayerProfile, TextThatDoesNotParseIsRefusedWithABoundedLine)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    profile.AddWins(0, 2);
    // The object is never closed and an x follows the digits, so parsing must fail. Its size is 13
    // + 5000 + 1 = 5014 bytes, the number the log line gives although the text itself is cut.
    const std::string text = "{\"CurrentXP\":" + std::string(5000, '7');
    const std::string logged = gametest::LoggedLines(AKLP_ONLINE_PROFILE, 0, [&] {
        EXPECT_FALSE(profile.DeserializeString((text + "x").c_str(), false));
    });
    EXPECT_NE(logged.find("Unable to parse profile string : {\"CurrentXP\":777"), std::string::npos);
    EXPECT_NE(logged.find(" - 5014 bytes"), std::string::npos);
    EXPECT_LT(logged.size(), 1024u);
    // The wins are still there: a text that does not parse is refused before any of the profile is
    // changed.
    EXPECT_EQ(profile.GetWins(0), 2);
}

// ---- Local profile

TEST_F(PlayerProfile, TheLocalProfileStartsWithCreditsAndReadsTheirAbsenceAsZero)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    EXPECT_EQ(profile.GetCredits(), 1000);
    EXPECT_FALSE(profile.IsOnline());
    profile.Deserialize(Parse("{}"), false);
    EXPECT_EQ(profile.GetCredits(), 0);
    // For the local profile, invalidating brings back the starting credits and leaves it valid, so
    // it can be used straight away.
    profile.InvalidateProfile();
    EXPECT_TRUE(profile.IsValid());
    EXPECT_EQ(profile.GetCredits(), 1000);
}

TEST_F(PlayerProfile, ShopPurchasesPayTheStorePriceAndRefuseWithoutChange)
{
    PriceStore();
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    profile.Deserialize(Parse("{\"Credits\":70,\"extraGrenades\":[8,0,7]}"), false);
    // A purchase writes the store price here, or -1 for an item without one, so -2 can be told
    // apart from both.
    std::int32_t price = -2;
    // Boost 7 (the timed boost) costs 70: exactly the credits.
    EXPECT_TRUE(profile.BuyTimedBoost(price));
    EXPECT_EQ(price, 70);
    EXPECT_EQ(profile.GetCredits(), 0);
    EXPECT_TRUE(profile.IsTimedBoostActive());
    // No credits are left, so the turret is refused, but its price of 60 is still reported.
    EXPECT_FALSE(profile.BuyTurret(price));
    EXPECT_EQ(price, 60);
    EXPECT_FALSE(profile.IsTurretReady());

    profile.Deserialize(Parse("{\"Credits\":1000,\"extraGrenades\":[8,0,7]}"), false);
    EXPECT_TRUE(profile.BuyExtraGrenades(4, price));
    EXPECT_EQ(profile.GetShopItemCount(4), 9);
    EXPECT_TRUE(profile.BuyExtraGrenades(0, price));
    // The stored count for item 0 was 8, so this purchase raises it to 9.
    EXPECT_EQ(profile.GetShopItemCount(0), 9);
    price = -2;
    // Item 2 is not sold through this call, and the price stays as it was.
    EXPECT_FALSE(profile.BuyExtraGrenades(2, price));
    EXPECT_EQ(price, -2);
    EXPECT_TRUE(profile.BuyExtraArmor(price));
    EXPECT_EQ(profile.GetExtraArmorHP(), 100);
    // The armour and the two grenade purchases cost 80 together; the refused one took nothing.
    EXPECT_EQ(profile.GetCredits(), 1000 - 50 - 30);
    profile.DamageExtraArmor(130);
    // 100 - 130: armour may go below zero and is not cut at 0, so readers must not expect 0 to
    // mean used up.
    EXPECT_EQ(profile.GetExtraArmorHP(), -30);

    // An item the store does not price is not for sale.
    delete LocalStoreMP::s_instance;
    LocalStoreMP::s_instance = nullptr;
    EXPECT_FALSE(profile.BuyExtraArmor(price));
    EXPECT_EQ(price, -1);
}

// Every purchase and every shop item used up saves the settings at once
// (seen in the settings file); a refused purchase and armour still left
// save nothing.
TEST_F(PlayerProfile, PurchasesAndUsedUpItemsSaveTheSettings)
{
    PriceStore();
    GameSettings settings;
    gametest::SettingsSaveWatch saves;
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    profile.Deserialize(Parse("{\"Credits\":1000,\"extraGrenades\":[1,0,0]}"), false);
    std::int32_t price = 0;
    // Saved answers for the time since it was last asked, so it has to be asked after each step; a
    // skipped check would let one save be credited to the next step.
    EXPECT_TRUE(profile.BuyExtraArmor(price));
    EXPECT_TRUE(saves.Saved());
    EXPECT_FALSE(profile.BuyExtraGrenades(2, price));
    EXPECT_FALSE(saves.Saved());
    profile.UseExtraGrenade(0);
    EXPECT_TRUE(saves.Saved());
    // 40 of the 100 points are left, so nothing is saved; the next hit brings the armour to
    // exactly 0 and does save.
    profile.DamageExtraArmor(60);
    EXPECT_FALSE(saves.Saved());
    profile.DamageExtraArmor(40);
    EXPECT_TRUE(saves.Saved());
}

TEST_F(PlayerProfile, TheTimedBoostFadesOverItsLastSecondsAndPausesInCutScenes)
{
    PriceStore();
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    std::int32_t price = 0;
    ASSERT_TRUE(profile.BuyTimedBoost(price));
    // The flag is static and shared with later tests, so it has to be cleared again below. While
    // it is set the full 30000 ms stay, but the boost does not count as active.
    Hud::s_playerInCutscene = true;
    profile.UpdateTimedBoost(5000);
    EXPECT_EQ(profile.GetTimedBoostRemaining(), 30000);
    EXPECT_FALSE(profile.IsTimedBoostActive());
    Hud::s_playerInCutscene = false;
    profile.UpdateTimedBoost(26000);
    // 4000 ms are left and the fade covers the last 3000, so the strength is still the full 0.5.
    // At 1500 ms it is 0.5 x 1500 / 3000 = 0.25.
    EXPECT_FLOAT_EQ(profile.GetTimedBoostStrength(), 0.5f);
    // 1500 ms left: halfway through the fade.
    profile.UpdateTimedBoost(2500);
    EXPECT_FLOAT_EQ(profile.GetTimedBoostStrength(), 0.25f);
    profile.UpdateTimedBoost(1500);
    EXPECT_FALSE(profile.IsTimedBoostActive());
    EXPECT_EQ(profile.GetTimedBoostRemaining(), 0);
    EXPECT_FLOAT_EQ(profile.GetTimedBoostStrength(), 0.0f);

    ASSERT_TRUE(profile.BuyTimedBoost(price));
    profile.UpdateTimedBoost(20000);
    // Cuts the 10000 ms left down to the length of the fade. Called again at 2000 ms it changes
    // nothing, so it can shorten a boost but not extend one.
    profile.ShortenTimedBoost();
    EXPECT_EQ(profile.GetTimedBoostRemaining(), 3000);
    profile.UpdateTimedBoost(1000);
    profile.ShortenTimedBoost();
    EXPECT_EQ(profile.GetTimedBoostRemaining(), 2000);
}

TEST_F(PlayerProfile, BestMissionStatsKeepTheBestAndReadOnlyCampaignMissions)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    MissionStats first;
    first.m_kills = 5;
    first.m_totalTime = 95.7f;
    first.m_totalDeaths = 1;
    profile.UpdateBestMissionStats(2, first);
    MissionStats second;
    second.m_kills = 3;
    second.m_headshots = 4;
    second.m_totalTime = 120.0f;
    profile.UpdateBestMissionStats(2, second);
    const MissionStats& best = profile.GetBestMissionStats(2);
    // The best is kept value by value, not run by run: the 5 kills come from the first run and the
    // 4 headshots from the second. For the time the smaller one wins, 95.7 over 120.
    EXPECT_EQ(best.m_kills, 5);
    EXPECT_EQ(best.m_headshots, 4);
    EXPECT_EQ(best.m_totalDeaths, 1);
    EXPECT_FLOAT_EQ(best.m_totalTime, 95.7f);
    // The call returns a reference into the profile and creates the entry for a mission not seen
    // before, so mission 5 now exists and is written too.
    profile.GetBestMissionStats(5).m_kills = 8;

    Value& written = profile.Serialize();
    EXPECT_TRUE(written["BestMissionsStats"]["2"]["totalTime"].isDouble());
    PlayerProfileLocal read;
    read.ValidateProfile();
    read.Deserialize(written, false);
    // The time comes back in whole seconds: 95.7 turns into 95 on the way through the JSON form.
    EXPECT_FLOAT_EQ(read.GetBestMissionStats(2).m_totalTime, 95.0f);

    const std::string logged = gametest::LoggedLines(AKLP_ONLINE_PROFILE, 0, [&] {
        // Mission 0 is accepted, and the empty object for mission 2 resets it, so its kills fall
        // from 5 to 0. The keys 32, 99999999 and x are not campaign missions and must not create
        // entries.
        read.Deserialize(Parse("{\"BestMissionsStats\":{\"0\":{\"kills\":1},\"2\":{},\"32\":{},\"99999999\":{},"
                               "\"x\":{}}}"),
                         false);
    });
    EXPECT_EQ(read.GetBestMissionStats(0).m_kills, 1);
    EXPECT_EQ(read.GetBestMissionStats(2).m_kills, 0);
    // A mission the document does not mention keeps its stats. Missions 0, 2 and 5 make up the
    // count of 3.
    EXPECT_EQ(read.GetBestMissionStats(5).m_kills, 8);
    EXPECT_EQ(read.GetBestMissionCount(), 3);
    EXPECT_NE(logged.find("is not a campaign mission"), std::string::npos);
}

TEST_F(PlayerProfile, UpgradeKillsAreNamedByTheUpgradeAndStayInTheTable)
{
    PlayerProfileLocal profile;
    profile.ValidateProfile();
    profile.AddAttachmentKillsSP(1, 4);
    // There are two upgrades, so 2 is the first index outside the table: the kills are dropped and
    // it reads as 0.
    profile.AddAttachmentKillsSP(2, 4);
    EXPECT_EQ(profile.GetAttachmentKillsSP(1), 4);
    EXPECT_EQ(profile.GetAttachmentKillsSP(2), 0);
    // The JSON name comes from the title of upgrade row 1, not from its index.
    EXPECT_EQ(profile.Serialize()["attachmentKillSP"]["extendedMag"].asInt(), 4);
}

} // namespace profiletest
