// The kill-signature natives and screens, the shop's signature and
// attachment lists, buying with credits and the promotions list, over a small
// shop: three signature texts (one without a text), two pictures, five
// backgrounds, two sounds (one without a name), three weapons on promotion,
// four preset slots (two free), one killstreak and four attachment records.
// What the lists show for free, owned and sold parts, what the choices
// store, what a purchase costs and gives, and what it refuses.

#include "menus/ASEvents.h"
#include "menus/KillSignatureNatives.h"
#include "menus/PromotionNatives.h"
#include "menus/PurchaseNatives.h"
#include "objects/GameObjectManager.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/WallClock.h"
#include "progression/ArmoryPreset.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ArmouryFixtures.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/CurrentOnlineProfile.h"
#include "support/LanguagePacks.h"
#include "support/LevelKit.h"
#include "support/LocalProfileKit.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "support/ProgressionTables.h"
#include "support/ScriptJson.h"
#include "support/StoreFixtures.h"
#include "support/TempHome.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "webmoor/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace shop_natives_test {

using vantle::ASValue;
using Json = webmoor::Json::Value;

constexpr std::int32_t kLanguageFile = 1;
constexpr std::int32_t kNoText = -1;

// Pack 0: item texts "text<id>"; pack 1: the sale percentage; pack 2: the
// signature parts' names and texts, the preview's title and the purchase's
// answer.
contentkit::Bytes Language()
{
    std::vector<std::pair<std::int32_t, std::string>> items;
    for (std::int32_t id = 100; id < 200; ++id)
        items.push_back({id, "text" + std::to_string(id)});
    return contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("items", 200, items),
         gametest::SparseLanguagePack("one", 0x55, {{0x54, "%d %%"}}),
         gametest::SparseLanguagePack("mp", 0x640,
                                      {{0x18d, "Signature"},
                                       {0x197, "Title %d"},
                                       {0x198, "Background %d"},
                                       {0x19A, "Avatar %d"},
                                       {0x4B3, "%s: %s"},
                                       {0x4D4, "Purchase done"},
                                       {0x630, "Avatar"},
                                       {0x632, "Background"},
                                       {0x634, "Make it yours"}})});
}

contentkit::KillSignatureSource Part(std::int32_t storeItemId, std::int32_t text = 0, std::int32_t soundId = -1)
{
    contentkit::KillSignatureSource part;
    part.storeItemId = storeItemId;
    part.text = text;
    part.name = text;
    part.soundId = soundId;
    part.unlockRank = storeItemId % 10;
    part.profileTitle = "part" + std::to_string(storeItemId);
    return part;
}

// Prices in credits: free slots, texts, picture, background and sound; a
// store item (901) sold by two attachment records, and 999 with no price.
const std::map<std::int32_t, std::int32_t> kPrices = {
    {600, 0},  {601, 0},  {602, 500}, {603, 800}, {700, 300}, {702, 200}, {704, 400}, {800, 0},
    {801, 50}, {802, 50}, {810, 100}, {811, 0},   {820, 40},  {821, 40},  {822, 40},  {823, 40},
    {824, 0},  {830, 0},  {831, 20},  {900, 0},   {901, 60},  {1100, 100}};

// Weapon 700 and text 802 at 10 % off, weapons 702 and 704 at 50 % off.
std::string Catalogue(bool withPromotions = true)
{
    gametest::PromotionText small, large;
    small.rebate = "10";
    small.items = "[700][802]";
    large.id = 2;
    large.rebate = "50";
    large.items = "[704][702]";
    return gametest::CatalogueText(kPrices, withPromotions ? std::vector<gametest::PromotionText>{small, large}
                                                           : std::vector<gametest::PromotionText>{});
}

Json ToJson(const ASValue& value) { return gametest::ScriptJson(value); }

std::string Text(const Json& json) { return gametest::CompactJson(json); }

class Shop : public ::testing::Test
{
protected:
    Shop()
    {
        EXPECT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        WallClock::Pin(LocalStoreMP::ParseDate("2030-06-01 00:00:00"));

        std::vector<contentkit::WeaponSource> weapons = {gametest::WeaponRow(10, 0, true, 700),
                                                         gametest::WeaponRow(12, 2, false, 702),
                                                         gametest::WeaponRow(14, 1, true, 704)};
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            weapons[i].name = 100 + 2 * static_cast<std::int32_t>(i);
            weapons[i].description = 110 + static_cast<std::int32_t>(i);
            weapons[i].category = 120 + static_cast<std::int32_t>(i);
        }
        tables.SetWeapons(weapons);
        std::vector<contentkit::ArmoryPresetSource> slots(4);
        for (std::int32_t i = 0; i < 4; ++i) {
            slots[static_cast<std::size_t>(i)].profileTitle = "slot" + std::to_string(i);
            slots[static_cast<std::size_t>(i)].storeItemId = 600 + i;
        }
        tables.SetArmoryPresets(slots);
        std::vector<contentkit::KillStreakSource> killStreaks(1);
        killStreaks[0].profileTitle = "uav";
        killStreaks[0].storeItemId = 1100;
        tables.SetKillStreaks(killStreaks);
        std::vector<contentkit::AttachmentSource> attachments;
        const std::int32_t items[] = {900, 901, 901, 999};
        for (std::int32_t i = 0; i < 4; ++i) {
            attachments.push_back(gametest::AttachmentRow(3 + i, "attachment" + std::to_string(i)));
            attachments.back().storeItemId = items[i];
            attachments.back().name = 130 + i;
            attachments.back().description = 140 + i;
            attachments.back().subtitle = 150 + i;
            attachments.back().imageIndex = 50 + i;
        }
        tables.SetAttachments(attachments);
        std::vector<contentkit::KillSignatureSource> backgrounds;
        for (std::int32_t i = 0; i < 5; ++i)
            backgrounds.push_back(Part(820 + i));
        tables.SetKillSignatures({Part(800, 160), Part(801, kNoText), Part(802, 161)}, {Part(810), Part(811)},
                                 backgrounds, {Part(830, 170, 7), Part(831, kNoText, 8)});
        std::vector<Structs::MPRank> rankTable;
        for (std::int32_t rank = 0; rank < 30; ++rank)
            rankTable.push_back({0, 100 * rank});
        tables.SetRanks(rankTable, {{180, 3000}});

        LocalStoreMP::s_instance = new LocalStoreMP();
        LocalStoreMP::s_instance->Load(Catalogue(), 0);

        for (PlayerProfileBase* profile : {static_cast<PlayerProfileBase*>(&Online()), Local()}) {
            if (!profile->IsValid())
                profile->ValidateProfile();
            *profile->GetMultiplayerGameSettings() = MultiplayerGameSettings();
        }
        SetOnline(false);
    }
    ~Shop() override
    {
        WallClock::Unpin();
        gametest::ClearStore();
        GameObjectManager::CloseMetatypesFile(true);
    }

    PlayerProfileOnline& Online() { return current.profile; }
    PlayerProfileBase* Local() { return settings.GetLocalProfile(); }
    // The profile the natives use: the local one offline.
    PlayerProfileBase& Player() { return *settings.GetProfile(); }
    void SetOnline(bool online) { Application::s_instance->m_onlineServices.online = online; }
    MultiplayerGameSettings& Choices() { return *Player().GetMultiplayerGameSettings(); }

    ASValue NewArray()
    {
        ASValue value;
        value.setObject(new vantle::ASArray(player.get()));
        return value;
    }
    static ASValue Str(const char* text)
    {
        ASValue value;
        value.setString(vantle::String(text));
        return value;
    }
    ASValue Call(vantle::NativeFunction native, const std::vector<ASValue>& arguments = {})
    {
        gametest::PushedCall call(env, arguments);
        native(call.fn);
        return call.result;
    }
    // Calls a list native with new arrays; answers its result and then the
    // arrays, as JSON.
    std::vector<Json> Lists(vantle::NativeFunction native, std::size_t arrays)
    {
        std::vector<ASValue> columns;
        for (std::size_t i = 0; i < arrays; ++i)
            columns.push_back(NewArray());
        std::vector<Json> out = {ToJson(Call(native, columns))};
        for (const ASValue& column : columns)
            out.push_back(ToJson(column));
        return out;
    }
    Json Confirm(const char* category, std::int32_t index)
    {
        return ToJson(Call(NativeConfirmPurchase, {Str(category), ASValue(static_cast<double>(index))}));
    }
    std::string Buy(const char* category, std::int32_t index)
    {
        return Call(NativeBuyItem, {Str(category), ASValue(static_cast<double>(index))}).toCStr();
    }
    static std::string Logged(const std::function<void()>& action)
    {
        gametest::LogFilterScope only(false, 0);
        for (const int category : {AKLP_GENERAL, AKLP_MENU, AKLP_MULTIPLAYER})
            AKLogger::SetCategoryEnabled(category, true);
        gametest::ConsoleCapture console;
        action();
        return console.Take();
    }

    // The request raised on the movie through the event table; the "data" of
    // its one successful answer.
    Json Ask(const char* request, const char* answer)
    {
        struct Heard
        {
            static void Listen(const vantle::ASNativeEventState& state)
            {
                auto* self = static_cast<Shop*>(state.userData);
                ASValue member;
                state.event.getMember(vantle::String("data"), &member);
                self->heard = ToJson(member);
                state.event.getMember(vantle::String("success"), &member);
                self->succeeded = member.isBool() && member.toBool();
                ++self->answers;
            }
        };
        answers = 0;
        succeeded = false;
        movie.fx.getStageHandle().addEventListener(vantle::String(answer), &Heard::Listen, this, false, 0);
        gametest::Raise(movie.fx, request);
        movie.fx.getStageHandle().removeEventListener(vantle::String(answer), &Heard::Listen, false);
        EXPECT_EQ(1, answers) << request;
        EXPECT_TRUE(succeeded) << request;
        return heard;
    }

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
    gametest::TempHome home;
    Content content;
    gametest::ProgressionTables tables;
    gametest::CurrentOnlineProfile current{"shopper"};
    GameSettings settings;
    StringTable strings;
    // The natives' scripts run on the movie's player, which the movie's
    // file player outlives.
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    vantle::SmartPtr<vantle::Player> player{movie.fx.getPlayer()};
    vantle::ASEnvironment env{player.get()};
    Json heard;
    bool succeeded = false;
    int answers = 0;
};

// ---- The kill-signature natives.

// A text without a text id is listed nameless and lock 2 whatever is owned;
// a free part is unlocked though never bought; a bought one is unlocked;
// backgrounds have no names; each list answers its choice.
TEST_F(Shop, SignatureListsShowNamesLocksAndSales)
{
    Player().SetItemBought(801);
    Player().SetItemBought(802);
    Choices().SetKillSignatureText(2);
    Choices().SetKillSignatureBackground(3);
    Choices().SetKillSignaturePicture(1);
    Choices().SetKillSignatureSound(0);

    const std::vector<Json> texts = Lists(NativeGetKillSignatureStrings, 3);
    EXPECT_EQ(2, texts[0].asInt());
    EXPECT_EQ(R"(["text160","","text161"])", Text(texts[1]));
    EXPECT_EQ("[0,2,0]", Text(texts[2]));
    EXPECT_EQ("[false,false,true]", Text(texts[3]));
    const std::vector<Json> backgrounds = Lists(NativeGetKillSignatureBackgrounds, 3);
    EXPECT_EQ(3, backgrounds[0].asInt());
    EXPECT_EQ(R"(["","","","",""])", Text(backgrounds[1]));
    EXPECT_EQ("[1,1,1,1,0]", Text(backgrounds[2]));
    EXPECT_EQ("[false,false,false,false,false]", Text(backgrounds[3]));
    const std::vector<Json> pictures = Lists(NativeGetKillSignaturePicture, 2);
    EXPECT_EQ(1, pictures[0].asInt());
    EXPECT_EQ("[1,0]", Text(pictures[1]));
    const std::vector<Json> sounds = Lists(NativeGetKillSignatureSounds, 4);
    EXPECT_EQ(0, sounds[0].asInt());
    EXPECT_EQ(R"(["text170",""])", Text(sounds[1]));
    EXPECT_EQ("[0,2]", Text(sounds[2]));
    EXPECT_EQ("[7,8]", Text(sounds[3]));
    EXPECT_EQ("[false,false]", Text(sounds[4]));

    // Arguments that are no objects are skipped; the choice is still answered.
    EXPECT_EQ(0, Call(NativeGetKillSignatureSounds, {ASValue(1.0), Str("x"), ASValue(), ASValue(true)}).toNumber());
    EXPECT_EQ(2, Call(NativeGetKillSignatureStrings).toNumber());
}

// Each setter keeps the low byte of its argument, -1 as 255 (no choice),
// without testing it against the list; the list native then answers it.
TEST_F(Shop, SettersStoreTheLowByteOfTheIndex)
{
    struct Case
    {
        vantle::NativeFunction setter;
        vantle::NativeFunction list;
        std::size_t arrays;
        double index;
        double stored;
    };
    const Case cases[] = {
        {NativeSetKillSignatureSound, NativeGetKillSignatureSounds, 4, -1, 255},
        {NativeSetKillSignatureString, NativeGetKillSignatureStrings, 3, 300, 44},
        {NativeSetKillSignatureBackground, NativeGetKillSignatureBackgrounds, 3, 4, 4},
        {NativeSetKillSignaturePicture, NativeGetKillSignaturePicture, 2, 9, 9},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Call(c.setter, {ASValue(c.index)}).isUndefined()) << c.index;
        EXPECT_EQ(c.stored, Lists(c.list, c.arrays)[0].asDouble()) << c.index;
    }
}

// The preview's title is text 132275 with the player's name and the chosen
// title, the name taken as text whatever it holds; the sound is its index;
// a veteran's rank icon is above the last rank while the rank stays plain.
TEST_F(Shop, OverallSignatureFormatsTheTitleAndShowsTheRanks)
{
    std::strcpy(settings.playerName, "Vega%s");
    Choices().SetKillSignatureText(0);
    Choices().SetKillSignatureBackground(2);
    Choices().SetKillSignaturePicture(1);
    Choices().SetKillSignatureSound(1);
    const std::string rank = std::to_string(Player().GetRank());
    EXPECT_EQ(R"({"AvatarIndex":1,"BgIndex":2,"KillTitle":"Vega%s: text160","RankIcon":)" + rank +
                  R"(,"SoundId":1,"XPIndex":)" + rank + "}",
              Text(ToJson(Call(NativeSetOverallKillSignature))));

    // A title without a text shows an empty title.
    Choices().SetKillSignatureText(1);
    EXPECT_EQ("Vega%s: ", ToJson(Call(NativeSetOverallKillSignature))["KillTitle"].asString());

    // Online the rank follows the experience.
    SetOnline(true);
    Player().AddXp(450 - Player().GetCurrentXP());
    const Json ranked = ToJson(Call(NativeSetOverallKillSignature));
    EXPECT_EQ(5, ranked["XPIndex"].asInt());
    EXPECT_EQ(5, ranked["RankIcon"].asInt());
    Player().AddXp(3000);
    ASSERT_TRUE(Player().CanAcceptVeteran());
    Player().AcceptVeteran();
    const Json veteran = ToJson(Call(NativeSetOverallKillSignature));
    EXPECT_EQ(31, veteran["RankIcon"].asInt());
    EXPECT_EQ(Player().GetRank(), veteran["XPIndex"].asInt());
    EXPECT_LT(veteran["XPIndex"].asInt(), 30);
}

// ---- Buying with credits.

// Credits exactly the price: affordable, nothing left after, and the item
// owned; a second purchase of it is not charged.
TEST_F(Shop, ExactCreditsBuyTheItemOnce)
{
    gametest::SetCredits(Player(), 100);
    EXPECT_TRUE(Call(NativeHasFundForItem, {ASValue(1100.0)}).toBool());
    EXPECT_EQ(R"({"Bank":"100","CanBuy":true,"ItemName":"","NewBank":"0","Purchase":"100"})",
              Text(Confirm("KillStreaks", 0)));
    EXPECT_EQ("Purchase done", Buy("KillStreaks", 0));
    EXPECT_EQ(0, Player().GetCredits());
    EXPECT_TRUE(Player().HasItem(1100));

    gametest::SetCredits(Player(), 100);
    const std::string logged = Logged([this] { EXPECT_EQ("Purchase done", Buy("KillStreaks", 0)); });
    EXPECT_EQ(100, Player().GetCredits());
    EXPECT_NE(std::string::npos, logged.find("already owned")) << logged;
}

// Too few credits: the missing amount in red, nothing bought.
TEST_F(Shop, TooFewCreditsShowTheMissingAmountAndBuyNothing)
{
    gametest::SetCredits(Player(), 30);
    EXPECT_FALSE(Call(NativeHasFundForItem, {ASValue(801.0)}).toBool());
    EXPECT_EQ(R"({"Bank":"30","CanBuy":false,"ItemName":"Title 2","NewBank":"<font color='#FF0000'>-20</font>",)"
              R"("Purchase":"50"})",
              Text(Confirm("KillSignatureString", 1)));
    EXPECT_EQ("Purchase done", Buy("KillSignatureString", 1));
    EXPECT_EQ(30, Player().GetCredits());
    EXPECT_FALSE(Player().HasItem(801));
    // An item without a price is never affordable.
    EXPECT_FALSE(Call(NativeHasFundForItem, {ASValue(999.0)}).toBool());
}

// What each category names and costs; a category spelled otherwise, or a
// signature index outside its list, names nothing and buys nothing.
TEST_F(Shop, CategoriesNameTheirItems)
{
    gametest::SetCredits(Player(), 1000);
    struct Case
    {
        const char* category;
        std::int32_t index;
        const char* name;
        const char* price;
        bool canBuy;
    };
    const Case cases[] = {
        // The name reads the index as a weapon id, which no weapon has.
        {"Weapons", 0, "", "270", true},
        {"PresetSlots", 2, "", "500", true},
        {"KillsignaturePicture", 0, "Avatar 1", "100", true},
        {"KillSignatureBackground", 3, "Background 4", "40", true},
        {"KillSignatureString", 2, "Title 3", "45", true},
        {"KillSignatureSound", 0, "text170", "0", true},
        {"KillSignatureSound", 1, "", "20", true},
        {"Attachments", 1, "text131", "60", true},
        {"Attachments", 3, "text133", "", false},
        {"KillSignaturePicture", 0, "", "", false},
        {"KillSignatureString", 7, "", "", false},
        {"Armour", 0, "", "", false},
    };
    for (const Case& c : cases) {
        const Json confirmation = Confirm(c.category, c.index);
        EXPECT_EQ(c.name, confirmation["ItemName"].asString()) << c.category << " " << c.index;
        EXPECT_EQ(c.price, confirmation["Purchase"].asString()) << c.category << " " << c.index;
        EXPECT_EQ(c.canBuy, confirmation["CanBuy"].asBool()) << c.category << " " << c.index;
    }
    for (const Case& c : cases) {
        if (c.canBuy)
            continue;
        EXPECT_EQ("Purchase done", Buy(c.category, c.index));
        EXPECT_EQ(1000, Player().GetCredits()) << c.category;
    }
    EXPECT_EQ("Purchase done", Buy("KillsignaturePicture", 0));
    EXPECT_EQ(900, Player().GetCredits());
    EXPECT_TRUE(Player().HasItem(810));
}

// A killstreak index without a record is logged by each native and buys
// nothing.
TEST_F(Shop, AMissingKillstreakIsLoggedAndNotSold)
{
    gametest::SetCredits(Player(), 1000);
    std::string logged = Logged([this] { EXPECT_FALSE(Confirm("KillStreaks", 5)["CanBuy"].asBool()); });
    EXPECT_NE(std::string::npos, logged.find("ERROR in NativeConfirmPurchase. invalid killstreak 5")) << logged;
    logged = Logged([this] { EXPECT_EQ("Purchase done", Buy("KillStreaks", 5)); });
    EXPECT_NE(std::string::npos, logged.find("ERROR in NativeBuyItem. invalid killstreak 5")) << logged;
    EXPECT_EQ(1000, Player().GetCredits());
}

// A bought slot starts as a copy of the nearest owned slot below it: slot 3
// takes slot 1's loadout when slot 2 is not owned; slot 0 has none below.
// Online, with slot 0 priced and slot 1 free, from a refreshed catalogue.
TEST_F(Shop, ABoughtPresetSlotCopiesTheNearestOwnedSlotBelow)
{
    SetOnline(true);
    settings.MakeCipherSeeds();
    std::map<std::int32_t, std::int32_t> prices = kPrices;
    prices[600] = 10;
    LocalStoreMP::s_instance->Load(gametest::CatalogueText(prices), 1);
    gametest::SetCredits(Player(), 2000);
    Choices().GetPreset(0)->SetGrenade(3);
    Choices().GetPreset(1)->SetGrenade(2);
    Choices().GetPreset(2)->SetGrenade(1);
    Buy("PresetSlots", 3);
    EXPECT_EQ(1200, Player().GetCredits());
    EXPECT_EQ(2, Choices().GetPreset(3)->GetGrenade());
    EXPECT_EQ(1, Choices().GetPreset(2)->GetGrenade());

    Buy("PresetSlots", 0);
    EXPECT_EQ(1190, Player().GetCredits());
    EXPECT_TRUE(Player().HasItem(600));
    EXPECT_EQ(3, Choices().GetPreset(0)->GetGrenade());
}

// Online, only a catalogue the price list refreshed this run sells.
TEST_F(Shop, OnlineNeedsACatalogueFromThePriceList)
{
    SetOnline(true);
    gametest::SetCredits(Online(), 1000);
    EXPECT_FALSE(Confirm("KillStreaks", 0)["CanBuy"].asBool());
    const std::string logged = Logged([this] { Buy("KillStreaks", 0); });
    EXPECT_NE(std::string::npos, logged.find("not refreshed")) << logged;
    EXPECT_EQ(1000, Online().GetCredits());
    EXPECT_FALSE(Online().HasItem(1100));

    settings.MakeCipherSeeds();
    LocalStoreMP::s_instance->Load(Catalogue(), 1);
    ASSERT_TRUE(LocalStoreMP::s_instance->IsRefreshed());
    EXPECT_TRUE(Confirm("KillStreaks", 0)["CanBuy"].asBool());
    Buy("KillStreaks", 0);
    EXPECT_EQ(900, Online().GetCredits());
    EXPECT_TRUE(Online().HasItem(1100));
}

// Credits are granted to the local profile offline, for an amount above 0.
TEST_F(Shop, AddFundsGrantsOnlyOfflineAndAbove0)
{
    gametest::SetCredits(*Local(), 0);
    for (const double amount : {500.0, 0.0, -20.0})
        Call(NativeAddFunds, {ASValue(amount)});
    EXPECT_EQ(500, Local()->GetCredits());
    SetOnline(true);
    gametest::SetCredits(Online(), 10);
    Call(NativeAddFunds, {ASValue(500.0)});
    EXPECT_EQ(500, Local()->GetCredits());
    EXPECT_EQ(10, Online().GetCredits());
}

// ---- Promotions.

// Unowned weapons on promotion in table order (not by discount), each with
// its price fields first; without a promotion the array is left as it was.
TEST_F(Shop, PromotionsListUnownedWeaponsInTableOrder)
{
    gametest::SetCredits(Player(), 250);
    Player().SetItemBought(702);
    const ASValue list = NewArray();
    EXPECT_TRUE(Call(NativeGetLisPromos, {list}).toBool());
    const Json promotions = ToJson(list);
    ASSERT_EQ(2u, promotions.size());
    EXPECT_EQ(700, promotions[0]["id"].asInt());
    EXPECT_EQ(704, promotions[1]["id"].asInt());
    for (const char* member : {"storeID", "cost", "saleCost", "percentSale", "promoRemainingTime", "isOnSale",
                               "hasFunds", "missingFunds"})
        EXPECT_TRUE(promotions[0].isMember(member)) << member;
    EXPECT_EQ(700, promotions[0]["storeID"].asInt());
    EXPECT_EQ(14u + 1u, promotions[0].size());
    EXPECT_EQ("text100", promotions[0]["name"].asString());
    EXPECT_EQ("text110", promotions[0]["desc"].asString());
    EXPECT_EQ("text120", promotions[0]["subTitle"].asString());
    EXPECT_EQ("weapon_10_L_tga", promotions[0]["img"].asString());
    EXPECT_EQ(10, promotions[0]["imgNum"].asInt());
    EXPECT_FALSE(promotions[0]["isBought"].asBool());
    // 270 credits after 10 % off, 200 after 50 % off.
    EXPECT_FALSE(promotions[0]["hasFunds"].asBool());
    EXPECT_EQ("weapon_14_L_tga", promotions[1]["img"].asString());
    EXPECT_TRUE(promotions[1]["hasFunds"].asBool());

    // Not an array: nothing listed.
    EXPECT_FALSE(Call(NativeGetLisPromos, {Str("list")}).toBool());

    LocalStoreMP::s_instance->Load(Catalogue(false), 0);
    const ASValue untouched = NewArray();
    static_cast<vantle::ASArray*>(untouched.toObject())->setAt(0, Str("kept"));
    EXPECT_FALSE(Call(NativeGetLisPromos, {untouched}).toBool());
    EXPECT_EQ(R"(["kept"])", Text(ToJson(untouched)));
    EXPECT_TRUE(Call(NativeGetLotteryList).isUndefined());
}

// ---- The signature screens and the shop's lists.

// Each kind's screen lists its parts with their store state and the choice;
// no choice (255) selects the first free part.
TEST_F(Shop, SignatureScreensListEachKindWithTheChoice)
{
    ASEvents::AddStageListeners(movie.fx);
    gametest::SetCredits(Player(), 30);
    Choices().SetKillSignatureSound(1);
    Json sounds = Ask("ASK_FOR_SIGNATURE_SOUNDS", "SIGNATURE_SOUNDS_READY");
    EXPECT_EQ(2u, sounds.size());
    EXPECT_EQ(1, sounds["selected"].asInt());
    ASSERT_EQ(2u, sounds["items"].size());
    const Json& sound = sounds["items"][0];
    EXPECT_EQ(3, sound["type"].asInt());
    EXPECT_EQ(0, sound["num"].asInt());
    EXPECT_EQ(830, sound["id"].asInt());
    EXPECT_EQ("text170", sound["name"].asString());
    EXPECT_EQ(7, sound["soundID"].asInt());
    EXPECT_EQ("signature_soundS.tga", sound["image"].asString());
    EXPECT_EQ("signature_soundL.tga", sound["imageLarge"].asString());
    EXPECT_EQ("Make it yours", sound["desc"].asString());
    EXPECT_EQ("Signature", sound["subTitle"].asString());
    // Free, so owned though never bought.
    EXPECT_TRUE(sound["isBought"].asBool());
    EXPECT_EQ("", sounds["items"][1]["name"].asString());
    EXPECT_FALSE(sounds["items"][1]["isBought"].asBool());
    EXPECT_TRUE(sounds["items"][1]["hasFunds"].asBool());

    Choices().SetKillSignatureBackground(255);
    const Json backgrounds = Ask("ASK_FOR_SIGNATURE_BACKGROUNDS", "SIGNATURE_BACKGROUNDS_READY");
    EXPECT_EQ(4, backgrounds["selected"].asInt());
    const Json& fifth = backgrounds["items"][4];
    EXPECT_EQ("Background 5", fifth["name"].asString());
    EXPECT_EQ("killsignature_bg4_tga", fifth["image"].asString());
    EXPECT_FALSE(fifth.isMember("imageLarge"));
    EXPECT_FALSE(fifth.isMember("soundID"));
    EXPECT_EQ(1, fifth["type"].asInt());

    Choices().SetKillSignaturePicture(0);
    const Json avatars = Ask("ASK_FOR_SIGNATURE_AVATARS", "SIGNATURE_AVATARS_READY");
    EXPECT_EQ(0, avatars["selected"].asInt());
    EXPECT_EQ("Avatar 2", avatars["items"][1]["name"].asString());
    EXPECT_EQ("signature_1_tga", avatars["items"][1]["image"].asString());
    EXPECT_EQ("signature_1_L_tga", avatars["items"][1]["imageLarge"].asString());

    const Json titles = Ask("ASK_FOR_SIGNATURE_MESSAGES", "SIGNATURE_MESSAGES_READY");
    EXPECT_EQ(R"(["text160","","text161"])", [&] {
        Json names(::Json::arrayValue);
        for (const Json& title : titles["items"])
            names.append(title["name"]);
        return Text(names);
    }());

    // Without a catalogue no part is free: no choice selects 0.
    gametest::ClearStore();
    LocalStoreMP::s_instance = new LocalStoreMP();
    EXPECT_EQ(0, Ask("ASK_FOR_SIGNATURE_BACKGROUNDS", "SIGNATURE_BACKGROUNDS_READY")["selected"].asInt());
}

// The shop's signature list is every part, pictures first and sounds last,
// each numbered within its own list.
TEST_F(Shop, ShopSignatureListsEveryPartByKind)
{
    ASEvents::AddStageListeners(movie.fx);
    const Json parts = Ask("ASK_FOR_SHOP_SIGNATURE", "SHOP_SIGNATURE_READY");
    std::string kinds;
    for (const Json& part : parts)
        kinds += std::to_string(part["type"].asInt()) + std::to_string(part["num"].asInt()) + " ";
    EXPECT_EQ("00 01 10 11 12 13 14 20 21 22 30 31 ", kinds);
}

// Free attachments are not sold, one without a price is, and a store item
// of two records is listed once, by the first.
TEST_F(Shop, ShopAttachmentsSkipFreeAndRepeatedItems)
{
    ASEvents::AddStageListeners(movie.fx);
    Player().SetItemBought(901);
    const Json attachments = Ask("ASK_FOR_SHOP_ATTACHMENTS", "SHOP_ATTACHMENTS_READY");
    ASSERT_EQ(2u, attachments.size());
    const Json& first = attachments[0];
    EXPECT_EQ(1, first["num"].asInt());
    EXPECT_EQ(901, first["id"].asInt());
    EXPECT_EQ("MP_ATTACHMENT", first["category"].asString());
    EXPECT_EQ("text131", first["name"].asString());
    EXPECT_EQ("attach_51_tga", first["image"].asString());
    EXPECT_EQ("attach_51_M_tga", first["imageLarge"].asString());
    EXPECT_EQ("text141", first["desc"].asString());
    EXPECT_EQ("text151", first["subTitle"].asString());
    EXPECT_TRUE(first["isBought"].asBool());
    EXPECT_EQ(3, attachments[1]["num"].asInt());
    EXPECT_EQ(999, attachments[1]["id"].asInt());
}

} // namespace shop_natives_test
