/*
 * Turns the store's JSON text into two lists sorted by id, which the two Find methods search by
 * halving. Parse clears the lists, fills them in document order and sorts them last, so every
 * lookup depends on that final step. The helpers above it turn a missing or unsuitable member into
 * 0, -1 or an empty string instead of reporting it, so only the outer text decides whether Parse
 * succeeds. Lookups return references into the lists, which the next Parse or Clear makes invalid.
 */
#include "progression/StoreCatalogue.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "progression/JsonFields.h"
#include "webmoor/Json.h"

namespace {

using webmoor::Json::Value;

std::int32_t Int32(const Value& value)
{
    // The unsigned steps keep the low 32 bits rather than clamping, so 4294967295 comes out as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(JsonNumber(value))));
}

// A number read as unsigned: absent (or null) is -1 as the id field holds it.
std::int32_t Id(const Value& object, const char* key)
{
    const Value value = webmoor::GetJsonMember(object, key);
    return value.isNull() ? -1 : Int32(value);
}

// Booleans become words, but a number gives an empty string, not its digits, just as null, an
// array or an object does.
std::string StoreCatalogueText(const Value& value)
{
    if (value.isString())
        return value.asString();
    if (value.isBool())
        return value.asBool() ? "true" : "false";
    return std::string();
}

std::string StoreCatalogueTextOf(const Value& object, const char* key)
{
    return StoreCatalogueText(webmoor::GetJsonMember(object, key));
}

// The leading decimal integer of a text (blanks skipped, the sign taken), 0
// without one; held to the 32-bit range.
std::int32_t StoreCatalogueLeadingInteger(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // long can be wider than 32 bits, so the value is clamped before the cast: "3000000000" gives
    // 2147483647, while "15%" simply gives 15.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}

// Reads one element of a "prices" array; Parse reads the same three values under other keys when
// an item has no such array.
StorePrice StoreCataloguePriceOf(const Value& price)
{
    StorePrice read;
    read.price = Int32(webmoor::GetJsonMember(price, "price"));
    read.previousPrice = Int32(webmoor::GetJsonMember(price, "previous_price"));
    read.currency = StoreCatalogueTextOf(price, "type");
    return read;
}

} // namespace

void StoreCatalogue::Clear()
{
    // The two empty entries stay as they are, since the Find methods still need them to answer on
    // an empty catalogue.
    m_items.clear();
    m_promotions.clear();
}

bool StoreCatalogue::Parse(const std::string& text)
{
    // Done before any check, so a text that fails leaves no entries of the previous catalogue
    // behind.
    Clear();
    Value root;
    // The first byte must be the brace itself: a leading blank makes the text fail before the
    // parser runs. An object with neither "promos" nor "items" still succeeds and gives two empty
    // lists.
    if (text.empty() || text[0] != '{' || webmoor::ParseJson(text, root) != webmoor::kSuccess || !root.isObject())
        return false;

    const Value promotions = webmoor::GetJsonMember(root, "promos");
    for (webmoor::JsonIterator it = webmoor::JsonBegin(promotions); promotions.isArray() && it != webmoor::JsonEnd(promotions);
         ++it) {
        const Value object = webmoor::JsonIteratorValue(it);
        StorePromotion promotion;
        promotion.promotionId = Id(object, "promo_id");
        promotion.description = StoreCatalogueTextOf(object, "description");
        promotion.start = StoreCatalogueTextOf(object, "promo_start");
        promotion.expiration = StoreCatalogueTextOf(object, "expiration");
        // The rebate is a text; a number there reads as 0.
        const Value rebate = webmoor::GetJsonMember(object, "rebate");
        promotion.rebate = rebate.isString() ? StoreCatalogueLeadingInteger(rebate.asString()) : 0;
        promotion.itemsList = StoreCatalogueTextOf(object, "items_list");
        promotion.localizedAssetUrl = StoreCatalogueTextOf(object, "l10n_asset_url");
        promotion.platform = StoreCatalogueTextOf(object, "platform");
        // Marks a real entry; the id alone cannot, because a promotion without "promo_id" also has
        // -1.
        promotion.valid = true;
        m_promotions.push_back(std::move(promotion));
    }

    const Value items = webmoor::GetJsonMember(root, "items");
    for (webmoor::JsonIterator it = webmoor::JsonBegin(items); items.isArray() && it != webmoor::JsonEnd(items); ++it) {
        const Value object = webmoor::JsonIteratorValue(it);
        StoreItem item;
        item.itemId = Id(object, "item_id");
        const Value prices = webmoor::GetJsonMember(object, "prices");
        // An item without "prices" carries one price in its own members, stored here as a list of
        // one so that readers of the item handle a single form. If "prices" is present but not an
        // array, the item is kept with no price.
        if (prices.isNull()) {
            StorePrice single;
            single.price = Int32(webmoor::GetJsonMember(object, "price_value"));
            single.previousPrice = Int32(webmoor::GetJsonMember(object, "previous_price_value"));
            single.currency = StoreCatalogueTextOf(object, "price_type");
            item.prices.push_back(single);
        } else {
            for (webmoor::JsonIterator price = webmoor::JsonBegin(prices); prices.isArray() && price != webmoor::JsonEnd(prices);
                 ++price)
                item.prices.push_back(StoreCataloguePriceOf(webmoor::JsonIteratorValue(price)));
        }
        item.valid = true;
        m_items.push_back(std::move(item));
    }

    // Stable, so that equal ids keep their catalogue order.
    std::stable_sort(m_promotions.begin(), m_promotions.end(),
                     [](const StorePromotion& a, const StorePromotion& b) { return a.promotionId < b.promotionId; });
    // FindItem's binary search needs this ascending order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const StoreItem& a, const StoreItem& b) { return a.itemId < b.itemId; });
    return true;
}

const StoreItem& StoreCatalogue::FindItem(std::int32_t itemId) const
{
    // The search stops at the first id not below the wanted one, hence the equality test after it.
    // With ids 3, 7, 7, 9, asking for 7 gives the earlier of the two in the catalogue, while 8
    // stops at 9 and gives the empty item.
    const auto found = std::lower_bound(m_items.begin(), m_items.end(), itemId,
                                        [](const StoreItem& item, std::int32_t id) { return item.itemId < id; });
    return found != m_items.end() && found->itemId == itemId ? *found : m_emptyItem;
}

const StorePromotion& StoreCatalogue::FindPromotion(std::int32_t promotionId) const
{
    const auto found =
        std::lower_bound(m_promotions.begin(), m_promotions.end(), promotionId,
                         [](const StorePromotion& promotion, std::int32_t id) { return promotion.promotionId < id; });
    // The end test must come first: an id above the last one leaves nothing to dereference.
    return found != m_promotions.end() && found->promotionId == promotionId ? *found : m_emptyPromotion;
}
