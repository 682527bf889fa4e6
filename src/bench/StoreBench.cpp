// The store's discounted price of 200 items under 20 promotions, as the menus
// ask it per item per frame (each promotion's dates parsed from their texts at
// every call), beside the same best-rebate search over start and end already
// in seconds: the difference is what parsing the dates costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "profile/WallClock.h"
#include "progression/LocalStoreMP.h"
#include "support/StoreFixtures.h"

namespace {

constexpr std::int32_t kItems = 200;
constexpr std::int32_t kPromotions = 20;

// Both cases share this fixture: the store answers from its loaded texts, while dates and byItem
// hold the same promotions in resolved form, so a change to one side must be made to the other.
struct Catalogue
{
    Catalogue()
    {
        // Noon on 15 June lies between every start (June 1 to 10) and every expiration (June 16 to
        // 25) written below, so all promotions run whatever day the benchmark is started.
        WallClock::Pin(LocalStoreMP::ParseDate("2026-06-15 12:00:00"));
        std::map<std::int32_t, std::int32_t> prices;
        for (std::int32_t i = 0; i < kItems; ++i)
            prices[i] = 100 + 7 * i;
        std::vector<gametest::PromotionText> promotions;
        for (std::int32_t p = 0; p < kPromotions; ++p) {
            gametest::PromotionText promotion;
            promotion.id = p;
            promotion.start = "2026-06-" + std::to_string(1 + p % 10) + " 00:00:00";
            promotion.expiration = "2026-06-" + std::to_string(16 + p % 10) + " 00:00:00";
            promotion.rebate = std::to_string(5 + p);
            // Promotion 0 covers the whole catalogue and the others two items each: p = 3 gives
            // "[27][28]". The pairs don't overlap, so an item has at most two promotions.
            promotion.items = p == 0 ? "ALL" : "[" + std::to_string(p * 9) + "][" + std::to_string(p * 9 + 1) + "]";
            promotions.push_back(promotion);
        }
        // The load must come before the loop below, which reads the promotions back from the
        // store. byItem's numbers index dates, so both rely on the promotions coming back in the
        // order they were pushed.
        store.Load(gametest::CatalogueText(prices, promotions), 0);
        // The peer's table: each promotion's items and dates in seconds.
        for (const StorePromotion& promotion : store.Catalogue().Promotions())
            dates.push_back({LocalStoreMP::ParseDate(promotion.start.c_str()),
                             LocalStoreMP::ParseDate(promotion.expiration.c_str()), promotion.rebate});
        // Repeats the rule that wrote the item texts: item 27 gets {0, 3}, item 5 only {0}.
        for (std::int32_t i = 0; i < kItems; ++i)
            for (std::int32_t p = 0; p < kPromotions; ++p)
                if (p == 0 || i == p * 9 || i == p * 9 + 1)
                    byItem[i].push_back(p);
    }
    struct Dates
    {
        std::int32_t start, end, rebate;
    };
    LocalStoreMP store;
    std::vector<Dates> dates;
    std::map<std::int32_t, std::vector<std::int32_t>> byItem;
};

Catalogue& TheCatalogue()
{
    static Catalogue catalogue;
    return catalogue;
}

// One iteration prices all 200 items, so the reported time is for a whole frame's worth, not for
// one item.
void DiscountedPrices(benchmark::State& state)
{
    const Catalogue& catalogue = TheCatalogue();
    for (auto _ : state)
        for (std::int32_t i = 0; i < kItems; ++i)
            benchmark::DoNotOptimize(catalogue.store.GetDiscountedPrice(i, 0));
}

void PrecomputedDates(benchmark::State& state)
{
    const Catalogue& catalogue = TheCatalogue();
    // Read once outside the loop, which is enough because the clock is pinned.
    const auto now = static_cast<std::uint32_t>(WallClock::Now());
    for (auto _ : state)
        for (std::int32_t i = 0; i < kItems; ++i) {
            const StoreItem& item = catalogue.store.Catalogue().FindItem(i);
            // Stays 0 when no promotion matches. Item 27 sees rebates 5 and 8 and ends with 8.
            std::int32_t best = 0;
            const auto found = catalogue.byItem.find(i);
            if (found != catalogue.byItem.end())
                for (const std::int32_t p : found->second) {
                    const Catalogue::Dates& d = catalogue.dates[static_cast<std::size_t>(p)];
                    // Both ends of the period count as running.
                    if (static_cast<std::uint32_t>(d.start) <= now && now <= static_cast<std::uint32_t>(d.end) &&
                        d.rebate > best)
                        best = d.rebate;
                }
            benchmark::DoNotOptimize(LocalStoreMP::Discounted(item.prices.back().price, best));
        }
}

// The flag exists only so that its initialiser registers the cases before main runs.
const bool registered = [] {
    // The precomputed dates leave out parsing them: less work, a self-check.
    benchsupport::RegisterCheck("Store/GetDiscountedPrice_200_items_20_promotions", DiscountedPrices,
                                "Store/precomputed_dates", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Store/precomputed_dates", PrecomputedDates, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
