#pragma once

// Filter lists as movie files hold them (place-object and button records):
// a count byte, then each entry's kind byte and body, for every kind.
#include "moviebuilder/MovieBuilder.h"

#include <cmath>
#include <cstdint>

namespace vantle_test {

class FilterListBuilder
{
public:
    // 16.16 and 8.8 signed fixed point.
    static std::int32_t fixed(double value) { return std::int32_t(std::lround(value * 65536.0)); }
    static std::int16_t fixed8(double value) { return std::int16_t(std::lround(value * 256.0)); }

    FilterListBuilder& dropShadow(const std::uint8_t rgba[4], double blurX, double blurY, double angle,
        double distance, double strength, std::uint8_t flags)
    {
        begin(0);
        color(rgba);
        fixed32(blurX);
        fixed32(blurY);
        fixed32(angle);
        fixed32(distance);
        m_body.writeU16(std::uint16_t(fixed8(strength)));
        m_body.writeU8(flags);
        return *this;
    }
    // passes in bits 7-3 of the last byte.
    FilterListBuilder& blur(double blurX, double blurY, std::uint8_t passes)
    {
        begin(1);
        fixed32(blurX);
        fixed32(blurY);
        m_body.writeU8(std::uint8_t(passes << 3));
        return *this;
    }
    FilterListBuilder& glow(const std::uint8_t rgba[4], double blurX, double blurY, double strength,
        std::uint8_t flags)
    {
        begin(2);
        color(rgba);
        fixed32(blurX);
        fixed32(blurY);
        m_body.writeU16(std::uint16_t(fixed8(strength)));
        m_body.writeU8(flags);
        return *this;
    }
    // Bevels and the gradient kinds are dropped by the reader: only their
    // lengths matter, so their fields are filler.
    FilterListBuilder& bevel()
    {
        begin(3);
        filler(27);
        return *this;
    }
    // kind 4 (gradient glow) or 7 (gradient bevel) with colours colours.
    FilterListBuilder& gradient(std::uint8_t kind, std::uint8_t colors)
    {
        begin(kind);
        m_body.writeU8(colors);
        filler(5 * colors + 19);
        return *this;
    }
    FilterListBuilder& convolution(std::uint8_t columns, std::uint8_t rows)
    {
        begin(5);
        m_body.writeU8(columns);
        m_body.writeU8(rows);
        m_body.writeFloat(1.0f);
        m_body.writeFloat(0.0f);
        for (int i = 0; i < columns * rows; ++i)
            m_body.writeFloat(float(i));
        filler(5);
        return *this;
    }
    // The 20 values row by row, as the file holds them.
    FilterListBuilder& colorMatrix(const float values[20])
    {
        begin(6);
        for (int i = 0; i < 20; ++i)
            m_body.writeFloat(values[i]);
        return *this;
    }
    FilterListBuilder& kind(std::uint8_t value)
    {
        begin(value);
        return *this;
    }

    // The count byte (the number of entries unless given), then the entries.
    Bytes bytes(int count = -1)
    {
        Bytes out;
        out.push_back(std::uint8_t(count < 0 ? m_count : count));
        const Bytes& body = m_body.bytes();
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    void begin(std::uint8_t kind)
    {
        ++m_count;
        m_body.writeU8(kind);
    }
    void color(const std::uint8_t rgba[4])
    {
        for (int i = 0; i < 4; ++i)
            m_body.writeU8(rgba[i]);
    }
    void fixed32(double value) { m_body.writeU32(std::uint32_t(fixed(value))); }
    void filler(int count)
    {
        for (int i = 0; i < count; ++i)
            m_body.writeU8(std::uint8_t(0xA5));
    }

    BitWriter m_body;
    int m_count = 0;
};

} // namespace vantle_test
