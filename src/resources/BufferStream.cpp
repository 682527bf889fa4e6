/*
 * Implements reading, writing and seeking over one block in memory, owned or borrowed. Position,
 * size and capacity are kept so that position <= size <= capacity, and the copies rely on that
 * order. Write and CopyFrom ask Room how much fits, and Room calls Grow when an owned block is too
 * small. Grow may replace the block, so a pointer taken from GetBuffer, GetCurrentPointer or Skip
 * can go stale after a write, a copy or a seek.
 */
#include "resources/BufferStream.h"

#include <cstdint>
#include <cstring>

#include "Memory/CustomAlloc.h"
#include "resources/AKLogger.h"

BufferStream::BufferStream() = default;

BufferStream::BufferStream(std::int32_t mode, std::int32_t size, void* buffer)
{
    Open(mode, size, buffer);
}

BufferStream::BufferStream(std::int32_t mode, std::int32_t size, void* buffer, bool owns)
{
    // Open marks a caller's block as borrowed, so ownership has to be set after it.
    Open(mode, size, buffer);
    // A block the stream made itself is always its own to release.
    if (buffer)
        m_ownsBuffer = owns;
}

BufferStream::~BufferStream()
{
    Close();
}

// The placeholder is a member of the stream and must not reach CustomFree. m_buffer still holds
// the old address afterwards, so the caller has to give it a new one at once, as Close and Grow
// do.
void BufferStream::ReleaseBlock()
{
    if (m_ownsBuffer && m_buffer && m_buffer != &m_placeholder)
        CustomFree(m_buffer);
}

void BufferStream::Open(std::int32_t mode, std::int32_t size, void* buffer)
{
    Close();
    m_mode = mode;
    m_position = 0;
    if (size < 0)
        size = 0;
    if (buffer) {
        m_buffer = static_cast<std::uint8_t*>(buffer);
        m_size = m_capacity = size;
        m_ownsBuffer = false;
    } else {
        m_ownsBuffer = true;
        m_buffer = &m_placeholder;
        m_size = size;
        m_capacity = 1;
        // Sizes 0 and 1 fit in the placeholder and need no allocation.
        if (size > 1) {
            if (auto* block = static_cast<std::uint8_t*>(CustomAlloc(static_cast<std::size_t>(size)))) {
                m_buffer = block;
                m_capacity = size;
            } else {
                AKLogger::Log(AKLP_GENERAL, 3, "ERROR: BufferStream::Open: no memory for %d bytes\n", size);
                // The stream still opens, but empty: with the size kept, reads would run past the
                // one-byte placeholder.
                m_size = 0;
            }
        }
    }
    m_isOpen = true;
}

void BufferStream::Close()
{
    if (m_ownsBuffer) {
        ReleaseBlock();
        m_buffer = &m_placeholder;
        m_size = 0;
        m_capacity = 1;
        m_position = 0;
    }
    m_isOpen = false;
}

// The new block is made and filled before the old one goes, so a failed allocation loses no data.
// Callers keep n within INT32_MAX, which the cast to the capacity needs.
bool BufferStream::Grow(std::int64_t n)
{
    if (m_capacity >= n)
        return true;
    auto* block = static_cast<std::uint8_t*>(CustomAlloc(static_cast<std::size_t>(n)));
    if (!block) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: BufferStream: no memory to grow to %lld bytes\n",
                      static_cast<long long>(n));
        return false;
    }
    if (m_size > 0)
        std::memcpy(block, m_buffer, static_cast<std::size_t>(m_size));
    ReleaseBlock();
    m_buffer = block;
    m_capacity = static_cast<std::int32_t>(n);
    return true;
}

std::int32_t BufferStream::Room(std::int32_t count)
{
    if (count <= 0)
        return 0;
    // The sum is taken in 64 bits, as position plus count can pass the 32-bit range.
    std::int64_t end = static_cast<std::int64_t>(m_position) + count;
    if (end > INT32_MAX)
        end = INT32_MAX;
    // With a borrowed block of 10 bytes, position 8 and count 5, the end is cut from 13 to 10 and
    // 2 bytes fit. An owned block that cannot grow is cut in the same way.
    if (end > m_capacity && !(m_ownsBuffer && Grow(end)))
        end = m_capacity;
    return end > m_position ? static_cast<std::int32_t>(end - m_position) : 0;
}

std::int32_t BufferStream::Write(const void* buffer, std::int32_t count)
{
    const std::int32_t n = Room(count);
    if (n == 0)
        return 0;
    std::memcpy(m_buffer + m_position, buffer, static_cast<std::size_t>(n));
    m_position += n;
    // Overwriting inside the data leaves the size alone; only a write past its end raises it.
    if (m_position > m_size)
        m_size = m_position;
    return n;
}

void BufferStream::Seek(std::int32_t offset, std::int32_t origin)
{
    // An unknown origin keeps this value, so the position does not move.
    std::int64_t target = m_position;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = static_cast<std::int64_t>(m_position) + offset;
    else if (origin == 2)
        target = static_cast<std::int64_t>(m_size) + (offset > 0 ? 0 : offset);
    if (target < 0) {
        m_position = 0;
        return;
    }
    if (target <= m_size) {
        m_position = static_cast<std::int32_t>(target);
        return;
    }
    // Past the data: only an owned writable stream moves, and then to the end
    // of the data, with room made up to the target.
    if (!m_ownsBuffer || !(m_mode & kWrite) || target > INT32_MAX)
        return;
    // With 10 bytes of data and a target of 50, the capacity becomes 50 and the position 10. The
    // size stays, so the unwritten bytes do not count as data.
    if (Grow(target))
        m_position = m_size;
}

std::int32_t BufferStream::CopyFrom(Stream& source, std::int32_t count)
{
    // Room comes first because it may move the block; the address passed to source must be the new
    // one.
    const std::int32_t n = Room(count);
    if (n == 0)
        return 0;
    std::int32_t got = source.Read(m_buffer + m_position, n);
    if (got <= 0)
        return 0;
    // Only the bytes that arrived become data.
    m_position += got;
    if (m_position > m_size)
        m_size = m_position;
    return got;
}

std::int32_t BufferStream::ReadString8(char** out)
{
    if (out)
        *out = nullptr;
    if (!out || m_position >= m_size)
        return 0;
    // Read as signed, so a stored byte of 0x80 or more is negative and refused. A 3 followed by
    // "abc" answers 4 and moves the position by 4.
    const std::int32_t length = static_cast<std::int8_t>(m_buffer[m_position]);
    if (length < 0 || length > m_size - m_position - 1) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: BufferStream::ReadString8: stored length %d at %d passes the data\n",
                      length, m_position);
        return 0;
    }
    auto* text = static_cast<char*>(CustomAlloc(static_cast<std::size_t>(length) + 1));
    if (!text)
        return 0;
    std::memcpy(text, m_buffer + m_position + 1, static_cast<std::size_t>(length));
    text[length] = 0;
    m_position += length + 1;
    *out = text;
    return length + 1;
}

std::uint8_t* BufferStream::Skip(std::int32_t count)
{
    // Comparing with the bytes left avoids an overflowing sum, and it ensures that the seek lands
    // exactly count bytes on.
    if (count < 0 || count > m_size - m_position)
        return nullptr;
    Seek(count, 1);
    return m_buffer + m_position - count;
}
