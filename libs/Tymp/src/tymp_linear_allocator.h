#pragma once

#include <cstddef>
#include <cstdint>

// Lays out many pieces of known sizes and alignments in one block: reserve every
// piece, allocate once, then take the pieces in the same order. Pieces are never
// freed singly; the block goes with the allocator.
// Sizes may come from file data: the arithmetic is checked, an overflowing or
// badly aligned reservation makes Allocate fail, and once a Take does not fit
// every later Take answers null.
class LinearAllocator {
public:
    LinearAllocator() = default;
    ~LinearAllocator();
    LinearAllocator(const LinearAllocator&) = delete;
    LinearAllocator& operator=(const LinearAllocator&) = delete;

    // Alignments are powers of two.
    void Reserve(std::size_t size, std::size_t alignment);
    bool Allocate();
    void* Take(std::size_t size, std::size_t alignment);

    std::size_t GetTotal() const { return static_cast<std::size_t>(m_total); }
    std::size_t GetLargestAlignment() const { return m_largestAlignment; }

private:
    unsigned char* m_base = nullptr;
    unsigned char* m_cursor = nullptr;
    std::uint64_t m_total = 0;
    std::size_t m_largestAlignment = 8;
    bool m_failed = false;
};
