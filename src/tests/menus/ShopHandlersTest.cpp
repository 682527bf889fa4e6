// The multiplayer shop's gun list and purchases, raised through the event
// table on a built component movie (the current menu movie) over the level
// kit's application and settings, with four weapons, three grenades (one
// not sold), 36 perks and a store that prices them: the list's items in
// order, ownership before and after a purchase offline and online, the
// answer of a purchase that cannot be sent, and the collector achievement.

#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "online/ProfileOperations.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/AchievementsManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ArmouryFixtures.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/CurrentOnlineProfile.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/AnswerMembers.h"
#include "support/ProgressionTables.h"
#include "support/StoreFixtures.h"
#include "support/TrophyTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace shophandlers_test {

using gametest::MemberNames;
using gametest::MemberValue;
using gametest::AnswerFields;

// Item ids are a first id plus the table index: guns 100 to 103, grenades 200 and 202, perks 500
// to 535. The ranges do not overlap, so an id names one kind of item.
constexpr std::int32_t kFirstWeaponItem = 100;
constexpr std::int32_t kFirstGrenadeItem = 200;
constexpr std::int32_t kFirstPerkItem = 500;
constexpr std::int32_t kCollectorTrophy = 9;

// Pack 0: weapon i's name, description and subtitle are texts 10 + i,
// 20 + i, 30 + i; grenade i's 40 + i, 50 + i, 60 + i. Pack 2: the failure
// text of a purchase that cannot be sent (entry 1237).
contentkit::Bytes Strings()
{
    // Each kind of text has its own block of ten ids. The highest is 62, a grenade's subtitle,
    // which fits in the pack of 70 entries.
    std::vector<std::pair<std::int32_t, std::string>> names;
    for (std::int32_t i = 0; i < 4; ++i) {
        names.push_back({10 + i, "Gun " + std::to_string(i)});
        names.push_back({20 + i, "About gun " + std::to_string(i)});
        names.push_back({30 + i, "Kind " + std::to_string(i)});
    }
    for (std::int32_t i = 0; i < 3; ++i) {
        names.push_back({40 + i, "Grenade " + std::to_string(i)});
        names.push_back({50 + i, "About grenade " + std::to_string(i)});
        names.push_back({60 + i, "Throwable " + std::to_string(i)});
    }
    // The empty pack in the middle holds place 1, so that "mp" becomes pack 2. Its size of 1240
    // leaves room for entry 1237.
    return gametest::BuildLanguageFile({gametest::SparseLanguagePack("shop", 70, names),
                                        {},
                                        gametest::SparseLanguagePack("mp", 1240, {{1237, "Try again later"}})});
}

vantle::ASValue Id(std::int32_t id) { return gametest::Number(id); }

// Events raised on the movie run the handlers, which read the tables, the store prices and the
// profile set up here, and the recorder collects what they answer. Credits are fixed at 2500 so
// the affordable items are known.
struct ShopHandlers : testing::Test
{
    static constexpr std::int32_t kMovieKey = 78;

    // Tables, prices and texts are set before the kit starts; the listeners, the current movie and
    // the credits need the running application and come after it.
    ShopHandlers()
    {
        // The achievements are kept in a single shared instance. It is dropped before and after
        // each test so that a trophy unlocked in one cannot make another pass.
        AchievementsManager::DestroyInstance();
        std::vector<contentkit::WeaponSource> weapons;
        for (std::int32_t i = 0; i < 4; ++i) {
            // The row number i + 3 returns in the list as "num" and in the image name, so gun 1
            // shows 4 and weapon_4_tga. The first two guns are primary weapons, the others
            // secondary.
            contentkit::WeaponSource w = gametest::WeaponRow(i + 3, i, i < 2, kFirstWeaponItem + i);
            w.name = 10 + i;
            w.description = 20 + i;
            w.category = 30 + i;
            weapons.push_back(w);
        }
        tables.SetWeapons(weapons);
        std::vector<contentkit::GrenadeSource> grenades;
        for (std::int32_t i = 0; i < 3; ++i) {
            // Grenade i has row number i + 5, so grenade 2 shows the image grenade_7_tga.
            contentkit::GrenadeSource g = gametest::GrenadeRow(i + 5, 1, "grenade" + std::to_string(i));
            g.name = 40 + i;
            g.description = 50 + i;
            g.category = 60 + i;
            // A store id of -1 marks the middle grenade as not sold. With it in the middle, the
            // list must skip over it and go on to the next.
            g.storeItemId = i == 1 ? -1 : kFirstGrenadeItem + i;
            grenades.push_back(g);
        }
        tables.SetGrenades(grenades);
        // The collector achievement looks at perk 35, so the table needs at least 36 perks for
        // that index to exist.
        std::vector<contentkit::PerkSource> perks = gametest::Perks(36);
        for (std::int32_t i = 0; i < 36; ++i)
            perks[static_cast<std::size_t>(i)].storeItemId = kFirstPerkItem + i;
        tables.SetPerks(perks);
        std::map<std::int32_t, std::int32_t> prices;
        // Guns cost 1000, 2000, 3000 and 4000. With 2500 credits the first two can be paid for and
        // the last two cannot, which gives hasFunds both values.
        for (std::int32_t i = 0; i < 4; ++i)
            prices[kFirstWeaponItem + i] = 1000 * (i + 1);
        prices[kFirstGrenadeItem] = 50;
        prices[kFirstGrenadeItem + 2] = 75;
        for (std::int32_t i = 0; i < 36; ++i)
            prices[kFirstPerkItem + i] = 10;
        // Item 201 and item 999 have no price here, so neither is on sale.
        gametest::SetStorePrices(prices);
        kit.resources.SetNamed(1, "text_en_lang", Strings());
        kit.Start();
        EXPECT_TRUE(Application::s_instance->m_stringTable->LoadLanguage(StringTable::LANG_EN));
        EXPECT_TRUE(gametest::LoadTrophies());
        // Without the stage listeners a raised event would reach no handler, and the tests would
        // see no answer at all.
        ASEvents::AddStageListeners(movie.fx);
        MenuManager* menus = MenuManager::GetInstance();
        movie.HandTo(*menus, kMovieKey);
        // The movie is also made the current one, the movie the handlers are expected to answer
        // on.
        menus->m_currentMovie = kMovieKey;
        local().ValidateProfile();
        // The profile may start with some other amount, so the difference is added or removed. The
        // amount passed is never negative, and 0 when the balance is already 2500.
        const std::int32_t credits = local().GetCredits();
        if (credits > 2500)
            local().RemoveCredits(credits - 2500);
        else
            local().AddCredits(2500 - credits);
    }
    // Undoes what outlives the test's own objects. The kit is a member and still alive while this
    // body runs, so the application can be used here; the movie's entry must go before the movie
    // itself does.
    ~ShopHandlers() override
    {
        MenuManager* menus = MenuManager::GetInstance();
        menus->m_movies.erase(kMovieKey);
        menus->m_currentMovie = -1;
        Application::s_instance->m_onlineServices.online = false;
        AchievementsManager::DestroyInstance();
    }

    GameSettings& settings() { return *GameSettings::GetInstance(); }
    PlayerProfileLocal& local() { return *settings().GetLocalProfile(); }
    static ProfileOperations& Operations() { return Application::s_instance->m_onlineServices.GetProfileOperations(); }

    // The list as it is answered now.
    std::vector<AnswerFields> List()
    {
        // Earlier answers are dropped, so the count of one covers this request alone. A test that
        // wants to look at a purchase's answer must do so before it calls List.
        recorder.answers.clear();
        gametest::Raise(movie.fx, "ASK_FOR_SHOP_GUNS");
        EXPECT_EQ(1u, recorder.answers.size());
        // The check above does not stop the test, so an empty list is returned here rather than
        // indexing an answer that does not exist.
        if (recorder.answers.size() != 1)
            return {};
        EXPECT_EQ("true", recorder.answers[0].success);
        return recorder.answers[0].elements;
    }
    void Buy(std::int32_t item)
    {
        // The handler takes an object with the item's store id under "id", the same number the
        // list gives as "storeID".
        gametest::Raise(movie.fx, "ON_BUY_ITEM", gametest::NewObject(movie.fx, {{"id", Id(item)}}));
    }
    static bool CollectorUnlocked() { return AchievementsManager::singleton()->IsTrophyUnlocked(kCollectorTrophy); }

    gametest::GameplayKit kit;
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    // Declared after the movie because it listens on it; it is therefore also destroyed before it.
    gametest::AnswerMembers recorder{movie.fx, {"SHOP_GUNS_READY", "ON_BUY_ITEM_CONFIRMED"}};
};

// Four guns and two of the three grenades make six items, in table order with the guns first, so
// items[4] is the first grenade.
TEST_F(ShopHandlers, EveryWeaponThenEverySoldGrenadeWithItsStoreFields)
{
    const std::vector<AnswerFields> items = List();
    ASSERT_EQ(6u, items.size()) << "the grenade that is not sold is left out";
    // Compared as a whole set, so an extra member fails the test as well as a missing one.
    EXPECT_EQ((std::set<std::string>{"storeID", "cost", "isOnSale", "hasFunds", "missingFunds", "id", "name", "desc",
                                        "subTitle", "image", "imageLarge", "num", "isBought", "category"}),
              MemberNames(items[0]));
    EXPECT_EQ((std::set<std::string>{"storeID", "cost", "isOnSale", "hasFunds", "missingFunds", "id", "name", "desc",
                                        "subTitle", "image", "imageLarge", "isBought", "category"}),
              MemberNames(items[4]))
        << "a grenade has no number";
    // "id" and "storeID" are both the store item. A grenade uses the same picture for both sizes,
    // while a gun has a separate "_M" picture for the large one.
    const struct
    {
        const char* id;
        const char* name;
        const char* image;
        const char* imageLarge;
        const char* category;
        const char* hasFunds;
    } expected[] = {
        {"100", "Gun 0", "weapon_3_tga", "weapon_3_M_tga", "MP_PRIMARY_WEAPON", "true"},
        {"101", "Gun 1", "weapon_4_tga", "weapon_4_M_tga", "MP_PRIMARY_WEAPON", "true"},
        {"102", "Gun 2", "weapon_5_tga", "weapon_5_M_tga", "MP_SECONDARY_WEAPON", "false"},
        {"103", "Gun 3", "weapon_6_tga", "weapon_6_M_tga", "MP_SECONDARY_WEAPON", "false"},
        {"200", "Grenade 0", "grenade_5_tga", "grenade_5_tga", "MP_GRENADE", "true"},
        {"202", "Grenade 2", "grenade_7_tga", "grenade_7_tga", "MP_GRENADE", "true"},
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const AnswerFields& item = items[i];
        EXPECT_EQ(expected[i].id, MemberValue(item, "id")) << i;
        EXPECT_EQ(expected[i].id, MemberValue(item, "storeID")) << i;
        EXPECT_EQ(expected[i].name, MemberValue(item, "name")) << i;
        EXPECT_EQ(expected[i].image, MemberValue(item, "image")) << i;
        EXPECT_EQ(expected[i].imageLarge, MemberValue(item, "imageLarge")) << i;
        EXPECT_EQ(expected[i].category, MemberValue(item, "category")) << i;
        EXPECT_EQ(expected[i].hasFunds, MemberValue(item, "hasFunds")) << i;
        EXPECT_EQ("false", MemberValue(item, "isBought")) << i;
    }
    EXPECT_EQ("About gun 1", MemberValue(items[1], "desc"));
    EXPECT_EQ("Kind 1", MemberValue(items[1], "subTitle"));
    EXPECT_EQ("4", MemberValue(items[1], "num"));
    EXPECT_EQ("About grenade 2", MemberValue(items[5], "desc"));

    // Japanese shows every description in the smaller font.
    settings().language = StringTable::LANG_JP;
    // The loaded texts are still the English ones; only the language setting has changed. A result
    // of 0 from rfind means the description begins with the font tag.
    for (const AnswerFields& item : List())
        EXPECT_EQ(0u, MemberValue(item, "desc").rfind("<font size='-1'>About ", 0)) << MemberValue(item, "id");
    // Set back because the setting belongs to the shared settings object and not to this test.
    settings().language = StringTable::LANG_EN;
}

TEST_F(ShopHandlers, OfflineAPurchaseIsOwnedAtOnceWithoutAnAnswerAndAnUnsoldIdIsRefused)
{
    // Gun 2 costs 3000, more than the 2500 credits held. Offline it is owned all the same, and the
    // balance checked at the end has not moved.
    Buy(kFirstWeaponItem + 2);
    Buy(999);
    EXPECT_TRUE(recorder.answers.empty());
    // The list is asked for again so that ownership is seen as the menu gets it: items[2] is the
    // gun just bought, items[3] the one next to it.
    const std::vector<AnswerFields> items = List();
    ASSERT_EQ(6u, items.size());
    EXPECT_EQ("true", MemberValue(items[2], "isBought"));
    EXPECT_EQ("false", MemberValue(items[3], "isBought"));
    EXPECT_FALSE(local().HasItem(999)) << "the store sells no such item";
    EXPECT_EQ(2500, local().GetCredits()) << "an offline purchase is not charged here";
}

TEST_F(ShopHandlers, OnlineAPurchaseIsSentAndOneThatCannotBeSentIsAnsweredAsFailed)
{
    gametest::CurrentOnlineProfile online("orbnet:ann");
    Application::s_instance->m_onlineServices.online = true;
    // While another operation is in flight the purchase cannot be sent. It is answered as failed
    // during the event itself and nothing is left in the queue.
    Operations().SetState(ProfileOperations::kInFlight);
    Buy(kFirstWeaponItem + 1);
    ASSERT_EQ(1u, recorder.answers.size());
    // A reference into the recorder's list. It must not be used after the list is cleared further
    // down.
    const gametest::AnswerMembers::Answer& failed = recorder.answers[0];
    EXPECT_EQ("ON_BUY_ITEM_CONFIRMED", failed.type);
    EXPECT_EQ("false", failed.dataText);
    EXPECT_EQ("false", failed.success);
    EXPECT_EQ("1", failed.errorID);
    // Entry 1237 of language pack 2, which shows that the message comes from the string table.
    EXPECT_EQ("Try again later", failed.errorMSG);
    EXPECT_EQ(0u, Operations().GetQueuedRequests());

    recorder.answers.clear();
    Operations().SetState(ProfileOperations::kReady);
    Buy(kFirstWeaponItem + 1);
    EXPECT_TRUE(recorder.answers.empty()) << "the portal's answer confirms it later";
    ASSERT_EQ(1u, Operations().GetQueuedRequests());
    EXPECT_EQ(ProfileOperations::kBuyItem, Operations().GetRequest(0)->type);
    EXPECT_EQ(kFirstWeaponItem + 1, Operations().GetRequest(0)->argument);
    // The request keeps a pointer to the profile it was made for, not just the item.
    EXPECT_EQ(&online.profile, Operations().GetRequest(0)->profile);
    EXPECT_FALSE(online.profile.HasItem(kFirstWeaponItem + 1)) << "owned once the portal says so";
    // The queued request points at a profile that is local to this test, so it is taken out before
    // that profile is destroyed.
    Operations().CancelRequests();
}

// The four perks are 27, 28, 29 and 35. Three are marked as owned directly in the profile, without
// the event, so the check for the achievement runs only with the purchases that follow.
TEST_F(ShopHandlers, OwningTheFourCollectorPerksEarnsTheAchievementOnce)
{
    for (const std::int32_t perk : {27, 28, 29})
        local().SetItemBought(kFirstPerkItem + perk);
    // Perk 30 comes right after the first three but is not one of the four, so four perks in a row
    // must not be enough.
    Buy(kFirstPerkItem + 30);
    EXPECT_FALSE(CollectorUnlocked()) << "perk 35 is still missing";
    Buy(kFirstPerkItem + 35);
    EXPECT_TRUE(CollectorUnlocked()) << "the perk just bought counts";
    const std::int32_t unlocked = AchievementsManager::singleton()->GetUnlockedCount();
    // Another purchase runs the check again with all four perks owned; the count of unlocked
    // trophies must stay as it was.
    Buy(kFirstWeaponItem);
    EXPECT_EQ(unlocked, AchievementsManager::singleton()->GetUnlockedCount());
}

// The same purchase is tried twice. Refused in flight it does not count; once queued it does,
// although the profile does not own the item yet.
TEST_F(ShopHandlers, APendingOnlinePurchaseCountsForTheAchievementButOneNotSentDoesNot)
{
    gametest::CurrentOnlineProfile online("orbnet:ann");
    Application::s_instance->m_onlineServices.online = true;
    // The perks go into the online profile and not the local one, since that is the profile the
    // check reads while online.
    for (const std::int32_t perk : {27, 28, 29})
        online.profile.SetItemBought(kFirstPerkItem + perk);
    Operations().SetState(ProfileOperations::kInFlight);
    Buy(kFirstPerkItem + 35);
    EXPECT_FALSE(CollectorUnlocked());
    Operations().SetState(ProfileOperations::kReady);
    Buy(kFirstPerkItem + 35);
    EXPECT_TRUE(CollectorUnlocked());
    // As above, the request must not outlast the online profile it points to.
    Operations().CancelRequests();
}

// No CurrentOnlineProfile is made here, so the services are online while the current online
// profile is null. The handler has to survive that and still answer the menu.
TEST_F(ShopHandlers, OnlineWithoutAProfileNothingIsSentAndTheAchievementCheckIsSkippedWithALine)
{
    Application::s_instance->m_onlineServices.online = true;
    Operations().SetState(ProfileOperations::kReady);
    // The purchase runs inside the capture, so its log lines are collected before the checks
    // below. The answer it raises is recorded as usual.
    const std::string logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [&] { Buy(kFirstWeaponItem); });
    EXPECT_NE(std::string::npos, logged.find("ASEvents/onBuyItem - Player profile online null")) << logged;
    ASSERT_EQ(1u, recorder.answers.size());
    EXPECT_EQ("false", recorder.answers[0].success);
    // The operations were ready, so it is the missing profile that keeps the queue empty.
    EXPECT_EQ(0u, Operations().GetQueuedRequests());
}

} // namespace shophandlers_test
