/*
 * Presents a byte range of a larger open file as a file of its own, read-only. Positions are kept
 * relative to the window's start, and Seek adds that start before it moves the underlying handle.
 * Read relies on the handle already standing at the matching place, so the constructor and Seek
 * put it there.
 */
#include "tymp_file_limited.h"

#include "tymp_file_interface_record.h"
#include "tymp_file_system_interface.h"

namespace tymp {
FileLimited::FileLimited(void* handle, const char* fileName, std::int32_t windowStart, std::int32_t windowSize)
    : FileInterface(handle, fileName), m_windowStart(windowStart), m_windowSize(windowSize < 0 ? 0 : windowSize)
{
    // This is what makes IsLimited answer true.
    if (m_record)
        m_record->limited = 1;
    auto seek = FileSystemInterface::GetIOFunctions().seek;
    if (handle && seek)
        seek(handle, m_windowStart, 0);
}

std::int32_t FileLimited::Read(void* buffer, std::int32_t itemSize, std::int32_t itemCount)
{
    if (!m_record)
        return -1;
    auto read = FileSystemInterface::GetIOFunctions().read;
    // A window whose last seek failed has no position to read from.
    if (!buffer || !m_record->handle || !read || itemSize <= 0 || itemCount <= 0 || m_position < 0 ||
        m_position > m_windowSize)
        return 0;
    std::int64_t wanted = std::int64_t(itemSize) * itemCount;
    std::int64_t left = std::int64_t(m_windowSize) - m_position;
    // Cuts the request to whole items that fit: with 6 bytes left, three items of 4 bytes become
    // one, and the last 2 bytes stay unread.
    std::int64_t items = wanted <= left ? itemCount : left / itemSize;
    if (items < 1)
        return 0;
    std::size_t got = read(buffer, std::size_t(itemSize), std::size_t(items), m_record->handle);
    // Keeps the position inside the window even if the read function reports more items than it
    // was asked for.
    if (got > std::size_t(items))
        got = std::size_t(items);
    m_position = std::int32_t(m_position + std::int64_t(got) * itemSize);
    return std::int32_t(got);
}

std::int32_t FileLimited::Seek(std::int32_t offset, std::int32_t origin)
{
    // Targets outside the window answer -1 without touching the handle; the position is then
    // parked at the window's end, or at -1 before its start, and Read gives 0 from either.
    std::int64_t target;
    switch (origin) {
    case 0:
        if (offset > m_windowSize) {
            m_position = m_windowSize;
            return -1;
        }
        if (offset < 0) {
            m_position = -1;
            return -1;
        }
        target = offset;
        break;
    case 1: {
        // Summed in 64 bits so that a large offset cannot overflow before the range checks.
        std::int64_t moved = std::int64_t(m_position) + offset;
        if (moved > m_windowSize) {
            m_position = m_windowSize;
            return -1;
        }
        if (moved < 0) {
            m_position = -1;
            return -1;
        }
        target = moved;
        break;
    }
    case 2:
        if (std::int64_t(offset) < -std::int64_t(m_windowSize)) {
            m_position = -1;
            return -1;
        }
        if (offset > 0) {
            m_position = m_windowSize;
            return -1;
        }
        // The offset is zero or negative here: -10 in a window of 100 bytes gives 90.
        target = std::int64_t(m_windowSize) + offset;
        break;
    default:
        return -1;
    }
    auto seek = FileSystemInterface::GetIOFunctions().seek;
    std::int64_t absolute = std::int64_t(m_windowStart) + target;
    if (!m_record || !m_record->handle || !seek || absolute > INT32_MAX)
        return -1;
    if (seek(m_record->handle, long(absolute), 0) != 0)
        return -1;
    // Stored only after the handle has moved, so a seek refused by the file functions keeps the
    // old position.
    m_position = std::int32_t(target);
    return 0;
}

std::int32_t FileLimited::Tell()
{
    return m_position;
}

std::int32_t FileLimited::Write(const void*, std::int32_t, std::int32_t)
{
    return 0;
}
}
