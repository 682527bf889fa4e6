#pragma once

#include "zanith/video/IBuffer.h"

#include <cstdint>

namespace zanith {
namespace video {

// A whole-buffer map, undone on scope exit. Access 0 reads; any other access
// writes (the buffer uploads what changed when it is unmapped). data() is
// null when the buffer is empty or cannot be mapped.
class CMappedBuffer
{
public:
    CMappedBuffer(IBuffer* buffer, std::uint32_t access) : m_buffer(buffer)
    {
        if (m_buffer && m_buffer->getSize())
            m_data = static_cast<std::uint8_t*>(m_buffer->map(access, 0, m_buffer->getSize()));
    }
    ~CMappedBuffer()
    {
        if (m_data)
            m_buffer->unmap();
    }
    CMappedBuffer(const CMappedBuffer&) = delete;
    CMappedBuffer& operator=(const CMappedBuffer&) = delete;

    std::uint8_t* data() const { return m_data; }
    std::uint32_t size() const { return m_data ? m_buffer->getSize() : 0; }

private:
    IBuffer* m_buffer;
    std::uint8_t* m_data = nullptr;
};

} // namespace video
} // namespace zanith
