#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "progression/StoreCatalogue.h"

class PriceListClient;
namespace kolvane {
class Client;
}

// The catalogue of the store paid in earned credits: items with their prices
// and timed promotions, and the price questions the whole game asks (every
// caller passes currency 0, "cash"). The catalogue text is kept enciphered in
// "flex.data" in the save folder; game-data resource 19933 holds the default.
// A discounted price of 0 means free, below 0 not buyable. Main thread only.
class LocalStoreMP
{
public:
    static constexpr std::int32_t kDefaultCatalogueResource = 19933;
    static const char* const s_invalidProiceValue;
    // The run's one store (made at start-up; null before).
    static LocalStoreMP* s_instance;

    // Not loaded, no catalogue, the price-list client not initialised.
    LocalStoreMP();
    ~LocalStoreMP();
    LocalStoreMP(const LocalStoreMP&) = delete;
    LocalStoreMP& operator=(const LocalStoreMP&) = delete;

    // Start-up: the saved catalogue, else the default one.
    void Init();
    // The online services' price-list step: downloads the backend's
    // catalogue through the logged-in client (a download made before is
    // released first).
    void RequestPriceList(const kolvane::Client& client);
    // Every update of the online services: polls the download and loads the
    // catalogue it brings (as from the server), then releases it.
    void Update();
    const PriceListClient& GetPriceListClient() const { return *m_priceList; }
    // Makes text the catalogue; fromServer 1 also saves it (an answer that is
    // no catalogue is refused instead and the current one stays).
    void Load(const std::string& text, std::int32_t fromServer);

    std::int32_t GetPrice(std::int32_t itemId, std::int32_t currency) const;
    const char* GetPriceText(std::int32_t itemId, std::int32_t currency) const;
    std::int32_t GetDiscount(std::int32_t itemId, std::int32_t currency) const;
    bool IsOnSale(std::int32_t itemId, std::int32_t currency) const { return GetDiscount(itemId, currency) != 0; }
    std::int32_t GetDiscountedPrice(std::int32_t itemId, std::int32_t currency) const;
    const char* GetDiscountedPriceText(std::int32_t itemId, std::int32_t currency) const;
    std::uint32_t GetPromotionTimeLeft(std::int32_t itemId) const;
    static const char* GetCurrencyName(std::int32_t currency) { return currency == 1 ? "key" : "cash"; }
    // Local "%d-%d-%d %d:%d:%d" as seconds; -1 for a text without all six
    // fields (such a date is never reached).
    static std::int32_t ParseDate(const char* text);
    // price less discount percent, in single precision as the store has
    // always computed it (cut toward zero).
    static std::int32_t Discounted(std::int32_t price, std::int32_t discount);

    // Writes the catalogue text as "flex.data" holds it: marker, lengths,
    // enciphered data under the seed pair.
    static std::vector<std::uint8_t> EncodeSaved(const std::string& text, std::uint32_t seedA, std::uint32_t seedB);
    // The same for resource kDefaultCatalogueResource: no marker, the built-in
    // seed pair.
    static std::vector<std::uint8_t> EncodeDefault(const std::string& text);
    // Whether text is a catalogue at all: a JSON object with an "items" array.
    static bool IsCatalogue(const std::string& text);
    // Reads such bytes (withMarker false: the resource's form); false for a
    // wrong marker, damaged lengths or a text that is not JSON.
    static bool DecodeSaved(const std::vector<std::uint8_t>& bytes, bool withMarker, std::uint32_t seedA,
                            std::uint32_t seedB, std::string& text);
    static std::string SavedPath();

    bool IsLoaded() const { return m_loaded; }
    // Whether the catalogue in use came from the online price list during
    // this run (a saved or default one is not refreshed).
    bool IsRefreshed() const { return m_refreshed; }
    const StoreCatalogue& Catalogue() const { return m_catalogue; }

private:
    // Now for the promotions; false in online mode while the server clock is
    // not known.
    static bool Now(std::uint32_t& now);
    void Attach(std::int32_t itemId, std::int32_t promotionId) { m_promotionsByItem[itemId].push_back(promotionId); }
    void Save(const std::string& text) const;
    // A promotion's start and expiration in seconds (-1: no date), parsed
    // once at the load: the menus ask every item's price every frame.
    struct Dates
    {
        std::int32_t start = -1;
        std::int32_t end = -1;
    };
    const Dates& DatesOf(const StorePromotion& promotion) const;

    bool m_loaded = false;
    bool m_refreshed = false;
    StoreCatalogue m_catalogue;
    std::unique_ptr<PriceListClient> m_priceList;
    std::map<std::int32_t, std::vector<std::int32_t>> m_promotionsByItem;
    // One per catalogue promotion, in its order.
    std::vector<Dates> m_dates;
};
