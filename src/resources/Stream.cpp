/*
 * Holds the stream operations that need no knowledge of the storage: copying, peeking, the end
 * test and single bytes are built on the Read, Write, Seek, Tell and GetSize of the derived class.
 */
#include "resources/Stream.h"

Stream::~Stream() = default;

void Stream::Close()
{
    m_isOpen = false;
}

std::int32_t Stream::CopyFrom(Stream& source, std::int32_t count)
{
    std::uint8_t chunk[kCopyChunk];
    std::int32_t copied = 0;
    // A count of 2500 goes as 1024, 1024 and 452 bytes.
    while (count > 0) {
        const std::int32_t want = count < kCopyChunk ? count : kCopyChunk;
        // Only what arrived is written: a short read would otherwise copy
        // whatever the chunk held before.
        const std::int32_t got = source.Read(chunk, want);
        if (got <= 0)
            break;
        const std::int32_t written = Write(chunk, got);
        if (written > 0)
            copied += written;
        if (written < got)
            break;
        count -= got;
    }
    return copied;
}

std::int32_t Stream::Peek(void* buffer, std::int32_t count)
{
    const std::int32_t position = Tell();
    const std::int32_t got = Read(buffer, count);
    Seek(position, 0);
    return got;
}

std::int32_t Stream::GetSize()
{
    return 0;
}

bool Stream::IsEOF()
{
    // With the default GetSize of 0 this is true from the start.
    return Tell() >= GetSize();
}

std::int32_t Stream::ReadByte()
{
    std::uint8_t byte = 0;
    if (Read(&byte, 1) != 1)
        return 0;
    return static_cast<std::int8_t>(byte);
}
