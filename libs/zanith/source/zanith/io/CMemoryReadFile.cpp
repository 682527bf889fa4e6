/*
 * Serves reads from a block of memory through a position that stays between 0 and the block's
 * length. Synchronous and asynchronous reads share one copying path, and the asynchronous ones
 * finish, callback included, before they return. Clones have their own position but share the
 * block and its ownership.
 */
#include "zanith/io/CMemoryReadFile.h"

#include <boost/checked_delete.hpp>

#include <cstring>

namespace zanith {
namespace io {

CMemoryReadFile::CMemoryReadFile(std::int32_t initialCount) : IReadFile(initialCount) {}

CMemoryReadFile::CMemoryReadFile(const void* memory, std::int32_t length, const char* fileName,
                                 bool deleteMemoryWhenDropped, std::int32_t initialCount)
    : IReadFile(initialCount)
{
    reset(memory, length, fileName);
    // Ownership is taken after reset has set m_data; a null block gets no owner.
    if (deleteMemoryWhenDropped && m_data)
        m_owner.reset(m_data, boost::checked_array_deleter<const std::uint8_t>());
}

void CMemoryReadFile::reset(const void* memory, std::int32_t length, const char* fileName)
{
    // m_owner is not touched, so a block owned before stays alive until its last owner goes,
    // though reads now use the new one.
    m_data = static_cast<const std::uint8_t*>(memory);
    // A negative length would let reads run before the block.
    m_length = (m_data && length > 0) ? length : 0;
    m_position = 0;
    m_name = fileName ? fileName : "";
}

std::int32_t CMemoryReadFile::read(void* buffer, std::uint32_t size)
{
    // The 64-bit arithmetic keeps sizes above the signed range from turning negative. With length
    // 10, position 8 and size 5, left is 2 and 2 bytes are copied.
    const std::int64_t left = static_cast<std::int64_t>(m_length) - m_position;
    const std::int64_t amount = static_cast<std::int64_t>(size) <= left ? size : left;
    if (amount < 1)
        return 0;
    std::memcpy(buffer, m_data + m_position, static_cast<std::size_t>(amount));
    m_position += static_cast<std::int32_t>(amount);
    return static_cast<std::int32_t>(amount);
}

bool CMemoryReadFile::readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData)
{
    const std::int32_t got = read(buffer, size);
    // Reading 0 bytes sets the callback's second argument to true, which covers the end of the
    // block and a request for size 0.
    if (callback)
        callback(got, got == 0, this, userData);
    return true;
}

bool CMemoryReadFile::readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, ReadAsyncCallback callback,
                                void* userData)
{
    // An offset outside the block must not read from wherever the file stood.
    if (offset > static_cast<std::uint32_t>(m_length) || !seek(static_cast<std::int32_t>(offset))) {
        // The failure is told through the callback, while the call still returns true. An offset
        // equal to the length passes the check above and ends the same way, as the read finds
        // nothing left.
        if (callback)
            callback(0, true, this, userData);
        return true;
    }
    return readAsync(buffer, size, callback, userData);
}

bool CMemoryReadFile::seek(std::int32_t position, bool relative)
{
    const std::int64_t target = relative ? static_cast<std::int64_t>(m_position) + position : position;
    // The end itself is a valid target; a refused seek leaves the position unchanged.
    if (target < 0 || target > m_length)
        return false;
    m_position = static_cast<std::int32_t>(target);
    return true;
}

IReadFilePtr CMemoryReadFile::clone(bool keepPosition)
{
    CMemoryReadFile* copy = new CMemoryReadFile(0);
    copy->m_data = m_data;
    // Sharing the owner keeps an owned block alive for the copy after this file is gone.
    copy->m_owner = m_owner;
    copy->m_length = m_length;
    copy->m_name = m_name;
    copy->m_position = keepPosition ? m_position : 0;
    return IReadFilePtr(copy);
}

const void* CMemoryReadFile::getMemoryData(std::uint32_t* position) const
{
    if (position)
        *position = static_cast<std::uint32_t>(m_position);
    return m_data;
}

void createMemoryReadFile(IReadFilePtr& out, const void* memory, std::int32_t length, const char* fileName,
                          bool deleteMemoryWhenDropped)
{
    out = IReadFilePtr(new CMemoryReadFile(memory, length, fileName, deleteMemoryWhenDropped, 0));
}

} // namespace io
} // namespace zanith
