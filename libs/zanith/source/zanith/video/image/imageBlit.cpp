/*
 * Draws into images held in memory: one image onto another, a solid rectangle, or a rectangle
 * moved part of the way to a colour. The three entry points check data and format first, clip with
 * clipToImage, and then address pixels through pixelAt, so the inner loops do no bounds tests.
 * 32-bit pixels are brought to one form with alpha in the top byte, which lets the same blend and
 * modulate helpers serve three layouts. A rectangle clipped away to nothing counts as success;
 * false means missing data or an unsupported format.
 */
#include "zanith/video/image/imageBlit.h"

#include "zanith/video/image/CImage.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace video {

namespace {

bool isAlphaLast32(E_PIXEL_FORMAT f) { return f == EPF_B8G8R8A8 || f == EPF_R8G8B8A8; }
bool is32(E_PIXEL_FORMAT f) { return f == EPF_A8R8G8B8 || isAlphaLast32(f); }

// Built byte by byte, so the host's byte order does not matter and p needs no alignment. Byte 0
// lands in the low bits: the bytes 11 22 33 44 (hex) give 0x44332211.
std::uint32_t load32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void store32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 16), p[3] = std::uint8_t(v >> 24);
}
std::uint16_t load16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
void store16(std::uint8_t* p, std::uint16_t v) { p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8); }

// Alpha-first pixels are rotated so that alpha lies in the top byte, as in the
// alpha-last layouts, and rotated back after blending.
std::uint32_t toAlphaTop(E_PIXEL_FORMAT f, std::uint32_t v) { return f == EPF_A8R8G8B8 ? (v >> 8 | v << 24) : v; }
// For A8R8G8B8 the two rotations cancel out: 0x44332211 becomes 0x11443322 in toAlphaTop and
// 0x44332211 again here.
std::uint32_t fromAlphaTop(E_PIXEL_FORMAT f, std::uint32_t v) { return f == EPF_A8R8G8B8 ? (v << 8 | v >> 24) : v; }

// The colour as a pixel of an alpha-top 32-bit layout (channel order of f).
std::uint32_t colorPixel32(E_PIXEL_FORMAT f, SColor c)
{
    std::uint8_t b[4];
    if (f == EPF_B8G8R8A8)
        b[0] = std::uint8_t(c.getBlue()), b[1] = std::uint8_t(c.getGreen()), b[2] = std::uint8_t(c.getRed());
    else if (f == EPF_R8G8B8A8)
        b[0] = std::uint8_t(c.getRed()), b[1] = std::uint8_t(c.getGreen()), b[2] = std::uint8_t(c.getBlue());
    else // A8R8G8B8 rotated: red, green, blue, then alpha
        b[0] = std::uint8_t(c.getRed()), b[1] = std::uint8_t(c.getGreen()), b[2] = std::uint8_t(c.getBlue());
    // Byte 3 is the top byte after load32, which is where blend32 looks for alpha. A caller that
    // stores the result must pass it through fromAlphaTop first.
    b[3] = std::uint8_t(c.getAlpha());
    return load32(b);
}

// Keeps the top five bits of each colour and the top bit of alpha, so alpha 128 and above sets bit
// 15. Alpha 255, red 255, green 128, blue 0 gives 0x8000 | 0x7C00 | 0x0200 = 0xFE00.
std::uint16_t colorPixel1555(SColor c)
{
    return std::uint16_t((c.getAlpha() & 0x80) << 8 | (c.getRed() & 0xF8) << 7 | (c.getGreen() & 0xF8) << 2
                         | c.getBlue() >> 3);
}

std::uint32_t imageBlitChannel(std::uint32_t v, int k) { return (v >> (8 * k)) & 0xFF; }

// dst + (src - dst) × w >> 8 per colour channel, alpha 255.
std::uint32_t mix32(std::uint32_t dst, std::uint32_t src, std::uint32_t w)
{
    std::uint32_t out = 0xFF000000u;
    for (int k = 0; k < 3; ++k)
    {
        const std::int32_t d = std::int32_t(imageBlitChannel(dst, k)), s = std::int32_t(imageBlitChannel(src, k));
        // The difference is signed, as src may be darker than dst. For w up to 256 the sum stays
        // between d and s, so it cannot spill into the next channel. With d 200, s 100 and w 128
        // the step is -12800 >> 8 = -50, giving 150.
        out |= std::uint32_t(d + (((s - d) * std::int32_t(w)) >> 8)) << (8 * k);
    }
    return out;
}

// Takes both pixels in alpha-top form. The result's alpha is 255 on all three paths; the source
// alpha acts as a weight and is not stored.
std::uint32_t blend32(std::uint32_t dst, std::uint32_t src)
{
    const std::uint32_t a = src >> 24;
    if (a == 0)
        return dst | 0xFF000000u;
    if (a == 255)
        return src;
    // Raises alpha 128..254 to a weight of 129..255, since mix32 divides by 256 rather than 255;
    // 127 and below stay as they are.
    return mix32(dst, src, a + (a >> 7));
}

// The products are divided by 256, so 255 × 255 gives 254 and full white would still darken the
// source slightly; blit leaves this call out for that colour. Alpha is scaled too, so a
// half-transparent colour fades the source.
std::uint32_t modulate32(std::uint32_t src, std::uint32_t color)
{
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= ((imageBlitChannel(src, k) * imageBlitChannel(color, k)) >> 8) << (8 * k);
    return out;
}

// A source pixel with its top bit set replaces the destination. Otherwise its colour bits are ORed
// into the destination's and the top bit comes out clear.
std::uint16_t copyAlphaBit(std::uint16_t dst, std::uint16_t src)
{
    return (src & 0x8000) ? src : std::uint16_t((dst & 0x7FFF) | src);
}

// The top bit survives if both pixels have it. Each 5-bit product is divided by 32, so 31 × 31
// gives 30.
std::uint16_t modulate1555(std::uint16_t src, std::uint16_t color)
{
    std::uint16_t out = std::uint16_t(src & color & 0x8000);
    for (int shift = 0; shift <= 10; shift += 5)
        out |= std::uint16_t(((((src >> shift) & 0x1F) * ((color >> shift) & 0x1F)) >> 5) << shift);
    return out;
}

// Clips r to the image; false when nothing is left.
bool clipToImage(core::recti& r, const CImage* image)
{
    // Image sides are unsigned; the cap keeps a side above INT32_MAX from turning negative in the
    // signed rectangle.
    r.clipAgainst(core::recti(0, 0, std::int32_t(std::min<std::uint32_t>(image->getWidth(), INT32_MAX)),
                              std::int32_t(std::min<std::uint32_t>(image->getHeight(), INT32_MAX))));
    return r.getWidth() > 0 && r.getHeight() > 0;
}

// x and y must already be clipped to the image: nothing is tested here, and a negative value would
// become a huge std::size_t.
std::uint8_t* pixelAt(const CImage* image, std::int32_t x, std::int32_t y)
{
    return static_cast<std::uint8_t*>(image->getData()) + std::size_t(y) * image->getPitch()
        + std::size_t(x) * image->getBytesPerPixel();
}

} // namespace

bool blit(CImage* dest, const core::vector2d<std::int32_t>& position, const CImage* source,
          const core::recti* sourceRect, const core::recti* clipRect, SColor color)
{
    if (!dest || !source || !dest->getData() || !source->getData())
        return false;
    const E_PIXEL_FORMAT f = dest->getPixelFormat();
    if (f != source->getPixelFormat() || !(f == EPF_A1R5G5B5 || is32(f)))
        return false;
    core::recti src = sourceRect ? *sourceRect
                                 : core::recti(0, 0, std::int32_t(std::min<std::uint32_t>(source->getWidth(), INT32_MAX)),
                                               std::int32_t(std::min<std::uint32_t>(source->getHeight(), INT32_MAX)));
    // The destination box, moved with what the source loses at its start.
    if (!clipToImage(src, source))
        return true;
    // The offset takes a source column to its destination column and uses the corner before
    // clipping. With position 10 and a source rectangle starting at -4 it is 14, so the clipped
    // source, now starting at 0, lands at 14. 64 bits hold the difference of any two 32-bit
    // values.
    const std::int64_t offX = std::int64_t(position.X) - (sourceRect ? sourceRect->UpperLeftCorner.X : 0);
    const std::int64_t offY = std::int64_t(position.Y) - (sourceRect ? sourceRect->UpperLeftCorner.Y : 0);
    const std::int64_t x0 = std::max<std::int64_t>(src.UpperLeftCorner.X + offX, INT32_MIN);
    const std::int64_t y0 = std::max<std::int64_t>(src.UpperLeftCorner.Y + offY, INT32_MIN);
    // Clamping cannot bring a distant box into view: one beyond either end of the 32-bit range
    // keeps no pixel inside the image and is dropped by clipToImage below.
    core::recti box(std::int32_t(std::min<std::int64_t>(x0, INT32_MAX)), std::int32_t(std::min<std::int64_t>(y0, INT32_MAX)),
                    std::int32_t(std::min<std::int64_t>(x0 + src.getWidth(), INT32_MAX)),
                    std::int32_t(std::min<std::int64_t>(y0 + src.getHeight(), INT32_MAX)));
    if (clipRect)
        box.clipAgainst(*clipRect);
    if (!clipToImage(box, dest))
        return true;
    const bool white = color.color == 0xFFFFFFFFu;
    for (std::int32_t y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
    {
        for (std::int32_t x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x)
        {
            // The box has only shrunk since it was placed, so taking the offset off again gives a
            // pixel inside the clipped source.
            const std::uint8_t* s = pixelAt(source, std::int32_t(x - offX), std::int32_t(y - offY));
            std::uint8_t* d = pixelAt(dest, x, y);
            if (f == EPF_A1R5G5B5)
            {
                std::uint16_t sp = load16(s);
                if (!white)
                    sp = modulate1555(sp, colorPixel1555(color));
                store16(d, copyAlphaBit(load16(d), sp));
            }
            else
            {
                std::uint32_t sp = toAlphaTop(f, load32(s));
                if (!white)
                    sp = modulate32(sp, colorPixel32(f, color));
                store32(d, fromAlphaTop(f, blend32(toAlphaTop(f, load32(d)), sp)));
            }
        }
    }
    return true;
}

bool fillRectangle(CImage* dest, const core::recti& rect, SColor color)
{
    if (!dest || !dest->getData())
        return false;
    const E_PIXEL_FORMAT f = dest->getPixelFormat();
    if (!(f == EPF_R5G6B5 || f == EPF_A1R5G5B5 || is32(f)))
        return false;
    core::recti box = rect;
    if (!clipToImage(box, dest))
        return true;
    // The colour is encoded once and then copied; the 16-bit formats fill just the first two
    // bytes. Alpha is stored as given, without blending.
    std::uint8_t pixel[4];
    if (f == EPF_R5G6B5)
        store16(pixel, std::uint16_t((color.getRed() & 0xF8) << 8 | (color.getGreen() & 0xFC) << 3 | color.getBlue() >> 3));
    else if (f == EPF_A1R5G5B5)
        store16(pixel, colorPixel1555(color));
    else
        store32(pixel, fromAlphaTop(f, colorPixel32(f, color)));
    const std::uint32_t bpp = dest->getBytesPerPixel();
    for (std::int32_t y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
        for (std::int32_t x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x)
            std::memcpy(pixelAt(dest, x, y), pixel, bpp);
    return true;
}

bool blendRectangle(CImage* dest, const core::recti& rect, SColor color, std::uint32_t factor)
{
    if (!dest || !dest->getData())
        return false;
    const E_PIXEL_FORMAT f = dest->getPixelFormat();
    if (!(f == EPF_A1R5G5B5 || is32(f)))
        return false;
    core::recti box = rect;
    if (!clipToImage(box, dest))
        return true;
    for (std::int32_t y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
    {
        for (std::int32_t x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x)
        {
            std::uint8_t* d = pixelAt(dest, x, y);
            if (f == EPF_A1R5G5B5)
            {
                const std::uint16_t dp = load16(d), cp = colorPixel1555(color);
                // Only the low five bits count, so 32 acts as 0. At 31 a channel going from 0 to
                // 31 gets 961 >> 5 = 30.
                const std::int32_t fac = std::int32_t(factor & 0x1F);
                std::uint16_t out = 0;
                for (int shift = 0; shift <= 10; shift += 5)
                {
                    const std::int32_t dv = (dp >> shift) & 0x1F, cv = (cp >> shift) & 0x1F;
                    out |= std::uint16_t((dv + ((fac * (cv - dv)) >> 5)) << shift);
                }
                store16(d, out);
            }
            else
            {
                const std::uint32_t dp = toAlphaTop(f, load32(d));
                // The colour's own alpha plays no part, as mix32 writes 255. At factor 255 a
                // channel going from 0 to 255 gets 65025 >> 8 = 254.
                store32(d, fromAlphaTop(f, mix32(dp, colorPixel32(f, color), factor & 0xFF)));
            }
        }
    }
    return true;
}

} // namespace video
} // namespace zanith
