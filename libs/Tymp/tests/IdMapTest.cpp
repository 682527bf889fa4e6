#include "tymp_id_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {
struct Item {
    int value = 0;
};

// Every id the reference holds is found with its object, the ids it does not
// hold are not, and a walk gives the reference's entries in id order.
void ExpectSame(const tymp::IdMap<Item>& map, const std::map<std::uint64_t, Item*>& reference,
                const std::vector<std::uint64_t>& probes)
{
    ASSERT_EQ(map.size(), reference.size());
    for (std::uint64_t id : probes) {
        auto it = reference.find(id);
        ASSERT_EQ(map.Find(id), it == reference.end() ? nullptr : it->second) << "id " << id;
    }
    auto expected = reference.begin();
    for (const auto& [id, object] : map) {
        ASSERT_NE(expected, reference.end());
        EXPECT_EQ(id, expected->first);
        EXPECT_EQ(object, expected->second);
        ++expected;
    }
}

// Random adds, replacements and removals over a small id range (long probe
// runs that wrap round the table, holes filled from behind) and over
// sequential ids as the engine hands them out, checked against a std::map.
TEST(IdMap, MatchesAnOrderedMapThroughAddsAndRemovals)
{
    struct Case {
        const char* name;
        std::uint64_t base;
        std::uint64_t range;
    };
    const Case cases[] = {{"dense", 0, 40}, {"sequential", 1000, 5000}, {"high bits", ~std::uint64_t{0} - 300, 300}};
    std::vector<Item> items(64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(7);
        tymp::IdMap<Item> map;
        std::map<std::uint64_t, Item*> reference;
        std::vector<std::uint64_t> probes;
        for (std::uint64_t i = 0; i < c.range && i < 2000; ++i)
            probes.push_back(c.base + i * (c.range / std::min<std::uint64_t>(c.range, 2000)));
        for (int step = 0; step < 20000; ++step) {
            const std::uint64_t id = c.base + random() % c.range;
            if (random() % 3 == 0) {
                EXPECT_EQ(map.erase(id), reference.erase(id));
            } else {
                Item* object = &items[random() % items.size()];
                map.Set(id, object);
                reference[id] = object;
            }
            if (step % 997 == 0)
                ExpectSame(map, reference, probes);
        }
        ExpectSame(map, reference, probes);
        map.clear();
        reference.clear();
        ExpectSame(map, reference, probes);
        map.Set(c.base, &items[0]);
        EXPECT_EQ(map.Find(c.base), &items[0]);
    }
}

TEST(IdMap, EmptyMapFindsNothing)
{
    tymp::IdMap<Item> map;
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(~std::uint64_t{0}), nullptr);
    EXPECT_EQ(map.erase(5), 0u);
    EXPECT_TRUE(map.empty());
}
}
