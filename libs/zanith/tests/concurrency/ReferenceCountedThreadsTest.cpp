/*
 * Four threads copy and drop references to one object while its creator gives up its own, and the
 * log written by the object shows a single deletion with onPreDelete ahead of the destructor.
 */
#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Tracked : zanith::IReferenceCounted
{
    explicit Tracked(std::vector<int>* order) : m_order(order) {}
    ~Tracked() override { m_order->push_back(2); }
    void onPreDelete() override { m_order->push_back(1); }
    std::vector<int>* m_order;
};

} // namespace

TEST(ReferenceCounted, ReferencesDroppedOnManyThreadsDeleteOnce)
{
    std::vector<int> order;
    boost::intrusive_ptr<Tracked> object(new Tracked(&order));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([copy = object]() mutable {
            for (int i = 0; i < 1000; ++i) {
                boost::intrusive_ptr<Tracked> local = copy;
            }
        });
    }
    // Dropped before the joins, so the last release can fall to a worker.
    object.reset();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
