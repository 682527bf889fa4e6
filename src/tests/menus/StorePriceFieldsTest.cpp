// An item's price block as every credit-selling screen shows it: the
// members in their order, prices grouped by the language, a running
// promotion's sale members, what the funds afford, items the store does not
// price, and the sale members an ended promotion leaves behind.

#include "menus/StorePriceFields.h"
#include "profile/WallClock.h"
#include "progression/LocalStoreMP.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/StoreFixtures.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include "contentkit/LanguageWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace store_price_fields_test {

// Fills script item objects from a small local catalogue and compares their price members as text.
// The filler is not passed the store, the clock or the string table; it finds them as shared
// state. SetUp therefore has to load a language, install the store and pin the clock inside the
// promotion before an item is filled, and TearDown undoes the clock and the store. Each item is an
// OrderedItem, which notes its writes on the way in. Items 10, 11 and 12 are in the catalogue, 99
// is not.
constexpr std::int32_t kOnSale = 10;
constexpr std::int32_t kPlain = 11;
constexpr std::int32_t kFree = 12;
constexpr std::int32_t kUnknown = 99;

// A language file whose text 0x10054 (pack 1, entry 84) is percent.
std::string LanguageFile(const char* percent)
{
    // The empty pack P0 is needed so that P1 gets index 1: 0x10054 is 1 * 65536 + 84. P1 needs 85
    // entries for index 84 to exist.
    const auto bytes = contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("P0", 1, {}), gametest::SparseLanguagePack("P1", 85, {{84, percent}})});
    return std::string(bytes.begin(), bytes.end());
}

// An item object that keeps the order its members were written in.
class OrderedItem : public vantle::ASObject
{
public:
    explicit OrderedItem(vantle::Player* player)
        : vantle::ASObject(player)
    {
    }
    bool putMember(const vantle::String& name, const vantle::ASValue& value) override
    {
        // Notes the name and then lets the base class store the value, so both the order and the
        // content can be read. Writing a member twice would list it twice.
        written.emplace_back(name.c_str());
        return vantle::ASObject::putMember(name, value);
    }
    std::string Member(const char* name)
    {
        vantle::ASValue value;
        // A member that was not written and one that holds undefined both read as "(none)".
        if (!getMember(vantle::String(name), &value) || value.isUndefined())
            return "(none)";
        if (value.isBool())
            return value.toBool() ? "true" : "false";
        // Goes through long long because missingFunds can reach 2147484648, one of the cases
        // below, which a 32-bit integer cannot hold.
        if (value.isNumber())
            return std::to_string(static_cast<long long>(value.toNumber()));
        return value.toCStr();
    }
    std::vector<std::string> written;
};

struct StorePriceFieldsTest : testing::Test
{
    // One percent text for each language: with 25 the English one gives "25% off" and the German
    // one "-25 %". The French one takes no number, for the test of unusable formats.
    gametest::MenuTestFiles files{{}, {{"text_en_lang", LanguageFile("%d%% off")},
                                       {"text_de_lang", LanguageFile("-%d %%")},
                                       {"text_fr_lang", LanguageFile("%s%n")}}};
    StringTable strings;
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    std::int32_t saleStart = 0;
    std::int32_t saleEnd = 0;

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        gametest::PromotionText sale;
        sale.start = "2030-01-01 00:00:00";
        sale.expiration = "2030-01-31 00:00:00";
        sale.rebate = "25";
        sale.items = "[10]";
        // The dates go through the store's own parser, so the pinned clock and the promotion count
        // on the same scale.
        saleStart = LocalStoreMP::ParseDate(sale.start.c_str());
        saleEnd = LocalStoreMP::ParseDate(sale.expiration.c_str());
        ASSERT_GT(saleStart, 0);
        LocalStoreMP::s_instance = new LocalStoreMP();
        LocalStoreMP::s_instance->Load(
            gametest::CatalogueText({{kOnSale, 1000}, {kPlain, 1000}, {kFree, 0}}, {sale}), 0);
        ASSERT_TRUE(LocalStoreMP::s_instance->IsLoaded());
        // Nine days into a promotion of 30 days, which leaves 21 days, or 1814400 seconds, as the
        // remaining time.
        WallClock::Pin(saleStart + 9 * 86400);
    }
    void TearDown() override
    {
        // The pinned time is shared by the whole process and would otherwise carry over into other
        // tests.
        WallClock::Unpin();
        gametest::ClearStore();
    }
    vantle::SmartPtr<OrderedItem> Fill(std::int32_t storeId, std::int32_t funds)
    {
        // A new item for each call, so no member can come from an earlier fill.
        vantle::SmartPtr<OrderedItem> item(new OrderedItem(player.get()));
        FillStorePriceFields(item.get(), storeId, funds);
        return item;
    }
};

TEST_F(StorePriceFieldsTest, MembersAreWrittenInTheirOrder)
{
    EXPECT_EQ((std::vector<std::string>{"storeID", "cost", "isOnSale", "hasFunds", "missingFunds"}),
              Fill(kPlain, 0)->written);
    // The three sale members come between cost and isOnSale; the rest keeps the order of a plain
    // item.
    EXPECT_EQ((std::vector<std::string>{"storeID", "cost", "saleCost", "percentSale", "promoRemainingTime",
                                        "isOnSale", "hasFunds", "missingFunds"}),
              Fill(kOnSale, 0)->written);
}

TEST_F(StorePriceFieldsTest, APromotionShowsBothPricesByTheLanguage)
{
    // A rebate of 25 percent turns 1000 into 750, and funds of exactly 750 are enough.
    vantle::SmartPtr<OrderedItem> item = Fill(kOnSale, 750);
    EXPECT_EQ("10", item->Member("storeID"));
    EXPECT_EQ("1,000", item->Member("cost"));
    EXPECT_EQ("750", item->Member("saleCost"));
    EXPECT_EQ("25% off", item->Member("percentSale"));
    EXPECT_EQ(std::to_string(21 * 86400), item->Member("promoRemainingTime"));
    EXPECT_EQ("true", item->Member("isOnSale"));
    EXPECT_EQ("true", item->Member("hasFunds")) << "the credits are compared with the sale price";
    EXPECT_EQ("0", item->Member("missingFunds"));

    // Reloading the same table is all it takes: the separator and the percent text follow the
    // language. With 749 credits one is missing from the sale price.
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_DE));
    item = Fill(kOnSale, 749);
    EXPECT_EQ("1.000", item->Member("cost"));
    EXPECT_EQ("-25 %", item->Member("percentSale"));
    EXPECT_EQ("false", item->Member("hasFunds"));
    EXPECT_EQ("1", item->Member("missingFunds"));
    EXPECT_EQ("1.000", Fill(kPlain, 0)->Member("cost"));
}

// A pack text that is no format for one number is shown as it is: it never
// reads or writes through printf.
TEST_F(StorePriceFieldsTest, APercentTextThatTakesNoNumberIsShownAsItIs)
{
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_FR));
    std::string percent;
    // The fill runs inside the lambda so that the lines it logs are captured, and the text comes
    // out through the reference.
    const std::string log =
        gametest::LoggedLines(AKLP_GENERAL, 3, [&] { percent = Fill(kOnSale, 0)->Member("percentSale"); });
    EXPECT_EQ("%s%n", percent);
    // 65620 is 0x10054 in decimal, so the log names the text that could not be used.
    EXPECT_NE(std::string::npos, log.find("text 65620")) << log;
}

TEST_F(StorePriceFieldsTest, FundsAgainstThePrice)
{
    struct Case
    {
        std::int32_t storeId;
        std::int32_t funds;
        const char* cost;
        const char* hasFunds;
        const char* missingFunds;
    };
    // missingFunds is the price less the funds: 1000 - -5 = 1005. An item without a price counts
    // as -1, so 50 credits give -51, and hasFunds stays false even though -1 is below the funds.
    // The smallest 32-bit value gives 1000 + 2147483648 = 2147484648, which requires wider
    // arithmetic.
    const Case cases[] = {
        {kPlain, 1000, "1,000", "true", "0"},
        {kPlain, 999, "1,000", "false", "1"},
        {kPlain, -5, "1,000", "false", "1005"},
        {kFree, 0, "0", "true", "0"},
        {kUnknown, 50, "-", "false", "-51"},
        {kUnknown, 0, "-", "false", "-1"},
        {kPlain, INT32_MIN, "1,000", "false", "2147484648"},
    };
    for (const Case& c : cases) {
        vantle::SmartPtr<OrderedItem> item = Fill(c.storeId, c.funds);
        EXPECT_EQ(c.cost, item->Member("cost")) << c.storeId << " " << c.funds;
        EXPECT_EQ("false", item->Member("isOnSale")) << c.storeId;
        EXPECT_EQ(c.hasFunds, item->Member("hasFunds")) << c.storeId << " " << c.funds;
        EXPECT_EQ(c.missingFunds, item->Member("missingFunds")) << c.storeId << " " << c.funds;
    }
}

TEST_F(StorePriceFieldsTest, WithoutACatalogueNothingIsPriced)
{
    // Covers a store that was made but not loaded and no store at all. Both must look like an
    // unpriced item: -1 - 20 = -21.
    for (const bool store : {true, false}) {
        gametest::ClearStore();
        if (store)
            LocalStoreMP::s_instance = new LocalStoreMP(); // made, never loaded
        vantle::SmartPtr<OrderedItem> item = Fill(kOnSale, 20);
        EXPECT_EQ("-", item->Member("cost")) << store;
        EXPECT_EQ("false", item->Member("isOnSale")) << store;
        EXPECT_EQ("false", item->Member("hasFunds")) << store;
        EXPECT_EQ("-21", item->Member("missingFunds")) << store;
        EXPECT_EQ("(none)", item->Member("saleCost")) << store;
    }
}

TEST_F(StorePriceFieldsTest, AnEndedPromotionLeavesItsSaleMembersBehind)
{
    // Both fills need the same object, so the Fill helper, which makes a new one, is not used
    // here.
    vantle::SmartPtr<OrderedItem> item(new OrderedItem(player.get()));
    FillStorePriceFields(item.get(), kOnSale, 800);
    WallClock::Pin(saleEnd + 1);
    FillStorePriceFields(item.get(), kOnSale, 800);
    EXPECT_EQ("false", item->Member("isOnSale"));
    EXPECT_EQ("1,000", item->Member("cost"));
    // The second fill does not remove members it has no value for, so a reader must look at
    // isOnSale before showing the sale price.
    EXPECT_EQ("750", item->Member("saleCost")) << "from the earlier fill";
    EXPECT_EQ("25% off", item->Member("percentSale"));
    EXPECT_EQ("false", item->Member("hasFunds")) << "the full price again";
    // 800 credits covered the sale price of 750 but fall 200 short of the full 1000.
    EXPECT_EQ("200", item->Member("missingFunds"));
}

} // namespace store_price_fields_test
