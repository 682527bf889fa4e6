// The armory's natives over a small armoury: the item lists with their
// states, prices, lock texts and sale flags for an online and an offline
// profile, what each list answers, the attachment lists of a loadout's
// weapons, the item details, the unlocks a match earned, the equip natives'
// refusals, and a movie's preset index outside the loadouts.

#include "menus/ArmoryDetailNatives.h"
#include "menus/ArmoryEquipNatives.h"
#include "menus/ArmoryListNatives.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/WallClock.h"
#include "profile/PlayerProfileOnline.h"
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
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "support/StoreFixtures.h"
#include "support/NativeCallRecord.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace armory_natives_test {

using vantle::ASValue;
using gametest::Shown;
using Texts = std::vector<std::string>;

// Weapons by table index: ids 10 + index (so that an index answered for an
// id shows), primaries 0, 1 and 4, secondaries 2 and 3. Metatype 0 accepts
// every attachment, metatype 1 attachments 1 and 4, metatype 2 none.
constexpr std::int32_t kRifle = 10;    // index 0, primary, free, rank 1
constexpr std::int32_t kCarbine = 11;  // index 1, primary, 500 on sale at 25 % off, rank 5
constexpr std::int32_t kPistol = 12;   // index 2, secondary, free, rank 1
constexpr std::int32_t kMachine = 13;  // index 3, secondary, 300, rank 6, metatype 1
constexpr std::int32_t kSniper = 14;   // index 4, primary, 200, rank 8
// Attachments by index: metatypes 3 to 7, categories 0, 0, 1, 2, 2, ranks
// 1 but index 3 (rank 8); items 800 + index, 800 free, 804 never bought.
constexpr std::int32_t kCategories[] = {0, 0, 1, 2, 2};
// Grenades by table index i: rank i, id 8 - i, item 900 + i (900 free).
constexpr std::int32_t kGrenades = 9;
// Perks 0 to 3: categories 0, 1, 0, 1 of three; rank i + 1.
constexpr std::int32_t kPerks = 4;

// Text ids: pack 0 holds the items' names (100 +), categories (200 +) and
// descriptions (300 +); pack 2 the armory's formats.
constexpr std::int32_t kLanguageFile = 1;

std::string Name(std::int32_t id) { return "text" + std::to_string(id); }

contentkit::Bytes Metatypes()
{
    std::vector<contentkit::Bytes> records = {gametest::ArmouryWeapon(0, {3, 4, 5, 6, 7}, {}),
                                              gametest::ArmouryWeapon(1, {4, 7}, {}),
                                              gametest::ArmouryWeapon(2, {}, {})};
    for (std::int32_t i = 0; i < 5; ++i) {
        contentkit::WeaponAttachmentFields fields;
        fields.words = {{9, kCategories[i]}};
        records.push_back(gametest::ArmouryRecord(21, 3 + i, contentkit::BuildWeaponAttachmentFields(fields)));
    }
    return contentkit::BuildFramedRecords(records);
}

contentkit::Bytes Language()
{
    std::vector<std::pair<std::int32_t, std::string>> items = {{0, "Attachment"}};
    for (std::int32_t id = 100; id < 400; ++id)
        items.push_back({id, Name(id)});
    return contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("items", 400, items), gametest::SparseLanguagePack("one", 1, {}),
         gametest::SparseLanguagePack("armory", 0x2e0,
                                      {{0x202, "Rank %d"},
                                       {0x2de, "%d x %s"},
                                       {0x2dc, "New %s"},
                                       {0x2da, "Become %s %n"}})});
}

using Call = gametest::PushedCall;

// A match whose statistics the unlock list reads: the local player in the
// statistics from the profile's experience when it starts.
class MatchContext : public SyncContext
{
public:
    bool IsOnline() override { return online; }
    PlayerProfileBase* GetProfile() override { return profile; }
    WorldSynchronizer* GetSynchronizer() override { return withMatch ? &synchronizer : nullptr; }

    bool online = true;
    bool withMatch = true;
    PlayerProfileBase* profile = nullptr;
    WorldSynchronizer synchronizer;
};

class ArmoryNatives : public ::testing::Test
{
protected:
    ArmoryNatives()
    {
        EXPECT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        WallClock::Pin(LocalStoreMP::ParseDate("2030-06-01 00:00:00"));

        std::vector<contentkit::AttachmentSource> attachments;
        for (std::int32_t i = 0; i < 5; ++i) {
            attachments.push_back(gametest::AttachmentRow(3 + i, "attachment" + std::to_string(i)));
            attachments.back().storeItemId = 800 + i;
            attachments.back().unlockRank = i == 3 ? 8 : 1;
            attachments.back().name = 150 + i;
            attachments.back().description = 350 + i;
        }
        tables.SetAttachments(attachments);
        const std::int32_t metatypes[] = {0, 1, 2, 1, 0};
        const bool primaries[] = {true, true, false, false, true};
        const std::int32_t ranks[] = {1, 5, 1, 6, 8};
        std::vector<contentkit::WeaponSource> weapons;
        for (std::int32_t i = 0; i < 5; ++i) {
            weapons.push_back(gametest::WeaponRow(10 + i, metatypes[i], primaries[i], 700 + i));
            weapons.back().unlockRank = ranks[i];
            weapons.back().name = 100 + i;
            weapons.back().category = 200 + i;
            weapons.back().description = 300 + i;
        }
        tables.SetWeapons(weapons);
        std::vector<contentkit::GrenadeSource> grenades;
        for (std::int32_t i = 0; i < kGrenades; ++i) {
            grenades.push_back(gametest::GrenadeRow(8 - i, i, "grenade" + std::to_string(i)));
            grenades.back().storeItemId = 900 + i;
            grenades.back().name = 120 + i;
            grenades.back().category = 220 + i;
            grenades.back().description = 320 + i;
        }
        tables.SetGrenades(grenades);
        std::vector<contentkit::PerkSource> perks = gametest::Perks(kPerks);
        for (std::int32_t i = 0; i < kPerks; ++i) {
            perks[static_cast<std::size_t>(i)].category = i % 2;
            perks[static_cast<std::size_t>(i)].storeItemId = 1000 + i;
            perks[static_cast<std::size_t>(i)].name = 140 + i;
            perks[static_cast<std::size_t>(i)].description = 340 + i;
        }
        tables.SetPerks(perks, {}, {240, 241, 242});
        // Rank r from 100 (r - 1) experience up to rank 30; the veteran rank
        // from 2950.
        std::vector<Structs::MPRank> rankTable;
        for (std::int32_t rank = 0; rank < 30; ++rank)
            rankTable.push_back({0, 100 * rank});
        tables.SetRanks(rankTable, {{260, 2950}, {261, 3000}});

        LocalStoreMP::s_instance = new LocalStoreMP();
        gametest::PromotionText sale;
        sale.rebate = "25";
        sale.items = "[701]";
        LocalStoreMP::s_instance->Load(
            gametest::CatalogueText({{700, 0}, {701, 500}, {702, 0}, {703, 300}, {704, 200}, {800, 0}, {801, 50},
                                     {802, 50}, {803, 50}, {804, 50}, {900, 0}, {901, 100}, {902, 100}, {903, 100},
                                     {904, 100}, {905, 100}, {906, 100}, {907, 100}, {908, 100}, {1000, 0},
                                     {1001, 70}, {1002, 70}, {1003, 70}},
                                    {sale}),
            0);

        // Both profiles have two loadouts (the current one is 1); the
        // online one is at rank 6 and owns the machine pistol and all but
        // attachment 4.
        for (PlayerProfileBase* profile : {static_cast<PlayerProfileBase*>(&Online()), Local()}) {
            tables.SetLoadouts(*profile->GetMultiplayerGameSettings(), 2);
            profile->GetMultiplayerGameSettings()->SetCurrentPreset(1);
        }
        Online().AddXp(500 - Online().GetCurrentXP());
        // Online, promotions run by the server's time.
        Online().SetServerTime(LocalStoreMP::ParseDate("2030-06-01 00:00:00"));
        Online().SetServerTimeValid(true);
        for (std::uint32_t item : {703u, 801u, 802u, 803u})
            Online().SetItemBought(item);
        SetOnline(true);
    }
    ~ArmoryNatives() override
    {
        WallClock::Unpin();
        gametest::ClearStore();
        GameObjectManager::CloseMetatypesFile(true);
    }

    PlayerProfileOnline& Online() { return current.profile; }
    PlayerProfileBase* Local() { return settings.GetLocalProfile(); }
    void SetOnline(bool online) { Application::s_instance->m_onlineServices.online = online; }
    PlayerProfileBase& Profile() { return *settings.GetProfile(); }
    ArmoryPreset& Loadout(std::int32_t index = -1)
    {
        return *Profile().GetMultiplayerGameSettings()->GetPreset(index);
    }

    ASValue NewArray()
    {
        ASValue value;
        value.setObject(new vantle::ASArray(player.get()));
        return value;
    }
    static Texts Elements(const ASValue& column)
    {
        Texts out;
        auto* array = static_cast<vantle::ASArray*>(column.toObject());
        for (std::int32_t i = 0; i < array->size(); ++i) {
            ASValue element;
            array->getAt(i, &element);
            out.push_back(Shown(element));
        }
        return out;
    }
    static std::string Member(const ASValue& object, const char* name)
    {
        ASValue value;
        if (object.toObject() == nullptr || !object.toObject()->getMember(vantle::String(name), &value))
            return "(none)";
        return Shown(value);
    }

    // A list native's columns after a call with the given trailing numbers
    // (the columns are the first arguments, where columnAt says).
    struct Listed
    {
        std::vector<Texts> columns;
        ASValue result;
    };
    Listed List(vantle::NativeFunction native, std::int32_t columnCount, const std::vector<std::int32_t>& columnAt,
                const std::vector<double>& numbers)
    {
        std::vector<ASValue> columns;
        for (std::int32_t i = 0; i < columnCount; ++i)
            columns.push_back(NewArray());
        std::vector<ASValue> arguments;
        std::size_t column = 0;
        std::size_t number = 0;
        for (std::size_t at = 0; at < columnAt.size(); ++at)
            arguments.push_back(columnAt[at] ? columns[column++] : ASValue(numbers[number++]));
        Call call(env, arguments);
        native(call.fn);
        Listed out;
        for (const ASValue& c : columns)
            out.columns.push_back(Elements(c));
        out.result = call.result;
        return out;
    }
    // (ids, states, prices, lockTexts, slot, presetIndex, onSale)
    Listed Weapons(std::int32_t slot, std::int32_t preset = -1)
    {
        return List(NativeGetArmoryItemListWeapon, 5, {1, 1, 1, 1, 0, 0, 1}, {double(slot), double(preset)});
    }
    // (ids, states, prices, lockTexts, presetIndex, onSale)
    Listed Grenades(std::int32_t preset = -1)
    {
        return List(NativeGetArmoryItemListGrenade, 5, {1, 1, 1, 1, 0, 1}, {double(preset)});
    }
    // (ids, states, prices, lockTexts, category, presetIndex, onSale)
    Listed Perks(std::int32_t category, std::int32_t preset = -1)
    {
        return List(NativeGetArmoryItemListPerk, 5, {1, 1, 1, 1, 0, 0, 1}, {double(category), double(preset)});
    }
    // (ids, states, prices, presetIndex, slot, onSale[, category])
    Listed LoadoutAttachments(std::int32_t slot, std::int32_t category = -1, std::int32_t preset = -1)
    {
        if (category < 0)
            return List(NativeGetArmoryItemListAttachmentCurrent, 4, {1, 1, 1, 0, 0, 1},
                        {double(preset), double(slot)});
        return List(NativeGetArmoryItemListAttachmentCurrentByCategory, 4, {1, 1, 1, 0, 0, 1, 0},
                    {double(preset), double(slot), double(category)});
    }
    ASValue Answer(vantle::NativeFunction native, const std::vector<ASValue>& arguments)
    {
        Call call(env, arguments);
        native(call.fn);
        return call.result;
    }
    Texts Detail(vantle::NativeFunction native, std::int32_t id)
    {
        const ASValue detail = Answer(native, {ASValue(id)});
        return {Member(detail, "name"), Member(detail, "category"), Member(detail, "description")};
    }
    void Equip(vantle::NativeFunction native, const std::vector<double>& numbers)
    {
        std::vector<ASValue> arguments;
        for (double n : numbers)
            arguments.push_back(ASValue(n));
        Answer(native, arguments);
    }
    static std::vector<std::int32_t> Attachments(const ArmoryPreset& preset, bool primary)
    {
        std::vector<std::int32_t> slots;
        for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot)
            slots.push_back(primary ? preset.GetPrimaryAttachment(slot) : preset.GetSecondaryAttachment(slot));
        return slots;
    }
    static std::string Logged(int category, int level, const std::function<void()>& action)
    {
        return gametest::LoggedLines(category, level, action);
    }

    // The metatypes file and the language, served through the application
    // the resources hold (the run's application while they live).
    struct Content
    {
        Content()
        {
            resources.Set(GameObjectManager::kMetatypesResource, Metatypes());
            resources.SetNamed(kLanguageFile, "text_en_lang", Language());
            resources.Mount();
        }
        gametest::LevelResources resources;
    };

    gametest::LogFilterScope filters{false, 0};
    Content content;
    gametest::ProgressionTables tables;
    gametest::CurrentOnlineProfile current{"armory"};
    GameSettings settings;
    StringTable strings;
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    vantle::ASEnvironment env{player.get()};
};

const Texts kIds = {"10", "11", "12", "13", "14"};

// Online at rank 6: the free weapons are owned, the carbine is for sale
// (its discounted price, with the sale flag), the bought machine pistol is
// owned and the sniper rifle is locked with its rank in the lock text.
// Offline nothing is locked: the sniper rifle is for sale. The sale flag is
// written for items for sale only.
TEST_F(ArmoryNatives, WeaponListShowsEachItemsStateByRankAndOwnership)
{
    struct Case
    {
        bool online;
        Texts states, prices, locks, sale;
    };
    const Case cases[] = {
        {true, {"0", "1", "0", "0", "2"}, {"", "375", "", "", ""}, {"", "", "", "", "Rank 8"}, {"-", "true"}},
        {false, {"0", "1", "0", "1", "1"}, {"", "375", "", "300", "200"}, {"", "", "", "", ""},
         {"-", "true", "-", "false", "false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.online ? "online" : "offline");
        SetOnline(c.online);
        for (const std::int32_t slot : {0, 1}) {
            const Listed listed = Weapons(slot);
            EXPECT_EQ(listed.columns[0], kIds) << "every weapon whatever the slot";
            EXPECT_EQ(listed.columns[1], c.states);
            EXPECT_EQ(listed.columns[2], c.prices);
            EXPECT_EQ(listed.columns[3], c.locks);
            EXPECT_EQ(listed.columns[4], c.sale);
        }
    }
}

// The answer is the loadout's weapon of the slot, or the default weapon's
// id of that kind when the loadout has none or one above the rank.
TEST_F(ArmoryNatives, WeaponListAnswersTheLoadoutsWeaponOrTheDefaultOne)
{
    ArmoryPreset& loadout = Loadout();
    EXPECT_EQ(Shown(Weapons(0).result), std::to_string(kRifle)) << "a new loadout holds the defaults";
    EXPECT_EQ(Shown(Weapons(1).result), std::to_string(kPistol));
    loadout.SetPrimaryWeapon(kCarbine);
    loadout.SetSecondaryWeapon(kMachine);
    EXPECT_EQ(Shown(Weapons(0).result), std::to_string(kCarbine)) << "not owned is still answered";
    EXPECT_EQ(Shown(Weapons(1).result), std::to_string(kMachine));
    EXPECT_EQ(Shown(Weapons(5).result), std::to_string(kMachine)) << "any slot but 0 is the secondary";
    loadout.SetPrimaryWeapon(kSniper);
    EXPECT_EQ(Shown(Weapons(0).result), std::to_string(kRifle)) << "above the rank";
    SetOnline(false);
    Loadout().SetPrimaryWeapon(kSniper);
    EXPECT_EQ(Shown(Weapons(0).result), std::to_string(kSniper)) << "offline every rank is reached";

    // A loadout without weapons (made while no weapon table was loaded).
    WeaponMP* kept = tables.Manager().m_weapons;
    tables.Manager().m_weapons = nullptr;
    const ArmoryPreset empty;
    tables.Manager().m_weapons = kept;
    ASSERT_EQ(empty.GetPrimaryWeapon(), -1);
    Loadout() = empty;
    EXPECT_EQ(Shown(Weapons(0).result), std::to_string(kRifle));
    EXPECT_EQ(Shown(Weapons(1).result), std::to_string(kPistol));
}

// Grenade table indexes 2 and 7 are never listed; the positions close up
// around them. The answer is the loadout's grenade index.
TEST_F(ArmoryNatives, GrenadeListLeavesOutTwoKindsAndClosesUp)
{
    Loadout().SetGrenade(5);
    const Listed listed = Grenades();
    EXPECT_EQ(listed.columns[0], (Texts{"0", "1", "3", "4", "5", "6", "8"}));
    EXPECT_EQ(listed.columns[1], (Texts{"0", "1", "1", "1", "1", "1", "2"}));
    EXPECT_EQ(listed.columns[2], (Texts{"", "100", "100", "100", "100", "100", ""}));
    EXPECT_EQ(listed.columns[3], (Texts{"", "", "", "", "", "", "Rank 8"}));
    EXPECT_EQ(Shown(listed.result), "5");
}

// A category's perks in table order; the answer is the last listed perk
// the loadout holds, -1 for none; a category without perks writes nothing.
TEST_F(ArmoryNatives, PerkListHoldsOneCategoryAndAnswersTheLastHeldPerk)
{
    Loadout().AddPerk(0);
    Loadout().AddPerk(2);
    Listed listed = Perks(0);
    EXPECT_EQ(listed.columns[0], (Texts{"0", "2"}));
    EXPECT_EQ(listed.columns[1], (Texts{"0", "1"}));
    EXPECT_EQ(listed.columns[2], (Texts{"", "70"}));
    EXPECT_EQ(Shown(listed.result), "2");
    listed = Perks(1);
    EXPECT_EQ(listed.columns[0], (Texts{"1", "3"}));
    EXPECT_EQ(Shown(listed.result), "-1");
    listed = Perks(2);
    for (const Texts& column : listed.columns)
        EXPECT_TRUE(column.empty());
    EXPECT_EQ(Shown(listed.result), "-1");
}

// The attachments the loadout's weapon of the slot accepts, with their
// states (no lock texts), by category for the second native; the answer
// names the loadout's weapon and its chosen attachments.
TEST_F(ArmoryNatives, AttachmentListsFollowTheLoadoutsWeaponOfTheSlot)
{
    ArmoryPreset& loadout = Loadout();
    loadout.SetPrimaryWeapon(kRifle);
    loadout.SetPrimaryAttachment(0, 0);
    loadout.SetPrimaryAttachment(1, 2);
    loadout.SetSecondaryWeapon(kMachine);
    loadout.SetSecondaryAttachment(0, 4);

    Listed listed = LoadoutAttachments(0);
    EXPECT_EQ(listed.columns[0], (Texts{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(listed.columns[1], (Texts{"0", "0", "0", "2", "1"}));
    EXPECT_EQ(listed.columns[2], (Texts{"", "", "", "", "50"}));
    EXPECT_EQ(listed.columns[3], (Texts{"-", "-", "-", "-", "false"}));
    EXPECT_EQ(Member(listed.result, "attachment0"), "0");
    EXPECT_EQ(Member(listed.result, "attachment1"), "2");
    EXPECT_EQ(Member(listed.result, "weapon"), std::to_string(kRifle));

    for (const std::int32_t slot : {1, 5}) {
        listed = LoadoutAttachments(slot);
        EXPECT_EQ(listed.columns[0], (Texts{"1", "4"})) << slot;
        EXPECT_EQ(Member(listed.result, "attachment0"), "4");
        EXPECT_EQ(Member(listed.result, "attachment1"), "(none)");
        EXPECT_EQ(Member(listed.result, "weapon"), std::to_string(kMachine));
    }
    EXPECT_EQ(LoadoutAttachments(0, 2).columns[0], (Texts{"3", "4"}));
    EXPECT_EQ(LoadoutAttachments(5, 0).columns[0], (Texts{"1"}));
    EXPECT_TRUE(LoadoutAttachments(0, 7).columns[0].empty());
}

// One attachment per category: a category the chosen attachments take is
// offered only through them.
TEST_F(ArmoryNatives, SelectableAttachmentsKeepOnePerCategory)
{
    struct Case
    {
        std::int32_t first, second, weapon;
        Texts selectable;
    };
    const Case cases[] = {
        {0, -1, kRifle, {"true", "false", "true", "true", "true"}},
        {1, 3, kRifle, {"false", "true", "true", "true", "false"}},
        {-1, -1, kRifle, {"true", "true", "true", "true", "true"}},
        {4, -1, kMachine, {"true", "true"}},
        {0, 2, kPistol, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        const ASValue selectable = NewArray();
        const ASValue answer = Answer(NativeGetArmoryItemListAttachment,
                                      {selectable, ASValue(c.first), ASValue(c.second), ASValue(c.weapon)});
        EXPECT_EQ(Elements(selectable), c.selectable);
        EXPECT_TRUE(answer.isUndefined());
    }
    EXPECT_EQ(Shown(Answer(NativeAvailableAttachmentsCountForWeapon, {ASValue(kRifle)})), "5");
    EXPECT_EQ(Shown(Answer(NativeAvailableAttachmentsCountForWeapon, {ASValue(kMachine)})), "2");
    EXPECT_EQ(Shown(Answer(NativeAvailableAttachmentsCountForWeapon, {ASValue(kPistol)})), "0");
    EXPECT_EQ(Shown(Answer(NativeAvailableAttachmentsCountForWeapon, {ASValue(99)})), "0");
    const ASValue slots = Answer(NativeGetAttachmentSlots, {});
    for (const char* name : {"primaryAttachment0", "primaryAttachment1", "secondaryAttachment0"})
        EXPECT_EQ(Member(slots, name), "0") << name;
}

// A column that is not an object is left alone; the others are filled.
TEST_F(ArmoryNatives, AnAbsentColumnIsLeftAndTheOthersFilled)
{
    const ASValue ids = NewArray();
    const ASValue locks = NewArray();
    Answer(NativeGetArmoryItemListWeapon,
           {ids, ASValue(), ASValue("prices"), locks, ASValue(0), ASValue(-1), ASValue(7)});
    EXPECT_EQ(Elements(ids), kIds);
    EXPECT_EQ(Elements(locks), (Texts{"", "", "", "", "Rank 8"}));
    // A plain object takes the elements as members named by the numbers.
    ASValue states;
    states.setObject(new vantle::ASObject(player.get()));
    Answer(NativeGetArmoryItemListGrenade, {ASValue(), states, ASValue(), ASValue(), ASValue(-1), ASValue()});
    EXPECT_EQ(Member(states, "2"), "1");
    EXPECT_EQ(Member(states, "6"), "2");
}

// A preset index outside -1 to the loadout count - 1 does nothing: no
// column written, no answer, no loadout changed, and the current loadout
// stays (the settings would otherwise fall back to loadout 0 and make it
// current). One line is logged.
TEST_F(ArmoryNatives, APresetIndexOutsideTheLoadoutsDoesNothing)
{
    const ArmoryPreset before = Loadout(0);
    for (const std::int32_t index : {-2, 2, 1000}) {
        SCOPED_TRACE(index);
        const std::string log = Logged(AKLP_MENU, 0, [&] {
            const Listed lists[] = {Weapons(0, index), Grenades(index), Perks(0, index),
                                    LoadoutAttachments(0, -1, index), LoadoutAttachments(0, 2, index)};
            for (const Listed& listed : lists) {
                for (const Texts& column : listed.columns)
                    EXPECT_TRUE(column.empty());
                EXPECT_TRUE(listed.result.isUndefined());
            }
            Equip(NativeEquipPrimaryWeapon, {double(kCarbine), double(index)});
            Equip(NativeEquipSecondaryWeapon, {double(kMachine), double(index)});
            Equip(NativeEquipGrenade, {1, double(index)});
            Equip(NativeEquipAttachment, {1, 2, double(index), 0});
        });
        EXPECT_EQ(Profile().GetMultiplayerGameSettings()->GetCurrentPreset(), 1);
        EXPECT_EQ(Loadout(0).GetPrimaryWeapon(), before.GetPrimaryWeapon());
        EXPECT_EQ(Loadout(0).GetGrenade(), before.GetGrenade());
        EXPECT_EQ(Attachments(Loadout(0), true), Attachments(before, true));
        EXPECT_NE(log.find("refused preset index " + std::to_string(index)), std::string::npos) << log;
    }
    // The last loadout by its index is accepted.
    Online().SetItemBought(901);
    Equip(NativeEquipGrenade, {1, 1});
    EXPECT_EQ(Loadout(1).GetGrenade(), 1);
}

// The detail panel's three texts; an item the tables lack answers three
// empty texts.
TEST_F(ArmoryNatives, DetailsAnswerNameCategoryAndDescription)
{
    struct Case
    {
        const char* what;
        vantle::NativeFunction native;
        std::int32_t id;
        Texts texts;
    };
    const Case cases[] = {
        {"weapon", NativeGetArmoryWeaponDetail, kSniper, {Name(104), Name(204), ""}},
        {"weapon id without a weapon", NativeGetArmoryWeaponDetail, 20, {"", "", ""}},
        {"weapon id outside the ids", NativeGetArmoryWeaponDetail, 99, {"", "", ""}},
        {"grenade", NativeGetArmoryGrenadeDetail, 3, {Name(123), Name(223), Name(323)}},
        {"grenade outside", NativeGetArmoryGrenadeDetail, kGrenades, {"", "", ""}},
        {"attachment", NativeGetArmoryAttachmentDetail, 2, {Name(152), "Attachment", Name(352)}},
        {"attachment -1", NativeGetArmoryAttachmentDetail, -1, {"", "", ""}},
        {"attachment at the count", NativeGetArmoryAttachmentDetail, 5, {"", "", ""}},
        {"perk", NativeGetArmoryPerkDetail, 3, {Name(143), Name(241), Name(343)}},
        {"perk outside", NativeGetArmoryPerkDetail, kPerks, {"", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Detail(c.native, c.id), c.texts) << c.what;
}

// A usable weapon is equipped; its attachments are cleared only when the
// weapon changes (primary 0 and 1, secondary 0). A weapon above the rank
// online is refused with a warning, offline equipped.
TEST_F(ArmoryNatives, EquippingAWeaponClearsTheAttachmentsOnlyOnAChange)
{
    ArmoryPreset& loadout = Loadout();
    loadout.SetPrimaryWeapon(kRifle);
    loadout.SetSecondaryWeapon(kMachine);
    for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot) {
        loadout.SetPrimaryAttachment(slot, slot % 5);
        loadout.SetSecondaryAttachment(slot, 4);
    }
    Equip(NativeEquipPrimaryWeapon, {kRifle, -1});
    Equip(NativeEquipSecondaryWeapon, {kMachine, -1});
    EXPECT_EQ(Attachments(loadout, true), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(Attachments(loadout, false), (std::vector<std::int32_t>{4, 4, 4, 4, 4, 4}));

    Equip(NativeEquipPrimaryWeapon, {kSniper, -1});
    EXPECT_EQ(loadout.GetPrimaryWeapon(), kRifle);
    Online().SetItemBought(704);
    const std::string warning = Logged(AKLP_ONLINE_PROFILE, 1, [&] { Equip(NativeEquipPrimaryWeapon, {kSniper, -1}); });
    EXPECT_NE(warning.find("Warning : Trying to equip locked weapon"), std::string::npos) << warning;
    EXPECT_EQ(loadout.GetPrimaryWeapon(), kRifle) << "owned but above the rank";
    EXPECT_EQ(Attachments(loadout, true), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 0}));
    EXPECT_NE(Logged(AKLP_ONLINE_PROFILE, 1, [&] { Equip(NativeEquipPrimaryWeapon, {30, -1}); }).find("locked weapon"),
              std::string::npos)
        << "an id outside the weapons is refused as locked";

    Equip(NativeEquipPrimaryWeapon, {kCarbine, 1});
    EXPECT_EQ(loadout.GetPrimaryWeapon(), kRifle) << "for sale, not owned";
    Online().SetItemBought(701);
    Equip(NativeEquipPrimaryWeapon, {kCarbine, 1});
    Equip(NativeEquipSecondaryWeapon, {kPistol, -1});
    EXPECT_EQ(loadout.GetPrimaryWeapon(), kCarbine);
    EXPECT_EQ(Attachments(loadout, true), (std::vector<std::int32_t>{-1, -1, 2, 3, 4, 0}));
    EXPECT_EQ(loadout.GetSecondaryWeapon(), kPistol);
    EXPECT_EQ(Attachments(loadout, false), (std::vector<std::int32_t>{-1, 4, 4, 4, 4, 4}));

    SetOnline(false);
    Local()->SetItemBought(704);
    Equip(NativeEquipPrimaryWeapon, {kSniper, -1});
    EXPECT_EQ(Loadout().GetPrimaryWeapon(), kSniper) << "offline every rank is reached";
}

// A grenade index outside the table is logged; a locked or unowned grenade
// is silently not equipped.
TEST_F(ArmoryNatives, EquippingAGrenadeChecksTheIndexAndTheLock)
{
    ArmoryPreset& loadout = Loadout();
    loadout.SetGrenade(0);
    for (const std::int32_t index : {kGrenades, -1}) {
        const std::string log = Logged(AKLP_GENERAL, 0, [&] { Equip(NativeEquipGrenade, {double(index), -1}); });
        EXPECT_NE(log.find("Ivalid grenadeIndex : " + std::to_string(index)), std::string::npos) << log;
    }
    for (const std::int32_t refused : {8, 1}) {
        const std::string log = Logged(AKLP_GENERAL, 0, [&] { Equip(NativeEquipGrenade, {double(refused), -1}); });
        EXPECT_EQ(loadout.GetGrenade(), 0) << refused;
        EXPECT_EQ(log.find("grenade"), std::string::npos) << log;
    }
    Online().SetItemBought(901);
    Equip(NativeEquipGrenade, {1, -1});
    EXPECT_EQ(loadout.GetGrenade(), 1);
}

// Each attachment is tested against its own record: a usable one is
// stored, another becomes -1, -1 stays -1; slot 0 sets primary 0 and 1,
// any other slot secondary 0 alone.
TEST_F(ArmoryNatives, EquippingAttachmentsStoresOnlyUsableOnes)
{
    struct Case
    {
        std::int32_t first, second, slot;
        std::vector<std::int32_t> primary, secondary;
    };
    // 2 is usable, 4 not bought, 3 above the rank, 9 outside the table.
    const Case cases[] = {
        {2, 4, 0, {2, -1, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7}},
        {2, 4, 1, {7, 7, 7, 7, 7, 7}, {2, 7, 7, 7, 7, 7}},
        {3, 1, 0, {-1, 1, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7}},
        {9, 2, 5, {7, 7, 7, 7, 7, 7}, {-1, 7, 7, 7, 7, 7}},
        {-1, -1, 0, {-1, -1, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second) + " slot " + std::to_string(c.slot));
        ArmoryPreset& loadout = Loadout();
        for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot) {
            loadout.SetPrimaryAttachment(slot, 7);
            loadout.SetSecondaryAttachment(slot, 7);
        }
        Equip(NativeEquipAttachment, {double(c.first), double(c.second), -1, double(c.slot)});
        EXPECT_EQ(Attachments(loadout, true), c.primary);
        EXPECT_EQ(Attachments(loadout, false), c.secondary);
    }
}

// The unlocks a match earned, read from its statistics: grenades, then
// weapons, then the veteran offer.
class UnlockEarned : public ArmoryNatives
{
protected:
    UnlockEarned()
    {
        match.profile = &Online();
        match.synchronizer.m_world = &world;
        match.synchronizer.m_stats = &stats;
        world.m_mainCharacter = character.get();
        character->characterFlags |= Character::kCharacterPlayer;
        settings.matchSettings.customGame = false;
        SyncContext::SetCurrent(&match);
    }
    ~UnlockEarned() override
    {
        match.synchronizer.m_stats = nullptr;
        match.synchronizer.m_world = nullptr;
        SyncContext::SetCurrent(nullptr);
    }
    // The match starts at the profile's experience of now.
    void StartMatch()
    {
        stats.Reset();
        stats.PlayerConnected(character.get());
    }
    std::vector<Texts> Unlocks()
    {
        const ASValue types = NewArray();
        const ASValue texts = NewArray();
        const ASValue ids = NewArray();
        const ASValue answer = Answer(NativeGetUnlockEarned, {types, texts, ids});
        EXPECT_TRUE(answer.isUndefined());
        return {Elements(types), Elements(texts), Elements(ids)};
    }

    World world;
    std::unique_ptr<Character> character =
        gametest::MakeCharacter("P0", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
    MultiplayerStatsManager stats;
    MatchContext match;
};

// From rank 4 to 6: the weapons of ranks 5 and 6, every grenade up to rank
// 6 (by its id), each with its message.
TEST_F(UnlockEarned, ARankUpListsTheGrenadesReachedAndTheWeaponsPassed)
{
    Online().AddXp(300 - Online().GetCurrentXP());
    ASSERT_EQ(Online().GetRank(), 4);
    StartMatch();
    Online().AddXp(200);
    ASSERT_EQ(Online().GetRank(), 6);
    const std::vector<Texts> unlocks = Unlocks();
    Texts types(7, "Grenade");
    types.insert(types.end(), {"Weapon", "Weapon"});
    EXPECT_EQ(unlocks[0], types);
    Texts texts;
    Texts ids;
    for (std::int32_t i = 0; i <= 6; ++i) {
        texts.push_back("1 x " + Name(120 + i));
        ids.push_back(std::to_string(8 - i));
    }
    texts.insert(texts.end(), {"New " + Name(101), "New " + Name(103)});
    ids.insert(ids.end(), {std::to_string(kCarbine), std::to_string(kMachine)});
    EXPECT_EQ(unlocks[1], texts);
    EXPECT_EQ(unlocks[2], ids);
}

// No rank change, offline, in a custom match or without a match: no
// grenade or weapon; a veteran offer that became possible during the
// match is still listed, at position 0, with the next veteran title.
TEST_F(UnlockEarned, WithoutARankUpOnlyTheVeteranOfferIsListed)
{
    StartMatch();
    EXPECT_EQ(Unlocks(), (std::vector<Texts>{{}, {}, {}}));
    // At the top rank from the start; the veteran offer comes at 2950.
    Online().AddXp(2900 - Online().GetCurrentXP());
    StartMatch();
    EXPECT_FALSE(Online().CanAcceptVeteran());
    Online().AddXp(50);
    ASSERT_TRUE(Online().CanAcceptVeteran());
    const std::vector<Texts> veteran = {{"Veteran"}, {"Become " + Name(260) + " %n"}, {"0"}};
    EXPECT_EQ(Unlocks(), veteran) << "a stray conversion stays text";
    match.online = false;
    EXPECT_EQ(Unlocks(), veteran);
    match.online = true;
    settings.matchSettings.customGame = true;
    EXPECT_EQ(Unlocks(), veteran);
    settings.matchSettings.customGame = false;

    // Offline or in a custom match a rank-up lists nothing.
    Online().AddXp(-3000);
    StartMatch();
    Online().AddXp(500);
    match.online = false;
    EXPECT_EQ(Unlocks(), (std::vector<Texts>{{}, {}, {}}));
    match.online = true;
    settings.matchSettings.customGame = true;
    EXPECT_EQ(Unlocks(), (std::vector<Texts>{{}, {}, {}}));
    settings.matchSettings.customGame = false;
    EXPECT_FALSE(Unlocks()[0].empty());

    // Without a match (no synchroniser) nothing is written.
    match.withMatch = false;
    EXPECT_EQ(Unlocks(), (std::vector<Texts>{{}, {}, {}}));
}

} // namespace armory_natives_test
