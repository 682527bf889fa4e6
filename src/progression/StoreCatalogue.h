#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One price of a store item: the amount in its currency ("cash" or "key").
struct StorePrice
{
    std::int32_t price = 0;
    // Kept from the catalogue; no query uses it.
    std::int32_t previousPrice = 0;
    std::string currency;
};

// An item on sale with its prices in catalogue order; the empty item (id -1,
// not valid) answers an id the catalogue does not hold.
struct StoreItem
{
    std::int32_t itemId = -1;
    std::vector<StorePrice> prices;
    bool valid = false;
};

// A timed promotion: rebate percent off the items its list names, from start to
// expiration (local "%d-%d-%d %d:%d:%d" texts).
struct StorePromotion
{
    std::int32_t promotionId = -1;
    std::string description;
    std::string start;
    std::string expiration;
    std::int32_t rebate = 0;
    std::string itemsList;
    std::string localizedAssetUrl;
    std::string platform;
    bool valid = false;
};

// The store's catalogue read from its JSON text: items and promotions, each
// sorted by id and found by binary search. A text that is not a JSON object
// gives an empty catalogue; wrong value types read as 0 or "".
class StoreCatalogue
{
public:
    // Empties the catalogue, then fills it from text; false when the text is
    // not a JSON object (the catalogue stays empty).
    bool Parse(const std::string& text);
    void Clear();

    // The item or promotion of that id, or the empty one.
    const StoreItem& FindItem(std::int32_t itemId) const;
    const StorePromotion& FindPromotion(std::int32_t promotionId) const;

    const std::vector<StoreItem>& Items() const { return m_items; }
    const std::vector<StorePromotion>& Promotions() const { return m_promotions; }

private:
    StoreItem m_emptyItem;
    std::vector<StoreItem> m_items;
    StorePromotion m_emptyPromotion;
    std::vector<StorePromotion> m_promotions;
};
