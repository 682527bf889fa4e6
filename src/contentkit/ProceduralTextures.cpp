#include "contentkit/ProceduralTextures.h"

#include <png.h>

#include <algorithm>

namespace contentkit {

namespace {

// A hash of a cell and the seed, spread over 32 bits, so that every cell
// has a shade of its own that does not depend on the order pixels are made.
std::uint32_t CellHash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A value from 0 to 1 for a cell.
float CellValue(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    return static_cast<float>(CellHash(x, y, seed) & 0xFFFFu) / 65535.0f;
}

std::uint8_t Channel(std::uint32_t colour, int shift) { return static_cast<std::uint8_t>(colour >> shift); }

// a toward b by t (0 to 1), channel by channel, alpha included.
void PutBlend(std::uint8_t* pixel, std::uint32_t a, std::uint32_t b, float t)
{
    const int shifts[4] = {16, 8, 0, 24};
    for (int c = 0; c < 4; ++c) {
        const float from = Channel(a, shifts[c]);
        const float to = Channel(b, shifts[c]);
        pixel[c] = static_cast<std::uint8_t>(std::clamp(from + (to - from) * t, 0.0f, 255.0f) + 0.5f);
    }
}

void PutShaded(std::uint8_t* pixel, std::uint32_t colour, float shade)
{
    const int shifts[3] = {16, 8, 0};
    for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<std::uint8_t>(std::clamp(Channel(colour, shifts[c]) * shade, 0.0f, 255.0f));
    pixel[3] = Channel(colour, 24);
}

// The grain: cell values smoothly blended between cell corners (wrapping at
// the picture's edge, so that the picture tiles), two octaves.
float Grain(std::uint32_t x, std::uint32_t y, std::uint32_t size, std::uint32_t cells, std::uint32_t seed)
{
    float sum = 0.0f;
    float weight = 0.0f;
    for (std::uint32_t octave = 0, n = cells; octave < 2 && n <= size; ++octave, n *= 2) {
        const float fx = static_cast<float>(x) * static_cast<float>(n) / static_cast<float>(size);
        const float fy = static_cast<float>(y) * static_cast<float>(n) / static_cast<float>(size);
        const std::uint32_t cx = static_cast<std::uint32_t>(fx), cy = static_cast<std::uint32_t>(fy);
        float tx = fx - static_cast<float>(cx), ty = fy - static_cast<float>(cy);
        tx = tx * tx * (3.0f - 2.0f * tx);
        ty = ty * ty * (3.0f - 2.0f * ty);
        const std::uint32_t nx = (cx + 1) % n, ny = (cy + 1) % n;
        const std::uint32_t s = seed + octave;
        const float top = CellValue(cx, cy, s) + (CellValue(nx, cy, s) - CellValue(cx, cy, s)) * tx;
        const float bottom = CellValue(cx, ny, s) + (CellValue(nx, ny, s) - CellValue(cx, ny, s)) * tx;
        const float w = octave == 0 ? 1.0f : 0.5f;
        sum += (top + (bottom - top) * ty) * w;
        weight += w;
    }
    return weight > 0.0f ? sum / weight : 0.0f;
}

} // namespace

bool TextureSpec::Valid() const
{
    const bool powerOfTwo = size >= 8 && size <= 1024 && (size & (size - 1)) == 0;
    return powerOfTwo && cells >= 1 && cells <= size / 2;
}

Bytes TexturePixels(const TextureSpec& spec)
{
    if (!spec.Valid())
        return {};
    const std::uint32_t size = spec.size;
    Bytes pixels(static_cast<std::size_t>(size) * size * 4);
    // Brick courses: cells rows, each brick twice its height; a mortar line of
    // an eighth of a course (at least one pixel) along the top and left of
    // each brick; every other course shifted by half a brick.
    const std::uint32_t course = std::max<std::uint32_t>(size / spec.cells, 2);
    const std::uint32_t mortar = std::max<std::uint32_t>(course / 8, 1);
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x) {
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            switch (spec.pattern) {
            case TexturePattern::Checker: {
                const bool odd = (x * spec.cells / size + y * spec.cells / size) % 2 == 1;
                PutBlend(pixel, odd ? spec.second : spec.first, 0, 0.0f);
                break;
            }
            case TexturePattern::Brick: {
                const std::uint32_t row = y / course;
                const std::uint32_t shifted = (x + (row % 2) * course) % size;
                const std::uint32_t column = shifted / (2 * course);
                const bool joint = y % course < mortar || shifted % (2 * course) < mortar;
                if (joint)
                    PutBlend(pixel, spec.second, 0, 0.0f);
                else
                    PutShaded(pixel, spec.first, 0.8f + 0.35f * CellValue(column, row, spec.seed));
                break;
            }
            case TexturePattern::Noise:
                PutBlend(pixel, spec.first, spec.second, Grain(x, y, size, spec.cells, spec.seed));
                break;
            }
        }
    return pixels;
}

Bytes TexturePng(const TextureSpec& spec)
{
    const Bytes pixels = TexturePixels(spec);
    if (pixels.empty())
        return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = spec.size;
    image.height = spec.size;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t length = 0;
    if (!png_image_write_to_memory(&image, nullptr, &length, 0, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    Bytes png(length);
    if (!png_image_write_to_memory(&image, png.data(), &length, 0, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    png.resize(length);
    return png;
}

} // namespace contentkit
