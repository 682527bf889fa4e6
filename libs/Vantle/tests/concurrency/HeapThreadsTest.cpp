/*
 * Four threads allocate and free small blocks at the same time, each filling its blocks with its
 * own mark. A block is checked just before it is freed inside the loop: a foreign byte means that
 * two threads held the same memory. The shared counter is atomic, and the heap is shut down only
 * after the threads have been joined.
 */
#include "vantle/core/unit_heap/heap.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace vantle;

// Threads share the pools: no unit is ever handed to two of them at once.
TEST(VantleHeapThreads, BlocksOfConcurrentThreadsNeverOverlap)
{
    vantle::init(nullptr);
    std::atomic<int> overwritten{0};
    auto worker = [&overwritten](unsigned char mark) {
        std::vector<std::pair<unsigned char*, std::size_t>> live;
        for (int i = 0; i < 20000; ++i) {
            // Gives sizes 1 to 40, shifted by the mark so that the threads ask for different sizes
            // at the same step.
            std::size_t size = 1 + std::size_t(i * 7 + mark) % 40;
            unsigned char* p = static_cast<unsigned char*>(heapAlloc(size));
            std::memset(p, mark, size);
            live.push_back({p, size});
            // Frees the oldest block on every third step, so the list grows to about 300 and
            // blocks stay live across many calls of the other threads.
            if (live.size() > 300 || i % 3 == 0) {
                auto [q, n] = live.front();
                for (std::size_t k = 0; k < n; ++k)
                    if (q[k] != mark)
                        ++overwritten;
                // Even steps pass 0 in place of the size, so freeing with and without a known size
                // are mixed.
                heapFree(q, i % 2 ? n : 0);
                live.erase(live.begin());
            }
            if (i % 1000 == 0) {
                void* grown = heapRealloc(heapAlloc(10), 60, 10);
                heapFree(grown, 60);
            }
        }
        for (auto [q, n] : live)
            heapFree(q, n);
    };
    std::vector<std::thread> threads;
    for (unsigned char mark = 1; mark <= 4; ++mark)
        threads.emplace_back(worker, mark);
    for (auto& t : threads)
        t.join();
    vantle::shutdown();
    EXPECT_EQ(overwritten.load(), 0);
}
