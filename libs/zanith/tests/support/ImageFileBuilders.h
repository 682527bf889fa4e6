/*
 * Each builder turns a spec struct into the complete bytes of one texture file: a header from the
 * spec's fields, then payload bytes that count up from a seed so that a test can tell where a byte
 * came from. Spec fields go into the header unchecked, so a caller can describe sizes that
 * disagree with the data that follows. All three builders share two helpers, one writing a 32-bit
 * value at an offset and one adding the counting bytes.
 */
#pragma once

// Small PVR, DDS and KTX files built byte by byte for the loader tests and the
// fuzz seeds.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace imagetest {

// Grows the vector when the value would not fit, so passing v.size() as the offset appends.
// 0x04030201 is stored as 01 02 03 04, or as 04 03 02 01 when bigEndian is set.
inline void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x, bool bigEndian = false)
{
    if (v.size() < at + 4)
        v.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        v[at + std::size_t(i)] = std::uint8_t(bigEndian ? x >> (24 - 8 * i) : x >> (8 * i));
}

// Values wrap after 255: seed 254 gives 254, 255, 0, 1.
inline void append(std::vector<std::uint8_t>& v, std::size_t count, std::uint8_t seed)
{
    for (std::size_t i = 0; i < count; ++i)
        v.push_back(std::uint8_t(seed + i));
}

struct PVRSpec
{
    std::uint32_t Width = 2, Height = 2, MipMapCount = 0, Flags = 18, Surfaces = 1;
    std::uint32_t DataSize = 16;
    // Bytes after the header; by default DataSize × Surfaces.
    std::int64_t Payload = -1;
};

// Payload changes only the bytes that follow, not the size in the header, so a Payload below
// DataSize × Surfaces makes a truncated file.
inline std::vector<std::uint8_t> pvrFile(const PVRSpec& s)
{
    std::vector<std::uint8_t> v(52, 0);
    put32(v, 0, 52);
    put32(v, 4, s.Height);
    put32(v, 8, s.Width);
    put32(v, 12, s.MipMapCount);
    put32(v, 16, s.Flags);
    put32(v, 20, s.DataSize);
    std::memcpy(v.data() + 44, "PVR!", 4);
    put32(v, 48, s.Surfaces);
    append(v, std::size_t(s.Payload >= 0 ? s.Payload : std::int64_t(s.DataSize) * s.Surfaces), 1);
    return v;
}

struct DDSSpec
{
    std::uint32_t Flags = 0x1007, Width = 4, Height = 4, Depth = 0, MipMapCount = 0;
    std::uint32_t PFFlags = 0x41, RGBBits = 32;
    // Exactly four bytes are copied from here, so it must point to at least four.
    const char* FourCC = "\0\0\0\0";
    std::uint32_t Masks[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    std::uint32_t Caps2 = 0;
    std::size_t Payload = 0;
};

inline std::vector<std::uint8_t> ddsFile(const DDSSpec& s)
{
    std::vector<std::uint8_t> v(128, 0);
    std::memcpy(v.data(), "DDS ", 4);
    put32(v, 4, 124);
    put32(v, 8, s.Flags);
    put32(v, 12, s.Height);
    put32(v, 16, s.Width);
    put32(v, 24, s.Depth);
    put32(v, 28, s.MipMapCount);
    put32(v, 76, 32);
    put32(v, 80, s.PFFlags);
    std::memcpy(v.data() + 84, s.FourCC, 4);
    put32(v, 88, s.RGBBits);
    for (int i = 0; i < 4; ++i)
        put32(v, 92 + 4 * std::size_t(i), s.Masks[i]);
    put32(v, 108, 0x1000);
    put32(v, 112, s.Caps2);
    append(v, s.Payload, 3);
    return v;
}

struct KTXSpec
{
    bool BigEndian = false;
    std::uint32_t GLType = 0x1401, GLFormat = 0x1908, GLInternalFormat = 0x8058;
    std::uint32_t Width = 4, Height = 4, Depth = 0, ArrayElements = 0, Faces = 1, Levels = 3;
    // The explicit length keeps the bytes after the embedded zero. ktxFile adds no padding after
    // this block.
    std::string KeyValue = std::string("key\0valu", 8);
    // Bytes per pixel of the data written for each level (0: no data).
    std::uint32_t BytesPerPixel = 4;
    // Added to the image size written for each level.
    std::int32_t ImageSizeExtra = 0;
    // Rows padded to 4 bytes (with 0xEE), as uncompressed data is stored;
    // the pixel bytes then count up from the level's seed.
    bool PadRows = false;
};

inline std::vector<std::uint8_t> ktxFile(const KTXSpec& s)
{
    static const std::uint8_t id[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> v(id, id + 12);
    const std::uint32_t fields[13] = {0x04030201,   s.GLType, 1,       s.GLFormat,      s.GLInternalFormat,
                                      s.GLFormat,   s.Width,  s.Height, s.Depth,        s.ArrayElements,
                                      s.Faces,      s.Levels, std::uint32_t(s.KeyValue.size())};
    for (int i = 0; i < 13; ++i)
        put32(v, 12 + 4 * std::size_t(i), fields[i], s.BigEndian);
    v.insert(v.end(), s.KeyValue.begin(), s.KeyValue.end());
    // The header keeps a level count of 0, yet the data of one level is still written.
    const std::uint32_t levels = s.Levels ? s.Levels : 1;
    for (std::uint32_t l = 0; l < levels && s.BytesPerPixel; ++l)
    {
        const std::uint32_t w = s.Width >> l ? s.Width >> l : 1, h = (s.Height ? s.Height : 1) >> l ? (s.Height ? s.Height : 1) >> l : 1;
        const std::uint32_t d = (s.Depth ? s.Depth : 1) >> l ? (s.Depth ? s.Depth : 1) >> l : 1;
        // A row of 9 bytes gets a stride of 12 when padded.
        const std::uint32_t row = w * s.BytesPerPixel, stride = s.PadRows ? (row + 3) & ~3u : row;
        const std::uint32_t size = stride * h * d;
        // ImageSizeExtra alters only this number; the data keeps its real size.
        put32(v, v.size(), std::uint32_t(std::int32_t(size) + s.ImageSizeExtra), s.BigEndian);
        for (std::uint32_t f = 0; f < s.Faces; ++f)
        {
            const std::uint8_t seed = std::uint8_t(l * 40 + f * 7);
            if (!s.PadRows)
                append(v, size, seed);
            for (std::uint32_t r = 0; s.PadRows && r < h * d; ++r)
            {
                for (std::uint32_t i = 0; i < row; ++i)
                    v.push_back(std::uint8_t(seed + r * row + i));
                v.insert(v.end(), stride - row, 0xEE);
            }
            // Fills each face up to 4 bytes: 6 gets 2 more, and the outer remainder gives 8 none.
            v.insert(v.end(), (4 - size % 4) % 4, 0xEE);
        }
    }
    return v;
}

} // namespace imagetest
