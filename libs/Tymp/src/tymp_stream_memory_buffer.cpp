/*
 * Keeps a block of memory as a stream and lets cursors read it by copying or through a direct
 * pointer. The constructor settles whether the block is copied, adopted or borrowed, and
 * m_ownsData carries that choice to the destructor. Cursors read the stream's block in place, so
 * they depend on the stream staying alive.
 */
#include "tymp_stream_memory_buffer.h"

#include "tymp_new.h"

#include <cstring>

namespace tymp {
StreamInterface* StreamMemoryBufferFactory(void* params)
{
    return TympNew<StreamMemoryBuffer>("StreamMemoryBufferFactory", static_cast<const MemoryBufferParams*>(params));
}

StreamMemoryBuffer::StreamMemoryBuffer(const MemoryBufferParams* params)
{
    if (!params)
        return;
    m_ownsData = params->copy ? true : params->takeOwnership;
    // A negative size describes no bytes: the stream is empty (an adopted block
    // is still freed with the stream).
    m_size = params->size > 0 ? params->size : 0;
    // takeOwnership wins over copy: with both set, the caller's block is adopted and no copy is
    // made. A borrowed block must outlive the stream.
    if (!params->copy || params->takeOwnership) {
        m_data = static_cast<unsigned char*>(params->data);
        if (params->size < 0 && !m_ownsData)
            m_data = nullptr;
        return;
    }
    if (m_size > 0 && params->data) {
        m_data = static_cast<unsigned char*>(TYMP_ALLOC(std::size_t(m_size), "StreamMemoryBuffer"));
        if (m_data)
            std::memcpy(m_data, params->data, std::size_t(m_size));
    }
    // A failed allocation leaves an empty stream, for which CreateNewCursor answers null.
    if (!m_data)
        m_size = 0;
}

StreamMemoryBuffer::~StreamMemoryBuffer()
{
    // An adopted block goes through TympFree too, so it must come from the matching allocator.
    if (m_data && m_ownsData)
        TympFree(m_data);
}

StreamCursorInterface* StreamMemoryBuffer::CreateNewCursor()
{
    if (!m_data)
        return nullptr;
    return TympNew<StreamMemoryBufferCursor>("CreateNewCursor", this);
}

void StreamMemoryBuffer::DestroyCursor(StreamCursorInterface* cursor)
{
    TympDelete(cursor);
}

std::int32_t StreamMemoryBufferCursor::Available(std::int32_t count)
{
    std::int32_t left = m_stream->GetSize() - m_position;
    return count < left ? count : left;
}

std::int32_t StreamMemoryBufferCursor::Read(void* buffer, std::int32_t count)
{
    if (!buffer || !m_stream || !m_stream->GetData() || count <= 0)
        return 0;
    std::int32_t n = Available(count);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_stream->GetData() + m_position, std::size_t(n));
    m_position += n;
    return n;
}

// Hands out a pointer into the block instead of copying, and advances by the count returned. With
// 10 bytes, position 8 and count 4 it answers 2. At the end it answers 0, although *buffer is set.
std::int32_t StreamMemoryBufferCursor::ReadRef(void** buffer, std::int32_t count)
{
    if (!buffer || !m_stream || !m_stream->GetData() || count <= 0)
        return 0;
    *buffer = const_cast<unsigned char*>(m_stream->GetData()) + m_position;
    std::int32_t n = Available(count);
    if (n <= 0)
        return 0;
    m_position += n;
    return n;
}

std::int32_t StreamMemoryBufferCursor::Seek(std::int32_t offset, std::int32_t origin)
{
    std::int64_t size = m_stream ? m_stream->GetSize() : 0;
    std::int64_t target = m_position;
    if (origin == 1)
        target = std::int64_t(m_position) + offset;
    else if (origin == 2)
        target = size - offset;
    else if (origin == 0)
        target = offset;
    // A refused seek leaves the position as it was. The end itself is accepted, and reads there
    // return 0.
    if (target < 0 || target > size)
        return -1;
    m_position = std::int32_t(target);
    return 0;
}

bool StreamMemoryBufferCursor::EndOfStream()
{
    return !m_stream || m_position >= m_stream->GetSize();
}
}
