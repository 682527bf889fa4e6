// libpng reports errors by jumping back to the point armed with setjmp. Every
// function that arms one keeps only plain values in its frame (no objects with
// destructors), and what it changes after arming lives in a record owned by its
// caller, so a jump skips no destructor and loses no value.

#include "zanith/video/image/CImageLoaderPng.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/imageFileTests.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/image/pngCallbacks.h"

#include <csetjmp>
#include <new>

namespace zanith {
namespace video {

namespace {

// destroy() clears just the two pointers, so the header values stay readable afterwards;
// loadHeader takes Width and Height from the record after destroying it.
struct SPngRead
{
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    png_uint_32 Width = 0, Height = 0;
    int BitDepth = 0, ColorType = 0;
    bool HasTRNS = false;

    // Does nothing when Png is null, so it may be called twice or on a record that was not opened.
    // Info is passed only if its creation succeeded.
    void destroy()
    {
        if (Png)
            png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
        Png = nullptr;
        Info = nullptr;
    }
};

// The texture road's opening: structures, read function, header.
bool openTextureRoad(io::IReadFile* file, SPngRead* r)
{
    // Each failure path below frees what was made so far, so a caller has to call destroy() only
    // after a true result.
    r->Png = createPngReadStruct();
    if (!r->Png)
    {
        os::Printer::logf(3, "LOAD PNG \"%s\": Internal PNG create read struct failure", file->getFileName());
        return false;
    }
    // libpng checks the signature itself on this road, so the read must begin at byte 0, wherever
    // an earlier format test or header read left the file.
    if (!file->seek(0))
    {
        r->destroy();
        return false;
    }
    r->Info = png_create_info_struct(r->Png);
    if (!r->Info)
    {
        os::Printer::logf(3, "LOAD PNG \"%s\": Internal PNG create info struct failure", file->getFileName());
        r->destroy();
        return false;
    }
    png_set_read_fn(r->Png, file, user_read_data_fcn);
    // An error in png_read_info comes back here with a nonzero value. The armed point dies when
    // this function returns, so the later steps that can raise an error arm their own.
    if (setjmp(png_jmpbuf(r->Png)))
    {
        r->destroy();
        return false;
    }
    png_read_info(r->Png, r->Info);
    png_get_IHDR(r->Png, r->Info, &r->Width, &r->Height, &r->BitDepth, &r->ColorType, nullptr, nullptr, nullptr);
    r->HasTRNS = png_get_valid(r->Png, r->Info, PNG_INFO_tRNS) != 0;
    return true;
}

// Gives the format the rows have once setTextureTransforms has run, not the one stored in the
// file, so the two must change together. A 4-bit palette file with a tRNS chunk maps to
// EPF_R8G8B8A8: its indices are unpacked, looked up as RGB and given an alpha byte.
E_PIXEL_FORMAT pngTextureFormat(const SPngRead& r)
{
    switch (r.ColorType)
    {
    case PNG_COLOR_TYPE_GRAY: return r.HasTRNS ? EPF_L8A8 : EPF_L8;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE: return r.HasTRNS ? EPF_R8G8B8A8 : EPF_R8G8B8;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return EPF_L8A8;
    case PNG_COLOR_TYPE_RGB_ALPHA: return EPF_R8G8B8A8;
    default: return EPF_UNKNOWN;
    }
}

// The texture road's transformations, in order; interlaced files are
// de-interlaced by libpng.
bool setTextureTransforms(SPngRead* r, bool swapAlpha)
{
    if (setjmp(png_jmpbuf(r->Png)))
        return false;
    if (r->HasTRNS)
        png_set_tRNS_to_alpha(r->Png);
    if (r->BitDepth == 16)
        png_set_strip_16(r->Png);
    else if (r->BitDepth < 8)
    {
        // Gray samples are scaled to the full range, so a 4-bit 5 becomes 85 and a 1-bit 1 becomes
        // 255. Palette indices must keep their value, so they are just spread one to a byte.
        if (r->ColorType == PNG_COLOR_TYPE_GRAY || r->ColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_expand_gray_1_2_4_to_8(r->Png);
        else
            png_set_packing(r->Png);
    }
    if (r->ColorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r->Png);
    if (swapAlpha)
        png_set_swap_alpha(r->Png);
    png_set_interlace_handling(r->Png);
    // Has to follow the settings above: it makes png_get_rowbytes report the transformed row
    // length, which readLevel compares with the pitch.
    png_read_update_info(r->Png, r->Info);
    return true;
}

// Reads every row into rows; false after a libpng error.
bool readRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

} // namespace

// Decodes the whole image into level 0 of the texture in one read.
class CImageLoaderPng::CDataReader : public IImageLoader::IDataReader
{
public:
    CDataReader(io::IReadFile* file, const STextureDesc& desc, SPngRead& png)
        : IDataReader(file, desc.Width, desc.Height, 1, false, true, false), m_desc(desc), m_png(png)
    {
    }

    bool setLevelRange(const std::uint8_t range[2]) override
    {
        return (range[0] == 0 || range[1] == 1) && IDataReader::setLevelRange(range);
    }

    // The first successful call fills the output buffer and reports face 0, level 0; m_done then
    // makes later calls return false, since the one image has been consumed.
    bool readLevel(IOutputBufferPolicy& policy, std::uint32_t& face, std::uint8_t& level) override
    {
        if (m_done)
            return false;
        std::uint32_t capacity = 0;
        auto* buffer = static_cast<std::uint8_t*>(policy.getOutputBuffer(0, 0, capacity));
        const E_PIXEL_FORMAT format = E_PIXEL_FORMAT(m_desc.PixelFormat);
        // The format is the one loadData worked out for the rows. The size test below multiplies
        // in 64 bits: a pitch of 262144 with 16384 rows is 2^32, which would wrap to 0 in 32 bits
        // and pass.
        const std::uint32_t pitch = pixel_format::computePitch(format, m_width);
        // libpng writes its own row length: it must be the pitch, and the rows must fit.
        if (!buffer || std::uint64_t(pitch) * m_height > capacity
            || png_get_rowbytes(m_png.Png, m_png.Info) != pitch || m_height > 0x3FFFFFFF)
            return false;
        auto* rows = static_cast<png_bytepp>(core::allocProcessBuffer(m_height * std::uint32_t(sizeof(png_bytep))));
        if (!rows)
            return false;
        for (std::uint32_t i = 0; i < m_height; ++i)
            rows[i] = buffer + std::size_t(i) * pitch;
        // readRows returns normally even after a libpng error, which lets the row table be
        // released before the result is tested.
        const bool read = readRows(m_png.Png, rows);
        core::releaseProcessBuffer(rows);
        if (!read)
            return false;
        face = 0;
        level = 0;
        m_done = true;
        return true;
    }

private:
    // Both references point at locals of loadData, which must outlive the reader.
    const STextureDesc& m_desc;
    SPngRead& m_png;
    bool m_done = false;
};

bool CImageLoaderPng::isALoadableFileExtension(const char* name) const
{
    return image_file::endsWithSuffix(name, ".PNG") || image_file::endsWithSuffix(name, ".png");
}

bool CImageLoaderPng::isALoadableFileFormat(io::IReadFile* file) const
{
    png_byte bytes[8];
    return image_file::readExactly(file, bytes, 8) && png_sig_cmp(bytes, 0, 8) == 0;
}

// desc is written only after the checks have passed, so a failed call leaves it as it was.
bool CImageLoaderPng::loadHeader(io::IReadFile* file, STextureDesc& desc) const
{
    SPngRead r;
    if (!file || !openTextureRoad(file, &r))
        return false;
    const E_PIXEL_FORMAT format = pngTextureFormat(r);
    r.destroy();
    if (format == EPF_UNKNOWN)
        return false;
    desc.Type = ETT_2D;
    desc.PixelFormat = format;
    desc.Layout = ETL_LINEAR;
    desc.Width = r.Width;
    desc.Height = r.Height;
    desc.Depth = 1;
    desc.HasMipmaps = false;
    return true;
}

// Opens the file again from the start, as loadHeader keeps nothing, then sets the transformations
// and lets a CDataReader deliver the rows through readToTexture.
bool CImageLoaderPng::loadData(io::IReadFile* file, const STextureDesc& desc,
                               const boost::intrusive_ptr<ITexture>& texture) const
{
    SPngRead r;
    if (!file || !openTextureRoad(file, &r))
        return false;
    if (r.Width != desc.Width || r.Height != desc.Height)
    {
        os::Printer::logf(3, "loading %s: PNG Format does not support loading of low res mipmap", file->getFileName());
        r.destroy();
        return false;
    }
    // The rows arrive in the file's own format; an RGBA file read for an ARGB
    // texture has libpng move the alpha first.
    STextureDesc fileDesc = desc;
    fileDesc.PixelFormat = pngTextureFormat(r);
    const bool swapAlpha = desc.PixelFormat == EPF_A8R8G8B8 && fileDesc.PixelFormat == EPF_R8G8B8A8;
    if (swapAlpha)
        fileDesc.PixelFormat = EPF_A8R8G8B8;
    fileDesc.Width = r.Width;
    fileDesc.Height = r.Height;
    fileDesc.Depth = 1;
    fileDesc.HasMipmaps = false;
    bool result = fileDesc.PixelFormat != EPF_UNKNOWN && setTextureTransforms(&r, swapAlpha);
    if (result)
    {
        // The inner block ends the reader before r.destroy(), since the reader holds a reference
        // to r.
        CDataReader reader(file, fileDesc, r);
        result = reader.readToTexture(fileDesc, texture);
    }
    r.destroy();
    return result;
}

namespace {

// The image road's state, owned by the caller of decodeImage.
struct SPngImage
{
    // The pointers start as null, so loadImage can release the record wherever decodeImage
    // stopped.
    SPngRead Read;
    CImage* Image = nullptr;
    png_bytepp Rows = nullptr;
};

void logLine(const char* text, io::IReadFile* file) { os::Printer::log(text, file->getFileName(), 3); }

// Leaves the pixels in s->Image as 8-bit RGB or RGBA. No path frees anything here; loadImage does
// that for success and failure alike.
bool decodeImage(io::IReadFile* file, SPngImage* s)
{
    png_byte signature[8];
    if (!image_file::readExactly(file, signature, 8))
    {
        logLine("LOAD PNG: can't read file\n", file);
        return false;
    }
    if (png_sig_cmp(signature, 0, 8) != 0)
    {
        logLine("LOAD PNG: not really a png\n", file);
        return false;
    }
    SPngRead* r = &s->Read;
    r->Png = createPngReadStruct();
    if (!r->Png)
    {
        logLine("LOAD PNG: Internal PNG create read struct failure\n", file);
        return false;
    }
    r->Info = png_create_info_struct(r->Png);
    if (!r->Info)
    {
        logLine("LOAD PNG: Internal PNG create info struct failure\n", file);
        return false;
    }
    if (setjmp(png_jmpbuf(r->Png)))
        return false;
    png_set_read_fn(r->Png, file, user_read_data_fcn);
    // The eight signature bytes have been read above; without this call libpng would look for them
    // again in the bytes that follow and report an error.
    png_set_sig_bytes(r->Png, 8);
    png_read_info(r->Png, r->Info);
    png_get_IHDR(r->Png, r->Info, &r->Width, &r->Height, &r->BitDepth, &r->ColorType, nullptr, nullptr, nullptr);
    if (r->ColorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r->Png);
    if (r->BitDepth < 8)
    {
        if (r->ColorType == PNG_COLOR_TYPE_GRAY || r->ColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_expand_gray_1_2_4_to_8(r->Png);
        else
            png_set_packing(r->Png);
    }
    if (png_get_valid(r->Png, r->Info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r->Png);
    if (r->BitDepth == 16)
        png_set_strip_16(r->Png);
    // The image is RGB or RGBA, so gray is repeated into three channels here, unlike on the
    // texture road.
    if (r->ColorType == PNG_COLOR_TYPE_GRAY || r->ColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r->Png);
    png_set_interlace_handling(r->Png);
    png_read_update_info(r->Png, r->Info);
    // Read a second time for the values after the transformations: a palette file with tRNS now
    // reports PNG_COLOR_TYPE_RGB_ALPHA, which the choice of format depends on.
    png_get_IHDR(r->Png, r->Info, &r->Width, &r->Height, &r->BitDepth, &r->ColorType, nullptr, nullptr, nullptr);

    const E_PIXEL_FORMAT format = r->ColorType == PNG_COLOR_TYPE_RGB_ALPHA ? EPF_R8G8B8A8 : EPF_R8G8B8;
    s->Image = new (std::nothrow) CImage(format, CImage::Size(r->Width, r->Height));
    // libpng writes png_get_rowbytes bytes into each row, so a length other than the pitch would
    // overlap rows or leave gaps, and a longer one would run past the last row.
    if (!s->Image || !s->Image->getData() || png_get_rowbytes(r->Png, r->Info) != s->Image->getPitch())
    {
        logLine("LOAD PNG: Internal PNG create image struct failure\n", file);
        return false;
    }
    s->Rows = new (std::nothrow) png_bytep[r->Height];
    if (!s->Rows)
    {
        logLine("LOAD PNG: Internal PNG create row pointers failure\n", file);
        return false;
    }
    auto* data = static_cast<png_bytep>(s->Image->getData());
    for (png_uint_32 i = 0; i < r->Height; ++i)
        s->Rows[i] = data + std::size_t(i) * s->Image->getPitch();
    if (setjmp(png_jmpbuf(r->Png)))
        return false;
    png_read_image(r->Png, s->Rows);
    return true;
}

} // namespace

boost::intrusive_ptr<CImage> CImageLoaderPng::loadImage(io::IReadFile* file) const
{
    if (!file)
        return nullptr;
    SPngImage s;
    const bool decoded = decodeImage(file, &s);
    s.Read.destroy();
    delete[] s.Rows;
    // Takes ownership before the result is tested, so a partly decoded image is freed when null is
    // returned.
    boost::intrusive_ptr<CImage> image(s.Image);
    return decoded ? image : nullptr;
}

IImageLoader* createImageLoaderPNG() { return new CImageLoaderPng; }

} // namespace video
} // namespace zanith
