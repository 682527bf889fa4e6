#pragma once

#include <cstdint>

namespace vantle {

// Operand reads of version-3 method code (little-endian). Each read moves
// the position past what it read, or fails without passing the code's end.
class Avm2CodeReader
{
public:
    Avm2CodeReader(const std::uint8_t* code, std::int32_t size)
        : m_code(code)
        , m_size(size)
    {
    }

    // Seven bits a byte, low first, a set high bit meaning that another byte
    // follows; the fifth byte gives only its low four bits.
    bool u30(std::int32_t& pc, std::uint32_t& out) const
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 5; ++i) {
            if (pc >= m_size)
                return false;
            std::uint8_t byte = m_code[pc++];
            if (i == 4) {
                value |= std::uint32_t(byte & 0x0F) << 28;
                break;
            }
            value |= std::uint32_t(byte & 0x7F) << (7 * i);
            if (!(byte & 0x80))
                break;
        }
        out = value;
        return true;
    }
    // Three bytes, low first, signed by the top bit of the third.
    bool s24(std::int32_t& pc, std::int32_t& out) const
    {
        if (m_size - pc < 3)
            return false;
        std::uint32_t value = std::uint32_t(m_code[pc]) | std::uint32_t(m_code[pc + 1]) << 8
            | std::uint32_t(m_code[pc + 2]) << 16;
        pc += 3;
        out = (value & 0x800000) ? std::int32_t(value | 0xFF000000u) : std::int32_t(value);
        return true;
    }
    bool u8(std::int32_t& pc, std::uint8_t& out) const
    {
        if (pc >= m_size)
            return false;
        out = m_code[pc++];
        return true;
    }

private:
    const std::uint8_t* m_code;
    std::int32_t m_size;
};

} // namespace vantle
