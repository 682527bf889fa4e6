#include "menus/StorePriceFields.h"

#include "progression/LocalStoreMP.h"
#include "shell/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <string>

namespace {

// The localised "n %" of a discount.
constexpr std::int32_t kPercentText = 0x10054;
// Prices are asked in the credits the player earns.
constexpr std::int32_t kCredits = 0;

void SetNumber(vantle::ASObject& item, const char* name, double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    item.setMember(vantle::String(name), value);
}

void SetBool(vantle::ASObject& item, const char* name, bool flag)
{
    vantle::ASValue value;
    value.setBool(flag);
    item.setMember(vantle::String(name), value);
}

// The store's texts share one formatting buffer: each is copied into the
// value as it is written.
void SetText(vantle::ASObject& item, const char* name, const char* text)
{
    vantle::ASValue value;
    value.setString(text != nullptr ? text : "");
    item.setMember(vantle::String(name), value);
}

} // namespace

void FillStorePriceFields(vantle::ASObject* item, std::int32_t storeId, std::int32_t funds)
{
    if (item == nullptr)
        return;
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    SetNumber(*item, "storeID", storeId);
    const bool promotion = store != nullptr && store->IsOnSale(storeId, kCredits);
    if (!promotion) {
        SetText(*item, "cost",
                store != nullptr ? store->GetDiscountedPriceText(storeId, kCredits) : LocalStoreMP::s_invalidProiceValue);
        SetBool(*item, "isOnSale", false);
    } else {
        SetText(*item, "cost", store->GetPriceText(storeId, kCredits));
        SetText(*item, "saleCost", store->GetDiscountedPriceText(storeId, kCredits));
        StringTable* strings = StringTable::GetInstance();
        const char* format = strings != nullptr ? strings->GetString(kPercentText) : "";
        SetText(*item, "percentSale",
                StringTable::FormatLocalised(kPercentText, format, {store->GetDiscount(storeId, kCredits)}).c_str());
        SetNumber(*item, "promoRemainingTime", store->GetPromotionTimeLeft(storeId));
        SetBool(*item, "isOnSale", true);
    }
    const std::int64_t price = store != nullptr ? store->GetDiscountedPrice(storeId, kCredits) : -1;
    // In 64 bits: the funds come from a profile and need not be sane.
    const bool lacking = price > funds || price < 0;
    SetBool(*item, "hasFunds", !lacking);
    SetNumber(*item, "missingFunds", lacking ? static_cast<double>(price - funds) : 0.0);
}
