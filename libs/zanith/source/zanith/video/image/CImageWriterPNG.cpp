// libpng reports errors by jumping back to the point armed with setjmp: the
// function that arms it keeps only plain values in its frame, and its state
// lives in a record owned by the caller (see the PNG loader).

#include "zanith/video/image/CImageWriterPNG.h"

#include "zanith/io/IWriteFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/imageFileTests.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/image/pixelFormatConvert.h"
#include "zanith/video/image/pngCallbacks.h"

#include <csetjmp>
#include <new>

namespace zanith {
namespace video {

namespace {

// Whatever encode allocates is stored here, so writeImage can free it after any outcome. Pointers
// not reached yet stay null.
struct SPngWrite
{
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    std::uint8_t* Converted = nullptr;
    png_bytepp Rows = nullptr;
    int Transforms = PNG_TRANSFORM_IDENTITY;
};

// Feeds libpng from the image's own memory, or from an RGB or RGBA copy when the format is flagged
// as packed. It frees nothing itself and returns false on the first failure.
bool encode(io::IWriteFile* file, CImage* image, SPngWrite* w)
{
    const char* name = file->getFileName();
    w->Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fatal_error_fcn, nullptr);
    if (!w->Png)
    {
        os::Printer::log("PNGWriter: Internal PNG create write struct failure\n", name, 3);
        return false;
    }
    w->Info = png_create_info_struct(w->Png);
    if (!w->Info)
    {
        os::Printer::log("PNGWriter: Internal PNG create info struct failure\n", name, 3);
        return false;
    }
    // Covers the libpng calls up to the second setjmp; an error in png_set_IHDR, such as a zero
    // width or height, ends here.
    if (setjmp(png_jmpbuf(w->Png)))
        return false;
    png_set_write_fn(w->Png, file, user_write_data_fcn, user_flush_data_fcn);

    E_PIXEL_FORMAT format = image->getPixelFormat();
    const std::uint8_t* data = static_cast<const std::uint8_t*>(image->getData());
    std::uint32_t pitch = image->getPitch();
    const std::uint32_t width = image->getWidth(), height = image->getHeight();
    if (pixel_format::getFlags(format) & pixel_format::EPFF_PACKED)
    {
        const bool alpha = pixel_format::getFlags(format) & pixel_format::EPFF_ALPHA;
        const E_PIXEL_FORMAT target = alpha ? EPF_R8G8B8A8 : EPF_R8G8B8;
        // The size is held in 64 bits and must fit in 32, so a huge image is refused rather than
        // given too small a buffer.
        const std::uint64_t size = pixel_format::checkedSizeInBytes(target, width, height);
        w->Converted = pixel_format::fitsIn32(size) ? new (std::nothrow) std::uint8_t[std::size_t(size)] : nullptr;
        if (!w->Converted)
        {
            os::Printer::log("PNGWriter: Internal PNG create image failure\n", name, 3);
            return false;
        }
        // A refused conversion would leave the buffer unwritten.
        if (!pixel_format::convert(format, data, pitch, target, w->Converted, 0, width, height, false))
            return false;
        // From here format, data and pitch describe the converted copy, and the choices below must
        // use these rather than the image's own.
        format = target;
        data = w->Converted;
        pitch = pixel_format::computePitch(target, width);
    }
    const std::uint32_t flags = pixel_format::getFlags(format);
    const bool luminance = flags & pixel_format::EPFF_LUMINANCE, alpha = flags & pixel_format::EPFF_ALPHA;
    // EPF_L16 is the one format written with 16-bit samples; the others that get past the row
    // length test go out as 8-bit.
    const int depth = format == EPF_L16 ? 16 : 8;
    const int type = luminance ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                               : (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    png_set_IHDR(w->Png, w->Info, width, height, depth, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // libpng reads rows of its own length: a format whose pixels are not that
    // size (an alpha-only image as RGBA, for one) would be read past its rows.
    if (png_get_rowbytes(w->Png, w->Info) != pixel_format::computePitch(format, width))
    {
        os::Printer::log("PGNWriter: can only handle fixed bit width RGB/L+A formats", 3);
        return false;
    }
    w->Rows = new (std::nothrow) png_bytep[height ? height : 1];
    if (!w->Rows)
    {
        os::Printer::log("PNGWriter: Internal PNG create row pointers failure\n", name, 3);
        return false;
    }
    // Rows are spaced by the real pitch, which may exceed the row length libpng reads. The cast is
    // needed for png_set_rows; libpng applies the transformations to its own copy of each row.
    for (std::uint32_t i = 0; i < height; ++i)
        w->Rows[i] = const_cast<png_bytep>(data + std::size_t(i) * pitch);
    // These tell libpng how the bytes lie in memory so that it can write them in PNG order.
    // Converted copies are EPF_R8G8B8 or EPF_R8G8B8A8 and keep the identity value.
    if (format == EPF_A8R8G8B8)
        w->Transforms = PNG_TRANSFORM_SWAP_ALPHA;
    else if (format == EPF_B8G8R8A8)
        w->Transforms = PNG_TRANSFORM_BGR;
    else if (format == EPF_L16)
        // PNG stores 16-bit samples most significant byte first.
        w->Transforms = PNG_TRANSFORM_SWAP_ENDIAN;
    if (setjmp(png_jmpbuf(w->Png)))
        return false;
    png_set_rows(w->Png, w->Info, w->Rows);
    // Writes the header, the rows and the end of the file in one call, taking the pixels from the
    // rows set just before.
    png_write_png(w->Png, w->Info, w->Transforms, nullptr);
    return true;
}

} // namespace

bool CImageWriterPNG::isAWriteableFileExtension(const char* name) const
{
    return image_file::contains(name, ".png") || image_file::contains(name, ".PNG");
}

bool CImageWriterPNG::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, std::uint32_t)
{
    if (!file || !image || !image->getData())
        return false;
    // A format with one of these flags is turned away before any libpng structure is created.
    const std::uint32_t refused = pixel_format::EPFF_FLOAT | pixel_format::EPFF_COMPRESSED | pixel_format::EPFF_DEPTH
        | pixel_format::EPFF_STENCIL;
    if (pixel_format::getFlags(image->getPixelFormat()) & refused)
    {
        os::Printer::log("PGNWriter: can only handle fixed bit width RGB/L+A formats", 3);
        return false;
    }
    SPngWrite w;
    const bool written = encode(file, image.get(), &w);
    // This cleanup runs for success and failure alike. Info is passed only if it was created, and
    // the row table stays ours to delete, as png_set_rows does not hand it over.
    if (w.Png)
        png_destroy_write_struct(&w.Png, w.Info ? &w.Info : nullptr);
    delete[] w.Converted;
    delete[] w.Rows;
    return written;
}

bool CImageWriterPNG::writeImageData(io::IWriteFile*, const STextureDesc&, const void* const*, std::uint8_t, std::uint32_t)
{
    return false;
}

IImageWriter* createImageWriterPNG() { return new CImageWriterPNG; }

} // namespace video
} // namespace zanith
