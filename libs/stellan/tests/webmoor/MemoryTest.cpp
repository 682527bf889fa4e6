/*
 * Tests the allocation wrappers and the growable byte buffer built for use with them. A counting
 * allocator, active for as long as its object lives, records allocations and frees and can refuse
 * them on request. With it the tests check that calls reach the hooks, that nothing leaks, and
 * that a refused allocation leaves existing data alone. The buffer tests follow capacity as it
 * grows in steps of the granularity, up to the 32-bit limit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/CountingAllocator.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/MutableData.h"
#include "webmoor/internal/webmoor_memory.h"

using webmoor::ExternalAlloc;
using webmoor::MutableData;
using webmoortest::CountingAllocator;

TEST(ExternalAlloc, EveryFunctionEndsInTheInstalledHooks)
{
    CountingAllocator counter;
    void* a = ExternalAlloc::Malloc(10);
    void* b = ExternalAlloc::Calloc(4, 4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::vector<char>(16, 0), std::vector<char>(static_cast<char*>(b), static_cast<char*>(b) + 16));
    std::memcpy(a, "0123456789", 10);
    // Only the first 10 bytes are compared afterwards; the rest of the larger block has no defined
    // content.
    a = ExternalAlloc::Realloc(a, 100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(0, std::memcmp(a, "0123456789", 10));
    char* c = ExternalAlloc::Strdup("xyz");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ("xyz", c);
    ExternalAlloc::Free(a);
    ExternalAlloc::Free(b);
    ExternalAlloc::Free(c);
    ExternalAlloc::Free(nullptr);
    // Malloc, Calloc, Realloc's new block, Strdup; Realloc's old block and three frees.
    EXPECT_EQ(4, counter.Allocs());
    EXPECT_EQ(4, counter.Frees());

    // The second family of functions runs through the same hooks: one allocation, one reallocation
    // that takes a new block and frees the old, and one free bring both counts from 4 to 6.
    void* d = WebmoorAlloc(8, 4, "unit", "function", 1);
    d = WebmoorRealloc(d, 16, 4, "unit", "function", 2);
    WebmoorFree(d);
    EXPECT_EQ(6, counter.Allocs());
    EXPECT_EQ(6, counter.Frees());
}

TEST(ExternalAlloc, RefusesWhatDoesNotFitAndCopiesStrings)
{
    // The product is 4295032832, just past 32 bits, where it would wrap to 65536 and give a far
    // too small block. The next call overflows 64 bits as well.
    EXPECT_EQ(nullptr, ExternalAlloc::Calloc(65536, 65537));
    EXPECT_EQ(nullptr, ExternalAlloc::Calloc(SIZE_MAX / 2, 4));
    EXPECT_EQ(nullptr, ExternalAlloc::Strdup(nullptr));
    EXPECT_EQ(nullptr, ExternalAlloc::Malloc(0));
    // An empty string is still a block of its own, holding the terminator, and must be freed; a
    // null string gives null.
    char* empty = ExternalAlloc::Strdup("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ('\0', empty[0]);
    ExternalAlloc::Free(empty);

    CountingAllocator failing(1);
    EXPECT_EQ(nullptr, ExternalAlloc::Strdup("abc"));
    void* block = ExternalAlloc::Malloc(4);
    ASSERT_NE(block, nullptr);
    failing.FailNext();
    EXPECT_EQ(nullptr, ExternalAlloc::Realloc(block, 64)); // the old block stays the caller's
    ExternalAlloc::Free(block);
}

TEST(MutableData, GranularityIsThePowerOfTwoAtOrAboveTheHint)
{
    // A hint of 5 rounds up to 8 and 17 to 32. 2147483648 is the highest power of two in 32 bits,
    // so 3000000000 has none above it and falls back to 4.
    const struct { std::uint32_t hint, granularity; } cases[] = {
        {0, 4}, {1, 4}, {4, 4}, {5, 8}, {16, 16}, {17, 32}, {2147483648u, 2147483648u}, {3000000000u, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.granularity, MutableData(c.hint).GetGranularity()) << c.hint;
}

TEST(MutableData, GrowsByGranularityAndKeepsContent)
{
    MutableData data(16);
    const char bytes[] = "0123456789abcdefg";
    EXPECT_FALSE(data.Append(bytes, 0));
    EXPECT_FALSE(data.Append(nullptr, 3));
    // Refused appends must not allocate either.
    EXPECT_EQ(0u, data.GetCapacity());

    ASSERT_TRUE(data.Append(bytes, 10));
    EXPECT_EQ(16u, data.GetCapacity());
    // 10 + 7 = 17 bytes no longer fit in 16, so capacity goes to the next multiple, 32.
    ASSERT_TRUE(data.Append(bytes + 10, 7));
    EXPECT_EQ(32u, data.GetCapacity());
    const std::uint8_t* p = nullptr;
    std::uint32_t size = 0;
    EXPECT_TRUE(data.GetData(p, size));
    ASSERT_EQ(17u, size);
    EXPECT_EQ(0, std::memcmp(p, bytes, 17));

    EXPECT_TRUE(data.ShrinkToFit());
    // Shrinking goes to the exact size, so capacity need not be a multiple of the granularity
    // afterwards.
    EXPECT_EQ(17u, data.GetCapacity());
    EXPECT_TRUE(data.Resize(0));
    EXPECT_TRUE(data.ShrinkToFit());
    EXPECT_EQ(0u, data.GetCapacity());
    data.GetData(p, size);
    EXPECT_EQ(nullptr, p);
}

TEST(MutableData, EmptyBufferWithCapacityIsFreedByShrink)
{
    CountingAllocator counter;
    MutableData data(16);
    ASSERT_TRUE(data.Reserve(10));
    EXPECT_EQ(16u, data.GetCapacity());
    EXPECT_TRUE(data.ShrinkToFit());
    EXPECT_EQ(0u, data.GetCapacity());
    // The buffer is still alive here, so equal counts show that shrinking freed the block, not the
    // destructor.
    EXPECT_EQ(counter.Allocs(), counter.Frees());
}

TEST(MutableData, FailedGrowthKeepsContent)
{
    MutableData data(4);
    ASSERT_TRUE(data.Append("abcd", 4));
    // The second argument makes the refusals last until StopFailing, so both growth attempts below
    // fail.
    CountingAllocator failing(1, true);
    EXPECT_FALSE(data.Append("efgh", 4));
    EXPECT_FALSE(data.Reserve(100));
    EXPECT_EQ(4u, data.GetSize());
    EXPECT_EQ(4u, data.GetCapacity());
    const std::uint8_t* p = nullptr;
    std::uint32_t size = 0;
    data.GetData(p, size);
    EXPECT_EQ(0, std::memcmp(p, "abcd", 4));
    failing.StopFailing();
    EXPECT_TRUE(data.Append("efgh", 4));
}

TEST(MutableData, RefusesSizesPastThirtyTwoBits)
{
    // Resize does not touch the bytes, so the pages are never written.
    MutableData data(16);
    ASSERT_TRUE(data.Resize(0xFFFFFFF0u));
    // 4294967280 + 20 is 4294967300, which in 32 bits is 4. A size check on the wrapped sum would
    // pass and the copy would run past the block.
    EXPECT_FALSE(data.Append("0123456789abcdefghij", 20)); // would wrap to 4
    // The largest multiple of 16 is the last capacity there is.
    EXPECT_FALSE(data.Append("x", 1));
    EXPECT_EQ(0xFFFFFFF0u, data.GetSize());
    EXPECT_EQ(0xFFFFFFF0u, data.GetCapacity());
}

TEST(MutableData, LargeBodiesGrowGeometrically)
{
    // Declared before the buffer so that it outlives it and sees its frees.
    CountingAllocator counter;
    MutableData data(16);
    std::vector<char> piece(1000, 'x');
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(data.Append(piece.data(), 1000));
    EXPECT_EQ(4096000u, data.GetSize());
    EXPECT_EQ(0u, data.GetCapacity() % 16);
    // Exact growth would take one reallocation per piece.
    EXPECT_LT(counter.Allocs(), 200);
}
