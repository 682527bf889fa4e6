#include "zanith/io/CMemoryWindowReadFile.h"

#include "zanith/io/CLimitReadFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zanith {
namespace io {

IReadFilePtr CMemoryWindowReadFile::create(const IReadFilePtr& file, std::int32_t offset, std::int32_t size,
                                           const char* name)
{
    if (!file || !file->isMemoryFile())
        return IReadFilePtr();
    const void* data = file->getMemoryData();
    const std::int32_t length = file->getSize();
    if (!data || offset < 0 || offset > length)
        return IReadFilePtr();
    CMemoryWindowReadFile* window =
        new CMemoryWindowReadFile(file, static_cast<const std::uint8_t*>(data), length, name);
    IReadFilePtr result(window);
    window->m_areaStart = window->m_position = offset;
    // The window ends at most at the largest position a file can have.
    const std::int64_t end = static_cast<std::int64_t>(offset) + std::max<std::int32_t>(size, 0);
    window->m_areaEnd =
        static_cast<std::int32_t>(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
    window->m_fullName = file->getFullFileName();
    window->m_fullName += '/';
    window->m_fullName += window->m_name;
    return result;
}

CMemoryWindowReadFile::CMemoryWindowReadFile(const IReadFilePtr& file, const std::uint8_t* data,
                                             std::int32_t length, const char* name)
    : IReadFile(0), m_file(file), m_data(data), m_length(length), m_name(name ? name : "")
{
}

std::int32_t CMemoryWindowReadFile::copyOut(void* buffer, std::uint32_t size, std::int32_t at) const
{
    // A position the window allows may still lie past the block's end (a
    // window longer than what is left of the file): nothing is read there.
    if (at >= m_areaEnd || at >= m_length)
        return 0;
    const std::uint32_t left = static_cast<std::uint32_t>(std::min(m_areaEnd, m_length) - at);
    const std::uint32_t amount = std::min(size, left);
    std::memcpy(buffer, m_data + at, amount);
    return static_cast<std::int32_t>(amount);
}

std::int32_t CMemoryWindowReadFile::read(void* buffer, std::uint32_t size)
{
    const std::int32_t got = copyOut(buffer, size, m_position);
    m_position += got;
    return got;
}

bool CMemoryWindowReadFile::readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData)
{
    return readAsync(buffer, size, static_cast<std::uint32_t>(m_position - m_areaStart), callback, userData);
}

bool CMemoryWindowReadFile::readAsync(void* buffer, std::uint32_t size, std::uint32_t offset,
                                      ReadAsyncCallback callback, void* userData)
{
    const std::int64_t target = static_cast<std::int64_t>(m_areaStart) + offset;
    if (target >= m_areaEnd)
        return false;
    const std::int32_t at = static_cast<std::int32_t>(target);
    const std::uint32_t amount = std::min(size, static_cast<std::uint32_t>(m_areaEnd - at));
    // The position moves at once by what was asked, as for every window.
    m_position = at + static_cast<std::int32_t>(amount);
    // A memory file completes its reads before it returns; reading nothing
    // (past the block's end) reports failed.
    const std::int32_t got = copyOut(buffer, amount, at);
    if (callback)
        callback(got, got == 0, m_file.get(), userData);
    return true;
}

bool CMemoryWindowReadFile::seek(std::int32_t position, bool relative)
{
    std::int32_t target;
    if (!CLimitReadFile::SeekTarget(position, relative, m_position, m_areaStart, m_areaEnd, target))
        return false;
    // The window moves even to a place past the block's end, where a window
    // over a clone moves too and its clone refuses: the seek reports failed
    // and reads there read nothing.
    m_position = target;
    return target <= m_length;
}

IReadFilePtr CMemoryWindowReadFile::clone(bool keepPosition)
{
    CMemoryWindowReadFile* copy = new CMemoryWindowReadFile(m_file, m_data, m_length, m_name.c_str());
    IReadFilePtr result(copy);
    copy->m_areaStart = m_areaStart;
    copy->m_areaEnd = m_areaEnd;
    copy->m_position = keepPosition ? m_position : m_areaStart;
    copy->m_fullName = m_fullName;
    return result;
}

} // namespace io
} // namespace zanith
