/*
 * Parses BMP files and prepares their pixels for textures or images. readHeader must succeed
 * first, since every other method works from the offsets, sizes and row pitch it stores. The words
 * between header and pixel data serve as palette entries or as bit masks, depending on the pixel
 * width. decodeForTexture either points to rows that can be used straight from the file or returns
 * decoded data, while decodeForImage always returns top-down pixels in an image format. Both share
 * the reading of words and pixel data, the run-length expansion and the palette lookup.
 */
#include "zanith/video/image/SBMPFile.h"

#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/image/imageRunLength.h"
#include "zanith/video/image/pixelFormatConvert.h"

#include <algorithm>

namespace zanith {
namespace video {

namespace {

std::uint32_t le32(const std::uint8_t* at)
{
    // Putting the value together from bytes works for unaligned addresses and on machines of
    // either byte order.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

const pixel_format::SPixelFormatDesc& desc(E_PIXEL_FORMAT format)
{
    // Values past the enumeration use the entry of EPF_UNKNOWN, so the index stays within the
    // table.
    return pixel_format::detail::PFDTable[format < EPF_UNKNOWN ? format : EPF_UNKNOWN];
}

// The format of bit-field masks, only when its pixels are as wide as the
// file's: rows of one width read as another would run past their data.
E_PIXEL_FORMAT formatByMasks(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t fill,
                             std::uint32_t bitsPerPixel)
{
    const E_PIXEL_FORMAT format = pixel_format::findByMasks(r, g, b, fill);
    return format != EPF_UNKNOWN && desc(format).BitsPerPixel == bitsPerPixel ? format : EPF_UNKNOWN;
}

// Run-length data may skip pixels it never writes, but an image that decodes to
// far more than its codes could fill is refused rather than allocated.
constexpr std::uint64_t RunLengthExpansion = 256;
// The slack lets small images with very few codes through. With 100 bytes of codes, up to 100 *
// 256 + 1048576 = 1074176 bytes of pixels are accepted.
constexpr std::uint64_t RunLengthSlack = 1u << 20;

// ORs the fill word into every 16- or 32-bit pixel of the rows.
void applyFill(std::vector<std::uint8_t>& data, std::uint64_t pitch, std::uint32_t width, std::uint32_t height,
               std::uint32_t bytesPerPixel, std::uint32_t fill)
{
    for (std::uint64_t y = 0; y < height; ++y) {
        std::uint8_t* row = data.data() + y * pitch;
        for (std::uint64_t x = 0; x < width; ++x) {
            std::uint8_t* p = row + x * bytesPerPixel;
            // Pixels are stored low byte first, so byte k takes bits 8k and up of the fill. For
            // 0x8000 in 16-bit pixels the first byte is unchanged and the second gets 0x80.
            for (std::uint32_t k = 0; k < bytesPerPixel; ++k)
                p[k] = static_cast<std::uint8_t>(p[k] | (fill >> (8 * k)));
        }
    }
}

} // namespace

// Returns an empty string instead of null, so the result can go straight into the log calls.
const char* SBMPFile::name(io::IReadFile* file) const
{
    const char* text = file ? file->getFileName() : nullptr;
    return text ? text : "";
}

// Reads the fixed header and derives all the layout fields. After a false return some fields may
// already be overwritten, so none of them should be used.
bool SBMPFile::readHeader(io::IReadFile* file)
{
    if (!file || !file->seek(0))
        return false;
    std::uint8_t h[HeaderSize];
    if (file->read(h, HeaderSize) != static_cast<std::int32_t>(HeaderSize) || h[0] != 'B' || h[1] != 'M')
        return false;
    DataOffset = le32(h + 10);
    const std::uint32_t infoSize = le32(h + 14);
    Width = le32(h + 18);
    Height = le32(h + 22);
    // The height is a signed number in the file, and a negative one means that the top row comes
    // first. 0xFFFFFFF0 is -16 and becomes 16 top-down rows. 0x80000000 negates to itself and is
    // refused further down.
    TopDownRows = Height > 0x7FFFFFFFu;
    if (TopDownRows)
        Height = 0u - Height;
    BitsPerPixel = std::uint32_t(h[28]) | std::uint32_t(h[29]) << 8;
    Compression = le32(h + 30);
    const std::uint32_t storedSize = le32(h + 34);
    if (Compression > 3) {
        os::Printer::logf(3, "loading %s: compression %u mode not supported", name(file), Compression);
        return false;
    }
    // Run-length rows are bottom-up by definition: top-down ones are not read.
    if (TopDownRows && (Compression == 1 || Compression == 2 || Height > 0x7FFFFFFFu)) {
        os::Printer::logf(3, "loading %s: BMP format not supported", name(file));
        return false;
    }
    // A negative size from the file object counts as 0, which then fails the offset check.
    FileSize = static_cast<std::uint32_t>(std::max(file->getSize(), 0));
    // From here on DataOffset - HeaderSize and FileSize - DataOffset cannot wrap; later methods
    // subtract without checking again.
    if (DataOffset < HeaderSize || DataOffset > FileSize) {
        os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
        return false;
    }
    // A palette follows the information header, whatever its version.
    const std::uint64_t paletteOffset = 14ull + infoSize;
    // Larger information headers push the palette back. With infoSize 108 it starts at 122, and
    // with pixel data at 1146 that leaves 1024 bytes or 256 entries. For 16- and 32-bit files the
    // words start right after the fixed header, where the masks are.
    WordsOffset = BitsPerPixel <= 8 && infoSize > 40 && paletteOffset <= DataOffset
                      ? static_cast<std::uint32_t>(paletteOffset)
                      : HeaderSize;
    WordCount = (DataOffset - WordsOffset) / 4;
    // The size is padded to 4 bytes, but a file may end before the padding.
    const std::uint64_t available = FileSize - DataOffset;
    // A stored size of 0 means everything up to the end of the file.
    const std::uint64_t stored = storedSize ? std::uint64_t(storedSize) : available;
    ImageSize = (stored + 3) & ~std::uint64_t(3);
    // With 10 bytes stored and 10 available, rounding gives 12 and the cap brings it back to 10. A
    // stored size beyond the file is not capped, so that readPixelData refuses it.
    if (stored <= available)
        ImageSize = std::min(ImageSize, available);
    // Rows are rounded up to whole bytes and then to 4. Five 24-bit pixels take 15 bytes, so the
    // pitch is 16; 33 one-bit pixels take 5 bytes, so it is 8. The product needs 64 bits for large
    // widths.
    RowPitch = ((std::uint64_t(Width) * BitsPerPixel + 7) / 8 + 3) & ~std::uint64_t(3);
    return true;
}

// Picks a texture format from the header alone, plus the masks where there are any. For masks it
// moves the file position, so callers must not count on the old one.
E_PIXEL_FORMAT SBMPFile::getTextureFormat(io::IReadFile* file) const
{
    switch (BitsPerPixel) {
    case 1:
    case 4:
    case 8:
        return EPF_R5G5B5A1;
    case 24:
        return EPF_B8G8R8;
    case 16:
    case 32: {
        const std::uint32_t bytes = DataOffset - HeaderSize;
        // No room for even one word before the pixels means that there are no masks, and the
        // default layout applies.
        if (bytes < 4)
            return BitsPerPixel == 16 ? EPF_A1R5G5B5 : EPF_B8G8R8A8;
        std::uint8_t masks[12];
        // Some words but fewer than three masks make the header unusable.
        if (bytes < 12 || !file->seek(HeaderSize) || file->read(masks, 12) != 12) {
            os::Printer::logf(3, "loading %s: corrupt BMP header", name(file));
            return EPF_UNKNOWN;
        }
        const std::uint32_t r = le32(masks), g = le32(masks + 4), b = le32(masks + 8);
        // The fill is every bit that no colour mask claims. Masks 0xF800, 0x07E0 and 0x001F leave
        // 0 in 16 bits, while three 8-bit masks in a 32-bit pixel leave the remaining 8 bits,
        // which are taken as alpha.
        std::uint32_t fill = ~(r | g | b);
        if (BitsPerPixel == 16)
            fill &= 0xFFFF;
        const E_PIXEL_FORMAT format = formatByMasks(r, g, b, fill, BitsPerPixel);
        if (format == EPF_UNKNOWN)
            os::Printer::logf(3, "loading %s: BMP format not supported", name(file));
        return format;
    }
    default:
        os::Printer::logf(3, "loading %s: invalid BMP BPP - %u", name(file), BitsPerPixel);
        return EPF_UNKNOWN;
    }
}

bool SBMPFile::readWords(io::IReadFile* file, std::vector<std::uint32_t>& words) const
{
    // WordCount comes from a data offset already checked against the file size, so this allocation
    // cannot exceed the size of the file.
    words.assign(WordCount, 0);
    std::vector<std::uint8_t> bytes(std::size_t(WordCount) * 4);
    if (!file->seek(static_cast<std::int32_t>(WordsOffset)) ||
        file->read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) !=
                                       static_cast<std::int32_t>(bytes.size())) {
        os::Printer::logf(3, "loading %s: read error", name(file));
        return false;
    }
    for (std::uint32_t i = 0; i < WordCount; ++i)
        words[i] = le32(bytes.data() + 4 * std::size_t(i));
    return true;
}

bool SBMPFile::readPixelData(io::IReadFile* file, std::vector<std::uint8_t>& data, std::uint64_t& pitch) const
{
    // Run-length data is expanded at the width its codes address.
    const bool runLength = Compression == 1 || Compression == 2;
    // Compression 1 codes 8-bit indices and 2 codes 4-bit ones; another pixel width would not
    // match the row pitch.
    if (runLength && BitsPerPixel != (Compression == 1 ? 8u : 4u)) {
        os::Printer::logf(3, "loading %s: BMP format not supported", name(file));
        return false;
    }
    // Checked before the allocation, so a size in the header larger than the rest of the file
    // costs no memory.
    if (ImageSize > FileSize - DataOffset || !file->seek(static_cast<std::int32_t>(DataOffset))) {
        os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
        return false;
    }
    data.assign(static_cast<std::size_t>(ImageSize), 0);
    if (file->read(data.data(), static_cast<std::uint32_t>(ImageSize)) != static_cast<std::int32_t>(ImageSize)) {
        os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
        return false;
    }
    pitch = RowPitch;
    if (runLength) {
        const std::uint64_t size = (RowPitch * Height + 3) & ~std::uint64_t(3);
        // A 2000x2000 image of 8-bit pixels needs 4000000 bytes. With 1000 bytes of codes the
        // limit is 1304576, so it is refused before the buffer is allocated.
        if (size > ImageSize * RunLengthExpansion + RunLengthSlack) {
            os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
            return false;
        }
        // Pixels that the codes skip keep index 0, because the buffer starts zeroed.
        std::vector<std::uint8_t> decoded(static_cast<std::size_t>(size), 0);
        decodeBMPRunLength(data.data(), data.size(), decoded.data(), decoded.size(), static_cast<std::uint32_t>(RowPitch),
                           BitsPerPixel);
        data.swap(decoded);
    } else if (RowPitch * Height > data.size()) {
        // Every stored row must be there before any is read.
        os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
        return false;
    }
    return true;
}

// Converts the palette to the target format once and then looks up each pixel, so no colour is
// converted per pixel. Works only for 1, 4 and 8 bits, as the table has 1 << BitsPerPixel entries.
bool SBMPFile::expandPalette(const std::vector<std::uint32_t>& words, const std::vector<std::uint8_t>& data,
                             std::uint64_t pitch, E_PIXEL_FORMAT format, SDecodedPixels& out) const
{
    const pixel_format::SPixelFormatDesc& d = desc(format);
    const std::uint32_t entrySize = d.BytesPerPixel;
    // Indices beyond the palette the file holds read opaque black; a 1-bit
    // file without its two entries reads black and white.
    const std::uint32_t count = 1u << BitsPerPixel;
    std::vector<std::uint8_t> table(std::size_t(count) * std::max<std::uint32_t>(entrySize, 4), 0);
    std::vector<std::uint32_t> colours(count, 0xFF000000u);
    if (BitsPerPixel == 1)
        colours[1] = 0xFFFFFFFFu;
    // The fourth byte of a palette entry is not used as alpha; every colour is made opaque. Words
    // beyond the table are ignored.
    for (std::uint32_t i = 0; i < count && i < words.size(); ++i)
        colours[i] = words[i] | 0xFF000000u;
    // The palette is converted as an image of one row, which is why both pitches can be 0.
    if (!pixel_format::convert(EPF_B8G8R8A8, colours.data(), 0, format, table.data(), 0, count, 1))
        return false;
    const std::uint64_t size = pixel_format::checkedSizeInBytes(format, Width, Height);
    if (!pixel_format::fitsIn32(size) || pitch > 0xFFFFFFFFu)
        return false;
    out.Data.assign(static_cast<std::size_t>(size), 0);
    out.Format = format;
    out.Pitch = pixel_format::computePitch(format, Width);
    // Rows come out top first whatever the file's order, because the lookup flips bottom-up files.
    out.TopDown = true;
    return pixel_format::unpackPalettized(data.data(), static_cast<std::uint32_t>(pitch), BitsPerPixel, format,
                                          table.data(), count, out.Data.data(), out.Pitch, Width, Height,
                                          !TopDownRows);
}

// Gives either Direct with a file offset, where the caller reads the rows itself, or finished rows
// in Data. Palette images come out in textureFormat; others keep the file's format, which
// out.Format names, and may still need converting.
bool SBMPFile::decodeForTexture(io::IReadFile* file, E_PIXEL_FORMAT textureFormat, SDecodedPixels& out) const
{
    out = SDecodedPixels();
    if (!Width || !Height) {
        os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
        return false;
    }
    std::vector<std::uint32_t> words;
    if (!readWords(file, words))
        return false;
    // Here direct means that pixels hold colours rather than palette indices.
    const bool direct = BitsPerPixel == 16 || BitsPerPixel == 24 || BitsPerPixel == 32;
    if (!direct && BitsPerPixel != 1 && BitsPerPixel != 4 && BitsPerPixel != 8) {
        os::Printer::logf(3, "loading %s: invalid BMP BPP - %u", name(file), BitsPerPixel);
        return false;
    }
    E_PIXEL_FORMAT fileFormat = BitsPerPixel == 24 ? EPF_B8G8R8 : BitsPerPixel == 16 ? EPF_A1R5G5B5 : EPF_B8G8R8A8;
    std::uint32_t fill = 0;
    bool ownAlpha = false;
    // Masks are used whenever words precede the pixels, whatever the compression field says.
    if ((BitsPerPixel == 16 || BitsPerPixel == 32) && WordCount >= 1) {
        if (WordCount < 3) {
            os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
            return false;
        }
        fill = ~(words[0] | words[1] | words[2]);
        if (BitsPerPixel == 16)
            fill &= 0xFFFF;
        fileFormat = formatByMasks(words[0], words[1], words[2], fill, BitsPerPixel);
        if (fileFormat == EPF_UNKNOWN) {
            os::Printer::logf(3, "loading %s: BMP format not supported", name(file));
            return false;
        }
        // A fourth word equal to the unclaimed bits is the file's own alpha mask, so its alpha is
        // kept and no fill is needed. If the fourth word is absent or different, the fill stays
        // and makes the pixels opaque.
        ownAlpha = WordCount >= 4 && fill == words[3];
        if (ownAlpha || fill == 0)
            fill = 0;
    }
    // 16-bit pixels are opaque unless the file gives the top bit as alpha,
    // as on the image road.
    if (BitsPerPixel == 16 && textureFormat == EPF_A1R5G5B5 && !ownAlpha)
        fill = 0x8000;

    // With nothing to expand and no bits to set, the rows can stay in the file. Run-length
    // compression with direct pixels falls through to readPixelData, which refuses it.
    if (direct && (Compression == 0 || Compression == 3) && fill == 0) {
        // No pixel data is read on this road, so the check that all rows are present has to happen
        // here.
        if (RowPitch > 0xFFFFFFFFu || RowPitch * Height > FileSize - DataOffset) {
            os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
            return false;
        }
        out.Direct = true;
        out.Offset = DataOffset;
        out.Format = fileFormat;
        out.Pitch = static_cast<std::uint32_t>(RowPitch);
        out.TopDown = TopDownRows;
        return true;
    }

    std::uint64_t pitch = 0;
    std::vector<std::uint8_t> data;
    if (!readPixelData(file, data, pitch))
        return false;
    if (!direct) {
        if (!expandPalette(words, data, pitch, textureFormat, out)) {
            os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
            return false;
        }
        return true;
    }
    // readPixelData has made sure that all rows are in the buffer, so the fill stays within it.
    // For 24-bit pixels the fill is 0 and this step is skipped.
    if (fill)
        applyFill(data, pitch, Width, Height, BitsPerPixel / 8, fill);
    out.Data.swap(data);
    out.Format = fileFormat;
    out.Pitch = static_cast<std::uint32_t>(pitch);
    // These rows keep the file's order and the caller has to flip them if needed, unlike palette
    // images, which are already top-down.
    out.TopDown = TopDownRows;
    return true;
}

// Always ends with top-down pixels in the chosen image format, or returns false. Some refusals are
// not logged here.
bool SBMPFile::decodeForImage(io::IReadFile* file, SDecodedPixels& out) const
{
    out = SDecodedPixels();
    if (!Width || !Height)
        return false;
    std::vector<std::uint32_t> words;
    if (!readWords(file, words))
        return false;
    const std::uint32_t bpp = BitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    // On this road only compression 3 makes the words count as masks, and then three of them are
    // required.
    if (Compression == 3 && WordCount < 3)
        return false;

    // The source format of direct pixels, its fill word and the image format.
    E_PIXEL_FORMAT source = EPF_UNKNOWN;
    E_PIXEL_FORMAT image = EPF_UNKNOWN;
    std::uint32_t fill = 0;
    if (bpp == 16 || bpp == 32) {
        if (Compression != 3) {
            source = bpp == 16 ? EPF_A1R5G5B5 : EPF_B8G8R8A8;
            image = bpp == 16 ? EPF_R5G5B5A1 : EPF_B8G8R8A8;
            // Without masks a 16-bit pixel is made opaque by setting its top bit, while a 32-bit
            // pixel keeps its fourth byte as it is.
            fill = bpp == 16 ? 0x8000 : 0;
        } else {
            fill = ~(words[0] | words[1] | words[2]);
            if (bpp == 16)
                fill &= 0xFFFF;
            source = formatByMasks(words[0], words[1], words[2], fill, bpp);
            if (source == EPF_UNKNOWN) {
                os::Printer::log("BMP format not supported", 3);
                return false;
            }
            // Images use the layouts with alpha in the low bits, so the two 16-bit formats with
            // alpha on top are changed; any other format stays as it is.
            image = source == EPF_A1R5G5B5 ? EPF_R5G5B5A1 : source == EPF_A4R4G4B4 ? EPF_R4G4B4A4 : source;
            const bool ownAlpha = WordCount >= 4 && words[3] == fill;
            // 16-bit pixels are filled unless the fourth word claims exactly the free bits. 32-bit
            // pixels are filled only if a fourth word exists and differs: with free bits
            // 0xFF000000, a fourth word of 0 makes them opaque, and a file with just three words
            // keeps its bytes.
            const bool applies = bpp == 16 ? !ownAlpha : (WordCount >= 4 && !ownAlpha);
            if (!applies)
                fill = 0;
        }
    } else if (bpp == 24) {
        source = EPF_B8G8R8;
        image = EPF_R8G8B8;
    }

    std::uint64_t pitch = 0;
    std::vector<std::uint8_t> data;
    if (!readPixelData(file, data, pitch))
        return false;
    // Palette images leave here, as expandPalette already delivers top-down rows in the image
    // format.
    if (bpp <= 8) {
        if (!expandPalette(words, data, pitch, EPF_R5G5B5A1, out)) {
            os::Printer::logf(3, "loading %s: corrupt BMP file", name(file));
            return false;
        }
        return true;
    }
    // The fill must go in before the conversion, because its bits are laid out for the source
    // format.
    if (fill)
        applyFill(data, pitch, Width, Height, bpp / 8, fill);
    // The size is checked for 32 bits before the allocation, since the pitches and sizes passed on
    // are 32-bit.
    const std::uint64_t size = pixel_format::checkedSizeInBytes(image, Width, Height);
    if (!pixel_format::fitsIn32(size) || pitch > 0xFFFFFFFFu)
        return false;
    out.Data.assign(static_cast<std::size_t>(size), 0);
    out.Format = image;
    out.Pitch = pixel_format::computePitch(image, Width);
    out.TopDown = true;
    // Bottom-up files are flipped during the conversion, which is what makes the TopDown mark
    // above true.
    return pixel_format::convert(source, data.data(), static_cast<std::uint32_t>(pitch), image, out.Data.data(),
                                 out.Pitch, Width, Height, !TopDownRows);
}

} // namespace video
} // namespace zanith
