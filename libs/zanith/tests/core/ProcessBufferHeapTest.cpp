#include "RecordingLogger.h"
#include "zanith/core/SProcessBufferHeap.h"

#include <gtest/gtest.h>

#include <cstdint>

using zanith::core::SProcessBufferHeap;

namespace {

constexpr std::uint32_t MainHeapSize = 137216;
constexpr std::uint32_t Word = SProcessBufferHeap::WordSize;

std::uint32_t used(const SProcessBufferHeap& heap)
{
    return std::uint32_t(std::size_t(heap.top - heap.base) * Word);
}

} // namespace

TEST(ProcessBufferHeap, BlocksAreAlignedAndStackLike)
{
    SProcessBufferHeap heap(MainHeapSize);
    ASSERT_EQ(heap.getSize(), MainHeapSize);
    EXPECT_EQ(heap.getFreeSize(), MainHeapSize - 2 * Word);

    void* a = heap.allocate(10);
    void* b = heap.allocate(20);
    void* zero = heap.allocate(0);
    for (void* p : {a, b, zero}) {
        EXPECT_TRUE(heap.contains(p));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    }
    // 10 bytes take one payload word, 20 bytes two, 0 bytes none: each plus header and trailer.
    EXPECT_EQ(used(heap), (3 + 4 + 2) * Word);
    EXPECT_NE(zero, b);
    EXPECT_NE(zero, a);

    heap.release(zero);
    heap.release(b);
    heap.release(a);
    EXPECT_EQ(heap.top, heap.base);
}

TEST(ProcessBufferHeap, HolesMergeAndVanishAtTheTop)
{
    SProcessBufferHeap heap(MainHeapSize);
    void* a = heap.allocate(10);
    void* b = heap.allocate(20);
    void* c = heap.allocate(4);
    heap.release(b);
    EXPECT_EQ(heap.reportBlocks(nullptr, 3), 2u);
    heap.release(c);
    // The hole left by B is cut off with C: only A remains.
    EXPECT_EQ(heap.reportBlocks(nullptr, 3), 1u);
    EXPECT_EQ(used(heap), 3 * Word);

    // A hole between two blocks in use merges with both free neighbours.
    void* b2 = heap.allocate(20);
    void* d = heap.allocate(40);
    void* e = heap.allocate(1);
    heap.release(b2);
    heap.release(d); // merges with the hole below it
    EXPECT_EQ(heap.reportBlocks(nullptr, 3), 2u);
    heap.release(a); // merges with the hole above it
    EXPECT_EQ(heap.reportBlocks(nullptr, 3), 1u);
    // With E gone, the top drops through E and the one merged hole below it.
    heap.release(e);
    EXPECT_EQ(heap.top, heap.base);

    // Released in allocation order, the top returns to the base.
    void* x = heap.allocate(100);
    void* y = heap.allocate(100);
    heap.release(x);
    heap.release(y);
    EXPECT_EQ(heap.top, heap.base);
}

TEST(ProcessBufferHeap, OversizeRequestsFallBackOrFail)
{
    SProcessBufferHeap heap(256);
    void* big = heap.allocate(1000);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(heap.contains(big));
    EXPECT_TRUE(heap.release(big)); // back to the general allocator; ASan checks it

    heap.fallback = false;
    EXPECT_EQ(heap.allocate(1000), nullptr);
    void* fits = heap.allocate(heap.getFreeSize());
    EXPECT_TRUE(heap.contains(fits));
    EXPECT_EQ(heap.allocate(0), nullptr);
    heap.release(fits);
}

TEST(ProcessBufferHeap, ResizeKeepsOrRefusesBlocks)
{
    SProcessBufferHeap heap(MainHeapSize);
    void* a = heap.allocate(10);
    // The same capacity in words: nothing changes and the block survives.
    EXPECT_EQ(heap.resize(MainHeapSize - 1, false), 0);
    EXPECT_TRUE(heap.contains(a));
    EXPECT_EQ(heap.resize(0, false), 1);
    EXPECT_EQ(heap.getSize(), MainHeapSize);
    heap.release(a);
    EXPECT_EQ(heap.resize(0, false), 0);
    EXPECT_EQ(heap.getSize(), 0u);
    EXPECT_EQ(heap.getFreeSize(), 0u);

    // Without memory, the configured size is created on the first request.
    void* b = heap.allocate(8);
    EXPECT_TRUE(heap.contains(b));
    EXPECT_EQ(heap.resize(64, true), 0);
    EXPECT_EQ(heap.getSize(), 64u);
    EXPECT_EQ(heap.top, heap.base);
}

TEST(ProcessBufferHeap, ReportListsBlocksInUseWithWholeWordSizes)
{
    zanith::test::RecordingLogger logger;
    SProcessBufferHeap heap(MainHeapSize);
    void* a = heap.allocate(10);
    void* hole = heap.allocate(50);
    void* c = heap.allocate(33);
    heap.release(hole);

    EXPECT_EQ(heap.reportBlocks(&logger, 3), 2u);
    char expectedA[64], expectedC[64];
    std::snprintf(expectedA, sizeof expectedA, "0x%08lx: %8d", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(a)), 16);
    std::snprintf(expectedC, sizeof expectedC, "0x%08lx: %8d", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(c)), 48);
    using Line = std::pair<std::string, std::int32_t>;
    const std::vector<Line> expected{{expectedA, 3}, {expectedC, 3}};
    EXPECT_EQ(logger.lines, expected);
    heap.release(c);
    heap.release(a);
}

TEST(ProcessBufferHeap, RefusesBlocksOfAnotherHeap)
{
    zanith::test::RecordingLogger logger;
    SProcessBufferHeap mine(1024);
    SProcessBufferHeap other(1024);
    void* foreign = other.allocate(16);
    EXPECT_FALSE(mine.release(foreign));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].second, 3);
    // Still intact in its own heap.
    EXPECT_EQ(other.reportBlocks(nullptr, 3), 1u);
    EXPECT_TRUE(other.release(foreign));
    EXPECT_EQ(other.top, other.base);
}
