#pragma once

#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/video/SColor.h"

#include <cstdint>

namespace zanith {
namespace video {

class CImage;

// Software blits between images of one format: A1R5G5B5 (alpha-bit copy) and
// the 32-bit formats A8R8G8B8, B8G8R8A8 and R8G8B8A8 (alpha blend). A colour
// other than opaque white modulates the source first. The box is clipped to the
// source, the destination and clipRect. False for any other pair of formats.
bool blit(CImage* dest, const core::vector2d<std::int32_t>& position, const CImage* source,
          const core::recti* sourceRect, const core::recti* clipRect, SColor color);

// Fills a rectangle of dest (R5G6B5, A1R5G5B5 and the 32-bit formats above).
bool fillRectangle(CImage* dest, const core::recti& rect, SColor color);

// Moves a rectangle of dest toward color by factor: 5 bits (0..31) for
// A1R5G5B5, 8 bits (0..255) for the 32-bit formats; the result is opaque.
bool blendRectangle(CImage* dest, const core::recti& rect, SColor color, std::uint32_t factor);

} // namespace video
} // namespace zanith
