#pragma once

#include <cstddef>
#include <cstdint>

#include "Memory/CustomAllocator.h"

// A bump allocator over one buffer: blocks are handed out one after the other,
// each starting on and rounded up to kBlockAlignment bytes, with no header;
// Free does nothing, and the memory comes back only with the buffer. A request
// that would pass the end of the buffer answers null.
//
// The alignment is that of malloc: objects made by operator new while the
// allocator is pushed may hold any fundamental type.
class ForwardAllocator : public CustomAllocator
{
public:
    static constexpr std::size_t kBlockAlignment = alignof(std::max_align_t);

    // Borrows the caller's buffer of size bytes; a start that is not aligned
    // leaves the bytes before the first aligned address unused.
    ForwardAllocator(void* buffer, std::uint32_t size);
    // Takes a buffer of its own from CustomAlloc: size rounded down to a
    // multiple of 4 bytes. The capacity reported stays size.
    explicit ForwardAllocator(std::uint32_t size);
    ~ForwardAllocator() override;

    void* Allocate(std::size_t size) override;
    void Free(void* pointer) override;
    bool Owns(const void* pointer) const override;

    // Bytes handed out so far, rounded down to a multiple of 4.
    std::uint32_t GetUsedSize() const;
    // The capacity less the used size.
    std::uint32_t GetFreeSize() const;
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint8_t* GetBuffer() const { return m_bufferStart; }

private:
    // The bytes the buffer really holds: an owned buffer is the capacity
    // rounded down to 4.
    std::uint32_t Limit() const { return m_ownsBuffer ? (m_capacity & ~3u) : m_capacity; }

    bool m_ownsBuffer;
    std::uint8_t* m_bufferStart;
    std::uint32_t m_capacity;
    std::uint8_t* m_cursor;
};
