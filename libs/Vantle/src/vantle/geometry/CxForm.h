#pragma once

#include <cstdint>

namespace vantle {

class Stream;

// A colour transform: per channel (red, green, blue, alpha) a multiplier and
// an offset in the 0 to 255 scale; c becomes c * multiplier + offset.
// Stored values that are not finite become 0.
struct CxForm
{
    static const CxForm identity;

    float m[4][2] = {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}};

    // With alpha: optional multipliers (8.8) and offsets of all four channels.
    void readRGBA(Stream* in);
    // Without alpha: red, green and blue; alpha stays 1 and 0.
    void readRGB(Stream* in);

    // Makes this transform apply other first, then itself.
    void concatenate(const CxForm& other);
    // A packed colour (red in the low byte) through the transform, each
    // channel clamped to 0 to 255.
    std::uint32_t transform(std::uint32_t color) const;
    // Multipliers to 0 to 1, offsets to -255 to 255.
    void clamp();
    void print() const;

private:
    void read(Stream* in, int channels);
};

} // namespace vantle
