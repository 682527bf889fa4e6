/*
 * Pins down that dropping the last reference runs onPreDelete and then the destructor, whether
 * intrusive_ptr or a direct call does the drop. Tracked records the two steps as 1 and 2 in a
 * vector owned by the test.
 */
#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Tracked : zanith::IReferenceCounted
{
    explicit Tracked(std::vector<int>* order, std::int32_t count = 0)
        : IReferenceCounted(count), m_order(order) {}
    ~Tracked() override { m_order->push_back(2); }
    void onPreDelete() override { m_order->push_back(1); }
    std::vector<int>* m_order;
};

} // namespace

TEST(ReferenceCounted, LastDropRunsPreDeleteHookThenDestructor)
{
    std::vector<int> order;
    {
        boost::intrusive_ptr<Tracked> first(new Tracked(&order));
        EXPECT_EQ(first->getReferenceCount(), 1);
        boost::intrusive_ptr<Tracked> second = first;
        EXPECT_EQ(first->getReferenceCount(), 2);
        second.reset();
        EXPECT_TRUE(order.empty());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    order.clear();
    // Starts with a count of 1, so one drop without an earlier grab destroys it.
    Tracked* explicitCount = new Tracked(&order, 1);
    explicitCount->drop();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
