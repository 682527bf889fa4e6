// Reads arbitrary bytes as a store catalogue text, with "now" fixed: parsed
// alone, then loaded into a store and asked every price question for the ids
// it holds and their neighbours.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "profile/WallClock.h"
#include "progression/LocalStoreMP.h"
#include "progression/StoreCatalogue.h"

// Parses the text on its own to learn which ids it lists, then puts those ids to a store loaded
// from the same text. Only three rules abort: a refused text leaves no entries, a listed id can be
// found again, and a negative price reads "-". The other calls drop their results and are there to
// run the code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    // The static's initialiser runs once per process, before the first parse, so later inputs see
    // the same pinned time.
    static const bool pinned = [] {
        WallClock::Pin(1780000000);
        return true;
    }();
    (void)pinned;
    const std::string text(reinterpret_cast<const char*>(data), size);
    StoreCatalogue catalogue;
    const bool parsed = catalogue.Parse(text);
    if (!parsed && (!catalogue.Items().empty() || !catalogue.Promotions().empty()))
        std::abort();
    LocalStoreMP store;
    // Loaded even after a refused parse, but both loops then have nothing to visit.
    store.Load(text, 0);
    for (const StoreItem& item : catalogue.Items()) {
        for (std::int32_t id : {item.itemId, item.itemId + 1, item.itemId - 1}) {
            for (std::int32_t currency : {0, 1}) {
                const std::int32_t price = store.GetPrice(id, currency);
                store.GetDiscountedPrice(id, currency);
                store.GetPriceText(id, currency);
                store.GetDiscountedPriceText(id, currency);
                store.IsOnSale(id, currency);
                if (price < 0 && std::string(store.GetPriceText(id, currency)) != "-")
                    std::abort();
            }
            store.GetPromotionTimeLeft(id);
        }
        // Only validity is checked, so with duplicate ids either entry will do.
        if (!catalogue.FindItem(item.itemId).valid)
            std::abort();
    }
    for (const StorePromotion& promotion : catalogue.Promotions()) {
        if (!catalogue.FindPromotion(promotion.promotionId).valid)
            std::abort();
        LocalStoreMP::ParseDate(promotion.start.c_str());
    }
    return 0;
}
