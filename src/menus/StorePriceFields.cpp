/*
 * Writes the price members of one item into its script object for the screens that sell for
 * credits. The store decides first whether the item is on sale, which selects the set of text
 * members. Affordability is then worked out from the discounted price in both cases, so it follows
 * what the player would really be charged. Without a store the function still writes a complete
 * block, with the invalid-price text and no sale.
 */
#include "menus/StorePriceFields.h"

#include "progression/LocalStoreMP.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <string>

namespace {

// The localised "n %" of a discount.
constexpr std::int32_t kPercentText = 0x10054;
// Prices are asked in the credits the player earns.
constexpr std::int32_t kStorePriceFieldsCredits = 0;

void StorePriceFieldsSetNumber(vantle::ASObject& item, const char* name, double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    item.setMember(vantle::String(name), value);
}

void StorePriceFieldsSetBool(vantle::ASObject& item, const char* name, bool flag)
{
    vantle::ASValue value;
    value.setBool(flag);
    item.setMember(vantle::String(name), value);
}

// The store's texts share one formatting buffer: each is copied into the
// value as it is written.
void StorePriceFieldsSetText(vantle::ASObject& item, const char* name, const char* text)
{
    vantle::ASValue value;
    // Null text becomes an empty string, so the member is still written.
    value.setString(text != nullptr ? text : "");
    item.setMember(vantle::String(name), value);
}

} // namespace

void FillStorePriceFields(vantle::ASObject* item, std::int32_t storeId, std::int32_t funds)
{
    if (item == nullptr)
        return;
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    StorePriceFieldsSetNumber(*item, "storeID", storeId);
    // True only with a store, which is why the sale branch below uses the pointer without testing
    // it again.
    const bool promotion = store != nullptr && store->IsOnSale(storeId, kStorePriceFieldsCredits);
    if (!promotion) {
        StorePriceFieldsSetText(*item, "cost",
                                store != nullptr ? store->GetDiscountedPriceText(storeId, kStorePriceFieldsCredits)
                                                 : LocalStoreMP::s_invalidProiceValue);
        StorePriceFieldsSetBool(*item, "isOnSale", false);
    } else {
        // The undiscounted text must be in the item before the discounted one is requested, since
        // both come from the same buffer.
        StorePriceFieldsSetText(*item, "cost", store->GetPriceText(storeId, kStorePriceFieldsCredits));
        StorePriceFieldsSetText(*item, "saleCost", store->GetDiscountedPriceText(storeId, kStorePriceFieldsCredits));
        StringTable* strings = StringTable::GetInstance();
        // Without a string table the format is empty, and FormatLocalised is still called with it.
        const char* format = strings != nullptr ? strings->GetString(kPercentText) : "";
        StorePriceFieldsSetText(*item, "percentSale",
                                StringTable::FormatLocalised(kPercentText, format,
                                                             { store->GetDiscount(storeId, kStorePriceFieldsCredits) })
                                    .c_str());
        StorePriceFieldsSetNumber(*item, "promoRemainingTime", store->GetPromotionTimeLeft(storeId));
        StorePriceFieldsSetBool(*item, "isOnSale", true);
    }
    // The -1 stands for no store and counts as lacking below, like any negative price.
    const std::int64_t price = store != nullptr ? store->GetDiscountedPrice(storeId, kStorePriceFieldsCredits) : -1;
    // In 64 bits: the funds come from a profile and need not be sane.
    const bool lacking = price > funds || price < 0;
    // A price of 500 against funds of 300 gives hasFunds false and missingFunds 200. A price of
    // exactly 300 is covered, with 0 missing.
    StorePriceFieldsSetBool(*item, "hasFunds", !lacking);
    StorePriceFieldsSetNumber(*item, "missingFunds", lacking ? static_cast<double>(price - funds) : 0.0);
}
