/*
 * Wraps a file handle so that reads, writes, seeks and tells go through the function table that
 * FileSystemInterface hands out, fetched anew at each call. The handle and name sit in a heap
 * record made by the constructor. Each method checks that record first or before using it, because
 * a failed allocation leaves the object alive without one.
 */
#include "tymp_file_interface.h"

#include "tymp_file_interface_record.h"
#include "tymp_file_system_interface.h"
#include "tymp_new.h"

#include <climits>

namespace tymp {
FileInterface::FileInterface(void* handle, const char* fileName)
{
    // On failure the object stays usable in form: Read, Write, Seek and Tell then answer -1, and
    // the getters null or false.
    m_record = TympNew<Record>("FileInterface");
    if (!m_record)
        return;
    m_record->fileName = fileName ? fileName : "";
    m_record->handle = handle;
}

FileInterface::~FileInterface()
{
    // Frees the record only; the handle is not closed here.
    TympDelete(m_record);
    m_record = nullptr;
}

std::int32_t FileInterface::Read(void* buffer, std::int32_t itemSize, std::int32_t itemCount)
{
    if (!m_record)
        return -1;
    auto read = FileSystemInterface::GetIOFunctions().read;
    if (!buffer || !m_record->handle || !read || itemSize <= 0 || itemCount <= 0)
        return 0;
    std::size_t items = read(buffer, std::size_t(itemSize), std::size_t(itemCount), m_record->handle);
    // The result counts whole items, not bytes, and is capped to fit the signed return type.
    return items > std::size_t(INT32_MAX) ? INT32_MAX : std::int32_t(items);
}

std::int32_t FileInterface::Write(const void* buffer, std::int32_t itemSize, std::int32_t itemCount)
{
    if (!m_record)
        return -1;
    auto write = FileSystemInterface::GetIOFunctions().write;
    if (!buffer || !m_record->handle || !write || itemSize <= 0 || itemCount <= 0)
        return 0;
    std::size_t items = write(buffer, std::size_t(itemSize), std::size_t(itemCount), m_record->handle);
    return items > std::size_t(INT32_MAX) ? INT32_MAX : std::int32_t(items);
}

std::int32_t FileInterface::Seek(std::int32_t offset, std::int32_t origin)
{
    auto seek = FileSystemInterface::GetIOFunctions().seek;
    if (!m_record || !m_record->handle || !seek)
        return -1;
    return seek(m_record->handle, offset, origin) == 0 ? 0 : -1;
}

std::int32_t FileInterface::Tell()
{
    auto tell = FileSystemInterface::GetIOFunctions().tell;
    if (!m_record || !m_record->handle || !tell)
        return -1;
    long position = tell(m_record->handle);
    // A position beyond INT32_MAX is reported as -1, like a failure, rather than truncated.
    return position < 0 || position > INT32_MAX ? -1 : std::int32_t(position);
}

const char* FileInterface::GetFileName() const
{
    return m_record ? m_record->fileName.c_str() : nullptr;
}

void* FileInterface::GetHandle() const
{
    return m_record ? m_record->handle : nullptr;
}

bool FileInterface::IsLimited() const
{
    return m_record && m_record->limited;
}
}
