#include "Memory/CustomAllocator.h"

#include <atomic>
#include <mutex>

namespace {

// The live allocators, linked through themselves: listing one never allocates,
// so the list can be walked from inside CustomFree.
std::mutex g_listLock;
CustomAllocator* g_first = nullptr;
// Read without the lock by every release: while it is 0, blocks go straight
// to free.
std::atomic<int> g_liveCount{0};

} // namespace

CustomAllocator::CustomAllocator()
{
    std::lock_guard<std::mutex> lock(g_listLock);
    m_next = g_first;
    if (g_first)
        g_first->m_previous = this;
    g_first = this;
    m_listed = true;
    g_liveCount.fetch_add(1, std::memory_order_relaxed);
}

CustomAllocator::~CustomAllocator()
{
    Withdraw();
}

void CustomAllocator::Withdraw()
{
    std::lock_guard<std::mutex> lock(g_listLock);
    if (!m_listed)
        return;
    if (m_previous)
        m_previous->m_next = m_next;
    else
        g_first = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    m_previous = m_next = nullptr;
    m_listed = false;
    g_liveCount.fetch_sub(1, std::memory_order_relaxed);
}

bool CustomAllocator::FreeToOwner(void* pointer)
{
    if (g_liveCount.load(std::memory_order_relaxed) == 0)
        return false;
    CustomAllocator* owner = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_listLock);
        for (CustomAllocator* allocator = g_first; allocator && !owner; allocator = allocator->m_next) {
            if (allocator->Owns(pointer))
                owner = allocator;
        }
    }
    // Outside the lock: an allocator's Free may release memory of its own.
    if (!owner)
        return false;
    owner->Free(pointer);
    return true;
}
