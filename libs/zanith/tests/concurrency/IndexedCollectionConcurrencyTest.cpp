#include "zanith/core/SIDedCollection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace zanith;

namespace {

class Thing : public IReferenceCounted
{
};
using ThingPtr = boost::intrusive_ptr<Thing>;
using Collection = core::detail::SIDedCollection<ThingPtr, std::uint16_t, core::detail::sidedcollection::SEmptyProperties,
                                                 core::detail::sidedcollection::SValueTraits>;

} // namespace

// A loader thread registers while another looks up: the lookups must never see
// a bucket array or id table that an insert is replacing.
TEST(IndexedCollectionConcurrency, LookupsRunBesideInsertsAndRemovals)
{
    constexpr int Count = 2000;
    std::vector<std::string> names;
    for (int i = 0; i < Count; ++i)
        names.push_back("texture" + std::to_string(i));

    Collection c;
    ThingPtr thing(new Thing);
    std::atomic<bool> done{false};
    std::atomic<int> found{0};

    std::thread reader([&] {
        while (!done.load()) {
            for (int i = 0; i < Count; i += 37) {
                const std::uint16_t id = c.getId(names[i].c_str());
                if (id != 0xFFFF && c.hasEntry(id))
                    found.fetch_add(1, std::memory_order_relaxed);
            }
        }
    });
    std::thread writer([&] {
        for (int i = 0; i < Count; ++i)
            c.insert(names[i].c_str(), thing, false);
        for (int i = 0; i < Count; i += 2)
            c.remove(static_cast<std::uint16_t>(i), true);
        done.store(true);
    });
    writer.join();
    reader.join();

    EXPECT_EQ(c.getSize(), Count / 2);
    for (int i = 1; i < Count; i += 2)
        EXPECT_EQ(c.getId(names[i].c_str()), i);
}
