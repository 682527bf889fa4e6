/*
 * Stream calls are forwarded to an owned FileStream, which the constructor drops if it did not
 * open, so the methods test for null first. Close keeps the object, so later calls still reach it.
 */
#include "resources/YoxFileStream.h"

#include <algorithm>
#include <limits>

#include "resources/FileStream.h"

namespace {

std::int32_t ByteCount(std::uint32_t size)
{
    // Larger sizes are capped at 2147483647, since a plain cast could turn them negative.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(size, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

YoxFileStream::YoxFileStream(const char* path) : m_stream(std::make_unique<FileStream>(path, FileStream::kRead))
{
    if (!m_stream->IsOpen())
        m_stream.reset();
}

YoxFileStream::~YoxFileStream()
{
    if (m_stream && m_stream->IsOpen())
        m_stream->Close();
}

void YoxFileStream::Close()
{
    if (m_stream)
        m_stream->Close();
}

std::int32_t YoxFileStream::Read(void* buffer, std::uint32_t size)
{
    return m_stream && buffer ? m_stream->Read(buffer, ByteCount(size)) : 0;
}

bool YoxFileStream::IsReadable() const { return m_stream && m_stream->IsOpen() && !m_stream->IsEOF(); }

bool YoxFileStream::IsOpen() const { return m_stream && m_stream->IsOpen(); }

std::uint32_t YoxFileStream::GetSize() const
{
    return m_stream ? static_cast<std::uint32_t>(std::max(m_stream->GetSize(), 0)) : 0;
}

bool YoxFileStream::IsGood() const { return m_stream && !m_stream->IsEOF(); }

bool YoxFileStream::Seek(std::int32_t offset, std::int32_t origin)
{
    if (!m_stream || origin < 0 || origin > 2)
        return false;
    // The base is read before seeking because the seek moves Tell. From position 10, origin 1 and
    // offset -20 aim at -10; a stream stopping at 0 gives false. The 64-bit sum cannot overflow.
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? m_stream->Tell() : m_stream->GetSize();
    m_stream->Seek(offset, origin);
    return m_stream->Tell() == base + offset;
}

std::int32_t YoxFileStream::Tell() const { return m_stream ? m_stream->Tell() : 0; }

std::int32_t YoxFileStream::Peek(void* buffer, std::uint32_t size)
{
    return m_stream && buffer ? m_stream->Peek(buffer, ByteCount(size)) : 0;
}
