#pragma once

#include <cstddef>
#include <cstdint>

namespace gametest {

// A fuzz input read front to back: bytes and little-endian 32-bit words,
// zeros once it runs out.
class FuzzBytes
{
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::int32_t Word()
    {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word |= std::uint32_t(Byte()) << (8 * i);
        return static_cast<std::int32_t>(word);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace gametest
