// Image data from files reaches textures through the packed mip-chain reader:
// the first bytes choose the file's description, the texture's and the reader's
// flags; the rest is the file.

#include "TestTextureDriver.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/image/CPackedContiguousMipmapChainDataReader.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstddef>
#include <cstdint>

using namespace zanith;
using namespace zanith::video;

namespace {

// Uncompressed formats and a few block formats the conversion knows.
const E_PIXEL_FORMAT formats[] = {EPF_L8,       EPF_L16,      EPF_A8,       EPF_R5G6B5,   EPF_A1R5G5B5,
                                  EPF_R8G8B8,   EPF_B8G8R8,   EPF_A8R8G8B8, EPF_B8G8R8A8, EPF_R8G8B8A8,
                                  EPF_COMPRESSED_RGB8_ETC, EPF_COMPRESSED_RGBA_PVRTC_4BPP};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes 0 to 5 are read below and 6 and 7 are skipped; an input of exactly eight bytes gives
    // an empty file.
    if (size < 8)
        return 0;
    // One driver serves the whole run, and the reference taken by grab is not given back here, so
    // it outlives the textures made for each input.
    static videotest::TestDriver* driver = [] {
        auto* d = new videotest::TestDriver;
        d->grab();
        return d;
    }();
    const std::uint8_t flags = data[0];
    STextureDesc file;
    file.PixelFormat = formats[data[1] % (sizeof formats / sizeof formats[0])];
    file.Width = 1u + (data[2] & 63);
    file.Height = 1u + (data[3] & 63);
    file.HasMipmaps = flags & 1;
    file.Type = (flags & 2) ? ETT_CUBE_MAP : ETT_2D;
    // Cube faces are square, so the height byte is ignored here and again for the texture.
    if (file.Type == ETT_CUBE_MAP)
        file.Height = file.Width;
    STextureDesc tex = file;
    tex.PixelFormat = formats[data[4] % (sizeof formats / sizeof formats[0])];
    // Bits 0 and 1 of byte 5 shift the width, bits 2 and 3 the height: a width of 64 with shift 2
    // becomes 16.
    tex.Width = file.Width >> (data[5] & 3);
    tex.Height = file.Type == ETT_CUBE_MAP ? tex.Width : file.Height >> (data[5] >> 2 & 3);
    tex.HasMipmaps = flags & 4;
    // The driver keeps its capabilities between inputs, so both branches are needed; otherwise a
    // result would depend on what ran before.
    if (flags & 0x40)
        driver->enableCapability(ETCAP_MAP_WITHOUT_CLIENT_DATA);
    else
        driver->disableCapability(ETCAP_MAP_WITHOUT_CLIENT_DATA);
    boost::intrusive_ptr<ITexture> texture(new ITexture("fuzz", driver, tex));
    // With the top flag bit set, the reader meets a texture that has already been mapped and
    // unmapped once.
    if (flags & 0x80)
    {
        texture->map(1, 0, 0);
        texture->unmap();
    }
    boost::intrusive_ptr<io::CMemoryReadFile> in(
        new io::CMemoryReadFile(data + 8, std::int32_t(size - 8), "fuzz.img", false));
    IImageLoader::CPackedContiguousMipmapChainDataReader reader(in.get(), file, flags & 8, !(flags & 16));
    reader.readToTexture(file, texture);
    return 0;
}
