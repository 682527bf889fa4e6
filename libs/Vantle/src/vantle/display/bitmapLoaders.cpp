#include "vantle/display/bitmapLoaders.h"

#include "vantle/core/ImageRGB.h"
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/MemBuf.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/image.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/display/BitmapCharacter.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/io/Stream.h"
#include "vantle/io/inflate_wrapper.h"
#include "vantle/player/MovieDefinitionSub.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace vantle {

namespace {

constexpr int kFormatColorMapped = 3;
constexpr int kFormat16Bit = 4;
constexpr int kFormat32Bit = 5;

// Room a native image may take beyond its pixels (a header of the render
// handler's format).
constexpr std::int64_t kNativeHeaderBytes = 256;

// Registers info as the bitmap character id of the definition; the info is
// released when there is nothing to register it with.
void makeBitmapCharacter(MovieDefinitionSub* definition, int id, BitmapInfo* info)
{
    SmartPtr<BitmapInfo> held(info);
    if (!definition->getPlayer())
        return;
    definition->addBitmapCharacter(id, new BitmapCharacter(definition->getPlayer(), info));
}

bool loadsBitmaps(const MovieDefinitionSub* definition)
{
    return definition->getCreateBitmaps() == 0;
}

std::int32_t paddedRow(std::int32_t bytes)
{
    return (bytes + 3) & ~3;
}

// Rows of 16-bit pixels (red 5, green 6, blue 5 bits, little-endian words).
void expand565(std::uint16_t v, std::uint8_t* rgb)
{
    rgb[0] = std::uint8_t((v >> 8) & 0xF8);
    rgb[1] = std::uint8_t((v >> 3) & 0xFC);
    rgb[2] = std::uint8_t((v << 3) & 0xF8);
}

// The bytes of one row of pixels of a lossless format; -1 for formats that
// have none.
std::int32_t losslessRowBytes(int format, std::int32_t width)
{
    switch (format) {
    case kFormatColorMapped:
        return paddedRow(width);
    case kFormat16Bit:
        return paddedRow(width * 2);
    case kFormat32Bit:
        return width * 4;
    default:
        return -1;
    }
}

// Whether the rest of the tag can inflate to size bytes; false with a log
// line.
bool tagCanHold(Stream* in, int id, std::int64_t size)
{
    const std::int64_t left = in->getTagEndPosition() - in->getPosition();
    if (size > limits::kImageBytes + 1024 || size > maxInflatedSize(left)) {
        logError("error: bitmap %d: %d bytes of data cannot hold %lld bytes of pixels\n", id, int(left),
            static_cast<long long>(size));
        return false;
    }
    return true;
}

// Inflates the rest of the tag into size bytes at out; what the data does
// not reach reads as zeros. The size has passed tagCanHold.
void inflateInto(Stream* in, std::int64_t size, std::uint8_t* out)
{
    if (size > 0) {
        std::int32_t produced = inflate_wrapper(in, out, std::int32_t(size));
        produced = produced < 0 ? 0 : produced > size ? std::int32_t(size) : produced;
        std::memset(out + produced, 0, std::size_t(size - produced));
    }
}

// The inflated pixel data of a lossless tag, size bytes that have passed
// tagCanHold: the colour table (if any) and the rows.
void inflatePixels(Stream* in, std::int64_t size, array<std::uint8_t>* buffer)
{
    buffer->resize(std::int32_t(size));
    inflateInto(in, size, buffer->data());
}

// Decodes a lossless tag's pixels into an image of bytesPerPixel (3: R, G, B;
// 4: R, G, B, A). The tag's data has been checked to hold them; a
// colour-mapped tag's colour count has been read (colors).
void decodeLossless(Stream* in, int format, std::int32_t colors, int bytesPerPixel, ImageBase* image)
{
    const std::int32_t width = image->width();
    const std::int32_t height = image->height();
    const bool alpha = bytesPerPixel == 4;
    if (format == kFormatColorMapped) {
        const std::int32_t entry = alpha ? 4 : 3;
        const std::int32_t row = losslessRowBytes(format, width);
        const std::int64_t tableBytes = std::int64_t(colors) * entry;
        array<std::uint8_t> data;
        inflatePixels(in, tableBytes + std::int64_t(row) * height, &data);
        const std::uint8_t* table = data.data();
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* src = table + tableBytes + std::int64_t(row) * y;
            std::uint8_t* dst = image->scanline(y);
            for (std::int32_t x = 0; x < width; ++x, dst += bytesPerPixel) {
                // An index past the table reads as transparent black.
                if (src[x] < colors)
                    std::memcpy(dst, table + src[x] * entry, std::size_t(entry));
                else
                    std::memset(dst, 0, std::size_t(bytesPerPixel));
            }
        }
        return;
    }
    if (format == kFormat16Bit) {
        const std::int32_t row = losslessRowBytes(format, width);
        array<std::uint8_t> data;
        inflatePixels(in, std::int64_t(row) * height, &data);
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* src = data.data() + std::int64_t(row) * y;
            std::uint8_t* dst = image->scanline(y);
            for (std::int32_t x = 0; x < width; ++x, src += 2, dst += bytesPerPixel) {
                expand565(std::uint16_t(src[0] | src[1] << 8), dst);
                if (alpha)
                    dst[3] = 255;
            }
        }
        return;
    }
    if (format == kFormat32Bit) {
        const std::int32_t row = losslessRowBytes(format, width);
        // Straight into an RGBA image whose rows are the data's rows, then
        // converted in place; through a buffer otherwise.
        const bool inPlace = alpha && image->pitch() == row;
        array<std::uint8_t> data;
        if (inPlace)
            inflateInto(in, std::int64_t(row) * height, image->scanline(0));
        else
            inflatePixels(in, std::int64_t(row) * height, &data);
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* src = inPlace ? image->scanline(y) : data.data() + std::int64_t(row) * y;
            std::uint8_t* dst = image->scanline(y);
            for (std::int32_t x = 0; x < width; ++x, src += 4, dst += bytesPerPixel) {
                const int a = src[0];
                const int color[3] = {src[1], src[2], src[3]};
                if (!alpha) {
                    for (int c = 0; c < 3; ++c)
                        dst[c] = std::uint8_t(color[c]);
                } else if (a == 0) {
                    std::memset(dst, 0, 4);
                } else {
                    // Colour is stored premultiplied by alpha; data where a
                    // colour exceeds its alpha is clamped.
                    for (int c = 0; c < 3; ++c) {
                        const int value = color[c] * 255 / a;
                        dst[c] = std::uint8_t(value > 255 ? 255 : value);
                    }
                    dst[3] = std::uint8_t(a);
                }
            }
        }
    }
}

void jpegPlaceholder(Stream* in, MovieDefinitionSub* definition, const char* message)
{
    const int id = in->readU16();
    if (in->isOverrun())
        return;
    if (loadsBitmaps(definition))
        logError("%s", message);
    makeBitmapCharacter(definition, id, render::createBitmapInfoEmpty(1, 1));
}

} // namespace

void define_bits_jpeg_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    jpegPlaceholder(in, definition, "vantle is not linked to jpeglib -- can't load jpeg image data!\n");
}

void define_bits_jpeg2_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    jpegPlaceholder(in, definition, "vantle is not linked to jpeglib -- can't load jpeg image data!\n");
}

void define_bits_jpeg3_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    // The JPEG size and what follows are skipped with the rest of the tag.
    jpegPlaceholder(in, definition, "vantle is not linked to jpeglib/zlib -- can't load jpeg/zipped image data!\n");
}

void define_bits_lossless_2_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    const int id = in->readU16();
    const int format = in->readU8();
    const std::int32_t width = in->readU16();
    const std::int32_t height = in->readU16();
    if (in->isOverrun())
        return;
    if (!loadsBitmaps(definition) || in->getPosition() >= in->getTagEndPosition()) {
        makeBitmapCharacter(definition, id, render::createBitmapInfoEmpty(width, height));
        return;
    }
    // Checked before the image is made, so a few bytes of tag never get a
    // full-size image allocated: a format without pixels gives a placeholder
    // of the declared size, rows the data cannot inflate to a 1 x 1 one.
    const std::int32_t row = losslessRowBytes(format, width);
    if (row < 0) {
        logError("error: bitmap %d: unknown lossless format %d\n", id, format);
        makeBitmapCharacter(definition, id, render::createBitmapInfoEmpty(width, height));
        return;
    }
    // A colour-mapped tag's table comes before its rows: its count is read
    // here so that the one check covers all the data.
    std::int32_t colors = 0;
    std::int64_t size = std::int64_t(row) * height;
    if (format == kFormatColorMapped) {
        colors = std::int32_t(in->readU8()) + 1;
        size += std::int64_t(colors) * (tagType == 36 ? 4 : 3);
    }
    if (!tagCanHold(in, id, size)) {
        makeBitmapCharacter(definition, id, render::createBitmapInfoEmpty(1, 1));
        return;
    }
    BitmapInfo::Params params;
    params.width = width;
    params.height = height;
    std::unique_ptr<ImageBase> image;
    if (tagType == 36) {
        ImageRGBA* rgba = createImageRGBA(width, height);
        image.reset(rgba);
        params.format = BitmapInfo::Params::RGBA;
        params.rgba = rgba;
        params.name = "RGBA";
    } else {
        ImageRGB* rgb = createImageRGB(width, height);
        image.reset(rgb);
        params.format = BitmapInfo::Params::RGB;
        params.rgb = rgb;
        params.name = "RGB";
    }
    // Beyond the image caps: a 1 x 1 placeholder.
    if (!image) {
        makeBitmapCharacter(definition, id, render::createBitmapInfoEmpty(1, 1));
        return;
    }
    // Every known format writes each pixel of a row: only the padding at
    // the rows' ends is cleared here.
    const std::int32_t pixelBytes = width * (tagType == 36 ? 4 : 3);
    for (std::int32_t y = 0; y < height && image->pitch() > pixelBytes; ++y)
        std::memset(image->scanline(y) + pixelBytes, 0, std::size_t(image->pitch() - pixelBytes));
    decodeLossless(in, format, colors, tagType == 36 ? 4 : 3, image.get());
    makeBitmapCharacter(definition, id, render::createBitmapInfo(params));
}

void define_native_image_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    const int id = in->readU16();
    const std::int32_t width = in->readU16();
    const std::int32_t height = in->readU16();
    const bool compressed = in->readU8() != 0;
    const std::uint32_t length = in->readU32();
    if (in->isOverrun())
        return;
    // The length is checked against the pixels it may describe and against
    // what the tag holds before anything is allocated.
    const std::int64_t left = in->getTagEndPosition() - in->getPosition();
    const std::int64_t room = compressed ? maxInflatedSize(left) : left;
    if (std::int64_t(length) > limits::kImageBytes ||
        std::int64_t(length) > std::int64_t(width) * height * 4 + kNativeHeaderBytes || std::int64_t(length) > room) {
        logError("error: native image %d: %u bytes of %d x %d pixels refused\n", id, unsigned(length), int(width),
            int(height));
        makeBitmapCharacter(definition, id, render::createBitmapInfoEmpty(1, 1));
        return;
    }
    array<std::uint8_t> bytes;
    bytes.resize(std::int32_t(length));
    if (compressed) {
        if (length > 0) {
            std::memset(bytes.data(), 0, std::size_t(length));
            inflate_wrapper(in, bytes.data(), std::int32_t(length));
        }
    } else {
        for (std::uint8_t& byte : bytes)
            byte = in->readU8();
    }
    auto* buffer = new MemBuf(bytes.data(), std::int32_t(length));
    makeBitmapCharacter(definition, id, render::createBitmapInfoPlayerImage(width, height, buffer, "Native"));
}

} // namespace vantle
