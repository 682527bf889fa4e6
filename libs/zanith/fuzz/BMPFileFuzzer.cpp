// BMP files from raw bytes: header, texture format, the texture pixels for a
// few destination formats and the image pixels.

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/SBMPFile.h"

using namespace zanith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    boost::intrusive_ptr<io::CMemoryReadFile> file(
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz.bmp", false));
    video::SBMPFile bmp;
    if (!bmp.readHeader(file.get()))
        return 0;
    const video::E_PIXEL_FORMAT format = bmp.getTextureFormat(file.get());
    video::SDecodedPixels out;
    for (video::E_PIXEL_FORMAT target : {format, video::EPF_R5G5B5A1, video::EPF_A1R5G5B5, video::EPF_B8G8R8A8})
        if (target != video::EPF_UNKNOWN)
            bmp.decodeForTexture(file.get(), target, out);
    bmp.decodeForImage(file.get(), out);
    return 0;
}
