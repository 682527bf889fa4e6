#pragma once

#include <cstdint>

namespace vantle {

class String;

// A growable byte buffer in the player's allocator (file data, inflated tag
// bodies, memory streams). A borrowed buffer reads someone else's bytes in
// place: it never changes, moves or frees them.
class MemBuf
{
public:
    MemBuf() = default;
    MemBuf(const void* bytes, std::int32_t count);
    explicit MemBuf(const String& text);
    MemBuf(const MemBuf& other);
    ~MemBuf();

    // A borrowed view of size bytes.
    static MemBuf borrow(const void* bytes, std::int32_t size) { return MemBuf(bytes, size, true); }

    // The copy owns its bytes, whatever the source does.
    MemBuf& operator=(const MemBuf& other);
    bool operator==(const MemBuf& other) const;
    bool operator!=(const MemBuf& other) const { return !(*this == other); }

    std::int32_t size() const { return m_size; }
    std::int32_t capacity() const { return m_capacity; }
    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }
    bool isBorrowed() const { return m_borrowed != 0; }

    // n rounded up to a multiple of 256; 0 gives 256.
    static std::int32_t capacityFor(std::int32_t n);
    // Grows the block to n bytes, keeping its contents; a smaller n keeps the
    // block as it is. False (with a log line) for a borrowed buffer or when
    // the memory cannot be had.
    bool resize(std::int32_t n);
    // Appends count bytes. False (with a log line) when the size would pass
    // 32 bits, for a borrowed buffer, or when the memory cannot be had.
    bool append(const void* bytes, std::int32_t count);
    // Moves the bytes into a block of exactly their size.
    void shrinkToFit();

private:
    MemBuf(const void* bytes, std::int32_t size, bool)
        : m_size(size)
        , m_data(static_cast<std::uint8_t*>(const_cast<void*>(bytes)))
        , m_borrowed(1)
    {
    }

    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
    std::uint8_t* m_data = nullptr;
    std::uint8_t m_borrowed = 0;
};

} // namespace vantle
