#pragma once

#include "zanith/core/dimension2d.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstdint>

namespace zanith {
namespace video {
namespace pixel_format {

// Pixel rectangles are a pointer to the first row, a pitch in bytes between row
// starts (0: the natural pitch) and a size in pixels; rows of compressed formats
// are rows of blocks. With flip the destination rows are written bottom-up. In
// place means the same pointer and equal pitches.

// Converts width × height pixels. True when the destination holds the result;
// false, with the destination untouched and a log line for refused pairs, when
// the conversion cannot be done.
bool convert(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat, void* dst,
             std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip = false);

// Turns rows of packed palette indices (1, 2, 4 or 8 bits, most significant
// first, each row starting at a byte) into pixels of the palette's format.
// Indices at or beyond paletteCount take entry 0.
bool unpackPalettized(const void* src, std::uint32_t srcPitch, std::uint32_t bitsPerIndex,
                      E_PIXEL_FORMAT paletteFormat, const void* palette, std::uint32_t paletteCount, void* dst,
                      std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip = false);

// Copies srcRect of the source to dstPosition of the destination, converting the
// format, clipped to the source image, to the destination image and to clipRect.
void copyRegion(const void* src, E_PIXEL_FORMAT srcFormat, std::uint32_t srcPitch,
                const core::dimension2d<std::uint32_t>& srcSize, void* dst, E_PIXEL_FORMAT dstFormat,
                std::uint32_t dstPitch, const core::dimension2d<std::uint32_t>& dstSize,
                const core::vector2d<std::int32_t>& dstPosition, const core::rect<std::int32_t>& srcRect,
                const core::rect<std::int32_t>* clipRect);
void copyRegion(const void* src, E_PIXEL_FORMAT srcFormat, std::uint32_t srcPitch,
                const core::dimension2d<std::uint32_t>& srcSize, void* dst, E_PIXEL_FORMAT dstFormat,
                std::uint32_t dstPitch, const core::dimension2d<std::uint32_t>& dstSize,
                const core::vector2d<std::int32_t>& dstPosition);

// Copies whole blocks between two twiddled PVRTC images of one format. The
// rectangle and position are rounded out to blocks and returned in blocks;
// blocks outside either grid are skipped.
void copyTwiddledBlocks(E_PIXEL_FORMAT format, const void* src, std::uint32_t srcWidth, std::uint32_t srcHeight,
                        core::rect<std::int32_t>& srcRect, void* dst, std::uint32_t dstWidth,
                        std::uint32_t dstHeight, core::vector2d<std::int32_t>& dstPosition);

// Box-filtered scaling of a whole image; bias is added to every weighted channel
// sum. Nothing is written for an empty source or destination.
void convertScaled(const void* src, std::uint32_t srcWidth, std::uint32_t srcHeight, E_PIXEL_FORMAT srcFormat,
                   std::uint32_t srcPitch, void* dst, std::uint32_t dstWidth, std::uint32_t dstHeight,
                   E_PIXEL_FORMAT dstFormat, std::uint32_t dstPitch, std::int32_t bias);

// Scales srcRect to dstDrawSize at dstPosition. Where the drawn rectangle leaves
// the clip rectangle or the destination, the source is cropped in proportion.
void copyRegionScaled(const void* src, E_PIXEL_FORMAT srcFormat, std::uint32_t srcPitch,
                      const core::dimension2d<std::uint32_t>& srcSize, void* dst, E_PIXEL_FORMAT dstFormat,
                      std::uint32_t dstPitch, const core::dimension2d<std::uint32_t>& dstSize,
                      const core::vector2d<std::int32_t>& dstPosition,
                      const core::dimension2d<std::uint32_t>& dstDrawSize, const core::rect<std::int32_t>& srcRect,
                      const core::rect<std::int32_t>* clipRect);

// Expands a compressed source into an uncompressed destination (ETC1 and PVRTC;
// other compressed formats are refused). Both pitches resolved. Called by convert.
bool decompress(E_PIXEL_FORMAT srcFormat, const void* src, std::uint32_t srcPitch, E_PIXEL_FORMAT dstFormat,
                void* dst, std::uint32_t dstPitch, std::uint32_t width, std::uint32_t height, bool flip);

} // namespace pixel_format
} // namespace video
} // namespace zanith
