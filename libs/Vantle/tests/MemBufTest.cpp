/*
 * Exercises a growable byte buffer that either owns its block or borrows someone else's bytes. The
 * tests follow how appends choose a capacity, which sizes are refused, and how copies, assignments
 * and comparisons treat the bytes. A CountingAllocator is set up only where an allocation is to be
 * observed.
 */
#include "support/CapturingHost.h"
#include "support/CountingAllocator.h"

#include "vantle/core/MemBuf.h"
#include "vantle/core/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace vantle;
using vantle_test::CountingAllocator;
using vantle_test::PlayerSession;

TEST(VantleMemBuf, AppendingGrowsInWholeMultiplesOf256)
{
    PlayerSession session;
    EXPECT_EQ(MemBuf::capacityFor(0), 256);
    EXPECT_EQ(MemBuf::capacityFor(256), 256);
    EXPECT_EQ(MemBuf::capacityFor(257), 512);

    MemBuf buffer;
    EXPECT_EQ(buffer.capacity(), 0);
    ASSERT_TRUE(buffer.append("a", 1));
    EXPECT_EQ(buffer.capacity(), 256);
    std::vector<char> more(300, 'b');
    // 1 + 300 = 301 bytes no longer fit in 256, so the capacity goes to the next multiple, 512.
    ASSERT_TRUE(buffer.append(more.data(), 300));
    EXPECT_EQ(buffer.size(), 301);
    EXPECT_EQ(buffer.capacity(), 512);
    EXPECT_EQ(buffer.data()[0], 'a');
    EXPECT_EQ(buffer.data()[300], 'b');

    // A smaller capacity keeps the block and everything in it.
    EXPECT_TRUE(buffer.resize(10));
    EXPECT_EQ(buffer.capacity(), 512);
    // An explicit resize is taken as given: 1000 is not rounded up to 1024.
    EXPECT_TRUE(buffer.resize(1000));
    EXPECT_EQ(buffer.capacity(), 1000);
    EXPECT_EQ(buffer.data()[300], 'b');

    CountingAllocator counting;
    buffer.shrinkToFit();
    EXPECT_EQ(buffer.capacity(), 301);
    EXPECT_EQ(counting.lastSize(), 301u);
    EXPECT_EQ(buffer.data()[300], 'b');
}

TEST(VantleMemBuf, SizesPastThirtyTwoBitsAreRefused)
{
    PlayerSession session;
    MemBuf buffer("abc", 3);
    // 3 + (INT_MAX - 2) is one more than an int can hold. The refusal has to come before any
    // copying, since the source has just two bytes.
    EXPECT_FALSE(buffer.append("x", INT_MAX - 2));
    EXPECT_EQ(buffer.size(), 3);
    EXPECT_EQ(session.host.lines.size(), 1u);
    EXPECT_TRUE(buffer.append("", 0));
    EXPECT_FALSE(buffer.append("x", -1));
}

TEST(VantleMemBuf, ABorrowedBufferReadsInPlaceAndIsNeverChanged)
{
    PlayerSession session;
    std::string bytes = "borrowed bytes";
    {
        CountingAllocator counting;
        MemBuf view = MemBuf::borrow(bytes.data(), int(bytes.size()));
        EXPECT_TRUE(view.isBorrowed());
        EXPECT_EQ(view.data(), reinterpret_cast<std::uint8_t*>(bytes.data()));
        // A view owns no block, so it reports capacity 0 although data() points at real bytes.
        EXPECT_EQ(view.capacity(), 0);
        EXPECT_FALSE(view.append("x", 1));
        EXPECT_FALSE(view.resize(100));
        view.shrinkToFit();
        EXPECT_EQ(view.data(), reinterpret_cast<std::uint8_t*>(bytes.data()));

        // A copy owns its bytes.
        MemBuf copy(view);
        MemBuf assigned;
        assigned = view;
        EXPECT_FALSE(copy.isBorrowed());
        EXPECT_FALSE(assigned.isBorrowed());
        EXPECT_NE(assigned.data(), view.data());
        EXPECT_TRUE(assigned == view);

        // Assigning to a view lets the borrowed bytes go untouched.
        MemBuf other("other", 5);
        view = other;
        EXPECT_FALSE(view.isBorrowed());
        EXPECT_TRUE(view == other);
    }
    // Checked after the view's scope has closed, so its destructor is covered too.
    EXPECT_EQ(bytes, "borrowed bytes");
}

TEST(VantleMemBuf, CopiesAndEqualityCompareTheBytes)
{
    PlayerSession session;
    MemBuf text(String("some text"));
    MemBuf same("some text", 9);
    MemBuf longer("some text!", 10);
    MemBuf different("some test", 9);
    EXPECT_TRUE(text == same);
    // The longer text shares the first nine bytes and differs in size; the other has the same size
    // and differs in one byte.
    EXPECT_TRUE(text != longer);
    EXPECT_TRUE(text != different);
    EXPECT_TRUE(MemBuf() == MemBuf());

    MemBuf copy;
    copy = longer;
    EXPECT_TRUE(copy == longer);
    const MemBuf& alias = copy;
    // An assignment that freed its block first would copy from released memory here.
    copy = alias;
    EXPECT_EQ(copy.size(), 10);

    // Emptied and fitted: nothing is left to free.
    MemBuf emptied("x", 1);
    MemBuf nothing;
    emptied = nothing;
    emptied.shrinkToFit();
    EXPECT_EQ(emptied.capacity(), 0);
    EXPECT_EQ(emptied.data(), nullptr);
}
