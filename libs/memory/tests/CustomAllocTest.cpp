/*
 * Checks the edge cases of the allocation entry points with no allocator pushed by the tests: size
 * 0, null releases, and the global operators, which must differ from CustomAlloc on size 0.
 */
#include "Memory/CustomAlloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

TEST(CustomAlloc, AllocatorsAnswerNullForZeroAndUsableBlocksOtherwise)
{
    EXPECT_EQ(CustomAlloc(0), nullptr);
    EXPECT_EQ(BrumAlloc(0, 1), nullptr);
    EXPECT_EQ(ZanithAlloc(0, 4096), nullptr);

    void* blocks[] = {CustomAlloc(16), BrumAlloc(12, 1), ZanithAlloc(64, 4096)};
    for (void* b : blocks) {
        ASSERT_NE(b, nullptr);
        // Twelve bytes is the smallest of the three requests, so the write fits each block.
        std::memset(b, 0xAB, 12);
    }
    CustomFree(blocks[0]);
    CustomFree(blocks[1]);
    ZanithFree(blocks[2]);

    // Releasing null is allowed everywhere.
    CustomFree(nullptr);
    ZanithFree(nullptr);
}

TEST(CustomAlloc, GlobalNewOfZeroBytesAnswersDistinctPointers)
{
    // Both blocks stay live until after the comparison; once freed, an address could be handed out
    // again.
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    ::operator delete(a);
    ::operator delete(b);

    int* array = new int[0];
    EXPECT_NE(array, nullptr);
    delete[] array;
}
