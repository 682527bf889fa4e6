/*
 * Serves short-lived buffers from a per-thread stack-like area and sends what does not fit to the
 * general allocator. A block carries its length at both ends, so release can step to either
 * neighbour without a separate list of free blocks. Each area is also entered in a process-wide
 * list behind a mutex, the only state heaps share. Release consults that list for pointers outside
 * its own area, to tell another heap's block from one that came from the general allocator.
 */
#include "zanith/core/SProcessBufferHeap.h"

#include "Memory/CustomAlloc.h"
#include "brum/Mutex.h"
#include "zanith/ILogger.h"
#include "zanith/os/Printer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zanith {
namespace core {

namespace {

// The areas of every live heap, so that a block handed to the wrong thread's
// release is recognised instead of being passed to the general allocator (which
// would free an interior pointer of someone else's heap).
struct HeapRanges
{
    brum::Mutex lock;
    std::vector<const SProcessBufferHeap*> heaps;
};

HeapRanges& ranges()
{
    static HeapRanges* instance = new HeapRanges; // lives until process exit, used from thread ends
    return *instance;
}

void addRange(const SProcessBufferHeap* heap)
{
    HeapRanges& r = ranges();
    r.lock.Lock();
    r.heaps.push_back(heap);
    r.lock.Unlock();
}

void removeRange(const SProcessBufferHeap* heap)
{
    HeapRanges& r = ranges();
    r.lock.Lock();
    r.heaps.erase(std::remove(r.heaps.begin(), r.heaps.end(), heap), r.heaps.end());
    r.lock.Unlock();
}

bool inOtherHeap(const SProcessBufferHeap* self, const void* pointer)
{
    HeapRanges& r = ranges();
    bool found = false;
    r.lock.Lock();
    for (const SProcessBufferHeap* heap : r.heaps)
        if (heap != self && heap->contains(pointer))
            found = true;
    r.lock.Unlock();
    return found;
}

} // namespace

SProcessBufferHeap::SProcessBufferHeap(std::uint32_t size) : configuredSize(size)
{
    resize(size, false);
}

SProcessBufferHeap::~SProcessBufferHeap()
{
    resize(0, true);
}

int SProcessBufferHeap::resize(std::uint32_t size, bool force)
{
    // Rounds up to whole words: 100 bytes become 7 words, 112 bytes.
    const std::size_t words = (std::size_t(size) + WordSize - 1) / WordSize;
    if (base) {
        // Tested before force, so even a forced resize to the same word count keeps the area and
        // its live blocks.
        if (words == std::size_t(end - base))
            return 0;
        if (top > base && !force)
            return 1;
        // The area leaves the shared list before it is freed and enters it only once base and end
        // are set, so other threads calling contains never see these two change.
        removeRange(this);
        ZanithFree(base - 1);
        base = end = top = nullptr;
    }
    if (words == 0)
        return 0;
    Word* memory = static_cast<Word*>(ZanithAlloc((words + 1) * WordSize, 0));
    if (!memory)
        return 2;
    memory->length = 0; // sentinel: stops merging below the first block
    base = memory + 1;
    end = base + words;
    top = base;
    addRange(this);
    return 0;
}

void* SProcessBufferHeap::allocate(std::uint32_t size)
{
    // Creates the area on demand, for instance after resize(0, ...), which leaves configuredSize
    // untouched.
    if (!base)
        resize(configuredSize, false);
    // Two extra words hold header and trailer: 20 bytes take 2 payload words, so 4 in all.
    const std::ptrdiff_t length = std::ptrdiff_t((std::size_t(size) + WordSize - 1) / WordSize) + 2;
    if (base && length <= end - top) {
        Word* block = top;
        block->length = length;
        top += length;
        (top - 1)->length = length;
        return block + 1;
    }
    if (!fallback)
        return nullptr;
    return ZanithAlloc(size, 0);
}

bool SProcessBufferHeap::release(void* pointer)
{
    if (contains(pointer)) {
        Word* header = static_cast<Word*>(pointer) - 1;
        std::ptrdiff_t length = header->length;
        header->length = -length;
        (header + length - 1)->length = -length;

        // Only the block just released can be free here, since free blocks never stay at the top.
        // With blocks of 4, 3 and 5 words, releasing the second leaves a hole; releasing the third
        // moves top from 12 to 7, then over the hole to 4.
        if ((top - 1)->length < 0) {
            // Free blocks at the top are cut off; a free block never has a free
            // neighbour, so at most the block below it is free too.
            top += (top - 1)->length;
            if ((top - 1)->length < 0)
                top += (top - 1)->length;
        } else {
            Word* merged = header;
            // For the lowest block this reads the sentinel, whose 0 counts as not free.
            if ((merged - 1)->length < 0) {
                const std::ptrdiff_t previous = -(merged - 1)->length;
                merged -= previous;
                length += previous;
                merged->length = -length;
                (merged + length - 1)->length = -length;
            }
            Word* next = merged + length;
            if (next < top && next->length < 0) {
                length += -next->length;
                merged->length = -length;
                (merged + length - 1)->length = -length;
            }
        }
        return true;
    }
    if (!pointer)
        return true;
    if (inOtherHeap(this, pointer)) {
        os::Printer::log("releaseProcessBuffer: the block belongs to another thread's process buffer heap and is not released", 3);
        return false;
    }
    ZanithFree(pointer);
    return true;
}

std::uint32_t SProcessBufferHeap::getSize() const
{
    return std::uint32_t(std::size_t(end - base) * WordSize);
}

std::uint32_t SProcessBufferHeap::getFreeSize() const
{
    const std::ptrdiff_t words = end - top;
    // Header and trailer are deducted, and holes below top are not counted.
    return words < 2 ? 0 : std::uint32_t(std::size_t(words - 2) * WordSize);
}

std::uint32_t SProcessBufferHeap::reportBlocks(ILogger* logger, std::int32_t level) const
{
    std::uint32_t count = 0;
    for (const Word* block = base; block && block < top;) {
        const std::ptrdiff_t length = block->length;
        if (length > 0) {
            ++count;
            if (logger) {
                char line[1024];
                std::snprintf(line, sizeof line, "0x%08lx: %8d", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block + 1)),
                              static_cast<int>((length - 2) * std::ptrdiff_t(WordSize)));
                logger->log(line, level);
            }
            block += length;
        } else {
            // A free block's length is negative, so subtracting it steps forward.
            block -= length;
        }
    }
    return count;
}

} // namespace core
} // namespace zanith
