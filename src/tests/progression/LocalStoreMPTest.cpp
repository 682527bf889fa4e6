// The store catalogue: its JSON text, prices and promotions at a pinned "now",
// the saved catalogue "flex.data" and the default one in the game data.

#include <optional>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "brum/ReplaceFile.h"
#include "profile/BuiltInKeys.h"
#include "profile/WallClock.h"
#include "progression/LocalStoreMP.h"
#include "progression/StoreCatalogue.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/ProgressionTables.h"
#include "support/SettingsFixtures.h"
#include "support/StoreFixtures.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/CurrentOnlineProfile.h"

namespace {

using gametest::CatalogueText;
using gametest::PromotionText;

// "now" pinned to a local date, in the zone tests run in.
class PinnedNow
{
public:
    // The date must carry a time as well as a day: ParseDate answers -1 for a bare day, and -1
    // would then be pinned as now. The pin is shared state, so the destructor takes it away again
    // and a later test does not inherit it.
    explicit PinnedNow(const char* date) { WallClock::Pin(LocalStoreMP::ParseDate(date)); }
    ~PinnedNow() { WallClock::Unpin(); }
};

TEST(StoreCatalogue, KeysTypesAndOrder)
{
    StoreCatalogue catalogue;
    // The promotions and items stand out of id order here, and several values have the wrong type
    // on purpose. Parse must still accept the whole text, giving defaults for single fields rather
    // than refusing the catalogue.
    ASSERT_TRUE(catalogue.Parse(R"({
        "promos": [{"promo_id": 9, "rebate": "25 percent", "items_list": "[3]", "description": true},
                   {"promo_id": 2, "rebate": 40, "promo_start": null, "platform": 7}],
        "items": [{"item_id": 30, "prices": [{"price": 5, "type": "cash"}, {"price": 2, "type": "key"}]},
                  {"item_id": 3, "price_value": 100, "previous_price_value": 120, "price_type": "cash"},
                  {"item_id": 4, "prices": []},
                  {"price_value": "12", "price_type": 1},
                  {"item_id": 4294967295, "prices": null}]
    })"));
    // Entries with a missing or unreadable id are kept, so all five items of the text are counted.
    ASSERT_EQ(5u, catalogue.Items().size());
    // Sorted by id: -1 (absent), -1 (4294967295 read as unsigned), 3, 4, 30.
    EXPECT_EQ(-1, catalogue.Items()[0].itemId);
    EXPECT_EQ(3, catalogue.Items()[2].itemId);
    EXPECT_EQ(30, catalogue.Items()[4].itemId);
    // Two items share the id -1. The one without an id stands before the 4294967295 one in the
    // text, and the checks below rely on that order surviving the sort.
    const StoreItem& wrongTypes = catalogue.Items()[0];
    ASSERT_EQ(1u, wrongTypes.prices.size());
    EXPECT_EQ(0, wrongTypes.prices[0].price) << "a text where a number belongs reads 0";
    EXPECT_EQ("", wrongTypes.prices[0].currency);
    // With prices null the item falls back to the flat price_value form, which yields one price
    // even when its keys are absent. An empty array is different: item 4 has a list, so it gets no
    // price at all.
    EXPECT_EQ(1u, catalogue.Items()[1].prices.size()) << "null prices count as absent";

    const StoreItem& single = catalogue.FindItem(3);
    ASSERT_TRUE(single.valid);
    ASSERT_EQ(1u, single.prices.size());
    EXPECT_EQ(100, single.prices[0].price);
    EXPECT_EQ(120, single.prices[0].previousPrice);
    EXPECT_EQ("cash", single.prices[0].currency);
    EXPECT_TRUE(catalogue.FindItem(4).prices.empty());
    EXPECT_EQ(2u, catalogue.FindItem(30).prices.size());
    // A miss does not answer null but an item with valid false and id -1. Since -1 also occurs
    // among the parsed items, it is the valid flag that tells a miss.
    EXPECT_FALSE(catalogue.FindItem(5).valid);
    EXPECT_EQ(-1, catalogue.FindItem(5).itemId);

    // Promotions are sorted by id like the items: 2 comes first although 9 leads in the text.
    EXPECT_EQ(2, catalogue.Promotions()[0].promotionId);
    EXPECT_EQ(0, catalogue.FindPromotion(2).rebate) << "a number rebate reads 0";
    EXPECT_EQ("", catalogue.FindPromotion(2).platform);
    EXPECT_EQ(25, catalogue.FindPromotion(9).rebate) << "the text's leading integer";
    // A boolean where a text belongs becomes its word, while the number given as platform above
    // reads as an empty text.
    EXPECT_EQ("true", catalogue.FindPromotion(9).description);
    EXPECT_FALSE(catalogue.FindPromotion(3).valid);

    // The catalogue still holds five items when the first bad text arrives, so the empty list
    // shows that a failed Parse drops what was there before. Note that \" {}\" is refused for its
    // leading space, though JSON itself allows one.
    for (const char* bad : {"", " {}", "[]", "{\"items\": [", "null"}) {
        EXPECT_FALSE(catalogue.Parse(bad)) << bad;
        EXPECT_TRUE(catalogue.Items().empty()) << bad;
    }
}

TEST(LocalStore, PricesByCurrencyAndTheEmptyAnswers)
{
    LocalStoreMP store;
    // Before a load the price lookups answer -1 for no price, while the discount and the time left
    // answer 0. A caller can therefore tell an unpriced item from a free one.
    EXPECT_EQ(-1, store.GetPrice(3, 0)) << "not loaded";
    EXPECT_EQ(-1, store.GetDiscountedPrice(3, 0));
    EXPECT_EQ(0, store.GetDiscount(3, 0));
    EXPECT_EQ(0u, store.GetPromotionTimeLeft(3));

    // Item 3 carries two cash prices around a key price, so the two lookups can be seen to pick
    // different entries. Item 4 has neither a prices list nor a flat price.
    store.Load(R"({"items": [{"item_id": 3, "prices": [{"price": 5, "type": "cash"}, {"price": 2, "type": "key"},
                                                       {"price": 7, "type": "cash"}]},
                             {"item_id": 4}]})",
               0);
    // No promotion is loaded, so the difference between 5 and 7 comes from which entry is taken
    // and not from a rebate.
    EXPECT_EQ(5, store.GetPrice(3, 0)) << "the first cash price";
    EXPECT_EQ(7, store.GetDiscountedPrice(3, 0)) << "the last cash price";
    EXPECT_EQ(2, store.GetPrice(3, 1));
    EXPECT_EQ(5, store.GetPrice(3, 6)) << "any other currency is cash";
    // Item 4 exists in the catalogue, yet its single price has an empty currency that matches
    // neither cash nor key. It answers -1 just as an unknown item does.
    for (std::int32_t currency : {0, 1}) {
        EXPECT_EQ(-1, store.GetPrice(4, currency)) << "one price of currency \"\"";
        EXPECT_EQ(-1, store.GetDiscountedPrice(4, currency));
    }
    EXPECT_EQ(-1, store.GetPrice(99, 0));
    EXPECT_EQ(-1, store.GetDiscountedPrice(-1, 0));
    EXPECT_STREQ("-", store.GetPriceText(99, 0));
    EXPECT_STREQ("-", store.GetDiscountedPriceText(99, 0));
    EXPECT_STREQ("key", LocalStoreMP::GetCurrencyName(1));
    EXPECT_STREQ("cash", LocalStoreMP::GetCurrencyName(0));
}

TEST(LocalStore, TheDiscountInSinglePrecision)
{
    // The fraction is dropped: 999 at 33 percent is 669.33 and gives 669, and 1 at 50 percent
    // gives 0. The percentage is not clamped, so 150 percent of 200 gives -100.
    const struct { std::int32_t price, percent, expected; } examples[] = {
        {1000, 25, 750}, {999, 33, 669}, {1, 50, 0}, {100, 100, 0}, {200, 150, -100}, {-40, 50, -20}};
    for (const auto& e : examples)
        EXPECT_EQ(e.expected, LocalStoreMP::Discounted(e.price, e.percent)) << e.price << " @ " << e.percent;
    // The sweep compares the float result with exact integer arithmetic, because a product landing
    // just under a whole number would lose one unit when cut. The largest product is 20000 * 100,
    // well inside 32 bits. The assertion ends the test at the first mismatch instead of printing
    // up to two million of them.
    for (std::int32_t price = 0; price <= 20000; ++price)
        for (std::int32_t percent = 0; percent <= 100; ++percent)
            ASSERT_EQ(price * (100 - percent) / 100, LocalStoreMP::Discounted(price, percent))
                << price << " @ " << percent;
}

// Which items a promotion's items list reaches, seen as their sale.
TEST(LocalStore, ItemsListsAttachTheirPromotion)
{
    // The promotions below set no dates of their own, so this moment has to lie inside the default
    // period of PromotionText.
    PinnedNow now("2026-06-01 12:00:00");
    // Brackets separate the ids. \"[12,34]\" gives just its leading integer 12, the list without
    // brackets loses its last id, and \"[x]\" reads as id 0, which is why the catalogue below has
    // an item 0.
    const struct { const char* list; std::vector<std::int32_t> onSale; } cases[] = {
        {"[12][34][56]", {12, 34, 56}}, {"12 34 56", {12, 34}}, {"[12,34]", {12}}, {"", {}},
        {"[]", {}}, {"[x]", {0}}, {"ALL", {0, 12, 34, 56}},
    };
    const std::vector<std::int32_t> all = {0, 12, 34, 56};
    for (const auto& c : cases) {
        LocalStoreMP store;
        PromotionText sale;
        sale.rebate = "10";
        sale.items = c.list;
        // Each item costs 10 and the rebate is 10 percent, so an item on sale costs 9 and any
        // other stays at 10.
        store.Load(CatalogueText({{0, 10}, {12, 10}, {34, 10}, {56, 10}}, {sale}), 0);
        for (const std::int32_t item : all) {
            const bool expected = std::find(c.onSale.begin(), c.onSale.end(), item) != c.onSale.end();
            // Items outside the list are checked too, so a list that reaches too far fails as
            // surely as one that reaches too little.
            EXPECT_EQ(expected, store.IsOnSale(item, 0)) << c.list << " item " << item;
            EXPECT_EQ(expected ? 9 : 10, store.GetDiscountedPrice(item, 0)) << c.list << " item " << item;
        }
    }
    // "ALL" after a full rebate on an item passes that item by; and free
    // items are never on an "ALL" sale.
    LocalStoreMP store;
    // The promotion with id 1 makes item 12 free, and the one with id 2 covers \"ALL\".
    PromotionText free, all10;
    free.id = 1;
    free.rebate = "100";
    free.items = "[12]";
    all10.id = 2;
    all10.rebate = "10";
    all10.items = "ALL";
    // The text lists all10 first, but promotions are sorted by id, so the full rebate is already
    // on item 12 when \"ALL\" is applied. Without that order the item could not be passed by.
    store.Load(CatalogueText({{0, 0}, {12, 10}, {34, 10}}, {all10, free}), 0);
    EXPECT_EQ(100, store.GetDiscount(12, 0));
    EXPECT_EQ(0, store.GetDiscountedPrice(12, 0));
    EXPECT_EQ(10, store.GetDiscount(34, 0));
    // Item 0 is priced at 0 in this catalogue, so \"ALL\" leaves it out; in the cases above the
    // same id cost 10 and was on sale.
    EXPECT_FALSE(store.IsOnSale(0, 0));
}

TEST(LocalStore, PromotionsAreActiveFromTheirStartToTheirExpirationSecond)
{
    PromotionText ten, quarter, past, negative, undated;
    // The fields are id, start, expiration, rebate and items list. The second promotion lies
    // wholly inside the first on item 5, so both edges of an overlap can be checked.
    ten = {1, "2026-06-01 00:00:00", "2026-06-30 00:00:00", "10", "[5]"};
    quarter = {2, "2026-06-10 00:00:00", "2026-06-20 00:00:00", "25", "[5]"};
    // On item 6 the promotion running to 31 July has a rebate of -5, and the one with a rebate of
    // 50 ended on 1 February. Neither may show as a discount in June.
    past = {3, "2026-01-01 00:00:00", "2026-07-31 00:00:00", "-5", "[6]"};
    negative = {4, "2025-01-01 00:00:00", "2025-02-01 00:00:00", "50", "[6]"};
    // The start lacks a time, so it parses to -1. Compared as a plain number that would lie before
    // any now, hence the check that such a promotion does not become active.
    undated = {5, "2026-06-01", "2026-06-30 00:00:00", "80", "[7]"};
    const std::string text = CatalogueText({{5, 1000}, {6, 1000}, {7, 1000}}, {ten, quarter, past, negative, undated});
    // Both end seconds belong to the period: at 30 June 00:00:00 the discount is still 10 with 0
    // seconds left, and one second later it is gone. The time left already counts before the
    // start, and during the overlap it follows the later end, 20 days on 10 June rather than 10.
    const struct { const char* now; std::int32_t discount5; std::uint32_t left5; } moments[] = {
        {"2026-05-31 23:59:59", 0, 29 * 86400 + 1},
        {"2026-06-01 00:00:00", 10, 29 * 86400},
        {"2026-06-10 00:00:00", 25, 20 * 86400},
        {"2026-06-20 00:00:00", 25, 10 * 86400},
        {"2026-06-20 00:00:01", 10, 10 * 86400 - 1},
        {"2026-06-30 00:00:00", 10, 0},
        {"2026-06-30 00:00:01", 0, 0},
    };
    for (const auto& m : moments) {
        // The pin lasts for one pass of the loop, and each moment gets a freshly loaded store, so
        // nothing carries over from the moment before.
        PinnedNow now(m.now);
        LocalStoreMP store;
        store.Load(text, 0);
        EXPECT_EQ(m.discount5, store.GetDiscount(5, 0)) << m.now;
        EXPECT_EQ(m.left5, store.GetPromotionTimeLeft(5)) << m.now;
        EXPECT_EQ(0, store.GetDiscount(6, 0)) << "a negative rebate is no discount";
        EXPECT_EQ(0, store.GetDiscount(7, 0)) << "a start without a time is never reached";
    }
    PinnedNow now("2026-06-15 00:00:00");
    LocalStoreMP store;
    store.Load(text, 0);
    // From 15 June to 31 July is 15 days to the end of June and 31 more, 46 in all. The time left
    // counts a promotion even when its rebate is negative.
    EXPECT_EQ(46u * 86400, store.GetPromotionTimeLeft(6)) << "the active one, the expired one ignored";
    EXPECT_EQ(-1, LocalStoreMP::ParseDate("2026-06-15"));
    EXPECT_EQ(-1, LocalStoreMP::ParseDate(nullptr));
}

TEST(LocalStore, DatesAreLocalTimeAcrossADaylightSavingChange)
{
    const char* previous = std::getenv("TZ");
    // The value is copied because setenv may overwrite or release the storage getenv points to.
    // Afterwards the old pointer serves just to tell whether TZ was set at all.
    const std::string kept = previous != nullptr ? previous : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Noon in UTC is the reference point for the Paris checks: summer time is two hours ahead of
    // it and winter time one hour.
    EXPECT_EQ(1774785600, LocalStoreMP::ParseDate("2026-03-29 12:00:00"));
    ::setenv("TZ", "Europe/Paris", 1);
    ::tzset();
    // Summer time begins on 29 March 2026 at 02:00: that day has 23 hours.
    EXPECT_EQ(1774785600 - 2 * 3600, LocalStoreMP::ParseDate("2026-03-29 12:00:00"));
    // The two midnights have different offsets, UTC+1 and then UTC+2, so each date must be
    // converted with the offset of its own day and not today's.
    EXPECT_EQ(23 * 3600,
              LocalStoreMP::ParseDate("2026-03-30 00:00:00") - LocalStoreMP::ParseDate("2026-03-29 00:00:00"));
    EXPECT_EQ(1774785600 - 3600 - 86400, LocalStoreMP::ParseDate("2026-03-28 12:00:00"));
    // The zone belongs to the whole process and must go back for the tests that follow. A variable
    // that was unset is removed, since an empty TZ is not the same as none. The checks above are
    // EXPECTs, so a failure still reaches this point.
    if (previous != nullptr)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// Online, promotions run on the server's clock, not the local one: while the
// server's time is not known nothing is on sale and no time is left; once it
// is known, its moment decides.
TEST(LocalStore, OnlineThePromotionsWaitForTheServerClock)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    app.m_onlineServices.online = true;
    GameSettings settings;
    const PromotionText sale = {1, "2026-06-01 00:00:00", "2026-06-30 00:00:00", "25", "[5]"};
    // The local clock stands in the middle of the promotion. A store that used it would show 25
    // percent in the first two cases, where 0 is expected.
    PinnedNow local("2026-06-15 00:00:00");
    LocalStoreMP store;
    // The store is loaded once, before any server time is known. The cases below change just the
    // clock, so the discount has to be worked out when it is asked for.
    store.Load(CatalogueText({{5, 1000}}, {sale}), 0);
    const struct { const char* what; bool profile; std::int64_t serverTime; std::int32_t discount;
                   std::uint32_t left; } cases[] = {
        {"no online profile", false, -1, 0, 0},
        {"no server time yet", true, -1, 0, 0},
        {"server inside the promotion", true, LocalStoreMP::ParseDate("2026-06-29 00:00:00"), 25, 86400},
        {"server past it", true, LocalStoreMP::ParseDate("2026-07-01 00:00:00"), 0, 0},
    };
    for (const auto& c : cases) {
        // The optional gives a case its own online profile, or none, and ends it with the pass so
        // the next case starts without one.
        std::optional<gametest::CurrentOnlineProfile> online;
        if (c.profile) {
            online.emplace();
            // The time and its validity are set separately. In the second case -1 is stored but
            // marked invalid, and the mark is what keeps the promotion waiting.
            online->profile.SetServerTimeValid(c.serverTime >= 0);
            online->profile.SetServerTime(static_cast<double>(c.serverTime));
        }
        EXPECT_EQ(c.discount, store.GetDiscount(5, 0)) << c.what;
        // At a price of 1000 one percent is 10, so a discount of 25 gives 750.
        EXPECT_EQ(1000 - 10 * c.discount, store.GetDiscountedPrice(5, 0)) << c.what;
        EXPECT_EQ(c.left, store.GetPromotionTimeLeft(5)) << c.what;
        // The undiscounted price does not depend on any clock, so it is there while the server
        // time is still missing.
        EXPECT_EQ(1000, store.GetPrice(5, 0)) << c.what;
    }
}

// A loaded catalogue makes the local profile the owner of the items it
// prices at 0, so they stay owned once the store is gone.
TEST(LocalStore, ALoadedCatalogueGivesItsFreeItemsToTheLocalProfile)
{
    gametest::SettingsScope scope;
    GameSettings settings;
    gametest::ProgressionTables tables;
    std::vector<contentkit::ShopItemSource> boosts(2);
    boosts[0].storeItemId = 5;
    boosts[1].storeItemId = 6;
    tables.SetBoosts(boosts);
    LocalStoreMP store;
    // Load runs while this store is the current instance. The pointer is cleared right after it,
    // because the store is a local object and a later test would otherwise reach a dead one. With
    // no instance left, the ownership checks can be answered by the profile alone.
    LocalStoreMP::s_instance = &store;
    store.Load(CatalogueText({{5, 0}, {6, 40}}), 0);
    LocalStoreMP::s_instance = nullptr;
    EXPECT_TRUE(settings.GetLocalProfile()->HasItem(5));
    EXPECT_FALSE(settings.GetLocalProfile()->HasItem(6));
}

// The saved catalogue and the default one.
class StoreFiles : public ::testing::Test
{
protected:
    // The bytes go straight into the file, past the store's own saving, so a test can put down
    // damaged content. Truncation keeps no tail of a longer earlier file.
    void WriteFlex(const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream file(LocalStoreMP::SavedPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file reads as an empty vector, so the comparisons below would fail rather than
    // crash.
    std::vector<std::uint8_t> ReadFlex() const
    {
        std::ifstream file(LocalStoreMP::SavedPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // The text is encoded the way the store expects its default resource, and the resources have
    // to be mounted after they are set.
    void SetDefault(const std::string& text)
    {
        resources.Set(LocalStoreMP::kDefaultCatalogueResource, LocalStoreMP::EncodeDefault(text));
        resources.Mount();
    }
    // Init reports its progress and failures on the console, so the output is captured and
    // returned for the tests to search.
    std::string Init(LocalStoreMP& store)
    {
        gametest::ConsoleCapture console;
        store.Init();
        return console.Take();
    }

    gametest::SettingsScope scope;
    GameSettings settings;
    gametest::LevelResources resources;
    // The two catalogues differ in the price of item 1, so 111 or 222 tells which one the store
    // read.
    const std::string saved = CatalogueText({{1, 111}});
    const std::string fallback = CatalogueText({{1, 222}});
};

TEST_F(StoreFiles, TheSavedCatalogueComesFirstThenTheDefault)
{
    // The seeds come first because both the encoding here and the reading in Init use them; a file
    // encoded with other seeds is refused, as the first case below shows.
    settings.MakeCipherSeeds();
    SetDefault(fallback);
    WriteFlex(LocalStoreMP::EncodeSaved(saved, settings.cipherSeedA, settings.cipherSeedB));
    {
        LocalStoreMP store;
        const std::string printed = Init(store);
        // Position 0 means the output begins with this line, before any other message.
        EXPECT_EQ(0u, printed.find("\n\n INITIALIZE localStoreMP = " + LocalStoreMP::SavedPath())) << printed;
        EXPECT_EQ(111, store.GetPrice(1, 0));
    }

    // What the saved file can hold wrong: the default is read instead.
    std::vector<std::uint8_t> good = LocalStoreMP::EncodeSaved(saved, settings.cipherSeedA, settings.cipherSeedB);
    // Overwrites one 32-bit word of an otherwise good file, so a case is wrong in a single
    // respect. The word at 0 is the marker, at 4 the byte count of the blocks and at 8 the length
    // of the text.
    const auto with = [&](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // The count 0x7FFFFFF8 is a multiple of 8, so the block check lets it through and the file
    // size has to stop it; adding even 12 bytes to it would overflow a signed 32-bit number. A
    // marker of 2 falls back to the default without an error line. The last case ends inside the
    // third word.
    const struct { const char* what; std::vector<std::uint8_t> bytes; bool logged; } cases[] = {
        {"another seed pair", LocalStoreMP::EncodeSaved(saved, 1, 2), true},
        {"text longer than its blocks", with(8, 4096), true},
        {"blocks not of 8 bytes", with(4, 12), true},
        {"blocks beyond the file", with(4, 0x7FFFFFF8), true},
        {"a negative length", with(8, -3), true},
        {"marker 2", with(0, 2), false},
        {"cut short", {good.begin(), good.begin() + 10}, true},
    };
    for (const auto& c : cases) {
        WriteFlex(c.bytes);
        LocalStoreMP store;
        const std::string printed = Init(store);
        EXPECT_EQ(222, store.GetPrice(1, 0)) << c.what;
        EXPECT_EQ(c.logged, printed.find("Unable to read saved local store data") != std::string::npos)
            << c.what << printed;
        // The four progress lines must follow each other with nothing between them, which a single
        // search for the joined text checks.
        EXPECT_NE(std::string::npos, printed.find("\n LocalStoreMP 1\n LocalStoreMP 2\n LocalStoreMP 3\n LocalStoreMP 4"))
            << c.what;
    }

}

TEST_F(StoreFiles, WithoutEitherTheStoreStaysNotLoaded)
{
    // Three bytes are no encoded catalogue, and no saved file was written, so both sources fail.
    resources.Set(LocalStoreMP::kDefaultCatalogueResource, {1, 2, 3});
    resources.Mount();
    LocalStoreMP store;
    const std::string printed = Init(store);
    EXPECT_FALSE(store.IsLoaded());
    // This fifth line is printed here, where the default could not be read either.
    EXPECT_NE(std::string::npos, printed.find("\n LocalStoreMP 5")) << printed;
    EXPECT_NE(std::string::npos, printed.find("Unable to read default local store data")) << printed;
    EXPECT_EQ(-1, store.GetPrice(1, 0));
}

TEST_F(StoreFiles, ABackendCatalogueIsSavedAndAnAnswerThatIsNoneIsRefused)
{
    // The catalogue loaded with 1 below is saved under these seeds, and DecodeSaved needs the same
    // pair to read it back.
    settings.MakeCipherSeeds();
    LocalStoreMP store;
    // The second argument makes the difference: with 0 the catalogue is used but does not count as
    // refreshed, with 1 it does and is written to the file.
    store.Load(saved, 0);
    EXPECT_FALSE(store.IsRefreshed());
    store.Load(saved, 1);
    EXPECT_EQ(111, store.GetPrice(1, 0));
    EXPECT_TRUE(store.IsRefreshed());
    std::string text;
    ASSERT_TRUE(LocalStoreMP::DecodeSaved(ReadFlex(), true, settings.cipherSeedA, settings.cipherSeedB, text));
    EXPECT_EQ(saved, text);
    // These bytes are the yardstick for the refused answers and for the failed save, both of which
    // must leave the file alone.
    const std::vector<std::uint8_t> kept = ReadFlex();

    // Some of these are valid JSON, but without an items array they are no catalogue. A failed
    // Parse empties the catalogue it works on, so the price 111 shows that the one in use is kept
    // from harm.
    for (const char* answer : {"[]", "", "<html>busy</html>", "{\"items\": 3}", "{\"promos\": []}"}) {
        gametest::ConsoleCapture console;
        store.Load(answer, 1);
        EXPECT_NE(std::string::npos, console.Take().find("price list answer refused: not a catalogue")) << answer;
        EXPECT_EQ(111, store.GetPrice(1, 0)) << answer;
        EXPECT_TRUE(store.IsRefreshed()) << answer;
        EXPECT_EQ(kept, ReadFlex()) << answer;
    }

    // A save that fails keeps the catalogue in use and the file as it was.
    struct Refuse
    {
        // Answering false stops the replacement at the rename, the step that would put the new
        // file in place of the old one.
        static bool Step(brum::ReplaceStep step, void*) { return step != brum::ReplaceStep::RENAME; }
    };
    brum::SetReplaceHook(Refuse::Step, nullptr);
    gametest::ConsoleCapture console;
    store.Load(CatalogueText({{1, 333}}), 1);
    // The hook is global, so it is taken out before the checks and cannot disturb a later test.
    brum::SetReplaceHook(nullptr, nullptr);
    EXPECT_NE(std::string::npos, console.Take().find("Unable to save local store data"));
    // Use and storage part here: the store sells at 333 while the file still holds the catalogue
    // with 111.
    EXPECT_EQ(333, store.GetPrice(1, 0));
    EXPECT_EQ(kept, ReadFlex());
}

} // namespace
