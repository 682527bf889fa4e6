#pragma once

#include "zanith/video/image/IImageLoader.h"

namespace zanith {
namespace video {

namespace detail {
// The KTX 1.1 file identifier.
extern const std::uint8_t KTXFileIdentifier[12];
} // namespace detail

// Loader of KTX 1.1 texture files in either byte order; textures only, no images.
class CImageLoaderKTX : public IImageLoader
{
public:
    // The 64-byte header, its fields in the machine's byte order.
    struct SHeader
    {
        std::uint8_t Identifier[12];
        std::uint32_t Endianness, GLType, GLTypeSize, GLFormat, GLInternalFormat, GLBaseInternalFormat;
        std::uint32_t PixelWidth, PixelHeight, PixelDepth, NumberOfArrayElements, NumberOfFaces;
        std::uint32_t NumberOfMipmapLevels, BytesOfKeyValueData;
        // The file was written in the machine's byte order.
        bool native() const { return Endianness == 0x04030201; }
    };
    class CDataReader;

    bool isALoadableFileExtension(const char* name) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
    bool supportsTextureLoading() const override { return true; }
    bool supportsImageLoading() const override { return false; }
    bool loadHeader(io::IReadFile* file, STextureDesc& desc) const override;
    bool loadData(io::IReadFile* file, const STextureDesc& desc,
                  const boost::intrusive_ptr<ITexture>& texture) const override;

    // Seeks to 0, reads and checks the header; leaves the file just after it.
    static bool readKTXHeader(io::IReadFile* file, SHeader& header);
    // The description of a checked header; EPF_UNKNOWN when no table row fits.
    static void describe(const SHeader& header, STextureDesc& desc);
};

// A new loader with reference count 0.
IImageLoader* createImageLoaderKTX();

} // namespace video
} // namespace zanith
