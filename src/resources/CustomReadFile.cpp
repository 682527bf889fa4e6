/*
 * Adapts a resource's stream to the engine's read-file interface. Sizes and positions are checked
 * here before they reach the stream, whose counts and offsets are signed 32-bit. The asynchronous
 * reads are built on the plain read and seek, so they share the one stream position.
 */
#include "resources/CustomReadFile.h"

#include <algorithm>
#include <limits>
#include <new>

#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "resources/DataPaths.h"

// A failed allocation leaves the stream null instead of throwing, so the methods that use it test
// it first.
CustomReadFile::CustomReadFile(std::int32_t resourceId)
    : m_resourceId(resourceId), m_stream(new (std::nothrow) ResStream(resourceId))
{
}

CustomReadFile::~CustomReadFile() = default;

std::int32_t CustomReadFile::read(void* buffer, std::uint32_t size)
{
    if (!m_stream || !m_stream->IsOpen() || !buffer)
        return 0;
    // Caps the request at 2147483647; a size of 3000000000 would turn negative in the cast.
    const std::uint32_t limit = std::numeric_limits<std::int32_t>::max();
    return m_stream->Read(buffer, static_cast<std::int32_t>(std::min(size, limit)));
}

bool CustomReadFile::readAsync(void* buffer, std::uint32_t size, zanith::io::ReadAsyncCallback callback,
                               void* userData)
{
    const std::int32_t bytesRead = read(buffer, size);
    // Zero bytes count as a failure, so a read at the end of the file reports one too.
    if (callback)
        callback(bytesRead, bytesRead == 0, this, userData);
    return true;
}

bool CustomReadFile::readAsync(void* buffer, std::uint32_t size, std::uint32_t offset,
                               zanith::io::ReadAsyncCallback callback, void* userData)
{
    // The range test comes first, because a larger offset would become negative in the cast. The
    // callback still hears of the failure.
    if (offset > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        !seek(static_cast<std::int32_t>(offset), false)) {
        if (callback)
            callback(0, true, this, userData);
        return true;
    }
    return readAsync(buffer, size, callback, userData);
}

bool CustomReadFile::seek(std::int32_t position, bool relative)
{
    if (!m_stream || !m_stream->IsOpen())
        return false;
    // The sum is made in 64 bits so that a large relative move cannot overflow. A target equal to
    // the size is allowed: it is the end of the file.
    const std::int64_t target = static_cast<std::int64_t>(relative ? m_stream->Tell() : 0) + position;
    if (target < 0 || target > m_stream->GetSize())
        return false;
    m_stream->Seek(static_cast<std::int32_t>(target), 0);
    return true;
}

boost::intrusive_ptr<zanith::io::IReadFile> CustomReadFile::clone(bool keepPosition)
{
    // The copy makes its own stream over the same resource, so the two positions move
    // independently.
    boost::intrusive_ptr<CustomReadFile> copy(new CustomReadFile(m_resourceId));
    if (keepPosition)
        copy->seek(getPos(), false);
    return copy;
}

std::int32_t CustomReadFile::getSize() const { return m_stream ? m_stream->GetSize() : 0; }

std::int32_t CustomReadFile::getPos() const { return m_stream ? m_stream->Tell() : 0; }

const char* CustomReadFile::getFileName() const
{
    const char* path = FileManager::s_mgr ? FileManager::s_mgr->GetPath(m_resourceId) : nullptr;
    return path ? path : "";
}

void CustomReadFile::setFileName(const char*) {}

const char* CustomReadFile::getFullFileName() const { return DataPaths::OfResource(m_resourceId); }

bool CustomReadFile::isOpen() const { return m_stream != nullptr; }
