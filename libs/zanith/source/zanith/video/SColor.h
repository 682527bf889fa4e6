#pragma once

#include <cstdint>

namespace zanith::video {

// A colour of four 8-bit channels in one 32-bit value: red in bits 0 to 7, green
// in 8 to 15, blue in 16 to 23 and alpha in 24 to 31, so that on a little-endian
// machine the bytes lie in memory as red, green, blue, alpha.
class SColor
{
public:
    constexpr SColor() : color(0) {}
    constexpr explicit SColor(std::uint32_t value) : color(value) {}
    constexpr SColor(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
        : color((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16) | ((a & 0xFF) << 24)) {}

    bool operator==(const SColor& o) const { return color == o.color; }
    bool operator!=(const SColor& o) const { return color != o.color; }

    constexpr std::uint32_t getRed() const { return color & 0xFF; }
    constexpr std::uint32_t getGreen() const { return (color >> 8) & 0xFF; }
    constexpr std::uint32_t getBlue() const { return (color >> 16) & 0xFF; }
    constexpr std::uint32_t getAlpha() const { return color >> 24; }

    void setRed(std::uint32_t v) { color = (color & 0xFFFFFF00u) | (v & 0xFF); }
    void setGreen(std::uint32_t v) { color = (color & 0xFFFF00FFu) | ((v & 0xFF) << 8); }
    void setBlue(std::uint32_t v) { color = (color & 0xFF00FFFFu) | ((v & 0xFF) << 16); }
    void setAlpha(std::uint32_t v) { color = (color & 0x00FFFFFFu) | ((v & 0xFF) << 24); }
    void set(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) { *this = SColor(r, g, b, a); }

    std::uint32_t color;
};

// A colour of four floats, 1 for full intensity.
class SColorf
{
public:
    constexpr SColorf() : r(0), g(0), b(0), a(1) {}
    constexpr SColorf(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    // Each channel times the float nearest to 1/255.
    constexpr explicit SColorf(SColor c)
        : r(static_cast<float>(c.getRed()) * 0.003921569f), g(static_cast<float>(c.getGreen()) * 0.003921569f),
          b(static_cast<float>(c.getBlue()) * 0.003921569f), a(static_cast<float>(c.getAlpha()) * 0.003921569f) {}

    bool operator==(const SColorf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const SColorf& o) const { return !(*this == o); }

    // Each channel times 255, truncated and held to 0..255.
    SColor toSColor() const { return SColor(toByte(r), toByte(g), toByte(b), toByte(a)); }

    void set(float red, float green, float blue, float alpha) { r = red; g = green; b = blue; a = alpha; }

    float r;
    float g;
    float b;
    float a;

private:
    static std::uint32_t toByte(float v)
    {
        const float scaled = v * 255.0f;
        if (!(scaled > 0.0f))
            return 0;
        if (scaled >= 255.0f)
            return 255;
        return static_cast<std::uint32_t>(scaled);
    }
};

} // namespace zanith::video
