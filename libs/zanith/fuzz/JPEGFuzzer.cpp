// JPEG files from raw bytes: the header, then the scan lines in the output
// forms the loader asks for.

#include "zanith/video/SJPEGDecoder.h"

#include <vector>

using namespace zanith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    for (int form = 0; form < 2; ++form) {
        video::SJPEGDecoder decoder(data, size);
        if (!decoder.isValid())
            return 0;
        jpeg_decompress_struct& info = decoder.getInfo();
        if (form == 1 || info.num_components > 1) {
            info.out_color_space = JCS_RGB;
            info.out_color_components = 3;
        }
        info.do_fancy_upsampling = form == 1 ? FALSE : TRUE;
        const std::uint64_t components = info.out_color_space == JCS_RGB ? 3 : 1;
        const std::uint64_t rowBytes = std::uint64_t(info.image_width) * components;
        // Large frames are valid but slow to fuzz.
        if (rowBytes * info.image_height > (16u << 20) || info.image_height == 0)
            return 0;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes * info.image_height));
        std::vector<std::uint8_t*> rows(info.image_height);
        for (std::uint64_t y = 0; y < info.image_height; ++y)
            rows[y] = pixels.data() + y * rowBytes;
        decoder.decode(rows.data(), info.image_height, rowBytes);
    }
    return 0;
}
