#pragma once

// libjpeg decoding a JPEG file in memory straight into RGB rows: the peer the
// engine's JPEG loading is measured against.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace zanith {
namespace bench {

// Decodes jpeg into pixels, rows of pitch bytes.
inline void decodeWithLibjpeg(const std::vector<std::uint8_t>& jpeg, std::uint8_t* pixels, std::size_t pitch)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    // The engine's loader decodes with plain (not fancy) chroma upsampling:
    // the peer does the same work.
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + std::size_t(info.output_scanline) * pitch;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

} // namespace bench
} // namespace zanith
