// The single-player shop's natives over a loaded mission of the level kit
// with the player's character, the progression tables' boosts and upgrades
// and store prices: categories by their localised titles, the item lists,
// and what buying and using each kind of item changes and saves.

#include "contentkit/LanguageWriter.h"
#include "menus/MenuManager.h"
#include "menus/NextMissionOrMatch.h"
#include "menus/SinglePlayerShopNatives.h"
#include "progression/AchievementsManager.h"
#include "profile/PlayerProfileLocal.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitWeapons.h"
#include "support/LocalProfileKit.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/RecordingSoundManager.h"
#include "support/SaveFiles.h"
#include "support/StoreFixtures.h"
#include "support/TrophyTable.h"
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
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace single_player_shop_test {

using vantle::ASValue;

// The English titles do double duty: LanguageFile stores them as the shop texts, and the tests
// pass the same strings to the natives as the category argument, so a change here moves both sides
// together.
const char* const kBoosts = "Boosts";
const char* const kUpgrades = "Upgrades";
const char* const kArmour = "Armour";
// The store items: boost i is 50 + i, weapon upgrade i 70 + i.
constexpr std::int32_t kBoostCount = 10;
std::int32_t BoostItem(std::int32_t boost) { return 50 + boost; }
std::int32_t UpgradeItem(std::int32_t upgrade) { return 70 + upgrade; }
// The attachment weapon upgrade 0 mounts, and one no weapon takes.
constexpr std::int32_t kScope = 31;
constexpr std::int32_t kBayonet = 32;

// The shop titles are texts 0x401f7 to 0x401f9 (pack 4); English names
// them, French differently.
std::string LanguageFile(const char* boosts, const char* upgrades, const char* armour)
{
    // A text id holds its pack in the upper bits and its place in the pack in the lower sixteen:
    // 0x401f7 is pack 4, text 0x1f7. The four filler packs push the shop's pack to index 4, and
    // its size of 0x1fa is one past the last text, 0x1f9.
    std::vector<contentkit::LanguagePack> packs;
    for (int pack = 0; pack < 4; ++pack)
        packs.push_back(gametest::SparseLanguagePack(("P" + std::to_string(pack)).c_str(), 1, {}));
    packs.push_back(gametest::SparseLanguagePack("Shop", 0x1fa, {{0x1f7, boosts}, {0x1f8, upgrades}, {0x1f9, armour}}));
    const auto bytes = contentkit::BuildLanguageFile(packs);
    // Building the string from the iterator range keeps zero bytes inside the file, where a C
    // string would stop at the first one.
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

ASValue ObjectValue(vantle::ASObject* object)
{
    ASValue value;
    value.setObject(object);
    return value;
}

// Turns a script value into text so that one EXPECT_EQ can tell an unanswered call from a false
// one. Numbers are cut toward zero, so 100.0 becomes "100"; a number and a string with the same
// digits read alike, so these comparisons do not prove the value's type.
std::string Text(const ASValue& value)
{
    if (value.isUndefined())
        return "(undefined)";
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isNumber())
        return std::to_string(static_cast<long long>(value.toNumber()));
    return value.toCStr();
}

// Gives "(none)" for a null object or an absent member, which stays distinct from "(undefined)", a
// member that is present but holds no value.
std::string Member(vantle::ASObject* object, const char* name)
{
    ASValue value;
    if (object == nullptr || !object->getMember(vantle::String(name), &value))
        return "(none)";
    return Text(value);
}

// An object that keeps the order its members were written in.
class OrderedObject : public vantle::ASObject
{
public:
    explicit OrderedObject(vantle::Player* player)
        : vantle::ASObject(player)
    {
    }
    // The name is noted before the base class stores the value, so a member written twice would be
    // listed twice, and a write the base class turned down would still be listed.
    bool putMember(const vantle::String& name, const vantle::ASValue& value) override
    {
        written.emplace_back(name.c_str());
        return vantle::ASObject::putMember(name, value);
    }
    std::vector<std::string> written;
};

// Each test starts in world 100 with an unarmed player, 1000 credits and no settings save pending.
// The tests change the profile, the player or the world directly, then ask the natives through
// Call, Use and Items.
struct SinglePlayerShop : testing::Test
{
    SinglePlayerShop()
    {
        // Both languages are registered up front, so a test can switch the shop's titles in the
        // middle by loading LANG_FR into the same string table.
        kit.resources.SetNamed(9001, "text_en_lang", Bytes(LanguageFile(kBoosts, kUpgrades, kArmour)));
        kit.resources.SetNamed(9002, "text_fr_lang", Bytes(LanguageFile("Bonus", "Armes", "Armure")));
        Gameplay& g = kit.Start();
        // World 100 belongs to chapter 0, which has a chapter after it, so boost 8 is on offer
        // from the start; tests of the other case overwrite m_currentWorldId.
        g.SetCurrentWorld(100, false);
        g.LoadLevel();
        g.OnEnter();
        strings = std::make_unique<StringTable>();
        EXPECT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));

        player = gametest::MakeCharacter("Player", 1);
        // The world gets a raw pointer while the fixture keeps ownership, so the destructor has to
        // take it back.
        kit.Scripted()->m_mainCharacter = player.get();
        std::vector<contentkit::ShopItemSource> boosts(kBoostCount);
        std::map<std::int32_t, std::int32_t> prices;
        for (std::int32_t i = 0; i < kBoostCount; ++i) {
            boosts[static_cast<std::size_t>(i)].storeItemId = BoostItem(i);
            prices[BoostItem(i)] = 100;
        }
        boosts[3].imagePath = "grenade_tga";
        tables.SetBoosts(boosts);
        std::vector<contentkit::ShopItemSource> upgrades(3);
        // The three upgrades cover separate cases: 0 fits the rifle and has a price, 1 has a price
        // but mounts the bayonet the rifle does not take, and 2 fits but is left out of the price
        // table.
        upgrades[0] = {kScope, 0, "scope_tga", 0, "scope", UpgradeItem(0), 0, 0};
        upgrades[1] = {kBayonet, 0, "", 0, "bayonet", UpgradeItem(1), 0, 0};
        upgrades[2] = {kScope, 0, "", 0, "unpriced", UpgradeItem(2), 0, 0};
        tables.SetWeaponUpgrades(upgrades);
        prices[UpgradeItem(0)] = 300;
        prices[UpgradeItem(1)] = 300;
        // Armour upgrades 0 and 1 get prices and upgrade 2 gets none, which makes 2 the unsold
        // case in the armour test.
        prices[gametest::ArmorUpgradeItem(0)] = 400;
        prices[gametest::ArmorUpgradeItem(1)] = 400;
        gametest::SetStorePrices(prices);
        gametest::SetCredits(Profile(), 1000);
        // Taking the save clears it. Dropping the answer here discards whatever the setup left
        // pending, so a later TakeSettingsSave reports what the test itself caused.
        gametest::TakeSettingsSave();
    }
    // Members are destroyed in reverse order, so the player goes before the kit and its world,
    // which must not keep a pointer to it. A weapon from HoldWeapon belongs to the test body and
    // is already gone by now, so the player's pointer to it is cleared before the player is
    // destroyed.
    ~SinglePlayerShop() override
    {
        kit.Scripted()->m_mainCharacter = nullptr;
        player->mountedOnTurret = 0;
        player->turretWeapon = nullptr;
    }

    PlayerProfileLocal& Profile() { return *GameSettings::GetInstance()->GetLocalProfile(); }

    // A native's answer to the arguments, pushed last first as the script
    // engine does.
    ASValue Call(void (*native)(const vantle::FunctionCall&), const std::vector<ASValue>& arguments)
    {
        // Pushing in reverse leaves the first argument on top of the stack, which is where
        // firstArgBottomIndex points. For Use(kBoosts, 7) the 7 goes in first, then the title, and
        // nargs is 2.
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
            env.push(*it);
        // The result starts out undefined, so a native that writes no answer shows up as
        // "(undefined)" rather than as false.
        ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.env = &env;
        fn.nargs = static_cast<std::int32_t>(arguments.size());
        fn.firstArgBottomIndex = env.getTopIndex();
        native(fn);
        // Dropping as many values as were pushed leaves the stack as it was found, so one
        // environment serves a whole run of calls.
        env.drop(fn.nargs);
        return result;
    }
    ASValue Use(const char* category, std::int32_t index)
    {
        return Call(NativeUseSPShopItem, {ASValue(category), ASValue(static_cast<double>(index))});
    }
    // The items of a category, and the title written beside them.
    std::vector<vantle::SmartPtr<vantle::ASObject>> Items(const char* category, std::string* title = nullptr)
    {
        vantle::SmartPtr<vantle::ASObject> target(new vantle::ASObject(moviePlayer.get()));
        Call(NativeGetSPShopItems, {ASValue(category), ObjectValue(target.get())});
        // The title is overwritten even when the native wrote none, so a string reused from an
        // earlier call becomes "(none)" and cannot pass off its old value.
        if (title != nullptr)
            *title = Member(target.get(), "name");
        std::vector<vantle::SmartPtr<vantle::ASObject>> items;
        ASValue list;
        target->getMember(vantle::String("items"), &list);
        // When the native wrote no list the cast gives null, the loop is skipped and the caller
        // gets an empty vector, so an unknown category and an empty one look the same here; the
        // title tells them apart.
        auto* array = dynamic_cast<vantle::ASArray*>(list.toObject());
        for (std::int32_t i = 0; array != nullptr && i < array->size(); ++i) {
            ASValue item;
            array->getAt(i, &item);
            // The smart pointers keep the items alive after the target object that held the list
            // is released on return.
            items.emplace_back(item.toObject());
        }
        return items;
    }
    // The player holds a weapon that takes the scope.
    std::unique_ptr<Weapon> HoldWeapon()
    {
        gametest::WeaponRecordFields fields;
        fields.permittedAttachments = {kScope};
        std::unique_ptr<Weapon> weapon = gametest::MakeWeapon("Rifle", fields, player.get());
        player->turretWeapon = weapon.get();
        player->mountedOnTurret = 1;
        return weapon;
    }

    gametest::GameplayKit kit;
    gametest::ProgressionTables tables;
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<Character> player;
    // Declared before env because env's initialiser takes this pointer, and members are built in
    // the order of declaration.
    vantle::SmartPtr<vantle::Player> moviePlayer{new vantle::Player()};
    vantle::ASEnvironment env{moviePlayer.get()};
};

TEST_F(SinglePlayerShop, ACategoryIsNamedByItsTitleInTheCurrentLanguage)
{
    std::string title;
    EXPECT_EQ(static_cast<std::size_t>(kBoostCount), Items(kBoosts, &title).size());
    EXPECT_EQ(kBoosts, title);
    EXPECT_EQ(gametest::kArmorUpgradeCount, static_cast<std::int32_t>(Items(kArmour, &title).size()));
    EXPECT_EQ(kArmour, title);
    // Near misses of the title: the French one, another case, nothing at all, and a trailing
    // space. The match has to be exact.
    for (const char* other : {"Bonus", "boosts", "", "Boosts "}) {
        // The comma operator runs Items first and then yields the title it has just written, so
        // the fresh value is the one compared.
        EXPECT_EQ("(none)", (Items(other, &title), title)) << other;
        EXPECT_EQ("false", Text(Use(other, 0))) << other;
    }
    // A target that is no object gets nothing, and no purchase happens.
    EXPECT_TRUE(Call(NativeGetSPShopItems, {ASValue(kBoosts), ASValue(3.0)}).isUndefined());

    ASSERT_TRUE(strings->LoadLanguage(StringTable::LANG_FR));
    EXPECT_EQ("(none)", (Items(kBoosts, &title), title)) << "the English title in French";
    EXPECT_EQ("false", Text(Use(kBoosts, 7)));
    // Every purchase tried in this test was refused, so the 1000 credits from the fixture are
    // untouched.
    EXPECT_EQ(1000, Profile().GetCredits());
    EXPECT_EQ(static_cast<std::size_t>(kBoostCount), Items("Bonus").size());
}

TEST_F(SinglePlayerShop, ItemsShowTheirMembersInOrder)
{
    vantle::SmartPtr<OrderedObject> target(new OrderedObject(moviePlayer.get()));
    Call(NativeGetSPShopItems, {ASValue(kBoosts), ObjectValue(target.get())});
    // The title is written before the list, and each of them once.
    EXPECT_EQ((std::vector<std::string>{"name", "items"}), target->written);
    const std::vector<vantle::SmartPtr<vantle::ASObject>> boosts = Items(kBoosts);
    ASSERT_EQ(static_cast<std::size_t>(kBoostCount), boosts.size());
    // The id is the place in the boost table, while storeID is the store's own number: boost 3 is
    // store item 53.
    EXPECT_EQ("3", Member(boosts[3].get(), "id"));
    EXPECT_EQ("grenade_tga", Member(boosts[3].get(), "imagePath"));
    EXPECT_EQ(std::to_string(BoostItem(3)), Member(boosts[3].get(), "storeID"));
    EXPECT_EQ("100", Member(boosts[3].get(), "cost"));
    EXPECT_EQ("true", Member(boosts[3].get(), "hasFunds"));
    EXPECT_EQ("(none)", Member(boosts[3].get(), "isEquip")) << "boosts are not equipped";

    // Japanese shows the descriptions in the smaller font.
    GameSettings::GetInstance()->language = 5;
    // The kit's armour descriptions are empty, so the font markup stands alone. The language
    // setting is separate from the loaded string table, which still holds English, so the category
    // is still found under kArmour.
    EXPECT_EQ("<font size='-1'></font>", Member(Items(kArmour)[0].get(), "desc"));
    GameSettings::GetInstance()->language = 0;
    EXPECT_EQ("", Member(Items(kArmour)[0].get(), "desc"));
}

TEST_F(SinglePlayerShop, BoostsAreOfferedByTheirRules)
{
    PlayerProfileLocal& profile = Profile();
    // Health below the maximum is what puts boost 2 on offer; setting it to 100 further down
    // withdraws it.
    player->health = 40.0f;
    std::vector<vantle::SmartPtr<vantle::ASObject>> boosts = Items(kBoosts);
    ASSERT_EQ(static_cast<std::size_t>(kBoostCount), boosts.size());
    EXPECT_EQ("true", Member(boosts[0].get(), "isBuyable")) << "no extra armour";
    EXPECT_EQ("true", Member(boosts[2].get(), "isBuyable")) << "hurt";
    EXPECT_EQ("true", Member(boosts[8].get(), "isBuyable")) << "a chapter follows";
    EXPECT_EQ("true", Member(boosts[9].get(), "isBuyable"));

    std::int32_t price = 0;
    // Five purchases at 100 leave 500 of the 1000 credits, so the refusals below cannot come from
    // a lack of money. The second lot of grenades brings the count from five to its ceiling of
    // nine, which closes boost 5.
    ASSERT_TRUE(profile.BuyExtraArmor(price));
    ASSERT_TRUE(profile.BuyTimedBoost(price));
    ASSERT_TRUE(profile.BuyTurret(price));
    ASSERT_TRUE(profile.BuyExtraGrenades(4, price));
    ASSERT_TRUE(profile.BuyExtraGrenades(4, price));
    player->health = 100.0f;
    boosts = Items(kBoosts);
    for (const std::int32_t refused : {0, 2, 5, 6, 7})
        EXPECT_EQ("false", Member(boosts[static_cast<std::size_t>(refused)].get(), "isBuyable")) << refused;
    // Another grenade kind has its own count, so filling kind 4 leaves boost 3 on offer.
    EXPECT_EQ("true", Member(boosts[3].get(), "isBuyable"));

    // In the last chapter there is nothing to skip to; without a world no
    // armour, ammunition or health is offered.
    kit.gameplay->m_currentWorldId = 200;
    EXPECT_EQ("false", Member(Items(kBoosts)[8].get(), "isBuyable"));
    kit.Scripted()->m_mainCharacter = nullptr;
    // At this health boost 2 would be offered, so its refusal below comes from the world having no
    // main character.
    player->health = 1.0f;
    boosts = Items(kBoosts);
    EXPECT_EQ("false", Member(boosts[2].get(), "isBuyable"));
}

TEST_F(SinglePlayerShop, BoostsArePaidAppliedAndSaved)
{
    PlayerProfileLocal& profile = Profile();
    gametest::RecordingSoundManager& sounds = gametest::RecordingSoundManager::Get();

    // Exactly the price in credits buys a boost.
    gametest::SetCredits(profile, 100);
    EXPECT_EQ("true", Text(Use(kBoosts, 0)));
    EXPECT_EQ(0, profile.GetCredits());
    EXPECT_EQ(PlayerProfileLocal::kExtraArmor, profile.GetExtraArmorHP());
    EXPECT_EQ(101, kit.gameplay->m_hud->m_shownArmour) << "the armour widget redraws";
    EXPECT_TRUE(gametest::TakeSettingsSave());
    EXPECT_TRUE(profile.GetShopHintShown(0)) << "the first boost shows the boost hint";

    // Without credits the sound plays and the grenade kind is chosen all the
    // same.
    player->selectedGrenadeType = 2;
    EXPECT_EQ("false", Text(Use(kBoosts, 4)));
    EXPECT_EQ(1u, sounds.PlaysOf(18));
    EXPECT_EQ(1, player->GetSelectedGrenadeType());
    EXPECT_FALSE(gametest::TakeSettingsSave());

    // Five grenades on seven leave nine, at the full price.
    gametest::SetCredits(profile, 500);
    std::int32_t price = 0;
    // The count of kind 4 runs 5 after the first purchase, 4 after one is used, 9 after the second
    // purchase, then 8 and 7. The purchase through the native would make 12 and is held at 9.
    ASSERT_TRUE(profile.BuyExtraGrenades(0, price));
    ASSERT_TRUE(profile.BuyExtraGrenades(4, price));
    profile.UseExtraGrenade(4);
    ASSERT_TRUE(profile.BuyExtraGrenades(4, price));
    ASSERT_EQ(9, profile.GetShopItemCount(4));
    profile.UseExtraGrenade(4);
    profile.UseExtraGrenade(4);
    ASSERT_EQ(7, profile.GetShopItemCount(4));
    const std::int32_t before = profile.GetCredits();
    EXPECT_EQ("true", Text(Use(kBoosts, 5)));
    EXPECT_EQ(9, profile.GetShopItemCount(4));
    EXPECT_EQ(before - 100, profile.GetCredits());
    EXPECT_EQ(1u, sounds.PlaysOf(21));
    EXPECT_EQ(4, player->GetSelectedGrenadeType());

    // Health, the one-time and the timed boost; 9 and above do nothing.
    gametest::SetCredits(profile, 1000);
    player->health = 5.0f;
    EXPECT_EQ("true", Text(Use(kBoosts, 2)));
    EXPECT_EQ(player->GetMaxHealth(false), player->health);
    EXPECT_EQ(1u, sounds.PlaysOf(20));
    EXPECT_EQ("true", Text(Use(kBoosts, 6)));
    EXPECT_TRUE(profile.IsTurretReady());
    // The health and grenade boosts were checked by sound number; the one event recorded so far
    // comes from boost 6.
    ASSERT_EQ(1u, sounds.events.size());
    EXPECT_EQ(8497, sounds.events[0].eventId);
    EXPECT_EQ("true", Text(Use(kBoosts, 7)));
    EXPECT_EQ(PlayerProfileLocal::kTimedBoostMs, profile.GetTimedBoostRemaining());
    const std::int32_t held = profile.GetCredits();
    // Index 9 is in the table and is even listed as buyable, yet using it answers false and costs
    // nothing, just like 10, past the end, and -1.
    for (const std::int32_t nothing : {9, 10, -1})
        EXPECT_EQ("false", Text(Use(kBoosts, nothing))) << nothing;
    EXPECT_EQ(held, profile.GetCredits());
}

// The skip ends the mission (campaign chapter 0, worlds 100 and 101) as
// debriefed but unrewarded: a finish in 37.5 seconds, unhurt, would earn
// the time and unhurt trophies and the mission's 2000 credits. The next
// chapter then starts as a new mission, the loadout left behind.
TEST_F(SinglePlayerShop, TheSkipBoostEndsTheMissionWithoutRewardsAndOnlyWhereAChapterFollows)
{
    // The trophies must be loaded, or the count of zero unlocked below would prove nothing.
    ASSERT_TRUE(gametest::LoadTrophies());
    GameSettings& settings = *GameSettings::GetInstance();
    settings.currentDifficulty = 2;
    World& world = *kit.Scripted();
    world.m_missionResult = 37.5f;
    world.m_missionResultStats[0] = 6;
    world.m_missionResultStats[1] = 9;
    // Set so that the skip can be seen to clear it: the mission ends as a whole instead of going
    // on to its next map.
    world.m_hasNextMap = true;
    // The player's kind is 4 while the stored loadout says -1. If the change of mission carried
    // the loadout over, the stored id would no longer be -1 at the end.
    player->selectedGrenadeType = 4;
    GameSettings::SetMainCharacterGrenadeId(-1);
    gametest::MenuPushWitness pushes(MenuManager::GetInstance(), {"menu_debrief"});

    EXPECT_EQ("true", Text(Use(kBoosts, 8)));
    // The 1000 credits less the price of 100; with the mission's 2000 credits paid out it would be
    // 2900.
    EXPECT_EQ(900, Profile().GetCredits()) << "the price taken, no mission credits";
    EXPECT_TRUE(gametest::TakeSettingsSave());
    EXPECT_EQ(0, AchievementsManager::singleton()->GetUnlockedCount());
    EXPECT_EQ(0, settings.GetBestResult(0));
    EXPECT_TRUE(kit.gameplay->m_noReward);
    EXPECT_FALSE(world.m_hasNextMap);
    EXPECT_TRUE(pushes.Shown("menu_debrief"));
    EXPECT_EQ(200, kit.gameplay->m_nextWorldAfterDebrief);

    // Stands in for leaving the debriefing: the world noted in m_nextWorldAfterDebrief becomes the
    // current one.
    GoToNextMissionOrMatch();
    EXPECT_EQ(200, kit.gameplay->m_currentWorldId);
    EXPECT_EQ(1, kit.gameplay->m_levelAction) << "a new mission, not a further section";
    EXPECT_EQ(-1, GameSettings::GetMainCharacterGrenadeId()) << "the loadout stays behind";
    // The loadout is reached through static functions and not through the fixture, so it is reset
    // here to keep it out of later tests.
    GameSettings::SetMainCharacterGrenadeId(-1);
    GameSettings::ClearMainCharacterWeaponAttachments();
}

// Where no chapter follows, a movie that calls the skip anyway gets false
// and pays nothing.
TEST_F(SinglePlayerShop, TheSkipBoostTakesNothingWhereNoChapterFollows)
{
    gametest::MenuPushWitness pushes(MenuManager::GetInstance(), {"menu_debrief"});
    for (const std::int32_t world : {200, 201, 900}) {
        kit.gameplay->m_currentWorldId = world;
        EXPECT_EQ("false", Text(Use(kBoosts, 8))) << world;
        EXPECT_EQ(1000, Profile().GetCredits()) << world;
        EXPECT_FALSE(gametest::TakeSettingsSave()) << world;
        EXPECT_FALSE(kit.gameplay->m_noReward) << world;
        EXPECT_FALSE(pushes.Pushed("menu_debrief")) << world;
        // Asking the profile directly shows that it refuses the skip itself, and not just the
        // native in front of it.
        std::int32_t price = 0;
        EXPECT_FALSE(Profile().BuyChapterSkip(price)) << world;
        EXPECT_EQ(100, price) << "the price found is still written";
    }
}

TEST_F(SinglePlayerShop, WeaponUpgradesAreListedForTheWeaponInHand)
{
    // The listing depends on the weapon in hand: with none, the list is empty although the table
    // holds three upgrades.
    EXPECT_TRUE(Items(kUpgrades).empty()) << "no weapon held";
    const std::unique_ptr<Weapon> rifle = HoldWeapon();
    const std::vector<vantle::SmartPtr<vantle::ASObject>> upgrades = Items(kUpgrades);
    // Upgrades that do not fit or have no price are still listed; whether the weapon takes one
    // shows in isBuyable, not in its absence.
    ASSERT_EQ(3u, upgrades.size());
    EXPECT_EQ("true", Member(upgrades[0].get(), "isBuyable"));
    EXPECT_EQ("false", Member(upgrades[0].get(), "isEquip"));
    EXPECT_EQ("false", Member(upgrades[1].get(), "isBuyable")) << "the rifle takes no bayonet";
    EXPECT_EQ("false", Member(upgrades[1].get(), "isEquip"));
    EXPECT_EQ("scope_tga", Member(upgrades[0].get(), "imagePath"));
}

// No weapon is held in this test, so buying an upgrade, unlike listing it, does not depend on one
// being in hand.
TEST_F(SinglePlayerShop, AWeaponUpgradeIsBoughtOnceAndSaved)
{
    PlayerProfileLocal& profile = Profile();
    // Fewer credits than the price: no answer, nothing bought.
    gametest::SetCredits(profile, 299);
    EXPECT_EQ("(undefined)", Text(Use(kUpgrades, 0)));
    EXPECT_FALSE(profile.HasItem(UpgradeItem(0)));

    // Exactly the price buys it, and the purchase is saved at once.
    gametest::SetCredits(profile, 300);
    EXPECT_EQ("true", Text(Use(kUpgrades, 0)));
    EXPECT_EQ(0, profile.GetCredits());
    EXPECT_TRUE(profile.HasItem(UpgradeItem(0)));
    EXPECT_TRUE(gametest::TakeSettingsSave());

    // Owned: false and free.
    gametest::SetCredits(profile, 1000);
    // With 1000 credits in the profile, the refusal comes from ownership and not from a lack of
    // money.
    EXPECT_EQ("false", Text(Use(kUpgrades, 0)));
    EXPECT_EQ(1000, profile.GetCredits());

    // An upgrade the store does not price is not given away; an index
    // outside the table buys nothing.
    EXPECT_EQ("false", Text(Use(kUpgrades, 2)));
    EXPECT_FALSE(profile.HasItem(UpgradeItem(2)));
    // The table has three upgrades, so index 3 is the first one past its end.
    EXPECT_EQ("false", Text(Use(kUpgrades, 3)));
    EXPECT_EQ(1000, profile.GetCredits());
}

TEST_F(SinglePlayerShop, AnArmourUpgradeNeedsMoreCreditsThanItsPrice)
{
    PlayerProfileLocal& profile = Profile();
    // Exactly the price is not enough here: 400 credits against 400 is refused, whereas boosts and
    // weapon upgrades are sold at equality.
    gametest::SetCredits(profile, 400);
    EXPECT_EQ("false", Text(Use(kArmour, 1)));
    EXPECT_EQ(400, profile.GetCredits());
    EXPECT_FALSE(gametest::TakeSettingsSave());

    // The first armour ever shows the armour hint; upgrade 0 bought later
    // shows the first-armour hint.
    gametest::SetCredits(profile, 1000);
    EXPECT_EQ("true", Text(Use(kArmour, 1)));
    EXPECT_EQ(600, profile.GetCredits());
    EXPECT_TRUE(profile.HasItem(gametest::ArmorUpgradeItem(1)));
    EXPECT_TRUE(gametest::TakeSettingsSave());
    EXPECT_TRUE(profile.GetShopHintShown(2));
    EXPECT_FALSE(profile.GetShopHintShown(3));
    // The second purchase takes the credits from 600 to 200, the amount still held after the
    // refusals at the end of the test.
    EXPECT_EQ("true", Text(Use(kArmour, 0)));
    EXPECT_TRUE(profile.GetShopHintShown(3));
    const std::vector<vantle::SmartPtr<vantle::ASObject>> armour = Items(kArmour);
    // Owned armour counts as equipped without a separate step; upgrade 2, which was not bought,
    // does not.
    EXPECT_EQ("true", Member(armour[0].get(), "isBought"));
    EXPECT_EQ("true", Member(armour[0].get(), "isEquip"));
    EXPECT_EQ("false", Member(armour[2].get(), "isEquip"));

    // Unpriced, or outside the table: nothing is sold.
    EXPECT_EQ("false", Text(Use(kArmour, 2)));
    EXPECT_FALSE(profile.HasItem(gametest::ArmorUpgradeItem(2)));
    EXPECT_EQ("false", Text(Use(kArmour, gametest::kArmorUpgradeCount)));
    EXPECT_EQ(200, profile.GetCredits());
}

TEST_F(SinglePlayerShop, TheShopIsEnabledByTheHud)
{
    kit.gameplay->m_hud->SetShopButtonShown(true);
    // Checked with the button shown and then hidden, so a fixed answer could not pass. With no
    // arguments, Call pushes and drops nothing.
    EXPECT_EQ("true", Text(Call(NativeIsSPShopEnabled, {})));
    kit.gameplay->m_hud->SetShopButtonShown(false);
    EXPECT_EQ("false", Text(Call(NativeIsSPShopEnabled, {})));
}

} // namespace single_player_shop_test
