#include "Memory/AllocationHooks.h"
#include "Memory/CustomAlloc.h"
#include "Memory/ForwardAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "support/CountingAllocator.h"

namespace {

std::uint8_t* Bytes(void* p)
{
    return static_cast<std::uint8_t*>(p);
}

// The address as a number the optimiser cannot reason about: it may take a
// block from operator new for one that no other object's address can equal.
std::uintptr_t Address(const void* p)
{
    const volatile std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
    return address;
}

constexpr std::size_t kAlign = ForwardAllocator::kBlockAlignment;

bool Aligned(const void* p)
{
    return Address(p) % kAlign == 0;
}

TEST(ForwardAllocator, HandsOutAlignedBlocksInOrderAndReleasesNothing)
{
    static_assert(ForwardAllocator::kBlockAlignment == alignof(std::max_align_t), "malloc's alignment");
    ForwardAllocator forward(64);
    std::uint8_t* start = forward.GetBuffer();
    ASSERT_NE(start, nullptr);
    PushCustomAllocator(&forward);
    void* a = CustomAlloc(1);
    void* b = CustomAlloc(4);
    void* c = CustomAlloc(5);
    PopCustomAllocator();

    EXPECT_EQ(Bytes(a), start);
    EXPECT_EQ(Bytes(b), start + kAlign);
    EXPECT_EQ(Bytes(c), start + 2 * kAlign);
    EXPECT_EQ(forward.GetUsedSize(), 3 * kAlign);
    EXPECT_EQ(forward.GetFreeSize(), 64 - 3 * kAlign);

    // Whether pushed or not, releasing a block of the buffer neither hands it
    // to free (the sanitizer would stop the test) nor takes it back.
    PushCustomAllocator(&forward);
    CustomFree(a);
    PopCustomAllocator();
    CustomFree(b);
    CustomFree(c);
    EXPECT_EQ(forward.GetUsedSize(), 3 * kAlign);
}

// Found from outside: with blocks rounded to 4 bytes, objects made by
// operator new while the allocator was pushed lay on 4-byte boundaries.
TEST(ForwardAllocator, ObjectsMadeWhilePushedAreAlignedForAnyType)
{
    // A borrowed buffer that starts off the alignment loses its first bytes.
    alignas(std::max_align_t) std::uint8_t buffer[256];
    ForwardAllocator borrowed(buffer + 4, sizeof buffer - 4);
    PushCustomAllocator(&borrowed);
    auto* one = new char('x');
    auto* numbers = new std::uint64_t[3]{1, 2, 3};
    auto* wide = new long double(2.5L);
    auto* text = new std::string(40, 'a');
    PopCustomAllocator();
    for (const void* p : {static_cast<const void*>(one), static_cast<const void*>(numbers),
                          static_cast<const void*>(wide), static_cast<const void*>(text->data())}) {
        EXPECT_TRUE(borrowed.Owns(p));
        EXPECT_TRUE(Aligned(p)) << p;
    }
    EXPECT_EQ(Address(one), Address(buffer + kAlign));
    EXPECT_EQ(numbers[2] + static_cast<std::uint64_t>(*wide), 5u);
    delete text;
    delete wide;
    delete[] numbers;
    delete one;
}

TEST(ForwardAllocator, RequestsThatPassTheBufferAnswerNull)
{
    // An owned buffer holds the size rounded down to 4; the capacity stays as given.
    ForwardAllocator owned(kAlign + 10);
    EXPECT_EQ(owned.GetCapacity(), kAlign + 10);
    EXPECT_EQ(owned.GetFreeSize(), kAlign + 10);
    EXPECT_EQ(owned.Allocate(kAlign + 1), nullptr);
    EXPECT_EQ(Bytes(owned.Allocate(1)), owned.GetBuffer());
    EXPECT_EQ(owned.Allocate(1), nullptr); // 8 bytes left, less than one block
    EXPECT_EQ(owned.GetUsedSize(), kAlign);

    alignas(std::max_align_t) std::uint8_t buffer[3 * kAlign];
    ForwardAllocator borrowed(buffer, sizeof buffer);
    EXPECT_EQ(Bytes(borrowed.Allocate(kAlign + 6)), buffer);
    EXPECT_EQ(borrowed.Allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(borrowed.Allocate(SIZE_MAX - 3), nullptr); // would wrap when rounded
    EXPECT_EQ(borrowed.Allocate(kAlign + 1), nullptr); // two blocks rounded, one left
    EXPECT_EQ(Bytes(borrowed.Allocate(kAlign)), buffer + 2 * kAlign);
    EXPECT_EQ(borrowed.Allocate(1), nullptr);

    // A borrowed null buffer holds nothing.
    ForwardAllocator none(nullptr, 64);
    EXPECT_EQ(none.Allocate(1), nullptr);

    // Through operator new the refusal is an exhaustion, never a null object.
    // The result is kept in a volatile pointer, so that the optimiser cannot
    // drop the allocation of an object nobody reads.
    PushCustomAllocator(&borrowed);
    std::uint64_t* volatile refused = nullptr;
    bool threw = false;
    try {
        refused = new std::uint64_t[4];
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    PopCustomAllocator();
    EXPECT_TRUE(threw);
    EXPECT_EQ(refused, nullptr);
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
