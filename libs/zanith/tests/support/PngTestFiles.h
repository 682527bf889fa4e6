/*
 * Makes PNG files in memory and reads them back through libpng, without touching the disk. A test
 * fills a PngSpec with header values and packed rows for encodePng; decodePng turns PNG bytes into
 * header values and RGBA pixels to compare with. Each direction gives libpng a callback whose user
 * pointer is the output vector or the read position. Errors in libpng come back by longjmp and end
 * as an empty vector or false.
 */
#pragma once

// PNG files made in memory with libpng for the PNG loader and writer tests.

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace imagetest {

// Rows starts empty and needs Height rows: with the defaults, 4 rows of 4 * 3 = 12 bytes. At one
// channel of 1 bit, a width of 10 takes 2 bytes a row.
struct PngSpec
{
    std::uint32_t Width = 4, Height = 4;
    int ColorType = PNG_COLOR_TYPE_RGB;
    int BitDepth = 8;
    bool Interlaced = false;
    // Palette entries (RGB) for palette images; tRNS alpha (palette) or the
    // transparent grey value.
    std::vector<png_color> Palette;
    // May be shorter than Palette: PNG takes the entries left out as opaque.
    std::vector<png_byte> PaletteAlpha;
    // Negative writes no tRNS chunk; 0 is a real value, black.
    int TransparentGrey = -1;
    // Packed rows as PNG stores them (most significant sample bits first).
    std::vector<std::vector<std::uint8_t>> Rows;
};

inline void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline std::vector<std::uint8_t> encodePng(const PngSpec& s)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    for (const auto& r : s.Rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    // libpng errors jump back here, so this stands before the calls that write; out and rows are
    // already built by then.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, s.Width, s.Height, s.BitDepth, s.ColorType,
                 s.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.Palette.empty())
        png_set_PLTE(png, info, s.Palette.data(), int(s.Palette.size()));
    if (!s.PaletteAlpha.empty())
        png_set_tRNS(png, info, s.PaletteAlpha.data(), int(s.PaletteAlpha.size()), nullptr);
    if (s.TransparentGrey >= 0)
    {
        png_color_16 grey{};
        grey.gray = png_uint_16(s.TransparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_set_rows(png, info, rows.data());
    // The identity transform leaves the packed samples as given; for Adam7, libpng picks the
    // passes out of the full rows.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Decodes a PNG with libpng alone: its header values and 8-bit RGBA pixels.
struct PngDecoded
{
    std::uint32_t Width = 0, Height = 0;
    int BitDepth = 0, ColorType = 0;
    std::vector<std::uint8_t> RGBA;
};

struct PngSource
{
    const std::vector<std::uint8_t>* Bytes;
    std::size_t Position;
};

inline void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return, it jumps to the setjmp in decodePng. At position 95 of 101 bytes,
    // a request for 8 fails because 103 > 101.
    if (src->Position + length > src->Bytes->size())
        png_error(png, "short");
    std::copy(src->Bytes->begin() + std::ptrdiff_t(src->Position),
              src->Bytes->begin() + std::ptrdiff_t(src->Position + length), data);
    src->Position += length;
}

inline bool decodePng(const std::vector<std::uint8_t>& bytes, PngDecoded& d)
{
    PngSource source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The pointer is set before setjmp and not changed after it, so it still has a defined value
    // when an error jumps back and the list is deleted.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return false;
    }
    png_set_read_fn(png, &source, readBytes);
    png_read_info(png, info);
    // Taken before the transforms below, so d tells the file's own format: a 1-bit palette image
    // reports depth 1, though its pixels come out as RGBA.
    d.Width = png_get_image_width(png, info);
    d.Height = png_get_image_height(png, info);
    d.BitDepth = png_get_bit_depth(png, info);
    d.ColorType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Sized once, before the row pointers are taken, since a later resize could move the pixels.
    // At width 4, row 2 starts at byte 2 * 4 * 4 = 32.
    d.RGBA.assign(std::size_t(d.Width) * d.Height * 4, 0);
    for (std::uint32_t y = 0; y < d.Height; ++y)
        rows->push_back(d.RGBA.data() + std::size_t(y) * d.Width * 4);
    png_read_image(png, rows->data());
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    return true;
}

// A 2×2 palette PNG whose sPLT chunk claims 1.8 GB in a 101-byte file (found
// by fuzzing the terrain heightmap; its last byte is that target's options).
inline std::vector<std::uint8_t> hugeChunkPng()
{
    return {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x02, 0x03, 0x00, 0x00, 0x00, 0x0f, 0xd8, 0xe5,
        0xb7, 0x70, 0x2e, 0x64, 0x64, 0x73, 0x50, 0x4c, 0x54, 0xad, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00,
        0xd2, 0x87, 0xef, 0x71, 0x00, 0x00, 0x00, 0x01, 0x74, 0x52, 0x4e, 0x53, 0x64, 0x0a, 0x38, 0x7d,
        0x27, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0x99, 0x63, 0x70, 0x60, 0x60, 0x00,
        0x00, 0x00, 0xc4, 0x89, 0x89, 0x70, 0x70, 0x80, 0x42, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
        0x44, 0x00, 0x0a, 0x00, 0xfd,
    };
}

} // namespace imagetest
