#pragma once

#include <cstddef>

// A replaceable allocator that CustomAlloc hands requests to while it stands on
// top of the calling thread's allocator stack (PushCustomAllocator).
//
// Every allocator that exists is known to CustomFree: a block that an allocator
// says it owns goes back to it, whichever allocator is on top at the time and
// on whichever thread, and every other block goes to the C library. So a block
// is never released to an allocator that did not hand it out.
class CustomAllocator
{
public:
    CustomAllocator();
    virtual ~CustomAllocator();
    CustomAllocator(const CustomAllocator&) = delete;
    CustomAllocator& operator=(const CustomAllocator&) = delete;

    virtual void* Allocate(std::size_t size) = 0;
    virtual void Free(void* pointer) = 0;
    // Whether pointer lies in memory this allocator hands out. An allocator that
    // takes its blocks from malloc answers false and leaves them to free.
    virtual bool Owns(const void* pointer) const { return false; }

    // Gives pointer to the allocator that owns it; false when none does.
    static bool FreeToOwner(void* pointer);

protected:
    // Stops the allocator from being asked about pointers. The destructor does
    // this too; a derived destructor that releases memory calls it first, so
    // that its own buffer is not handed back to itself.
    void Withdraw();

private:
    CustomAllocator* m_previous = nullptr;
    CustomAllocator* m_next = nullptr;
    bool m_listed = false;
};
