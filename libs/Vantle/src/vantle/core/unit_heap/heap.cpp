/*
 * Routes each request by size: up to 32 bytes to the group of its size class, and larger ones, or
 * whatever the pools cannot serve, to CustomAlloc. Frees take the same route backwards, with
 * CustomFree as the last stop for a pointer that no searched group claims. The groups and the
 * started flag are shared by all threads and used only under one mutex.
 */
#include "vantle/core/unit_heap/heap.h"

#include "vantle/core/Mutex.h"
#include "vantle/core/log.h"
#include "vantle/core/unit_heap/UnitHeapGroup.h"

#include "Memory/CustomAlloc.h"

#include <cstring>
#include <mutex>
#include <new>

namespace vantle {

namespace {

constexpr int kClassCount = 7;
constexpr std::size_t kLargestUnit = 32;

struct ClassSize
{
    std::int32_t unitSize;
    std::int32_t unitsPerPool;
};
constexpr ClassSize kClasses[kClassCount] = {
    {4, 2048}, {8, 1024}, {12, 1024}, {16, 1024}, {20, 1024}, {24, 1024}, {32, 1024},
};

// The class of a request of 0 to 32 bytes, by its number of 4-byte words.
constexpr int kClassOfWords[9] = {0, 0, 1, 2, 3, 4, 5, 6, 6};

// Rounds up to whole words: 13 bytes make (13 + 3) / 4 = 4 words, class 3, a 16-byte unit; 25
// bytes make 7 words and share the 32-byte class. Sizes above 32 would index past the table, so
// callers test kLargestUnit first.
int classOf(std::size_t size)
{
    return kClassOfWords[(size + 3) / 4];
}

UnitHeapGroup s_groups[kClassCount];
bool s_initialised = false;

// Made on first use and never destroyed: blocks may still be freed by static
// destructors that run after everything else at exit.
Mutex& heapMutex()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex(1);
    return *mutex;
}

float megabytes(std::int64_t bytes)
{
    return float(bytes) * (1.0f / 1048576.0f);
}

} // namespace

void* heapAlloc(std::size_t size)
{
    std::lock_guard<Mutex> lock(heapMutex());
    if (s_initialised && size <= kLargestUnit) {
        if (void* p = s_groups[classOf(size)].allocate(std::int32_t(size)))
            return p;
    }
    return CustomAlloc(size);
}

void heapFree(void* p, std::size_t size)
{
    if (!p)
        return;
    std::lock_guard<Mutex> lock(heapMutex());
    if (s_initialised) {
        // Without a size every class has to be searched. With one, only its own class is, so the
        // size must fall in the class the block was allocated from.
        if (size == 0) {
            for (UnitHeapGroup& group : s_groups) {
                if (group.free(p))
                    return;
            }
        } else if (size <= kLargestUnit && s_groups[classOf(size)].free(p)) {
            return;
        }
    }
    CustomFree(p);
}

void* heapRealloc(void* p, std::size_t newSize, std::size_t oldSize)
{
    // heapAlloc and heapFree lock the same mutex again below, so it has to let its owner lock it
    // more than once.
    std::lock_guard<Mutex> lock(heapMutex());
    // Ownership counts as well as class: a 5-byte block from CustomAlloc need not have room for 8
    // bytes, while a pool unit of that class does.
    if (s_initialised && p && newSize <= kLargestUnit && oldSize <= kLargestUnit
        && classOf(newSize) == classOf(oldSize) && s_groups[classOf(oldSize)].owns(p))
        return p;
    void* moved = heapAlloc(newSize);
    std::size_t keep = newSize < oldSize ? newSize : oldSize;
    if (moved && p && keep > 0)
        std::memcpy(moved, p, keep);
    // When a request above 0 bytes fails, p is left valid and still belongs to the caller.
    if (moved || newSize == 0)
        heapFree(p, oldSize);
    return moved;
}

void initHeaps()
{
    std::lock_guard<Mutex> lock(heapMutex());
    if (s_initialised)
        return;
    for (int i = 0; i < kClassCount; ++i)
        s_groups[i].setup(kClasses[i].unitSize, kClasses[i].unitsPerPool);
    s_initialised = true;
}

void shutdownHeaps()
{
    std::lock_guard<Mutex> lock(heapMutex());
    if (!s_initialised)
        return;
    for (int i = 0; i < kClassCount; ++i) {
        std::int64_t used = s_groups[i].usedBytes();
        if (used > 0)
            logMsg("warning: heap size=%d still has %d bytes used\n", kClasses[i].unitSize, int(used));
        s_groups[i].clear();
    }
    s_initialised = false;
}

void dumpHeaps()
{
    std::lock_guard<Mutex> lock(heapMutex());
    if (!s_initialised)
        return;
    logMsg("vantle memory allocator:\n");
    std::int64_t used = 0;
    std::int64_t peak = 0;
    std::int64_t total = 0;
    for (const UnitHeapGroup& group : s_groups) {
        logMsg("  size: %d heaps: %d used:%.1f peak:%.1f tot:%.1f MB \n", group.unitSize(), group.poolCount(),
            megabytes(group.usedBytes()), megabytes(group.peakBytes()), megabytes(group.blockBytes()));
        used += group.usedBytes();
        // Pools need not peak at the same moment, so this sum can exceed what was ever in use at
        // once.
        peak += group.peakBytes();
        total += group.blockBytes();
    }
    logMsg("total: used:%.1f peak:%.1f tot:%.1f MB\n", megabytes(used), megabytes(peak), megabytes(total));
}

} // namespace vantle
