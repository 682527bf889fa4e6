#pragma once

#include <cstdint>

namespace vantle {
class ASObject;
}

// The price block of an item sold for earned credits, written into the
// item's script object in this order: "storeID"; then without a promotion
// "cost" (the price text) and "isOnSale" false, and with one "cost" (the
// price before the discount), "saleCost", "percentSale" (the localised
// percentage, text 0x10054), "promoRemainingTime" and "isOnSale" true;
// then "hasFunds" and "missingFunds" for funds against the discounted
// price. An item the store does not price (unknown id, no catalogue) shows
// the store's invalid-price text and is never affordable. Members an
// earlier fill wrote and this one does not (the sale members after a
// promotion ended) keep their values. Every screen that sells for credits
// shows its prices through this one function. Main thread only.
void FillStorePriceFields(vantle::ASObject* item, std::int32_t storeId, std::int32_t funds);
