#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <map>

// Stand-in for the local store catalogue: its start-up load is recorded.
class LocalStoreMP
{
public:
    static void Load() { CallLog::Record("LocalStoreMP::Load"); }
    // A price through the store's discounts: percent of it (set by tests).
    static std::int32_t GetDiscountedPrice(std::int32_t price)
    {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(price) * s_pricePercent / 100);
    }
    static inline std::int32_t s_pricePercent = 100;
    // The price of a store item in a currency through the discounts; -1 for
    // an item the catalogue does not hold (the item prices are set by tests).
    static std::int32_t GetDiscountedPrice(std::int32_t item, std::int32_t currency)
    {
        auto found = s_itemPrices.find(item);
        return found == s_itemPrices.end() || currency != 0 ? -1 : GetDiscountedPrice(found->second);
    }
    static inline std::map<std::int32_t, std::int32_t> s_itemPrices;

};
