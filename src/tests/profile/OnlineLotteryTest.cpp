// The online profile's lottery over small lottery tables: which prizes can
// still be won, paying a prize by its code (refusing codes that name no
// prize or item), the draw on the device with its replacements, the daily
// limit and the price, and a supply crate's prize.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/WallClock.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/ListeningConsole.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "support/ScriptedDraws.h"
#include "support/ScriptedProfileStorage.h"
#include "support/StoreFixtures.h"
#include "webmoor/Json.h"

namespace {

using webmoor::Json::Value;
using Paths = std::vector<std::vector<std::string>>;

// The fixture pins the wall clock to this second, so times derived from it can be compared
// exactly: a daily play made now opens again at 1700086400.
constexpr std::int64_t kLotteryNow = 1700000000;

// Builds a prize paid at key paths of the profile. The default amount of 2 is what turns the
// document's count of 3 into 5 in the payment tests.
contentkit::LotteryPrizeSource PathPrize(Paths paths, std::int32_t amount = 2)
{
    contentkit::LotteryPrizeSource prize;
    prize.profilePaths = std::move(paths);
    prize.amount = amount;
    return prize;
}

// Builds a prize made of store items. The chances hold one entry for each lottery, in the order of
// the lottery table; the tests that leave them empty make no draw.
contentkit::LotteryPrizeSource ItemPrize(std::vector<std::int32_t> items, std::vector<std::int32_t> chances = {})
{
    contentkit::LotteryPrizeSource prize;
    prize.storeItems = std::move(items);
    prize.chances = std::move(chances);
    return prize;
}

class OnlineLottery : public ::testing::Test, public gametest::ListeningConsole
{
protected:
    OnlineLottery() { WallClock::Pin(kLotteryNow); }
    // The store and the pinned clock are reached through free and static calls, not members, so
    // they must be put back by hand or the next test would inherit them. This body runs before the
    // members are destroyed, while the tables still exist.
    ~OnlineLottery() override
    {
        gametest::ClearStore();
        WallClock::Unpin();
    }

    // The profile object the paths walk: a flag won, one open, a count, a name.
    static Value Document()
    {
        Value document(webmoor::Json::objectValue);
        document["Flags"]["won"] = true;
        document["Flags"]["open"] = false;
        document["Count"] = 3;
        document["Name"] = "x";
        return document;
    }
    // The assertion returns from this helper only: when the document fails to load, the test is
    // marked failed but its body runs on.
    void LoadDocument(PlayerProfileOnline& profile) { ASSERT_TRUE(profile.Deserialize(Document(), false)); }

    // Declared before the tables, so it is constructed first and destroyed last and spans their
    // whole lifetime.
    gametest::LogFilterScope filters{true, 0};
    gametest::ProgressionTables tables;
};

TEST_F(OnlineLottery, WhatCanStillBeWon)
{
    struct Case
    {
        Paths paths;
        bool canWin;
    };
    // The position of a case is the lot id asked for below, so new cases shift the ids used
    // further down. A true flag cannot be won again and a string cannot be paid, while a false
    // flag and a count can. The _inventory and _AKWProfile paths are winnable although the
    // document has neither key. A missing first entry is passed over, so {Missing}, {Flags, open}
    // is decided by the open flag.
    const std::vector<Case> cases = {
        {{{"Flags", "won"}}, false},
        {{{"Flags", "open"}}, true},
        {{{"Count"}}, true},
        {{{"Name"}}, false},
        {{{"_inventory", "gold"}}, true},
        {{{"_AKWProfile", "Count"}}, true},
        {{{"Missing"}, {"Flags", "open"}}, true},
        {{{"Missing"}, {"Flags", "missing"}}, false},
        {{}, false},
    };
    std::vector<contentkit::LotteryPrizeSource> prizes;
    for (const Case& c : cases)
        prizes.push_back(PathPrize(c.paths));
    // Added after all path prizes, so its lot id equals cases.size(), here 9.
    prizes.push_back(ItemPrize({10, 11}));
    tables.SetLottery({{}}, prizes);
    gametest::FakeOnlineProfile online;
    LoadDocument(online.profile);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].canWin, online.profile.CanWinLotoLot(static_cast<std::int32_t>(i))) << i;

    const std::int32_t items = static_cast<std::int32_t>(cases.size());
    Listen();
    EXPECT_TRUE(online.profile.CanWinLotoLot(items));
    // A prize with several items stays winnable until the last one is owned: with 10 bought, 11
    // still counts, and only buying both closes the lot.
    online.profile.SetItemBought(10);
    EXPECT_TRUE(online.profile.CanWinLotoLot(items));
    online.profile.SetItemBought(11);
    EXPECT_FALSE(online.profile.CanWinLotoLot(items));
    const std::string out = Take();
    EXPECT_NE(std::string::npos,
              out.find("PlayerProfileOnline::CanWinLotoLot (true) for item storeId:10 in lotId:" + std::to_string(items)));
    EXPECT_NE(std::string::npos,
              out.find("PlayerProfileOnline::CanWinLotoLot (true) for item storeId:11 in lotId:" + std::to_string(items)));
    EXPECT_NE(std::string::npos, out.find("PlayerProfileOnline::CanWinLotoLot (false) for lotId:" + std::to_string(items)));

    // The walk's log lines name the keys; the credits read "gold".
    Listen();
    // Lot 6 gives the found and valid lines, lot 4 the gold line, and lot 8, which has neither
    // paths nor items, the invalid line.
    EXPECT_TRUE(online.profile.CanWinLotoLot(6));
    EXPECT_TRUE(online.profile.CanWinLotoLot(4));
    EXPECT_FALSE(online.profile.CanWinLotoLot(8));
    const std::string walk = Take();
    // The keys of a path are logged without a separator, hence Flagsopen.
    for (const char* line : {"PlayerProfileOnline::CanWinLotoLot (found=false) for Missing",
                             "PlayerProfileOnline::CanWinLotoLot (found=true) for Flagsopen",
                             "PlayerProfileOnline::CanWinLotoLot (valid=true) for Flagsopen",
                             "PlayerProfileOnline::CanWinLotoLot (valid=true) for gold",
                             "PlayerProfileOnline::CanWinLotoLot invalid Structs::MPLotteryItem for lotId:8"})
        EXPECT_NE(std::string::npos, walk.find(line)) << line;
}

TEST_F(OnlineLottery, LongKeysAreCutInTheLog)
{
    // Two keys of 300 characters make 600 when joined, well past the 255 that the log line keeps.
    const std::string key(300, 'k');
    tables.SetLottery({{}}, {PathPrize({{key, key}})});
    gametest::FakeOnlineProfile online;
    LoadDocument(online.profile);
    Listen();
    EXPECT_FALSE(online.profile.CanWinLotoLot(0));
    const std::string out = Take();
    const std::string head = "(found=false) for ";
    const std::size_t at = out.find(head);
    // Must stop the test here, because the position is used for the arithmetic below.
    ASSERT_NE(std::string::npos, at);
    const std::size_t keys = at + head.size();
    // When the run of k reaches the end of the output, find_first_not_of returns npos; the minimum
    // brings that back to the output's length, so the difference is the number of k logged.
    EXPECT_EQ(255u, std::min(out.find_first_not_of('k', keys), out.size()) - keys);
}

TEST_F(OnlineLottery, PayingAPrizeByItsCode)
{
    // A code carries the prize's position in this list above its low ten bits and the item's
    // position within the prize in those ten bits, so reordering the list changes every code
    // below.
    tables.SetLottery({{}}, {PathPrize({{"Count"}}), PathPrize({{"Flags", "open"}}), PathPrize({{"Flags", "none"}}),
                             PathPrize({{"_inventory", "gold"}}, 7), PathPrize({{"Missing"}, {"Count"}}),
                             ItemPrize({20, 21})});
    gametest::FakeOnlineProfile online;
    PlayerProfileOnline& profile = online.profile;
    // Counts and flags are paid into this separate document, while credits and items go to the
    // profile itself.
    Value document = Document();
    // Code 0 means prize 0, item 0. The return value is the prize's index, and the count goes from
    // 3 to 5.
    EXPECT_EQ(0, profile.ApplyLotteryLot(document, 0 << 10));
    EXPECT_EQ(5, document["Count"].asInt());
    // The sum must be stored as a signed integer again, not as another number type.
    EXPECT_EQ(webmoor::Json::intValue, document["Count"].type());
    EXPECT_EQ(1, profile.ApplyLotteryLot(document, 1 << 10));
    EXPECT_TRUE(document["Flags"]["open"].asBool());
    EXPECT_EQ(1, profile.ApplyLotteryLot(document, 1 << 10)) << "a true flag stays and counts as paid";

    // A path whose last key is missing pays nothing.
    const Value before = document;
    // Flags exists but has no key none. Comparing the whole document also catches a key that the
    // failed walk might have added.
    EXPECT_EQ(-1, profile.ApplyLotteryLot(document, 2 << 10));
    EXPECT_EQ(before, document);

    // The amount of 7 is added to the 5000 credits the fake profile starts with.
    EXPECT_EQ(3, profile.ApplyLotteryLot(document, 3 << 10));
    EXPECT_EQ(5007, profile.GetCredits());
    // A first key that is missing is passed over: the walk goes on from the top.
    EXPECT_EQ(4, profile.ApplyLotteryLot(document, 4 << 10));
    EXPECT_EQ(7, document["Count"].asInt());

    // This is code 5121: the low bits select the second item, 21, and leave 20 unowned.
    EXPECT_EQ(5, profile.ApplyLotteryLot(document, (5 << 10) | 1));
    EXPECT_TRUE(profile.HasItem(21));
    EXPECT_FALSE(profile.HasItem(20));

    // Codes from a match message that name no prize, or no item of it.
    Listen();
    // The prizes run from 0 to 5 and prize 5 has items 0 and 1, so the first two codes are each
    // one past the end. 0xffff splits into prize 63 and item 1023.
    EXPECT_EQ(-1, profile.ApplyLotteryLot(document, 6 << 10));
    EXPECT_EQ(-1, profile.ApplyLotteryLot(document, (5 << 10) | 2));
    EXPECT_EQ(-1, profile.ApplyLotteryLot(document, 0xffff));
    const std::string out = Take();
    EXPECT_NE(std::string::npos, out.find("refused code 6144: no prize 6"));
    EXPECT_NE(std::string::npos, out.find("refused code 5122: prize 5 has no item 2"));
    EXPECT_FALSE(profile.HasItem(22));
    EXPECT_EQ(5007, profile.GetCredits());

    std::uint16_t code = 0;
    // Granting chooses the item and writes the matching code: item 20 is still free at position 0,
    // which gives 5120. Prize 2 has no key to pay into, so granting it fails.
    EXPECT_TRUE(profile.GrantLotteryLot(5, document, code));
    EXPECT_EQ(5 << 10, code);
    EXPECT_TRUE(profile.HasItem(20));
    EXPECT_FALSE(profile.GrantLotteryLot(2, document, code));
}

TEST_F(OnlineLottery, ASupplyCratePaysIntoTheProfileAndKeepsTheCredits)
{
    tables.SetLottery({{}}, {PathPrize({{"Count"}}, 2), PathPrize({{"_inventory", "gold"}}, 50)});
    gametest::FakeOnlineProfile online;
    PlayerProfileOnline& profile = online.profile;
    LoadDocument(profile);
    // No document is passed here, so the new count is read back through Serialize.
    EXPECT_EQ(0, profile.ReceiveLotteryLot(0));
    EXPECT_EQ(5, profile.Serialize()["Count"].asInt());
    EXPECT_EQ(1, profile.ReceiveLotteryLot(1 << 10));
    // The 50 is added to the 5000 credits, although the loaded document holds no _inventory entry.
    EXPECT_EQ(5050, profile.GetCredits());
    // Only prizes 0 and 1 exist, so the code is refused, and neither credits nor count may move.
    EXPECT_EQ(-1, profile.ReceiveLotteryLot(9 << 10));
    EXPECT_EQ(5050, profile.GetCredits());
    EXPECT_EQ(5, profile.Serialize()["Count"].asInt());
}

class LotteryDraws : public OnlineLottery
{
protected:
    // PlayLottery takes a lottery's store id, not its position in the table. These ids stay clear
    // of the prize items, which start at 100.
    static constexpr std::int32_t kTicket = 50;
    static constexpr std::int32_t kDaily = 51;

    // Two lotteries (a ticket and the daily one) over prizes with one store
    // item each (100 + index) and the chances given, the same in both.
    void SetPrizes(const std::vector<std::int32_t>& chances, std::int32_t price = 100)
    {
        std::vector<contentkit::LotteryPrizeSource> prizes;
        for (std::size_t i = 0; i < chances.size(); ++i)
            prizes.push_back(ItemPrize({static_cast<std::int32_t>(100 + i)}, {chances[i], chances[i]}));
        contentkit::LotterySource ticket;
        ticket.storeId = kTicket;
        contentkit::LotterySource daily;
        daily.storeId = kDaily;
        // This kind brings the once-a-day limit; the ticket lottery keeps the default kind.
        daily.kind = "DailyLottery";
        tables.SetLottery({ticket, daily}, prizes);
        gametest::SetStorePrices({{kTicket, price}, {kDaily, price}});
    }
    // The prize a draw of r pays to a profile owning the prizes given.
    std::int32_t Draw(std::int32_t r, const std::vector<std::int32_t>& owned = {}, std::int32_t* result = nullptr)
    {
        // A new profile for each draw, so a prize won earlier cannot make a later one unwinnable.
        gametest::FakeOnlineProfile online;
        for (std::int32_t prize : owned)
            online.profile.SetItemBought(static_cast<std::uint32_t>(100 + prize));
        gametest::ScriptedDraws draws({r});
        // Starts at a value no expected win produces, since 0 would already be the right code for
        // prize 0.
        std::uint16_t code = 0xffff;
        const std::int32_t played = online.profile.PlayLottery(kTicket, code);
        if (result != nullptr)
            *result = played;
        if (played != 0)
            return -1;
        // 5000 less the default price of 100, so Draw needs tables made with that price.
        EXPECT_EQ(4900, online.profile.GetCredits()) << "the ticket is paid";
        // Finds the prize by the item that is newly owned. Only prizes 0 to 7 are looked at, so
        // larger tables need a higher bound.
        for (std::int32_t prize = 0; prize < 8; ++prize)
            if (online.profile.HasItem(static_cast<std::uint32_t>(100 + prize)) &&
                std::find(owned.begin(), owned.end(), prize) == owned.end()) {
                // The item part of the code is 0 because each prize here has a single item.
                EXPECT_EQ(prize << 10, code);
                return prize;
            }
        return -1;
    }
};

TEST_F(LotteryDraws, TheDrawFollowsTheChances)
{
    SetPrizes({30, 30, 40});
    // The chances are stacked in table order: 0 to 29 gives prize 0, 30 to 59 prize 1 and 60 to 99
    // prize 2.
    for (std::int32_t r = 0; r < 100; ++r)
        EXPECT_EQ(r < 30 ? 0 : r < 60 ? 1 : 2, Draw(r)) << r;
    EXPECT_EQ(0, Draw(100)) << "the draw is taken modulo 100";
    // These chances add up to 30, so a draw of 30 lies past the last prize and the play ends with
    // -3.
    SetPrizes({10, 10, 10});
    std::int32_t result = 0;
    EXPECT_EQ(-1, Draw(30, {}, &result));
    EXPECT_EQ(-3, result);
}

TEST_F(LotteryDraws, AnUnwinnablePrizeIsReplacedByTheNearestWinnable)
{
    SetPrizes({25, 25, 25, 25});
    struct Case
    {
        std::int32_t r;
        std::vector<std::int32_t> owned;
        std::int32_t prize;
    };
    // Draws of 30, 60 and 90 land on prizes 1, 2 and 3. Owning 2, a draw of 60 moves to 1; owning
    // 1 as well, it moves to 3. Prize 0 is not chosen as a replacement: owning 1, a draw of 30
    // gives 2, and owning 3, 2 and 1, a draw of 90 gives nothing.
    for (const Case& c : {Case{60, {2}, 1}, Case{60, {2, 1}, 3}, Case{30, {1}, 2}, Case{90, {3}, 2},
                          Case{90, {3, 2, 1}, -1}}) {
        std::int32_t result = 0;
        EXPECT_EQ(c.prize, Draw(c.r, c.owned, &result)) << c.r << " owning " << c.owned.size();
        EXPECT_EQ(c.prize < 0 ? -3 : 0, result);
    }
    // A prize without a chance in this lottery is never the replacement.
    SetPrizes({50, 0, 50});
    // The draw lands on prize 2, which is owned, and its neighbour 1 has chance 0, so nothing is
    // paid.
    EXPECT_EQ(-1, Draw(60, {2}));
}

TEST_F(LotteryDraws, TheDailyLotteryAndThePrice)
{
    SetPrizes({100});
    gametest::FakeOnlineProfile online;
    PlayerProfileOnline& profile = online.profile;
    gametest::ScriptedDraws draws({0, 0, 0});
    std::uint16_t code = 0;
    EXPECT_EQ(0, profile.PlayLottery(kDaily, code));
    EXPECT_EQ(kLotteryNow + 86400, profile.GetNextLotoTime());
    EXPECT_EQ(4900, profile.GetCredits());
    // With its only prize owned the lottery has nothing left, so the -2 that follows shows that
    // the daily limit is checked before the prizes.
    profile.SetItemBought(100);
    EXPECT_EQ(-2, profile.PlayLottery(kDaily, code));
    // The limit ends exactly at the stored time, not one second after it.
    WallClock::Pin(kLotteryNow + 86400);
    EXPECT_EQ(-3, profile.PlayLottery(kDaily, code)) << "available again, but nothing left to win";
    EXPECT_EQ(-3, profile.PlayLottery(99, code)) << "no such lottery";

    // The price now exceeds the 4900 credits left. Item 100 is still owned, so -4 rather than -3
    // shows that the price is checked before the prizes.
    SetPrizes({100}, 6000);
    EXPECT_EQ(-4, profile.PlayLottery(kTicket, code));
    EXPECT_EQ(4900, profile.GetCredits()) << "nothing charged";
    profile.InvalidateProfile();
    // The price is still out of reach, so -3 here means that an invalidated profile is turned away
    // before the price is looked at.
    EXPECT_EQ(-3, profile.PlayLottery(kTicket, code));
}

} // namespace
