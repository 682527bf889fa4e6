/*
 * Tests an allocator that puts several pieces into one block. Reserve adds up sizes and
 * alignments, Allocate makes a single request for the sum, and Take hands the pieces out, here in
 * the order and with the values they were reserved with. A failure on the way shows as false from
 * Allocate or null from Take. CountingAllocator records the requests made meanwhile and refuses
 * those with the tag it is given.
 */
#include "tymp_linear_allocator.h"

#include "TympTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(LinearAllocator, LaysOutPiecesWithTheirAlignmentsInOneRequest)
{
    CountingAllocator counting;
    LinearAllocator a;
    a.Reserve(10, 8);
    a.Reserve(4, 16);
    // The running total is rounded up to each piece's alignment before its size is added: 10
    // becomes 16, and 16 + 4 = 20.
    EXPECT_EQ(a.GetTotal(), 20u);
    EXPECT_EQ(a.GetLargestAlignment(), 16u);
    ASSERT_TRUE(a.Allocate());

    auto requests = counting.RequestsTagged("Allocate");
    ASSERT_EQ(requests.size(), 1u);
    // The request is 20 + 16 - 8 = 28: the extra 8 bytes cover a block that is aligned to 8 but
    // not to 16.
    EXPECT_EQ(requests[0].size, 28u);

    void* first = a.Take(10, 8);
    void* second = a.Take(4, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Address(first) % 8, 0u);
    EXPECT_EQ(Address(second) % 16, 0u);
    // Rounding works on the address, not on the offset. With a block at address 8 the first piece
    // ends at 18 and the second runs from 32 to 36, which uses exactly the 28 bytes.
    EXPECT_EQ(Address(second), (Address(first) + 10 + 15) & ~std::uintptr_t(15));
    std::memset(first, 1, 10);
    std::memset(second, 2, 4);
}

TEST(LinearAllocator, SmallerAlignmentKeepsTheLargestAndZeroStaysAtZero)
{
    LinearAllocator a;
    a.Reserve(0, 64); // rounding 0 leaves 0
    a.Reserve(3, 4);
    a.Reserve(5, 2);
    EXPECT_EQ(a.GetLargestAlignment(), 64u);
    EXPECT_EQ(a.GetTotal(), 9u); // 0, then 0 + 3, then 4 + 5
    LinearAllocator b;
    b.Reserve(1, 1);
    // The largest alignment starts at 8, so smaller ones never lower it.
    EXPECT_EQ(b.GetLargestAlignment(), 8u);
}

TEST(LinearAllocator, TakingBeyondTheReservationFailsAndStaysFailed)
{
    LinearAllocator a;
    a.Reserve(16, 8);
    a.Reserve(16, 8);
    ASSERT_TRUE(a.Allocate());
    ASSERT_NE(a.Take(16, 8), nullptr);
    // A size near the top of the address space must not wrap past the check.
    EXPECT_EQ(a.Take(std::numeric_limits<std::size_t>::max() - 7, 8), nullptr);
    // Half of the block is still free, so this piece and the next would fit. They fail because the
    // earlier refusal is remembered.
    EXPECT_EQ(a.Take(1, 1), nullptr);
    EXPECT_EQ(a.Take(16, 8), nullptr);

    LinearAllocator b;
    b.Reserve(8, 8);
    ASSERT_TRUE(b.Allocate());
    EXPECT_EQ(b.Take(9, 8), nullptr);
    EXPECT_EQ(b.Take(1, 1), nullptr);

    LinearAllocator c;
    EXPECT_EQ(c.Take(1, 1), nullptr); // before Allocate
}

TEST(LinearAllocator, RefusesReservationsItCannotHonour)
{
    CountingAllocator counting;
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    struct Case {
        const char* what;
        std::size_t size1, align1, size2, align2;
    };
    const Case cases[] = {
        {"total overflows", huge - 4, 8, 16, 8},
        {"rounding overflows", huge / 2, 8, 1, std::size_t(1) << 63},
        {"alignment not a power of two", 4, 8, 4, 12},
        {"alignment 0", 4, 0, 4, 8},
    };
    // Reserve reports nothing itself; a bad reservation shows only when Allocate refuses. In the
    // last case the bad piece comes first, so a good one after it must not clear the failure.
    for (const Case& c : cases) {
        LinearAllocator a;
        a.Reserve(c.size1, c.align1);
        a.Reserve(c.size2, c.align2);
        EXPECT_FALSE(a.Allocate()) << c.what;
        EXPECT_EQ(a.Take(1, 1), nullptr) << c.what;
    }
    // The refusals come before any memory is asked for.
    EXPECT_TRUE(counting.RequestsTagged("Allocate").empty());
}

TEST(LinearAllocator, FailedBlockAllocationAnswersFalse)
{
    CountingAllocator refusing("Allocate");
    LinearAllocator a;
    a.Reserve(32, 8);
    EXPECT_FALSE(a.Allocate());
    EXPECT_EQ(a.Take(32, 8), nullptr);
}

// Random layouts: every piece taken as reserved is aligned, inside the block and
// disjoint from the others (ASan reports any write outside the block).
TEST(LinearAllocator, RandomLayoutsFitTheirBlock)
{
    // The fixed seed repeats the same layouts on each run, so a failing round can be found again
    // by its number.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        int count = 1 + int(random() % 12);
        std::vector<std::pair<std::size_t, std::size_t>> pieces;
        // Sizes run from 0 to 199 and alignments from 1 to 128, so empty pieces occur too.
        for (int i = 0; i < count; ++i)
            pieces.push_back({random() % 200, std::size_t(1) << (random() % 8)});
        LinearAllocator a;
        for (auto& p : pieces)
            a.Reserve(p.first, p.second);
        // This sum is the size of the request. It is 0 when all pieces are empty and no alignment
        // exceeds 8, as 0 + 8 - 8, and Allocate then answers false. An empty piece aligned to 64
        // still asks for 56 bytes.
        if (a.GetTotal() + a.GetLargestAlignment() - 8 == 0) {
            EXPECT_FALSE(a.Allocate());
            continue;
        }
        ASSERT_TRUE(a.Allocate());
        std::uintptr_t end = 0;
        for (auto& p : pieces) {
            unsigned char* piece = static_cast<unsigned char*>(a.Take(p.first, p.second));
            ASSERT_NE(piece, nullptr) << "round " << round;
            EXPECT_EQ(Address(piece) % p.second, 0u);
            // Equal is allowed: pieces may touch, and an empty piece can share its address with
            // the next.
            EXPECT_GE(Address(piece), end);
            std::memset(piece, 0xAB, p.first);
            end = Address(piece) + p.first;
        }
        EXPECT_EQ(a.Take(a.GetTotal() + 1, 1), nullptr);
    }
}

}
