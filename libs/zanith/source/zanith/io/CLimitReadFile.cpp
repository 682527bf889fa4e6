#include "zanith/io/CLimitReadFile.h"

#include <algorithm>
#include <limits>

namespace zanith {
namespace io {

CLimitReadFile::CLimitReadFile(const IReadFilePtr& file, std::int32_t size, const char* name, const char* fullName,
                               bool clone)
    : IReadFile(0), m_name(name ? name : "")
{
    if (!file)
        return;
    m_file = clone ? file->clone(true) : file;
    if (!m_file)
        return;
    m_areaStart = m_position = m_file->getPos();
    // The window ends at most at the largest position a file can have.
    const std::int64_t end = static_cast<std::int64_t>(m_areaStart) + std::max<std::int32_t>(size, 0);
    m_areaEnd = static_cast<std::int32_t>(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
    if (fullName) {
        m_fullName = fullName;
    } else {
        m_fullName = file->getFullFileName();
        m_fullName += '/';
        m_fullName += m_name;
    }
}

CLimitReadFile::CLimitReadFile(const IReadFilePtr& file, std::int32_t size, const char* name)
    : CLimitReadFile(file, size, name, nullptr, true)
{
}

std::int32_t CLimitReadFile::read(void* buffer, std::uint32_t size)
{
    if (!m_file || m_position >= m_areaEnd)
        return 0;
    // Another window on the same file may have moved it; reading from anywhere
    // else than our own position would hand out foreign bytes.
    if (m_file->getPos() != m_position && !m_file->seek(m_position))
        return 0;
    const std::uint32_t left = static_cast<std::uint32_t>(m_areaEnd - m_position);
    const std::int32_t got = m_file->read(buffer, std::min(size, left));
    if (got > 0)
        m_position += got;
    return got;
}

bool CLimitReadFile::readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData)
{
    return readAsync(buffer, size, static_cast<std::uint32_t>(m_position - m_areaStart), callback, userData);
}

bool CLimitReadFile::readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, ReadAsyncCallback callback,
                               void* userData)
{
    const std::int64_t target = static_cast<std::int64_t>(m_areaStart) + offset;
    if (!m_file || target >= m_areaEnd)
        return false;
    m_position = static_cast<std::int32_t>(target);
    const std::uint32_t amount = std::min(size, static_cast<std::uint32_t>(m_areaEnd - m_position));
    const std::uint32_t at = static_cast<std::uint32_t>(m_position);
    // The position moves at once, before the read completes.
    m_position += static_cast<std::int32_t>(amount);
    return m_file->readAsync(buffer, amount, at, callback, userData);
}

bool CLimitReadFile::seek(std::int32_t position, bool relative)
{
    std::int32_t target;
    if (!SeekTarget(position, relative, m_position, m_areaStart, m_areaEnd, target) || !m_file)
        return false;
    m_position = target;
    return m_file->seek(m_position);
}

bool CLimitReadFile::SeekTarget(std::int32_t position, bool relative, std::int32_t current, std::int32_t start,
                                std::int32_t end, std::int32_t& target)
{
    std::int64_t place;
    if (relative) {
        place = static_cast<std::int64_t>(current) + position;
        if (place > end)
            place = end;
    } else {
        place = static_cast<std::int64_t>(start) + position;
        if (place > end)
            return false;
    }
    // A target before the window's start is refused like one past its end.
    if (place < start)
        return false;
    target = static_cast<std::int32_t>(place);
    return true;
}

IReadFilePtr CLimitReadFile::clone(bool keepPosition)
{
    if (!m_file)
        return IReadFilePtr(new CLimitReadFile(nullptr, 0, m_name.c_str(), m_fullName.c_str(), true));
    // The copy starts from the underlying file's clone at that file's position;
    // the window's own limits are then copied over.
    CLimitReadFile* copy = new CLimitReadFile(m_file, 0, m_name.c_str(), m_fullName.c_str(), true);
    IReadFilePtr result(copy);
    copy->m_areaStart = m_areaStart;
    copy->m_areaEnd = m_areaEnd;
    copy->m_position = keepPosition ? m_position : m_areaStart;
    return result;
}

void createLimitReadFile(IReadFilePtr& out, const char* name, const IReadFilePtr& file, std::int32_t size)
{
    out = IReadFilePtr(new CLimitReadFile(file, size, name));
}

} // namespace io
} // namespace zanith
