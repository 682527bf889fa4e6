#pragma once

// The store's catalogue for tests: catalogue texts built from item prices and
// promotions, and the run's store loaded with them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "progression/LocalStoreMP.h"

namespace gametest {

struct PromotionText
{
    std::int32_t id = 1;
    std::string start = "2000-01-01 00:00:00";
    std::string expiration = "2037-12-31 23:59:59";
    std::string rebate = "0";
    std::string items;
};

// A catalogue text: each item with one cash price, and the promotions.
inline std::string CatalogueText(const std::map<std::int32_t, std::int32_t>& cashPrices,
                                 const std::vector<PromotionText>& promotions = {})
{
    std::string text = "{\"promos\":[";
    for (std::size_t i = 0; i < promotions.size(); ++i) {
        const PromotionText& p = promotions[i];
        text += (i ? "," : "") + std::string("{\"promo_id\":") + std::to_string(p.id) + ",\"promo_start\":\"" +
                p.start + "\",\"expiration\":\"" + p.expiration + "\",\"rebate\":\"" + p.rebate +
                "\",\"items_list\":\"" + p.items + "\"}";
    }
    text += "],\"items\":[";
    bool first = true;
    for (const auto& [item, price] : cashPrices) {
        text += (first ? "" : ",") + std::string("{\"item_id\":") + std::to_string(item) +
                ",\"price_value\":" + std::to_string(price) + ",\"price_type\":\"cash\"}";
        first = false;
    }
    return text + "]}";
}

// The run's store (made when there is none) holding the items at their cash
// prices, each paid at percent of it through a promotion active all along.
inline LocalStoreMP& SetStorePrices(const std::map<std::int32_t, std::int32_t>& cashPrices, std::int32_t percent = 100)
{
    if (LocalStoreMP::s_instance == nullptr)
        LocalStoreMP::s_instance = new LocalStoreMP();
    PromotionText sale;
    sale.rebate = std::to_string(100 - percent);
    for (const auto& entry : cashPrices)
        sale.items += "[" + std::to_string(entry.first) + "]";
    LocalStoreMP::s_instance->Load(CatalogueText(cashPrices, {sale}), 0);
    return *LocalStoreMP::s_instance;
}

// Catalogue texts for the fuzz targets' corpora: items with one and two
// prices, promotions on listed items and on all of them, and an empty one.
inline std::vector<std::string> SeedCatalogues()
{
    PromotionText some, all;
    some.rebate = "25";
    some.items = "[3][7]";
    all.id = 2;
    all.rebate = "10";
    all.items = "ALL";
    return {
        CatalogueText({{3, 100}, {7, 250}, {9, 0}}, {some, all}),
        R"({"items":[{"item_id":5,"prices":[{"price":20,"previous_price":30,"type":"cash"},{"price":2,"type":"key"}]}],)"
        R"("promos":[{"promo_id":4,"promo_start":"2026-01-01 00:00:00","expiration":"2026-12-31 00:00:00",)"
        R"("rebate":"50","items_list":"5 6","description":"sale","platform":"linux"}]})",
        "{}",
    };
}

inline void ClearStore()
{
    delete LocalStoreMP::s_instance;
    LocalStoreMP::s_instance = nullptr;
}

} // namespace gametest
