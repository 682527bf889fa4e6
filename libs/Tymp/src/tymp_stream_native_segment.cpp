/*
 * Presents a range of a parent cursor as a stream that starts at 0. Positions are kept relative to
 * the segment, and SeekParent converts them just before the parent is used. The cursors point at
 * the stream's own copy of the range, so the stream must outlive them.
 */
#include "tymp_stream_native_segment.h"

#include "tymp_new.h"

#include <climits>

namespace tymp {
StreamNativeSegment::StreamNativeSegment(const NativeSegmentRange& range) : m_range(range)
{
    if (m_range.size < 0)
        m_range.size = 0;
}

std::int32_t StreamNativeSegment::GetSize()
{
    // The segment's own length: decoder libraries size the stream with it.
    return m_range.size;
}

StreamCursorInterface* StreamNativeSegment::CreateNewCursor()
{
    if (m_range.size < 1)
        return nullptr;
    return TympNew<StreamNativeSegmentCursor>("CreateNewCursor", &m_range);
}

void StreamNativeSegment::DestroyCursor(StreamCursorInterface* cursor)
{
    TympDelete(cursor);
}

bool StreamNativeSegmentCursor::SeekParent()
{
    // Start 1000 and position 20 give 1020 in the parent. The sum is made in 64 bits so that it
    // can be checked before it is narrowed.
    std::int64_t absolute = std::int64_t(m_range->start) + m_position;
    if (absolute < 0 || absolute > INT32_MAX)
        return false;
    return m_range->parentCursor->Seek(std::int32_t(absolute), 0) != -1;
}

std::int32_t StreamNativeSegmentCursor::Seek(std::int32_t offset, std::int32_t origin)
{
    if (!m_range->parentCursor)
        return -1;
    std::int64_t target = m_position;
    if (origin == 1) {
        if (m_position == -1)
            return -1;
        target = std::int64_t(m_position) + offset;
    } else if (origin == 2) {
        // The offset is added here, so only a negative one can succeed: size 100 and offset -10
        // give 90.
        target = std::int64_t(offset) + m_range->size;
    } else if (origin == 0) {
        target = offset;
    }
    // The end itself is refused too. After a failure Read answers 0 until a seek from the start or
    // the end sets a new position.
    if (target < 0 || target >= m_range->size) {
        m_position = -1;
        return -1;
    }
    m_position = std::int32_t(target);
    return SeekParent() ? 0 : -1;
}

std::int32_t StreamNativeSegmentCursor::Tell()
{
    return m_range->parentCursor ? m_position : -1;
}

std::int32_t StreamNativeSegmentCursor::Read(void* buffer, std::int32_t count)
{
    if (!m_range->parentCursor || !buffer || count <= 0 || m_position < 0 || m_position >= m_range->size)
        return 0;
    if (!SeekParent())
        return 0;
    // Bounds the read so that it cannot run on into what follows the segment in the parent.
    std::int32_t left = m_range->size - m_position;
    std::int32_t got = m_range->parentCursor->Read(buffer, count < left ? count : left);
    if (got <= 0)
        return 0;
    m_position += got;
    return got;
}

bool StreamNativeSegmentCursor::EndOfStream()
{
    return !m_range->parentCursor || m_position < 0 || m_position >= m_range->size;
}
}
