// The shop's signature list: 400 store items built as script objects, each
// with four texts and its price block (FillStorePriceFields, a quarter of
// the items on sale), beside the same 400 objects with the same members and
// the same store answers built as JsonCpp values: the ratio is what the
// script objects' member tables cost over a plain JSON tree.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "menus/StorePriceFields.h"
#include "profile/WallClock.h"
#include "progression/LocalStoreMP.h"
#include "resources/StringTable.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/StoreFixtures.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "webmoor/Json.h"

#include "contentkit/LanguageWriter.h"

namespace {

constexpr std::int32_t kItems = 400;
constexpr std::int32_t kFirstId = 1000;
// Prices run from 0 to 9750, so this amount leaves some items affordable and others not, and both
// outcomes of the funds test are exercised.
constexpr std::int32_t kFunds = 5000;

// The sale percentage is looked up as id 0x10054, which is pack 1, entry 84 (1 << 16 | 84). P0 is
// there to give P1 index 1, and 85 entries are the fewest that include number 84. The format turns
// 25 into "-25%".
std::string LanguageFile()
{
    const auto bytes = contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("P0", 1, {}), gametest::SparseLanguagePack("P1", 85, {{84, "-%d%%"}})});
    // Copied by range rather than as a C string, so zero bytes inside the file are kept.
    return std::string(bytes.begin(), bytes.end());
}

struct Shop
{
    Shop()
    {
        strings.LoadLanguage(StringTable::LANG_EN);
        std::map<std::int32_t, std::int32_t> prices;
        gametest::PromotionText sale;
        sale.rebate = "25";
        for (std::int32_t i = 0; i < kItems; ++i) {
            // The prices repeat every 40 items in steps of 250: item 1030 costs 7500 and item 1040
            // is back at 0.
            prices[kFirstId + i] = 250 * (i % 40);
            if (i % 4 == 0)
                sale.items += "[" + std::to_string(kFirstId + i) + "]";
            names.push_back("Signature " + std::to_string(i));
            descriptions.push_back("A kill signature sound of the shop, number " + std::to_string(i));
            icons.push_back("sig_icon_" + std::to_string(i));
        }
        // Installed as the global instance because FillStorePriceFields is passed no store, and
        // BM_JsonValues reads the same pointer. The destructor's ClearStore is the counterpart.
        LocalStoreMP::s_instance = new LocalStoreMP();
        LocalStoreMP::s_instance->Load(gametest::CatalogueText(prices, {sale}), 0);
        // A fixed time keeps the sale answers the same in every iteration and for both cases.
        WallClock::Pin(LocalStoreMP::ParseDate("2020-06-01 00:00:00"));
    }
    ~Shop()
    {
        WallClock::Unpin();
        gametest::ClearStore();
    }
    // Members are constructed before the constructor's body runs, so the language file is already
    // in place when LoadLanguage asks for it.
    gametest::MenuTestFiles files{{}, {{"text_en_lang", LanguageFile()}}};
    StringTable strings;
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    std::vector<std::string> icons;
};

// Built on the first call, which both cases make before their timed loop, so the set-up is not
// measured.
Shop& TheShop()
{
    static Shop shop;
    return shop;
}

// Makes a new value and a new name string on every call, and that work is part of the measured
// cost of a script member.
void SetText(vantle::ASObject& object, const char* name, const std::string& text)
{
    vantle::ASValue value;
    value.setString(text.c_str());
    object.setMember(vantle::String(name), value);
}

void BM_ScriptObjects(benchmark::State& state)
{
    Shop& shop = TheShop();
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    for (auto _ : state) {
        vantle::ASValue list;
        auto* array = new vantle::ASArray(player.get());
        list.setObject(array);
        for (std::int32_t i = 0; i < kItems; ++i) {
            auto* item = new vantle::ASObject(player.get());
            vantle::ASValue held;
            held.setObject(item);
            SetText(*item, "name", shop.names[i]);
            SetText(*item, "desc", shop.descriptions[i]);
            SetText(*item, "icon", shop.icons[i]);
            SetText(*item, "type", "sound");
            // Adds the price block to an object that already has its four texts. BM_JsonValues
            // writes these members out by hand, so a member added there needs its match here.
            FillStorePriceFields(item, kFirstId + i, kFunds);
            array->pushBack(held);
        }
        benchmark::DoNotOptimize(array->size());
        // The player lists every object it made: a new one for the next
        // list, made and dropped outside the timing.
        state.PauseTiming();
        // The list lets go of its objects while the player they were made with still exists.
        // Assigning the new player then drops the old one.
        list.setUndefined();
        player = new vantle::Player();
        state.ResumeTiming();
    }
}

void BM_JsonValues(benchmark::State& state)
{
    Shop& shop = TheShop();
    // Must follow TheShop(), whose first call creates the instance.
    const LocalStoreMP& store = *LocalStoreMP::s_instance;
    for (auto _ : state) {
        webmoor::Json::Value list(webmoor::Json::arrayValue);
        for (std::int32_t i = 0; i < kItems; ++i) {
            const std::int32_t id = kFirstId + i;
            webmoor::Json::Value item(webmoor::Json::objectValue);
            item["name"] = shop.names[i];
            item["desc"] = shop.descriptions[i];
            item["icon"] = shop.icons[i];
            item["type"] = "sound";
            item["storeID"] = static_cast<double>(id);
            // Off sale, cost is the price to pay. On sale, cost is the full price and saleCost the
            // reduced one, with three members more than the nine an ordinary item has.
            if (!store.IsOnSale(id, 0)) {
                item["cost"] = store.GetDiscountedPriceText(id, 0);
                item["isOnSale"] = false;
            } else {
                item["cost"] = store.GetPriceText(id, 0);
                item["saleCost"] = store.GetDiscountedPriceText(id, 0);
                item["percentSale"] = StringTable::FormatLocalised(0x10054, shop.strings.GetString(0x10054),
                                                                   {store.GetDiscount(id, 0)});
                item["promoRemainingTime"] = static_cast<double>(store.GetPromotionTimeLeft(id));
                item["isOnSale"] = true;
            }
            const std::int64_t price = store.GetDiscountedPrice(id, 0);
            // A price equal to the funds is affordable, and a negative price counts as lacking.
            // Item 1030 at 7500 gives missingFunds 2500.
            const bool lacking = price > kFunds || price < 0;
            item["hasFunds"] = !lacking;
            item["missingFunds"] = lacking ? static_cast<double>(price - kFunds) : 0.0;
            list.append(item);
        }
        benchmark::DoNotOptimize(list.size());
    }
}

const bool registered = [] {
    // The third argument names the case to compare with, so it must match the name registered
    // next, letter for letter.
    benchsupport::Register("StoreList/FillStorePriceFields_400_script_objects", BM_ScriptObjects,
                           "StoreList/jsoncpp_400_values", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("StoreList/jsoncpp_400_values", BM_JsonValues, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
