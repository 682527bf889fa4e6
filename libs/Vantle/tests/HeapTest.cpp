/*
 * Exercises an allocator that serves requests of up to 32 bytes from pools of equal units and
 * passes larger ones to the program-wide allocator. Seven unit sizes exist, from 4 to 32 bytes,
 * and a pool is made when a size first needs one or its pools are full. The tests tell the two
 * sources apart by address and by a CountingAllocator, which counts the requests that reach the
 * program-wide allocator while it is in scope. Pools exist between the start and the end of a base
 * session; what goes wrong or is left over is logged to the session's host.
 */
#include "support/CapturingHost.h"
#include "support/CountingAllocator.h"

#include "vantle/core/unit_heap/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

using namespace vantle;
using vantle_test::CountingAllocator;
using vantle_test::BaseSession;

namespace {

// A pool block, its descriptor and its two tables: what making a pool asks of
// the program-wide allocator.
constexpr int kRequestsPerNewPool = 4;

} // namespace

TEST(VantleHeap, RequestsUpTo32BytesComeFromTheirClassAndLargerOnesFromTheProgram)
{
    BaseSession session;
    struct Case
    {
        std::size_t size;
        std::size_t unitSize; // 0: from the program-wide allocator
    };
    // A size is rounded up to the next unit: 5 takes 8 and 9 takes 12. Above 24 the next unit is
    // 32, with no 28 between, and even a request for 0 bytes gets a unit of 4.
    const Case cases[] = {{0, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 12}, {12, 12}, {13, 16}, {16, 16}, {17, 20},
        {20, 20}, {21, 24}, {24, 24}, {25, 32}, {32, 32}, {33, 0}, {1000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Two blocks of one class lie one unit apart in a fresh pool.
        void* first;
        void* second;
        {
            // Scoped so that it sees the two requests but not the releases below.
            CountingAllocator counting;
            first = heapAlloc(c.size);
            second = heapAlloc(c.size);
            if (c.unitSize == 0) {
                EXPECT_EQ(counting.allocations(), 2);
                EXPECT_EQ(counting.lastSize(), c.size);
            } else {
                EXPECT_EQ(static_cast<char*>(second) - static_cast<char*>(first), std::ptrdiff_t(c.unitSize));
            }
        }
        std::memset(first, 0x5A, c.size);
        // Released in reverse order, so the next case of the same class gets its two units side by
        // side again.
        heapFree(second, c.size);
        // A size of 0 tells nothing about the class, so the block's owner has to be found from its
        // address.
        heapFree(first, 0);
    }
}

TEST(VantleHeap, AFullPoolMakesANewOneThatIsAskedFirst)
{
    BaseSession session;
    std::vector<void*> blocks;
    // A pool of 4-byte units holds 2048. Requests for 3 bytes are rounded up and fill it exactly,
    // so the next one needs a new pool.
    for (int i = 0; i < 2048; ++i)
        blocks.push_back(heapAlloc(3));
    void* fromSecondPool;
    {
        CountingAllocator counting;
        fromSecondPool = heapAlloc(4);
        EXPECT_EQ(counting.allocations(), kRequestsPerNewPool);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).count(fromSecondPool), 0u);

    // A unit of the first pool is free again, but the newer pool answers.
    heapFree(blocks[10], 4);
    void* next = heapAlloc(4);
    // Four bytes after the second pool's first unit: the free unit in the older pool is passed
    // over.
    EXPECT_EQ(static_cast<char*>(next) - static_cast<char*>(fromSecondPool), 4);

    for (void* b : blocks)
        if (b != blocks[10])
            heapFree(b, 4);
    heapFree(fromSecondPool, 4);
    heapFree(next, 4);
    EXPECT_TRUE(session.host.lines.empty());
}

TEST(VantleHeap, AClassWith31FullPoolsHandsOutProgramBlocks)
{
    BaseSession session;
    std::vector<void*> blocks;
    // A pool of 32-byte units holds 1024, so this fills 31 of them, the most a class may have.
    for (int i = 0; i < 31 * 1024; ++i)
        blocks.push_back(heapAlloc(32));
    CountingAllocator counting;
    void* overflow = heapAlloc(30);
    EXPECT_EQ(counting.allocations(), 1);
    // The program's allocator is asked for the 30 bytes requested, not for a rounded 32.
    EXPECT_EQ(counting.lastSize(), 30u);
    // The block has a pooled size but lies in no pool, so it must go back to the program's
    // allocator.
    heapFree(overflow, 30);
    EXPECT_EQ(counting.frees(), 1);
    EXPECT_EQ(counting.lastFreed(), overflow);
    for (void* b : blocks)
        heapFree(b, 32);
    // Units return to their pools, which stay allocated even when empty, so the count does not
    // move.
    EXPECT_EQ(counting.frees(), 1);
}

TEST(VantleHeap, AFreedUnitIsTheNextOneHandedOut)
{
    BaseSession session;
    void* a = heapAlloc(8);
    void* b = heapAlloc(8);
    void* c = heapAlloc(8);
    // The latest unit goes back without a swap and comes out again.
    heapFree(c, 8);
    EXPECT_EQ(heapAlloc(8), c);
    // An older one is swapped above the used units and comes out next.
    heapFree(a, 8);
    EXPECT_EQ(heapAlloc(8), a);
    void* d = heapAlloc(8);
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
    // All four are live at this point, so one release for each leaves the log empty.
    for (void* p : {a, b, c, d})
        heapFree(p, 0);
    EXPECT_TRUE(session.host.lines.empty());
}

TEST(VantleHeap, ReleasingAUnitTwiceIsLoggedAndLeavesItHandedOutOnce)
{
    BaseSession session;
    void* a = heapAlloc(16);
    void* b = heapAlloc(16);
    heapFree(a, 16);
    {
        CountingAllocator counting;
        // The second release of the unit must not be taken for a foreign block and handed to the
        // program's allocator.
        heapFree(a, 16);
        EXPECT_EQ(counting.frees(), 0);
    }
    ASSERT_EQ(session.host.lines.size(), 1u);
    EXPECT_EQ(session.host.lines[0].level, 1);
    // The unit comes out once and the next request gets another. Had the second release entered it
    // twice, two owners would share it.
    EXPECT_EQ(heapAlloc(16), a);
    EXPECT_NE(heapAlloc(16), a);
    heapFree(b, 16);
}

TEST(VantleHeap, ReallocStaysInItsClassAndMovesOtherwise)
{
    BaseSession session;
    char* p = static_cast<char*>(heapAlloc(10));
    // Ten bytes: nine letters and the closing zero, so the moved copy can be compared as a string.
    std::memcpy(p, "abcdefghi", 10);
    // The new size comes before the old one. 10 and 12 bytes share the 12-byte class, so the block
    // stays where it is.
    EXPECT_EQ(heapRealloc(p, 12, 10), p);

    // 10 -> 14 moves into the 16-byte class: the old unit is free and is the
    // next 12-byte block handed out.
    char* moved = static_cast<char*>(heapRealloc(p, 14, 10));
    EXPECT_NE(moved, p);
    EXPECT_STREQ(moved, "abcdefghi");
    EXPECT_EQ(heapAlloc(12), p);
    heapFree(p, 12);
    heapFree(moved, 14);

    std::vector<unsigned char> pattern(100);
    for (int i = 0; i < 100; ++i)
        pattern[i] = static_cast<unsigned char>(i);
    void* big = heapAlloc(100);
    std::memcpy(big, pattern.data(), 100);
    CountingAllocator counting;
    // Above 32 bytes even shrinking makes a new block: 50 bytes are requested, the first 50 copied
    // and the old block is released.
    void* small = heapRealloc(big, 50, 100);
    EXPECT_NE(small, big);
    EXPECT_EQ(std::memcmp(small, pattern.data(), 50), 0);
    EXPECT_EQ(counting.allocations(), 1);
    EXPECT_EQ(counting.lastSize(), 50u);
    EXPECT_EQ(counting.lastFreed(), big);
    heapFree(small, 50);
}

TEST(VantleHeap, NullIsIgnoredAndWithoutPoolsEverythingIsTheProgramAllocators)
{
    {
        CountingAllocator counting;
        heapFree(nullptr, 0);
        EXPECT_EQ(counting.frees(), 0);
        // Not started: the program-wide allocator's own answer for 0 is null.
        EXPECT_EQ(heapAlloc(0), nullptr);
        void* p = heapAlloc(8);
        // The request for 0 bytes counts too: without pools it is passed on like the other one.
        EXPECT_EQ(counting.allocations(), 2);
        EXPECT_EQ(counting.lastSize(), 8u);
        heapFree(p, 8);
        EXPECT_EQ(counting.lastFreed(), p);
    }

    // Blocks made before the pools may be released while they run.
    void* early = heapAlloc(8);
    BaseSession session;
    CountingAllocator counting;
    heapFree(early, 0);
    EXPECT_EQ(counting.lastFreed(), early);
}

TEST(VantleHeap, ShutdownReportsLiveUnitsPerClass)
{
    // The pools are started and stopped by hand so that the shutdown can be watched. The host is
    // declared first and outlives it, which keeps the messages readable afterwards.
    vantle_test::CapturingHost host;
    vantle::initBase(&host);
    heapAlloc(8);
    // Takes an 8-byte unit, so together with the one before it 16 bytes are reported. The 12-byte
    // class has its unit back and is not mentioned.
    heapAlloc(7);
    heapAlloc(30);
    void* freed = heapAlloc(12);
    heapFree(freed, 12);
    {
        CountingAllocator counting;
        vantle::shutdownBase();
        // Three pools (8, 12 and 32 bytes) go back whole.
        EXPECT_EQ(counting.frees(), 3 * kRequestsPerNewPool);
    }
    const std::vector<vantle_test::CapturingHost::Line> expected = {
        {0, "warning: heap size=8 still has 16 bytes used\n"},
        {0, "warning: heap size=32 still has 32 bytes used\n"},
    };
    EXPECT_EQ(host.lines, expected);
}

TEST(VantleHeap, DumpReportsEveryClassAndTheTotal)
{
    BaseSession session;
    std::vector<void*> blocks;
    // One more than a pool of 4-byte units holds, hence two heaps in the dump. Their 8 KiB each
    // still round to 0.0 MB.
    for (int i = 0; i < 2049; ++i)
        blocks.push_back(heapAlloc(4));
    blocks.push_back(heapAlloc(32));
    dumpHeaps();
    const std::vector<std::string> expected = {
        "vantle memory allocator:\n",
        "  size: 4 heaps: 2 used:0.0 peak:0.0 tot:0.0 MB \n",
        "  size: 8 heaps: 0 used:0.0 peak:0.0 tot:0.0 MB \n",
        "  size: 12 heaps: 0 used:0.0 peak:0.0 tot:0.0 MB \n",
        "  size: 16 heaps: 0 used:0.0 peak:0.0 tot:0.0 MB \n",
        "  size: 20 heaps: 0 used:0.0 peak:0.0 tot:0.0 MB \n",
        "  size: 24 heaps: 0 used:0.0 peak:0.0 tot:0.0 MB \n",
        "  size: 32 heaps: 1 used:0.0 peak:0.0 tot:0.0 MB \n",
        "total: used:0.0 peak:0.0 tot:0.0 MB\n",
    };
    std::vector<std::string> texts;
    for (const auto& line : session.host.lines) {
        EXPECT_EQ(line.level, 0);
        texts.push_back(line.text);
    }
    EXPECT_EQ(texts, expected);

    // Megabytes with one decimal: 31 full pools of 32-byte units hold 0.97 MiB.
    session.host.lines.clear();
    // Starts at 1 because one 32-byte block is already held, so the total is 31 x 1024 units, or
    // 1015808 bytes.
    for (int i = 1; i < 31 * 1024; ++i)
        blocks.push_back(heapAlloc(32));
    dumpHeaps();
    // The log was cleared, so entry 0 is the heading, 1 to 7 are the classes in rising order and
    // the last of them is the 32-byte one.
    EXPECT_EQ(session.host.lines[7].text, "  size: 32 heaps: 31 used:1.0 peak:1.0 tot:1.0 MB \n");
    for (void* b : blocks)
        heapFree(b, 0);
}
