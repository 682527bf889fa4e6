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
    // The loadout's tables, behind their bytes 0xF0 to 0xF2.
    {
        std::vector<PerkSource> perks(3);
        perks[0].profileTitle = "Marathon";
        perks[0].values = {5, 6};
        perks[2].isExplosive = true;
        Bytes perkTables = BuildPerkRecords(perks);
        for (const Bytes& part : {BuildPerkCategoryRecords({1, 2}), BuildPerkClassRecords({{3, 4}})})
            perkTables.insert(perkTables.end(), part.begin(), part.end());
        ok &= gametest::WriteSeedFile(folder, "perks", perkTables, 0xF0);
        std::vector<KillStreakSource> streaks(3);
        streaks[0].metatypes = {900, 901};
        streaks[2].metatypes = {901};
        streaks[1].profileTitle = "UAV";
        ok &= gametest::WriteSeedFile(folder, "killstreaks", BuildKillStreakRecords(streaks), 0xF1);
        std::vector<KillSignatureSource> items(2);
        items[1].profileTitle = "skull";
        Bytes signatures;
        for (KillSignatureTable table : {KillSignatureTable::kTexts, KillSignatureTable::kPictures,
                                         KillSignatureTable::kBackgrounds, KillSignatureTable::kSounds}) {
            const Bytes part = BuildKillSignatureRecords(table, items);
            signatures.insert(signatures.end(), part.begin(), part.end());
        }
        ok &= gametest::WriteSeedFile(folder, "signatures", signatures, 0xF2);
    }
    return ok ? 0 : 1;
}
