#pragma once

#include "standin/CallLog.h"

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
};
