/*
 * Passes decoded pixel rows to a texture through a reader that expects them without padding.
 * Direct pixels whose rows are already packed are streamed from the image file. Padded Direct rows
 * are loaded into Data first and then follow the same path as pixels decoded earlier: a size
 * check, closing up the rows in place, and a memory file over the result.
 */
#include "zanith/video/image/SDecodedPixels.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/CPackedContiguousMipmapChainDataReader.h"

#include <cstring>

namespace zanith {
namespace video {

bool readDecodedPixels(io::IReadFile* file, SDecodedPixels& pixels, std::uint32_t width, std::uint32_t height,
                       const boost::intrusive_ptr<ITexture>& texture)
{
    STextureDesc fileDesc;
    fileDesc.Type = ETT_2D;
    fileDesc.PixelFormat = pixels.Format;
    fileDesc.Layout = ETL_LINEAR;
    fileDesc.Width = width;
    fileDesc.Height = height;
    fileDesc.Depth = 1;
    fileDesc.HasMipmaps = false;
    const std::uint32_t natural = pixel_format::computePitch(pixels.Format, width);
    const char* name = file->getFileName();
    if (pixels.Direct) {
        if (pixels.Pitch < natural) {
            os::Printer::logf(3, "loading %s: read error", name);
            return false;
        }
        if (pixels.Pitch == natural) {
            if (!file->seek(static_cast<std::int32_t>(pixels.Offset))) {
                os::Printer::logf(3, "loading %s: seek error", name);
                return false;
            }
            IImageLoader::CPackedContiguousMipmapChainDataReader reader(file, fileDesc, !pixels.TopDown, true);
            return reader.readToTexture(fileDesc, texture);
        }
        // Stored rows are padded: read them, then repack below.
        const std::uint64_t size = std::uint64_t(pixels.Pitch) * height;
        pixels.Data.assign(static_cast<std::size_t>(size), 0);
        if (!file->seek(static_cast<std::int32_t>(pixels.Offset)) ||
            file->read(pixels.Data.data(), static_cast<std::uint32_t>(size)) != static_cast<std::int32_t>(size)) {
            os::Printer::logf(3, "loading %s: read error", name);
            return false;
        }
        // From here on the pixels count as decoded ones, so the check and repacking below work on
        // Data.
        pixels.Direct = false;
    }
    if (pixels.Pitch < natural || std::uint64_t(pixels.Pitch) * height > pixels.Data.size()) {
        os::Printer::logf(3, "loading %s: read error", name);
        return false;
    }
    // Row 0 is already in place. Going upwards, each row moves to a lower address, so no row still
    // to be moved is overwritten. With a natural pitch of 9 and a stored pitch of 12, row 1 moves
    // from byte 12 to 9 and row 2 from 24 to 18.
    if (pixels.Pitch != natural) {
        for (std::uint64_t y = 1; y < height; ++y)
            std::memmove(pixels.Data.data() + y * natural, pixels.Data.data() + y * pixels.Pitch, natural);
        pixels.Pitch = natural;
    }
    boost::intrusive_ptr<io::CMemoryReadFile> memory(new io::CMemoryReadFile(
        pixels.Data.data(), static_cast<std::int32_t>(std::uint64_t(natural) * height), name, false));
    IImageLoader::CPackedContiguousMipmapChainDataReader reader(memory.get(), fileDesc, !pixels.TopDown, true);
    return reader.readToTexture(fileDesc, texture);
}

} // namespace video
} // namespace zanith
