#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gametest {

// A fuzzer's input read one choice at a time. Past the end every byte reads
// as 0 and every run of bytes as empty, so a short input still plays its
// script to the end.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }

    // Up to count bytes, fewer at the end.
    std::string Bytes(std::size_t count)
    {
        const std::size_t take = count < m_size - m_at ? count : m_size - m_at;
        std::string text(reinterpret_cast<const char*>(m_data + m_at), take);
        m_at += take;
        return text;
    }

    // Four bytes, low byte first.
    std::int32_t Word()
    {
        std::uint32_t word = 0;
        for (int shift = 0; shift < 32; shift += 8)
            word |= std::uint32_t{Byte()} << shift;
        return static_cast<std::int32_t>(word);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace gametest
