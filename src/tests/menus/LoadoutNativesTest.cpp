// The preset, perk-class and military-support natives over a small armoury of
// four preset slots (two free), two perk classes and three killstreaks:
// what the preset screens list for owned and locked slots, the raw ids of a
// preset, which preset becomes current and which indexes are refused, the
// perk-class screens' classes and rank tiers online and offline, and the military
// supports by group with the in-match shop's prices and what can be bought.

#include "menus/MilitarySupportNatives.h"
#include "menus/PresetNatives.h"
#include "menus/SpecNatives.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/WallClock.h"
#include "progression/ArmoryPreset.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ArmouryFixtures.h"
#include "support/ConsoleCapture.h"
#include "support/CurrentOnlineProfile.h"
#include "support/LanguagePacks.h"
#include "support/LevelKit.h"
#include "support/LevelKitCharacters.h"
#include "support/LocalProfileKit.h"
#include "support/LogFilterScope.h"
#include "support/NativeCallRecord.h"
#include "support/ProgressionTables.h"
#include "support/ScriptJson.h"
#include "support/StoreFixtures.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "webmoor/Json.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace loadout_natives_test {

using vantle::ASValue;
using Json = webmoor::Json::Value;

constexpr std::int32_t kLanguageFile = 1;
constexpr std::int32_t kRifle = 10;  // weapon index 0, primary
constexpr std::int32_t kPistol = 12; // weapon index 1, secondary
// A weapon id in range that no record has.
constexpr std::int32_t kNoWeapon = 20;
constexpr std::int32_t kGrenades = 3;
// Slots 0 and 1 are free, 2 costs 500 and 3 costs 800.
constexpr std::int32_t kSlots = 4;
constexpr std::int32_t kSlotItems[kSlots] = {600, 601, 602, 603};

// Pack 0: item texts "text<id>"; pack 1: the sale percentage; pack 2: the
// slot name, the support subtitle and the perk group's name without perks.
contentkit::Bytes Language()
{
    std::vector<std::pair<std::int32_t, std::string>> items;
    for (std::int32_t id = 100; id < 400; ++id)
        items.push_back({id, "text" + std::to_string(id)});
    return contentkit::BuildLanguageFile({gametest::SparseLanguagePack("items", 400, items),
                                          gametest::SparseLanguagePack("one", 0x55, {{0x54, "%d %%"}}),
                                          gametest::SparseLanguagePack(
                                              "mp", 0x534, {{0x30, "Preset %d"}, {0x460, "Support"}, {0x533, "No perk"}})});
}

// Perks by index: class, category, unlock rank, name text (-1: the title).
struct PerkRow
{
    std::int32_t perkClass, category, rank, name;
};
// Tiers 3, 5 and 7 for every class; perks 0 and 5 (ranks 1 and 0) are in
// no tier; class 1 has no perk of tier 3 or 5.
const std::vector<PerkRow> kPerkRows = {
    {0, 0, 1, 140}, {0, 0, 3, 141}, {0, 1, 3, 142}, {0, 0, 5, -1}, {1, 1, 7, 144}, {1, 0, 0, 145},
};

std::vector<contentkit::PerkSource> PerkTable(const std::vector<PerkRow>& rows)
{
    std::vector<contentkit::PerkSource> perks = gametest::Perks(static_cast<std::int32_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        perks[i].perkClass = rows[i].perkClass;
        perks[i].category = rows[i].category;
        perks[i].unlockRank = rows[i].rank;
        perks[i].name = rows[i].name;
        perks[i].description = 340 + static_cast<std::int32_t>(i);
        perks[i].iconNumber = 30 + static_cast<std::int32_t>(i);
        perks[i].storeItemId = 1000 + static_cast<std::int32_t>(i);
    }
    return perks;
}

Json ToJson(const ASValue& value) { return gametest::ScriptJson(value); }

std::string Text(const Json& json) { return gametest::CompactJson(json); }

std::string Text(const ASValue& value) { return Text(ToJson(value)); }

// A match for the military shop: the local player's character in the
// synchroniser's world, with its statistics.
class MatchContext : public SyncContext
{
public:
    WorldSynchronizer* GetSynchronizer() override { return withMatch ? &synchronizer : nullptr; }

    bool withMatch = true;
    WorldSynchronizer synchronizer;
};

class LoadoutNatives : public ::testing::Test
{
protected:
    LoadoutNatives()
    {
        EXPECT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        WallClock::Pin(LocalStoreMP::ParseDate("2030-06-01 00:00:00"));

        std::vector<contentkit::WeaponSource> weapons = {gametest::WeaponRow(kRifle, 0, true, 700),
                                                         gametest::WeaponRow(kPistol, 2, false, 702)};
        weapons[0].name = 100;
        weapons[1].name = 102;
        tables.SetWeapons(weapons);
        std::vector<contentkit::GrenadeSource> grenades;
        for (std::int32_t i = 0; i < kGrenades; ++i) {
            grenades.push_back(gametest::GrenadeRow(8 - i, 1, "grenade" + std::to_string(i)));
            grenades.back().name = 120 + i;
            grenades.back().storeItemId = 900;
        }
        tables.SetGrenades(grenades);
        tables.SetPerks(PerkTable(kPerkRows), {{250, 260}, {251, 261}}, {270, 271});
        std::vector<contentkit::KillStreakSource> killStreaks(3);
        const std::int32_t groups[] = {0, 0, 2};
        const char* titles[] = {"uav", "airstrike", "gunship"};
        for (std::int32_t k = 0; k < 3; ++k) {
            contentkit::KillStreakSource& row = killStreaks[static_cast<std::size_t>(k)];
            row.category = groups[k];
            row.iconNumber = 40 + k;
            row.name = 180 + k;
            row.description = 380 + k;
            row.killsRequired = 3 + k;
            row.profileTitle = titles[k];
            row.storeItemId = 1100 + k;
        }
        tables.SetKillStreaks(killStreaks);
        std::vector<Structs::MPRank> rankTable;
        for (std::int32_t rank = 0; rank < 30; ++rank)
            rankTable.push_back({0, 100 * rank});
        tables.SetRanks(rankTable, {});
        std::vector<contentkit::ArmoryPresetSource> slots(kSlots);
        for (std::int32_t i = 0; i < kSlots; ++i) {
            slots[static_cast<std::size_t>(i)].profileTitle = "slot" + std::to_string(i);
            slots[static_cast<std::size_t>(i)].storeItemId = kSlotItems[i];
        }
        tables.SetArmoryPresets(slots);

        // Killstreak 1 is on sale at 25 % off; killstreak 2 has no price.
        LocalStoreMP::s_instance = new LocalStoreMP();
        gametest::PromotionText sale;
        sale.rebate = "25";
        sale.items = "[1101]";
        LocalStoreMP::s_instance->Load(
            gametest::CatalogueText({{600, 0}, {601, 0}, {602, 500}, {603, 800}, {700, 0}, {702, 0}, {900, 0},
                                     {1000, 0}, {1001, 70}, {1002, 70}, {1003, 70}, {1004, 70}, {1005, 0},
                                     {1100, 100}, {1101, 200}},
                                    {sale}),
            0);

        for (PlayerProfileBase* profile : {static_cast<PlayerProfileBase*>(&Online()), Local()})
            *profile->GetMultiplayerGameSettings() = MultiplayerGameSettings();
        // Rank 4, 150 credits, perk 2 bought.
        Online().AddXp(300 - Online().GetCurrentXP());
        gametest::SetCredits(Online(), 150);
        Online().SetItemBought(1002);
        Online().SetServerTime(LocalStoreMP::ParseDate("2030-06-01 00:00:00"));
        Online().SetServerTimeValid(true);
        SetOnline(true);
    }
    ~LoadoutNatives() override
    {
        WallClock::Unpin();
        gametest::ClearStore();
        GameObjectManager::CloseMetatypesFile(true);
    }

    PlayerProfileOnline& Online() { return current.profile; }
    PlayerProfileBase* Local() { return settings.GetLocalProfile(); }
    void SetOnline(bool online) { Application::s_instance->m_onlineServices.online = online; }
    MultiplayerGameSettings& Presets() { return *settings.GetProfile()->GetMultiplayerGameSettings(); }
    ArmoryPreset& Preset(std::int32_t index) { return *Presets().GetPreset(index); }

    ASValue NewArray()
    {
        ASValue value;
        value.setObject(new vantle::ASArray(player.get()));
        return value;
    }
    ASValue NewObject()
    {
        ASValue value;
        value.setObject(new vantle::ASObject(player.get()));
        return value;
    }
    ASValue Call(vantle::NativeFunction native, const std::vector<ASValue>& arguments)
    {
        gametest::PushedCall call(env, arguments);
        native(call.fn);
        return call.result;
    }
    // Calls native with the numbers and then the given number of new
    // arrays; answers the arrays as JSON.
    std::vector<Json> Filled(vantle::NativeFunction native, const std::vector<double>& numbers, std::size_t arrays)
    {
        std::vector<ASValue> arguments;
        for (double n : numbers)
            arguments.push_back(ASValue(n));
        std::vector<ASValue> columns;
        for (std::size_t i = 0; i < arrays; ++i) {
            columns.push_back(NewArray());
            arguments.push_back(columns.back());
        }
        Call(native, arguments);
        std::vector<Json> out;
        for (const ASValue& column : columns)
            out.push_back(ToJson(column));
        return out;
    }
    Json PresetInfos()
    {
        const ASValue target = NewObject();
        Call(NativeGetPresetInfos, {target});
        return ToJson(target);
    }
    std::int32_t Current() { return Presets().GetCurrentPreset(); }
    // The lines the menus, the multiplayer tables and the general category
    // log during action.
    static std::string Logged(const std::function<void()>& action)
    {
        gametest::LogFilterScope only(false, 0);
        for (const int category : {AKLP_GENERAL, AKLP_MENU, AKLP_MULTIPLAYER})
            AKLogger::SetCategoryEnabled(category, true);
        gametest::ConsoleCapture console;
        action();
        return console.Take();
    }

    // The language and the weapons' metatypes, served through the
    // application the resources hold.
    struct Content
    {
        Content()
        {
            resources.Set(GameObjectManager::kMetatypesResource, gametest::ArmouryMetatypes());
            resources.SetNamed(kLanguageFile, "text_en_lang", Language());
            resources.Mount();
        }
        gametest::LevelResources resources;
    };

    gametest::LogFilterScope filters{false, 0};
    Content content;
    gametest::ProgressionTables tables;
    gametest::CurrentOnlineProfile current{"loadouts"};
    GameSettings settings;
    StringTable strings;
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    vantle::ASEnvironment env{player.get()};
};

// ---- Presets and loadouts.

// Every slot is listed with its name (numbered from 1) and store item; the
// free slots are unlocked (0) and the others locked (1) until bought.
TEST_F(LoadoutNatives, PresetListLocksTheSlotsNotOwned)
{
    std::vector<Json> lists = Filled(NativeGetPresetList, {}, 3);
    EXPECT_EQ(Text(lists[0]), R"(["Preset 1","Preset 2","Preset 3","Preset 4"])");
    EXPECT_EQ(Text(lists[1]), "[0,0,1,1]");
    EXPECT_EQ(Text(lists[2]), "[600,601,602,603]");
    Online().SetItemBought(602);
    lists = Filled(NativeGetPresetList, {}, 3);
    EXPECT_EQ(Text(lists[1]), "[0,0,0,1]");

    // An argument that is not an object is left alone; the others are filled.
    const ASValue ids = NewArray();
    Call(NativeGetPresetList, {ASValue(3.0), ASValue(), ids});
    EXPECT_EQ(Text(ids), "[600,601,602,603]");
}

// An owned slot lists its weapons, grenade, perk group and military-support
// group without gaps: a weapon or grenade without a record is left out and
// the entries after it move up. A locked slot shows its store block.
TEST_F(LoadoutNatives, PresetInfosDescribeOwnedSlotsAndPriceLockedOnes)
{
    Online().SetItemBought(602);
    ArmoryPreset& full = Preset(0);
    full.SetPrimaryWeapon(kRifle);
    full.SetSecondaryWeapon(kPistol);
    full.SetGrenade(1);
    full.AddPerk(1);
    full.AddPerk(3);
    // Killstreaks 0 and 1 share group 0: the later one shows there.
    for (std::int32_t k : {0, 1, 2})
        full.AddKillStreak(k);
    // Slot 1 has no primary weapon (made without a weapon table) and no perk.
    WeaponMP* kept = tables.Manager().m_weapons;
    tables.Manager().m_weapons = nullptr;
    ArmoryPreset bare;
    tables.Manager().m_weapons = kept;
    ASSERT_EQ(bare.GetPrimaryWeapon(), -1);
    bare.SetSecondaryWeapon(kPistol);
    bare.SetGrenade(0);
    Preset(1) = bare;
    // Slot 2: a primary and a grenade without records.
    Preset(2).SetPrimaryWeapon(kNoWeapon);
    Preset(2).SetSecondaryWeapon(kPistol);
    Preset(2).SetGrenade(kGrenades);
    Presets().SetCurrentPreset(2);

    const Json infos = PresetInfos();
    EXPECT_EQ(Text(infos["currentlySelected"]), "2");
    ASSERT_EQ(infos["items"].size(), 4u);
    const Json& items = infos["items"];
    EXPECT_EQ(Text(items[0]),
              R"([{"img":"weapon_10_tga","name":"text100"},{"img":"weapon_12_tga","name":"text102"},)"
              R"({"img":"grenade_7_tga","name":"text121"},)"
              R"({"name":"text260","selected":[{"id":1,"img":"perk_31_tga","name":"text141"},)"
              R"({"id":3,"img":"perk_33_tga","name":"perk3"}]},)"
              R"({"name":"Military support","selected":[{"id":0,"img":"support_41_tga","name":"airstrike"},null,)"
              R"({"id":0,"img":"support_42_tga","name":"gunship"}]}])");
    const std::string pistol = R"({"img":"weapon_12_tga","name":"text102"})";
    const std::string noPerk = R"({"name":"No perk","selected":[]})";
    const std::string noSupport = R"({"name":"Military support","selected":[]})";
    EXPECT_EQ(Text(items[1]),
              "[" + pistol + R"(,{"img":"grenade_8_tga","name":"text120"},)" + noPerk + "," + noSupport + "]");
    EXPECT_EQ(Text(items[2]), "[" + pistol + "," + noPerk + "," + noSupport + "]");
    // 800 credits against 150.
    ASSERT_EQ(items[3].size(), 1u);
    const Json& locked = items[3][0];
    EXPECT_EQ(Text(locked["isBought"]), "false");
    EXPECT_EQ(Text(locked["storeID"]), "603");
    EXPECT_EQ(Text(locked["cost"]), R"("800")");
    EXPECT_EQ(Text(locked["hasFunds"]), "false");
    EXPECT_EQ(Text(locked["missingFunds"]), "650");
}

// The raw ids of a preset; -1 is the current one, and a negative stored
// current index becomes 0 first.
TEST_F(LoadoutNatives, GetPresetAnswersTheRawIdsOfTheCurrentOrNamedPreset)
{
    ArmoryPreset& preset = Preset(0);
    preset.SetPrimaryWeapon(kRifle);
    preset.SetPrimaryAttachment(0, 2);
    preset.SetPrimaryAttachment(1, -1);
    preset.SetSecondaryWeapon(kPistol);
    preset.SetSecondaryAttachment(0, 4);
    preset.SetGrenade(2);
    preset.AddPerk(2);
    Preset(1).SetGrenade(1);
    Presets().SetCurrentPreset(-3);
    const std::string expected = R"({"Grenade":2,"Perk0":-1,"Perk1":2,"PrimaryWeapon":10,"PrimaryWeaponAttach0":2,)"
                                 R"("PrimaryWeaponAttach1":-1,"SecondaryWeapon":12,"SecondaryWeaponAttach0":4})";
    EXPECT_EQ(Text(Call(NativeGetPreset, {ASValue(-1.0)})), expected);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Text(Call(NativeGetPreset, {ASValue(0.0)})), expected);
    EXPECT_EQ(ToJson(Call(NativeGetPreset, {ASValue(1.0)}))["Grenade"].asInt(), 1);
    EXPECT_EQ(Text(Call(NativeGetCurrentArmoryPreset, {})), "0");

    // A perk category the table does not have.
    tables.SetPerks(PerkTable(kPerkRows), {{250, 260}, {251, 261}}, {270});
    std::string answer;
    const std::string logged = Logged([&] {
        answer = Text(ToJson(Call(NativeGetPreset, {ASValue(0.0)}))["Perk1"]);
    });
    EXPECT_EQ(answer, "-1");
    EXPECT_NE(logged.find("cannot get perk for category: invalid category (1)"), std::string::npos) << logged;
}

// NativeSetPreset selects any slot, NativeSetLoadout only an owned one;
// -1 and indexes outside the slots change nothing, the latter with a log
// line, and no preset is made current beyond the slots.
TEST_F(LoadoutNatives, SettersChangeTheCurrentPresetWithinTheSlots)
{
    struct Case
    {
        vantle::NativeFunction native;
        double index;
        std::int32_t current;
        const char* logged;
    };
    const Case cases[] = {
        {NativeSetLoadout, 1, 1, nullptr},
        {NativeSetLoadout, 3, 0, nullptr}, // locked
        {NativeSetLoadout, -1, 0, nullptr},
        {NativeSetLoadout, 4, 0, "Invalid preset"},
        {NativeSetPreset, 3, 3, nullptr}, // locked, still selected
        {NativeSetPreset, -1, 0, nullptr},
        {NativeSetPreset, 4, 0, "NativeSetPreset: refused preset index 4"},
        {NativeSetPreset, 255, 0, "NativeSetPreset: refused preset index 255"},
        {NativeSetPreset, -2, 0, "NativeSetPreset: refused preset index -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Presets().SetCurrentPreset(0);
        const std::string logged = Logged([&] { Call(c.native, {ASValue(c.index)}); });
        EXPECT_EQ(Current(), c.current);
        if (c.logged != nullptr) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        }
    }
    // From a locked slot, -1 leaves it as it is.
    Presets().SetCurrentPreset(3);
    Call(NativeSetPreset, {ASValue(-1.0)});
    Call(NativeSetLoadout, {ASValue(-1.0)});
    EXPECT_EQ(Current(), 3);
}

// A movie's preset index outside -1 to the slot count - 1 writes nothing.
TEST_F(LoadoutNatives, PresetIndexesOutsideTheSlotsAreRefused)
{
    for (const double index : {-2.0, 4.0, 1e12}) {
        SCOPED_TRACE(index);
        Presets().SetCurrentPreset(1);
        const std::string logged = Logged([&] {
            EXPECT_TRUE(Call(NativeGetPreset, {ASValue(index)}).isUndefined());
            EXPECT_EQ(Text(Filled(NativeGetSpecClassInfos, {index}, 1)[0]), "[]");
            EXPECT_EQ(Text(Filled(NativeGetSpecInfos, {index, 0}, 1)[0]), "[]");
        });
        EXPECT_NE(logged.find("refused preset index"), std::string::npos) << logged;
        EXPECT_EQ(Current(), 1);
    }
}

// ---- Perk classes and perks.

TEST_F(LoadoutNatives, SpecClassesCarryTheirDescriptionsAndWhetherThePresetUsesThem)
{
    EXPECT_EQ(Text(Filled(NativeGetSpecClass, {}, 1)[0]),
              R"([{"id":0,"img":"perkClass_0_tga","name":"text250"},{"id":1,"img":"perkClass_1_tga","name":"text251"}])");
    Preset(1).AddPerk(4);
    EXPECT_EQ(Text(Filled(NativeGetSpecClassInfos, {1}, 1)[0]),
              R"([{"desc":"text250","id":0,"name":"text250","selected":false},)"
              R"({"desc":"text251","id":1,"name":"text251","selected":true}])");
    EXPECT_EQ(Text(Filled(NativeGetSpecClassInfos, {0}, 1)[0]),
              R"([{"desc":"text250","id":0,"name":"text250","selected":false},)"
              R"({"desc":"text251","id":1,"name":"text251","selected":false}])");
}

// One element per unlock rank above 1 of the whole table (3, 5, 7) for
// every class, empty where the class has no perk of that rank; options by
// category; online the rank locks, offline every perk opens at rank 1.
TEST_F(LoadoutNatives, SpecInfosGroupAClasssPerksByTheTablesRankTiers)
{
    Preset(-1).AddPerk(1);
    const std::vector<Json> classZero = Filled(NativeGetSpecInfos, {-1, 0}, 1);
    const Json& tiers = classZero[0];
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_EQ(Text(tiers[0]["selected"]), "0");
    EXPECT_EQ(tiers[0].getMemberNames(), (std::vector<std::string>{"option0", "option1", "selected"}));
    const Json& option = tiers[0]["option1"];
    EXPECT_EQ(Text(option["id"]), "2");
    EXPECT_EQ(Text(option["name"]), R"("text142")");
    EXPECT_EQ(Text(option["desc"]), R"("text342")");
    EXPECT_EQ(Text(option["image"]), R"("perk_32_tga")");
    EXPECT_EQ(Text(option["category"]), R"("MP_PERK")");
    EXPECT_EQ(Text(option["storeID"]), "1002");
    EXPECT_EQ(Text(option["isBought"]), "true");
    EXPECT_EQ(Text(option["unlocksAt"]), "3");
    EXPECT_EQ(Text(option["isLocked"]), "false");
    EXPECT_EQ(tiers[1].getMemberNames(), (std::vector<std::string>{"option0"}));
    EXPECT_EQ(Text(tiers[1]["option0"]["id"]), "3");
    EXPECT_EQ(Text(tiers[1]["option0"]["isBought"]), "false");
    EXPECT_EQ(Text(tiers[1]["option0"]["isLocked"]), "true") << "rank 5 above the player's 4";
    EXPECT_EQ(Text(tiers[2]), "{}");

    const Json classOne = Filled(NativeGetSpecInfos, {-1, 1}, 1)[0];
    EXPECT_EQ(Text(classOne[0]), "{}");
    EXPECT_EQ(Text(classOne[1]), "{}");
    EXPECT_EQ(Text(classOne[2]["option1"]["id"]), "4");
    EXPECT_EQ(Text(Filled(NativeGetSpecInfos, {-1, 9}, 1)[0]), "[{},{},{}]");

    SetOnline(false);
    const Json offline = Filled(NativeGetSpecInfos, {-1, 0}, 1)[0];
    for (const char* perk : {"option0", "option1"}) {
        EXPECT_EQ(Text(offline[0][perk]["unlocksAt"]), "1") << perk;
        EXPECT_EQ(Text(offline[0][perk]["isLocked"]), "false") << perk;
    }
    EXPECT_EQ(Text(offline[1]["option0"]["unlocksAt"]), "1");
    EXPECT_EQ(Text(offline[1]["option0"]["isLocked"]), "false");
}

// Two held perks of one tier (the table changed under the preset): the
// later one's category is "selected".
TEST_F(LoadoutNatives, SpecInfosSelectTheLaterOfTwoHeldPerksOfATier)
{
    Preset(-1).AddPerk(1);
    Preset(-1).AddPerk(3);
    std::vector<PerkRow> rows = kPerkRows;
    rows[3] = {0, 1, 3, 143};
    tables.SetPerks(PerkTable(rows), {{250, 260}, {251, 261}}, {270, 271});
    const Json tiers = Filled(NativeGetSpecInfos, {-1, 0}, 1)[0];
    ASSERT_EQ(tiers.size(), 2u) << "ranks 3 and 7 are left";
    EXPECT_EQ(Text(tiers[0]["selected"]), "1");
    EXPECT_EQ(Text(tiers[0]["option1"]["id"]), "3") << "the later perk of a category takes its option";
}

TEST_F(LoadoutNatives, EquipPerkOnlyLogs)
{
    Preset(0).AddPerk(1);
    const PerkSet before = Preset(0).GetPerks();
    for (const double perk : {0.0, 1.0, 4.0, -1.0, 1e9}) {
        const std::string logged = Logged([&] { Call(NativeEquipPerk, {ASValue(perk), ASValue(0.0)}); });
        EXPECT_NE(logged.find("Ivalid perk : " + std::to_string(static_cast<std::int32_t>(perk))),
                  std::string::npos)
            << logged;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kPerkRows.size()); ++i)
        EXPECT_EQ(Preset(0).HasPerk(i), before.HasPerk(i)) << i;
}

// ---- Military support.

// Three groups always (group 1 has no support), members in table order.
TEST_F(LoadoutNatives, MilitarySupportInfosFillThreeGroups)
{
    Preset(-1).AddKillStreak(1);
    Online().SetItemBought(1100);
    const Json groups = Filled(NativeGetMilitarySupportInfos, {}, 1)[0];
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(Text(groups[1]), "[]");
    EXPECT_EQ(groups[2].size(), 1u);
    const Json& uav = groups[0][0];
    EXPECT_EQ(Text(uav["id"]), "0");
    EXPECT_EQ(Text(uav["name"]), R"("text180")");
    EXPECT_EQ(Text(uav["subTitle"]), R"("Support")");
    EXPECT_EQ(Text(uav["image"]), R"("support_40_tga")");
    EXPECT_EQ(Text(uav["imageLarge"]), R"("support_40_tga")");
    EXPECT_EQ(Text(uav["num"]), "40");
    EXPECT_EQ(Text(uav["isBought"]), "true");
    EXPECT_EQ(Text(uav["isEquipped"]), "false");
    EXPECT_EQ(Text(uav["category"]), R"("MP_MILITARY_SUPPORT")");
    EXPECT_EQ(Text(uav["storeID"]), "1100");
    EXPECT_EQ(Text(uav["req"]), "3");
    EXPECT_EQ(Text(uav["desc"]), R"("text380")");
    EXPECT_EQ(Text(groups[0][1]["id"]), "1");
    EXPECT_EQ(Text(groups[0][1]["isEquipped"]), "true");
    EXPECT_EQ(Text(groups[0][1]["isOnSale"]), "true");
    EXPECT_EQ(Text(groups[2][0]["id"]), "2");
    EXPECT_EQ(Text(groups[2][0]["isBought"]), "false");

    settings.language = StringTable::LANG_JP;
    EXPECT_EQ(Text(Filled(NativeGetMilitarySupportInfos, {}, 1)[0][0][0]["desc"]),
              R"("<font size='-1'>text380</font>")");
}

// The in-match shop over a running match: the local player alive for 10 s
// with 150 credits, no time limit.
class KillStreakShop : public LoadoutNatives
{
protected:
    KillStreakShop()
    {
        match.synchronizer.m_world = &world;
        match.synchronizer.m_stats = &stats;
        world.m_mainCharacter = character.get();
        world.m_time = 10000;
        character->m_activationTime = 0;
        character->characterFlags |= Character::kCharacterPlayer;
        settings.matchSettings.timeLimit = 0;
        settings.matchSettings.gameMode = 0;
        stats.PlayerConnected(character.get());
        SyncContext::SetCurrent(&match);
    }
    ~KillStreakShop() override
    {
        match.synchronizer.m_stats = nullptr;
        match.synchronizer.m_world = nullptr;
        SyncContext::SetCurrent(nullptr);
    }
    // prices, canBuy, onSale.
    std::vector<std::string> Shop()
    {
        std::vector<std::string> out;
        for (const Json& column : Filled(NativeGetKillStreakPrices, {}, 3))
            out.push_back(Text(column));
        return out;
    }

    World world;
    std::unique_ptr<Character> character =
        gametest::MakeCharacter("P0", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
    MultiplayerStatsManager stats;
    MatchContext match;
};

// Only what the credits pay and has a price can be bought; the sale flag
// follows the promotion.
TEST_F(KillStreakShop, PricesAndWhatCanBeBoughtNow)
{
    const std::vector<std::string> prices = {R"(["100","150","-"])", "[true,true,false]", "[false,true,false]"};
    EXPECT_EQ(Shop(), prices) << "killstreak 1 costs 150 on sale";
    gametest::SetCredits(Online(), 149);
    EXPECT_EQ(Shop()[1], "[true,false,false]");
    EXPECT_EQ(Text(Call(NativeIsMilitarySupportAllowed, {})), "true");
}

// Whatever the credits: a support still held, the mode without support,
// the first 2000 ms after a spawn and no match at all forbid buying; the
// prices and sale flags are still written.
TEST_F(KillStreakShop, TheMatchDecidesWhetherAnythingCanBeBought)
{
    gametest::SetCredits(Online(), 1000);
    ASSERT_EQ(Shop()[1], "[true,true,false]");
    struct Case
    {
        const char* name;
        std::function<void()> change;
        const char* canBuy;
    };
    const Case cases[] = {
        {"support 0 held", [&] { stats.GetPlayerStats(character.get())->IncMilitarySupport(0); }, "[false,true,false]"},
        {"mode 8", [&] { settings.matchSettings.gameMode = 8; }, "[false,false,false]"},
        {"just spawned", [&] { character->m_activationTime = world.m_time - 1999; }, "[false,false,false]"},
        {"no match", [&] { match.withMatch = false; }, "[false,false,false]"},
        {"no character", [&] { world.m_mainCharacter = nullptr; }, "[false,false,false]"},
        {"no statistics", [&] { match.synchronizer.m_stats = nullptr; }, "[false,false,false]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const std::vector<std::string> shop = Shop();
        EXPECT_EQ(shop[0], R"(["100","150","-"])");
        EXPECT_EQ(shop[1], c.canBuy);
        EXPECT_EQ(shop[2], "[false,true,false]");
        // Back to a running match.
        stats.Reset();
        stats.PlayerConnected(character.get());
        settings.matchSettings.gameMode = 0;
        character->m_activationTime = 0;
        match.withMatch = true;
        world.m_mainCharacter = character.get();
        match.synchronizer.m_stats = &stats;
    }
    character->m_activationTime = world.m_time - 2000;
    EXPECT_EQ(Shop()[1], "[true,true,false]") << "from 2000 ms alive";
    settings.matchSettings.gameMode = 8;
    EXPECT_EQ(Text(Call(NativeIsMilitarySupportAllowed, {})), "false");
}

} // namespace loadout_natives_test
