// Writes one small resource of every game-data table, behind the byte that
// chooses the table, as the starting corpus of the game-table fuzz target.

#include <string>
#include <vector>

#include "contentkit/ChallengeTableWriter.h"
#include "contentkit/FramedRecords.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/ObjectRecordWriter.h"
#include "contentkit/RankTableWriter.h"
#include "support/SeedFile.h"

namespace {

// The weapon family's tables: a 16-bit length, the table, then a metatypes
// file of two weapons (metatypes 0 and 1) and two attachments (2 and 3).
bool WriteWeaponFamilySeeds(const std::string& folder)
{
    using namespace contentkit;
    // Joins a basic record and the fields of its kind into one object record. Type 11 is used with
    // weapon fields and type 21 with attachment fields, and the metatype is the number other
    // tables use to point at the record.
    auto record = [](std::int32_t type, std::int32_t metatype, const Bytes& fields) {
        BasicFields basic;
        basic.type = type;
        basic.metatype = metatype;
        return RecordWriter().Raw(BuildBasicRecord(basic)).Raw(fields).Get();
    };
    WeaponRecordFields rifle;
    // 2 and 3 are the metatypes given to the scope and grip records below, so these references
    // have a target in the same file.
    rifle.defaultAttachments = {2};
    rifle.permittedAttachments = {2, 3};
    WeaponAttachmentFields scope, grip;
    scope.words = {{9, 0}};
    grip.words = {{9, 1}};
    // The two weapons come first and the two attachments after them. The second weapon has default
    // fields, so it names no attachments here.
    const Bytes metatypes = BuildFramedRecords({record(11, 0, BuildWeaponFields(rifle)),
                                                record(11, 1, BuildWeaponFields({})),
                                                record(21, 2, BuildWeaponAttachmentFields(scope)),
                                                record(21, 3, BuildWeaponAttachmentFields(grip))});
    // Both sources point at attachment records in the metatypes file, 2 being the scope and 3 the
    // grip. Only the first gets a title.
    AttachmentSource a0, a1;
    a0.metatype = 2;
    a0.profileTitle = "scope";
    a1.metatype = 3;
    GrenadeSource g0, g1;
    g0.grenadeId = 3;
    g0.unlockRank = 2;
    g0.profileTitle = "frag";
    g1.grenadeId = 12;
    WeaponSource w0, w1;
    w0.weaponId = 4;
    w0.profileTitle = "rifle";
    w1.weaponId = 5;
    w1.metatype = 1;
    w1.isPrimary = 0;
    // This order must match the names below and the selector bytes, because all three are taken by
    // the same index.
    const Bytes tables[] = {BuildAttachmentRecords({a0, a1}), BuildGrenadeRecords({g0, g1}),
                            BuildMPWeaponRecords({w0, w1})};
    const char* names[] = {"attachments", "grenades", "mp_weapons"};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        // The length goes low byte first, so a table of 300 bytes (0x012C) starts with 0x2C, 0x01.
        // Higher bits are dropped, so a table must stay below 65536 bytes for the prefix to be
        // right.
        Bytes input = {static_cast<std::uint8_t>(tables[i].size()), static_cast<std::uint8_t>(tables[i].size() >> 8)};
        input.insert(input.end(), tables[i].begin(), tables[i].end());
        // The same metatypes file follows each table, and the length in front marks where the
        // table stops and this begins.
        input.insert(input.end(), metatypes.begin(), metatypes.end());
        // Gives 0xF0 for attachments, 0xF1 for grenades and 0xF2 for weapons. The caller goes on
        // from 0xF3, so a fourth table here would collide with the perks.
        ok &= gametest::WriteSeedFile(folder, names[i], input, 0xF0 + i);
    }
    return ok;
}

} // namespace

// Bytes 0 to 9 select the plain tables and 0xF0 to 0xF6 the weapon family, the loadout and the
// challenges. Each seed's last argument must agree with the reader that expects its layout. The
// exit code is 2 without a folder and 1 after any failed write.
int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    using namespace contentkit;
    // The middle item keeps its defaults, so each of the three shop tables built from this list
    // has a plain row between filled ones.
    std::vector<ShopItemSource> items(3);
    items[0].imagePath = "shop/boost.png";
    items[0].profileTitle = "Boost";
    items[2].profileTitle = "Visor";
    GameModeSource mode;
    mode.ruleDefaults = {10, 50, 8, 1, 0, 1, 1, 0};
    // The third option list is empty while its neighbours hold two or three choices.
    mode.ruleOptions = {{5, 10, 15}, {25, 50}, {}, {0, 1}};
    mode.profileTitle = "CTF";
    const std::vector<Structs::MPRank> ranks = {{1, 0}, {2, 100}, {3, 300}};
    Bytes rankTables = BuildRankRecords(ranks);
    const Bytes veterans = BuildRankRecords(std::vector<Structs::MPVeteran>{{4, 1000}, {5, 2000}});
    // Ranks and veterans share one resource, ranks first. The veteran numbers 4 and 5 carry on
    // from ranks 1 to 3.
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
    // The three lists of the prize have two entries each, and the second entry pairs a chance of 0
    // with an empty profile path.
    prize.storeItems = {41, 42};
    prize.chances = {60, 0};
    prize.profilePaths = {{"wallet", "keys"}, {}};
    prize.amount = 5;
    Bytes lottery = BuildLotteryRecords({daily, LotterySource()});
    const Bytes prizes = BuildLotteryPrizeRecords({prize, LotteryPrizeSource()});
    // The prizes follow the lotteries in the same resource, so the two parts must not change
    // places.
    lottery.insert(lottery.end(), prizes.begin(), prizes.end());
    ok &= gametest::WriteSeedFile(folder, "lottery", lottery, 9);
    ok &= WriteWeaponFamilySeeds(folder);
    // The loadout's tables, behind their bytes 0xF3 to 0xF5.
    {
        std::vector<PerkSource> perks(3);
        perks[0].profileTitle = "Marathon";
        perks[0].values = {5, 6};
        perks[2].isExplosive = true;
        Bytes perkTables = BuildPerkRecords(perks);
        // The perks are followed by their categories and then their classes. The braced list lives
        // until the loop ends, so the references to its temporary parts stay valid.
        for (const Bytes& part : {BuildPerkCategoryRecords({1, 2}), BuildPerkClassRecords({{3, 4}})})
            perkTables.insert(perkTables.end(), part.begin(), part.end());
        ok &= gametest::WriteSeedFile(folder, "perks", perkTables, 0xF3);
        std::vector<KillStreakSource> streaks(3);
        // Metatype 901 is shared by the first and the last streak, which gives the corpus a
        // duplicate reference.
        streaks[0].metatypes = {900, 901};
        streaks[2].metatypes = {901};
        streaks[1].profileTitle = "UAV";
        ok &= gametest::WriteSeedFile(folder, "killstreaks", BuildKillStreakRecords(streaks), 0xF4);
        std::vector<KillSignatureSource> items(2);
        items[1].profileTitle = "skull";
        Bytes signatures;
        // Writes the same two items once for each signature table and joins the parts in the order
        // listed here.
        for (KillSignatureTable table : {KillSignatureTable::kTexts, KillSignatureTable::kPictures,
                                         KillSignatureTable::kBackgrounds, KillSignatureTable::kSounds}) {
            const Bytes part = BuildKillSignatureRecords(table, items);
            signatures.insert(signatures.end(), part.begin(), part.end());
        }
        ok &= gametest::WriteSeedFile(folder, "signatures", signatures, 0xF5);
    }
    {
        // The unlock conditions, then the challenges' categories and levels,
        // one level out of its category and one out of the conditions.
        Bytes challenges = BuildUnlockConditionRecords({7001, 7002, 7003});
        // The last two challenge rows are the stray ones: one starts with 5 although there are two
        // categories, the other has 9 in second place although there are three conditions.
        const Bytes parts[] = {BuildChallengeCategoryRecords({8001, 8002}),
                               BuildChallengeRecords({{0, 1, 10, 5, 9001, 100, 50},
                                                      {0, 1, 2, 5, 9001, 10, 5},
                                                      {1, 2, 0, 6, 9002, 3, 1},
                                                      {5, 0, 0, 0, 9003, 1, 1},
                                                      {0, 9, 0, 0, 0, 1, 1}})};
        for (const Bytes& part : parts)
            challenges.insert(challenges.end(), part.begin(), part.end());
        ok &= gametest::WriteSeedFile(folder, "challenges", challenges, 0xF6);
    }
    return ok ? 0 : 1;
}
