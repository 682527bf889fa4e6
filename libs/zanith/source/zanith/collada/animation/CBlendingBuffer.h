#pragma once

#include "zanith/collada/animation/IBlendingBuffer.h"

#include <cstddef>
#include <cstdint>

namespace zanith {
namespace collada {
namespace detail {

// A blending buffer whose memory comes from Allocator: the engine heap
// (core::SAllocator) or, for a buffer that lives inside one call, the calling
// thread's process-buffer heap (core::SProcessBufferAllocator), which must be
// released on that thread in reverse order of allocation.
//
// With n samples, sample s of track t lies at n x offset(t) + s x size(t): the
// samples of one track are contiguous.
template <class Allocator>
class CBlendingBuffer : public IBlendingBuffer
{
public:
    explicit CBlendingBuffer(const boost::intrusive_ptr<CAnimationTreeCookie>& targets, std::uint32_t samples = 0)
        : IBlendingBuffer(targets)
    {
        setSampleCount(samples);
    }
    ~CBlendingBuffer() override { release(); }

    // Reshapes for n samples: the same count keeps the memory, another frees
    // it and allocates n full sets of values (none when that is 0 bytes).
    void setSampleCount(std::uint32_t n)
    {
        if (n == m_sampleCount)
            return;
        release();
        const std::size_t bytes = m_targets ? std::size_t(n) * m_targets->ValuesSize : 0;
        if (bytes)
            m_data = Allocator().allocate(bytes);
        m_bytes = bytes;
        m_sampleCount = n;
    }
    std::uint32_t getSampleCount() const override { return m_sampleCount; }
    std::uint8_t* getData() const { return m_data; }

    std::uint8_t* getSample(std::uint32_t track, std::uint32_t sample) const override
    {
        if (!m_data || sample >= m_sampleCount || track >= m_targets->ValueSizes->size() ||
            track >= m_targets->ValueOffsets->size())
            return nullptr;
        const std::size_t at = std::size_t(m_sampleCount) * (*m_targets->ValueOffsets)[track] +
                               std::size_t(sample) * (*m_targets->ValueSizes)[track];
        return at < m_bytes ? m_data + at : nullptr;
    }

private:
    void release()
    {
        if (m_data)
            Allocator().deallocate(m_data, m_bytes);
        m_data = nullptr;
        m_bytes = 0;
        m_sampleCount = 0;
    }

    std::uint8_t* m_data = nullptr;
    std::size_t m_bytes = 0;
    std::uint32_t m_sampleCount = 0;
};

} // namespace detail
} // namespace collada
} // namespace zanith
