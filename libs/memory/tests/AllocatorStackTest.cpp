#include "Memory/AllocationHooks.h"
#include "Memory/CustomAlloc.h"
#include "Memory/ForwardAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "support/CountingAllocator.h"

namespace {

std::uint8_t* Bytes(void* p)
{
    return static_cast<std::uint8_t*>(p);
}

TEST(ForwardAllocator, HandsOutRoundedBlocksInOrderAndReleasesNothing)
{
    ForwardAllocator forward(64);
    std::uint8_t* start = forward.GetBuffer();
    ASSERT_NE(start, nullptr);
    PushCustomAllocator(&forward);
    void* a = CustomAlloc(1);
    void* b = CustomAlloc(4);
    void* c = CustomAlloc(5);
    PopCustomAllocator();

    EXPECT_EQ(Bytes(a), start);
    EXPECT_EQ(Bytes(b), start + 4);
    EXPECT_EQ(Bytes(c), start + 8);
    EXPECT_EQ(forward.GetUsedSize(), 16u);
    EXPECT_EQ(forward.GetFreeSize(), 48u);

    // Whether pushed or not, releasing a block of the buffer neither hands it
    // to free (the sanitizer would stop the test) nor takes it back.
    PushCustomAllocator(&forward);
    CustomFree(a);
    PopCustomAllocator();
    CustomFree(b);
    CustomFree(c);
    EXPECT_EQ(forward.GetUsedSize(), 16u);
}

TEST(ForwardAllocator, RequestsThatPassTheBufferAnswerNull)
{
    // An owned buffer holds the size rounded down to 4; the capacity stays as given.
    ForwardAllocator owned(10);
    EXPECT_EQ(owned.GetCapacity(), 10u);
    EXPECT_EQ(owned.GetFreeSize(), 10u);
    EXPECT_EQ(owned.Allocate(9), nullptr);
    EXPECT_EQ(Bytes(owned.Allocate(8)), owned.GetBuffer());
    EXPECT_EQ(owned.Allocate(1), nullptr);
    EXPECT_EQ(owned.GetUsedSize(), 8u);

    alignas(4) std::uint8_t buffer[12];
    ForwardAllocator borrowed(buffer, sizeof buffer);
    EXPECT_EQ(Bytes(borrowed.Allocate(6)), buffer);
    EXPECT_EQ(borrowed.Allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(borrowed.Allocate(5), nullptr); // 8 bytes rounded, 4 left
    EXPECT_EQ(Bytes(borrowed.Allocate(4)), buffer + 8);

    // Through operator new the refusal is an exhaustion, never a null object.
    PushCustomAllocator(&borrowed);
    EXPECT_THROW((void)new std::uint64_t[4], std::bad_alloc);
    PopCustomAllocator();
}

TEST(CustomAllocatorStack, PushedAllocatorServesOnlyThePushingThreadUntilPopped)
{
    PopCustomAllocator(); // empty: nothing happens
    // The other thread starts before anything is pushed: its own bookkeeping
    // is no part of what the allocators below see.
    std::atomic<int> step{0};
    void* fromOtherThread = nullptr;
    std::thread other([&] {
        while (step.load() == 0)
            std::this_thread::yield();
        fromOtherThread = CustomAlloc(4);
        step.store(2);
    });
    gametest::CountingAllocator outer;
    alignas(16) std::uint8_t buffer[32];
    ForwardAllocator inner(buffer, sizeof buffer);
    PushCustomAllocator(&inner);
    void* fromInner = CustomAlloc(4);
    step.store(1);
    while (step.load() != 2)
        std::this_thread::yield();
    PopCustomAllocator();
    other.join();
    void* fromOuter = CustomAlloc(24);

    EXPECT_EQ(Bytes(fromInner), inner.GetBuffer());
    EXPECT_FALSE(inner.Owns(fromOtherThread));
    EXPECT_FALSE(inner.Owns(fromOuter));
    EXPECT_EQ(outer.Calls(), 1);
    EXPECT_EQ(outer.Last(), 24u);

    // Blocks go back to their owner from any thread; the other thread's and
    // the counting allocator's blocks are malloc's and go to free (a leak or a
    // bad free would stop the test under the sanitizer).
    std::thread([&] {
        CustomFree(fromInner);
        CustomFree(fromOuter);
    }).join();
    PushCustomAllocator(&inner);
    CustomFree(fromOtherThread);
    PopCustomAllocator();
}

TEST(CustomAllocatorStack, AfterTheLastPopAllocationGoesToMallocAgain)
{
    void* block = nullptr;
    {
        gametest::CountingAllocator counting;
        block = CustomAlloc(8);
        EXPECT_EQ(counting.Calls(), 1);
    }
    // A container filled while a forward allocator was pushed can die after
    // the pop: its blocks still go back to the forward allocator.
    ForwardAllocator forward(256);
    PushCustomAllocator(&forward);
    auto numbers = std::make_unique<std::uint32_t[]>(8);
    PopCustomAllocator();
    EXPECT_TRUE(forward.Owns(numbers.get()));
    numbers.reset();
    void* plain = CustomAlloc(8);
    EXPECT_FALSE(forward.Owns(plain));
    CustomFree(plain);
    CustomFree(block);
}

TEST(AllocationHooks, ForwardToTheProgramAllocator)
{
    gametest::CountingAllocator counting;
    void* z = ZlibCalloc(3, 5);
    EXPECT_EQ(counting.Last(), 15u);
    EXPECT_EQ(ZlibCalloc(SIZE_MAX / 2, 3), nullptr); // overflowing product: nothing asked
    EXPECT_EQ(counting.Calls(), 1);

    void* blocks[] = {ZlibAlloc(1), TympAllocRaw(2), VantleAllocHook(3)};
    EXPECT_EQ(counting.Calls(), 4);
    EXPECT_EQ(counting.Total(), 15u + 1 + 2 + 3);
    ZlibFree(z);
    ZlibFree(blocks[0]);
    CustomFree(blocks[1]);
    VantleFreeHook(blocks[2]);
    BrumFree(BrumAlloc(4, 0));
    EXPECT_EQ(counting.Calls(), 5);
}

} // namespace
