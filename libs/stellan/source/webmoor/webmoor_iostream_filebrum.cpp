#include "webmoor/IOStream.h"

#include "webmoor/ExternalAlloc.h"

#include "brum/FileStream.h"
#include "brum/ios.h"

namespace webmoor {

IOStream::IOStream() : m_file(ExternalAlloc::New<brum::FileStream>()) {}

IOStream::~IOStream()
{
    if (m_file && m_file->IsOpen())
        m_file->Close();
    ExternalAlloc::Delete(m_file);
    m_file = nullptr;
}

std::uint32_t IOStream::FrameworkFlags(std::uint32_t mode)
{
    std::uint32_t flags = 0;
    if (mode & kModeRead)
        flags |= brum::ios::READ;
    if (mode & kModeWrite)
        flags |= brum::ios::WRITE | brum::ios::TRUNCATE | brum::ios::CREATE;
    if ((mode & kModeLocation) && !(mode & kModeNoLocation))
        flags |= brum::ios::LOC_HOME;
    return flags;
}

bool IOStream::Open(const char* path, std::uint32_t mode)
{
    if (!path || !m_file)
        return false;
    return m_file->Open(path, FrameworkFlags(mode));
}

bool IOStream::Close()
{
    if (!IsOpen())
        return false;
    m_file->Close();
    return true;
}

bool IOStream::IsOpen() const
{
    return m_file && m_file->IsOpen();
}

std::int32_t IOStream::Read(void* buffer, std::uint32_t size)
{
    return IsOpen() ? m_file->Read(buffer, size) : 0;
}

std::int32_t IOStream::Write(const void* buffer, std::uint32_t size)
{
    return IsOpen() ? m_file->Write(buffer, size) : 0;
}

std::int32_t IOStream::Seek(std::int32_t offset, int origin)
{
    // The framework counts origins as 0 begin, 1 current, 2 end.
    static const std::int32_t kFrameworkOrigin[] = {1, 2, 0};
    if (origin < 0 || origin > 2 || !IsOpen())
        return -1;
    return m_file->Seek(offset, kFrameworkOrigin[origin]) ? 0 : -1;
}

std::int32_t IOStream::Tell() const
{
    return IsOpen() ? m_file->Tell() : -1;
}

std::uint32_t IOStream::GetSize() const
{
    return IsOpen() ? m_file->GetSize() : 0;
}

} // namespace webmoor
