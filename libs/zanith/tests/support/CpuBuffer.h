#pragma once

// A hardware-buffer double over bytes it owns, mapped straight from them, for
// tests that build meshes in code.

#include "zanith/video/IBuffer.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace buffertest {

using namespace zanith;

// A buffer over bytes it owns, mapped straight from them.
class CpuBuffer : public video::IBuffer
{
public:
    CpuBuffer(video::E_BUFFER_TYPE type, std::vector<std::uint8_t> data)
        : IBuffer(nullptr, parameters(type, data)), bytes(std::move(data))
    {
        m_clientData = bytes.data();
    }
    static SCreationParameters parameters(video::E_BUFFER_TYPE type, const std::vector<std::uint8_t>& data)
    {
        SCreationParameters p;
        p.Type = type;
        p.Size = static_cast<std::uint32_t>(data.size());
        return p;
    }
    std::vector<std::uint8_t> bytes;

protected:
    void bindImpl(std::uint32_t, std::uint32_t) override {}
    void resetHostImpl(std::uint32_t, std::uint32_t) override {}
    void* mapImpl(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return nullptr; }
    void unmapImpl() override {}
    boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters&) override { return nullptr; }
    void subDataImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
    void commitRangesImpl(CDirtyRangeSet&, std::uint32_t, std::uint32_t) override {}
};

template <class T>
std::vector<std::uint8_t> bytesOf(const std::vector<T>& values)
{
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

} // namespace buffertest
