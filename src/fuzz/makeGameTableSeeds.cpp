// Writes one small resource of every game-data table, behind the byte that
// chooses the table, as the starting corpus of the game-table fuzz target.

#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "contentkit/RankTableWriter.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    using namespace contentkit;
    std::vector<ShopItemSource> items(3);
    items[0].imagePath = "shop/boost.png";
    items[0].profileTitle = "Boost";
    items[2].profileTitle = "Visor";
    GameModeSource mode;
    mode.ruleDefaults = {10, 50, 8, 1, 0, 1, 1, 0};
    mode.ruleOptions = {{5, 10, 15}, {25, 50}, {}, {0, 1}};
    mode.profileTitle = "CTF";
    const std::vector<Structs::MPRank> ranks = {{1, 0}, {2, 100}, {3, 300}};
    Bytes rankTables = BuildRankRecords(ranks);
    const Bytes veterans = BuildRankRecords(std::vector<Structs::MPVeteran>{{4, 1000}, {5, 2000}});
    rankTables.insert(rankTables.end(), veterans.begin(), veterans.end());
    bool ok = gametest::WriteSeedFile(folder, "experience", BuildActionRecords({{5, 131001, 7, "Kill", 100}, {}}), 0);
    ok &= gametest::WriteSeedFile(folder, "errors", BuildErrorRecords({{132000, 0}, {132001, 1}}), 1);
    ok &= gametest::WriteSeedFile(folder, "boosts", BuildShopItemRecords(ShopTable::kBoosts, items), 2);
    ok &= gametest::WriteSeedFile(folder, "armour", BuildShopItemRecords(ShopTable::kArmorUpgrades, items), 3);
    ok &= gametest::WriteSeedFile(folder, "weapons", BuildShopItemRecords(ShopTable::kWeaponUpgrades, items), 4);
    ok &= gametest::WriteSeedFile(folder, "modes", BuildGameModeRecords({mode, GameModeSource()}), 5);
    ok &= gametest::WriteSeedFile(folder, "events", BuildEventRecords({{1, 2, 3, 4}, {}}), 6);
    ok &= gametest::WriteSeedFile(folder, "ranks", rankTables, 7);
    ok &= gametest::WriteSeedFile(folder, "presets", BuildArmoryPresetRecords({{"slot0", 90}, {"", 91}, {"slot2", 92}}), 8);
    LotterySource daily;
    daily.image = "lottery/daily.png";
    daily.key = "daily";
    daily.kind = "DailyLottery";
    daily.storeId = 2300;
    LotteryPrizeSource prize;
    prize.storeItems = {41, 42};
    prize.chances = {60, 0};
    prize.profilePaths = {{"wallet", "keys"}, {}};
    prize.amount = 5;
    Bytes lottery = BuildLotteryRecords({daily, LotterySource()});
    const Bytes prizes = BuildLotteryPrizeRecords({prize, LotteryPrizeSource()});
    lottery.insert(lottery.end(), prizes.begin(), prizes.end());
    ok &= gametest::WriteSeedFile(folder, "lottery", lottery, 9);
    return ok ? 0 : 1;
}
