#pragma once

#include <cstdint>

namespace vantle {

class Stream;

// A colour of four bytes; as a 32-bit word red is the low byte.
struct RGBA
{
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    // Alpha 255.
    void readRGB(Stream* in);
    void readRGBA(Stream* in);
    // Tags of type below 23 carry no alpha.
    void read(Stream* in, int tagType);
    // Each channel rounded to the nearest step between a and b.
    void setLerp(const RGBA& a, const RGBA& b, float t);
    // One byte of that rule: the integer part of a + 0.5 + t (b - a), kept
    // within 0 to 255.
    static std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t);
    void print() const;
};

} // namespace vantle
