// Block memory: the bump allocator that permanent strings and tags live in.
#include "support/CapturingHost.h"

#include "vantle/core/BlockAllocator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using vantle::BlockAllocator;

bool allZero(const void* p, std::size_t n)
{
    const auto* bytes = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i])
            return false;
    return true;
}

TEST(BlockMemoryTest, PiecesAreZeroedAndRoundedToThePlatformAlignment)
{
    vantle_test::BaseSession session;
    BlockAllocator blocks;
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    char* previous = nullptr;
    for (std::size_t size : {std::size_t(1), std::size_t(3), kAlign, kAlign + 1, std::size_t(100)}) {
        auto* p = static_cast<char*>(blocks.allocate(size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kAlign, 0u) << size;
        EXPECT_TRUE(allZero(p, size)) << size;
        if (previous) {
            EXPECT_EQ(std::size_t(p - previous) % kAlign, 0u) << size;
        }
        // Dirty it: the next piece must come zeroed all the same.
        std::memset(p, 0xFF, size);
        previous = p;
    }
    // Two one-byte pieces are one alignment apart; total counts rounded bytes.
    BlockAllocator fresh;
    auto* a = static_cast<char*>(fresh.allocate(1));
    auto* b = static_cast<char*>(fresh.allocate(1));
    EXPECT_EQ(std::size_t(b - a), kAlign);
    EXPECT_EQ(fresh.totalAllocated(), 2 * kAlign);
}

TEST(BlockMemoryTest, ALargeRequestGetsItsOwnBlockAndSmallOnesStillFitEarlierBlocks)
{
    vantle_test::BaseSession session;
    BlockAllocator blocks;
    auto* small = static_cast<char*>(blocks.allocate(64));
    ASSERT_NE(blocks.allocate(70000), nullptr);
    EXPECT_EQ(blocks.blockCount(), 2);
    // The first block, oldest of the last three, still has room.
    auto* next = static_cast<char*>(blocks.allocate(64));
    EXPECT_EQ(next, small + 64);
    EXPECT_EQ(blocks.blockCount(), 2);
    // A request that fills no block's default size starts a new one.
    ASSERT_NE(blocks.allocate(65536 - 32), nullptr);
    EXPECT_EQ(blocks.blockCount(), 3);
    EXPECT_EQ(blocks.totalAllocated(), std::size_t(64 + 70000 + 64 + 65536 - 32));

    // Only the last three blocks are looked at: the first block's room is
    // out of reach once three more follow it.
    ASSERT_NE(blocks.allocate(65536), nullptr);
    EXPECT_EQ(blocks.blockCount(), 4);
    auto* afterFour = static_cast<char*>(blocks.allocate(64));
    EXPECT_EQ(blocks.blockCount(), 5);
    EXPECT_NE(afterFour, small + 128);
}

TEST(BlockMemoryTest, SizesBeyondThirtyOneBitsAreRefusedWithALogLine)
{
    vantle_test::BaseSession session;
    BlockAllocator blocks;
    // A negative int handed over as a size, and the largest size there is.
    for (std::size_t size : {std::size_t(-1), std::size_t(std::numeric_limits<std::int32_t>::max()) + 1}) {
        session.host.lines.clear();
        EXPECT_EQ(blocks.allocate(size), nullptr) << size;
        ASSERT_EQ(session.host.lines.size(), 1u) << size;
        EXPECT_EQ(session.host.lines[0].level, 1);
    }
    EXPECT_EQ(blocks.totalAllocated(), 0u);
    EXPECT_EQ(blocks.blockCount(), 0);
}

} // namespace
