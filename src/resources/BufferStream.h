#pragma once

#include <cstdint>
#include <cstring>

#include "resources/Stream.h"

// The stream over a block of memory. It borrows a caller's block, whose size
// is then fixed, or owns a block from CustomAlloc that grows (to exactly what
// a write needs) as writes pass its end.
//
// Writes and copies into a borrowed block stop at its capacity and answer the
// bytes that went in. Reads stop at the size. Seeks before the start land on
// 0; seeks past the data leave the position where it was, except on an owned
// writable stream, where the block grows to the target and the position moves
// to the end of the data. Seeking from the end is size + offset, clamped to
// the data.
class BufferStream : public Stream
{
public:
    // Modes: bit 1 read, bit 2 write.
    static constexpr std::int32_t kRead = 1;
    static constexpr std::int32_t kWrite = 2;
    static constexpr std::int32_t kReadWrite = 3;

    // Closed, owning nothing.
    BufferStream();
    // Opens at once (see Open).
    BufferStream(std::int32_t mode, std::int32_t size, void* buffer);
    // As above; with a caller's block and owns set, the stream takes the block
    // (which must come from CustomAlloc) and releases it on close.
    BufferStream(std::int32_t mode, std::int32_t size, void* buffer, bool owns);
    ~BufferStream() override;

    // Closes first, then opens at position 0. With a buffer the stream borrows
    // it: size and capacity are size. Without one it owns a new block of size
    // bytes (at least 1), whose bytes all count as data from the start: a
    // writer learns how much it wrote from Tell.
    void Open(std::int32_t mode, std::int32_t size, void* buffer);
    // Releases an owned block (size 0, capacity 1 after); a borrowed one is
    // left as it is.
    void Close() override;

    // Inline: DataStream calls it directly when it wraps a BufferStream, and
    // the typed readers' fixed widths then fold the copy below.
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        if (count <= 0 || m_position >= m_size)
            return 0;
        const std::int32_t left = m_size - m_position;
        const std::int32_t n = count < left ? count : left;
        // The typed readers take 4, 2 or 1 bytes at a time: copies of a known
        // size cost no call.
        if (n == 4)
            std::memcpy(buffer, m_buffer + m_position, 4);
        else if (n == 2)
            std::memcpy(buffer, m_buffer + m_position, 2);
        else if (n == 1)
            std::memcpy(buffer, m_buffer + m_position, 1);
        else
            std::memcpy(buffer, m_buffer + m_position, static_cast<std::size_t>(n));
        m_position += n;
        return n;
    }
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    void Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() override { return m_position; }
    // Reads count bytes of source straight into the block at the position.
    std::int32_t CopyFrom(Stream& source, std::int32_t count) override;
    std::int32_t GetSize() override { return m_size; }
    bool IsEOF() override { return m_position >= m_size; }

    // A signed 8-bit length n and n bytes at the position, into a new
    // CustomAlloc block with a NUL (out); answers n + 1 and moves past them.
    // A negative length, or one that passes the data, answers 0 and a null
    // block and moves nothing.
    std::int32_t ReadString8(char** out);
    // The block's first byte, whatever the position.
    std::uint8_t* GetBuffer() const { return m_buffer; }
    // The byte at the position.
    std::uint8_t* GetCurrentPointer() const { return m_buffer + m_position; }
    // Moves count bytes on and answers the address of the first byte passed
    // over; null (and no move) for a count below 0 or beyond the bytes left.
    std::uint8_t* Skip(std::int32_t count);

    std::int32_t GetCapacity() const { return m_capacity; }
    bool OwnsBuffer() const { return m_ownsBuffer; }

private:
    // Grows an owned block to hold n bytes; false when memory runs out.
    bool Grow(std::int64_t n);
    // How many of count bytes fit from the position: an owned block grows for
    // them, a borrowed one cuts them at its capacity.
    std::int32_t Room(std::int32_t count);
    void ReleaseBlock();

    // An owned stream that holds no block points its buffer here.
    std::uint8_t m_placeholder = 0;
    std::int32_t m_mode = 0;
    std::uint8_t* m_buffer = nullptr;
    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_position = 0;
    bool m_ownsBuffer = false;
};
