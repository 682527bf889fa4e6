#pragma once

#include "vantle/core/String.h"
#include "vantle/render/TextureCache.h"

#include <cstdint>

// What both glyph providers share: the keys their fonts and glyphs are filed
// under, and the writing of a glyph cache's region and its texel rectangle.
namespace vantle {

// A font request's key: the name, then "B" when bold and "I" when italic.
String fontKey(const String& name, bool bold, bool italic);

// A glyph record's key: the character code in the low 16 bits, the pixel
// size above them. Sizes up to the pixel-size cap fit whole, so two sizes
// never share a key.
constexpr std::uint32_t glyphKey(std::uint32_t code, std::int32_t size)
{
    return code + std::uint32_t(size) * 65536u;
}
// Whether a glyph can be asked for at all: a 16-bit code (the keys hold no
// more) and a pixel size of 1 to the cap.
bool isGlyphRequest(std::uint32_t code, std::int32_t size);

// The region-map key of a glyph: the entity that made it, its glyph key and
// the owner's style word (0 for bitmap glyphs).
TextureCache::Key glyphRegionKey(const void* entity, std::uint32_t key, std::uint32_t style);

// Maps the cache's pixels for writing when they are not mapped, clearing the
// whole texture while no region is placed; false when the bitmap gives no
// pixels.
bool lockGlyphCache(TextureCache* cache);

// Files region under key with the cache's clock (which then advances),
// clears the region's whole area and answers its top-left pixel.
std::uint8_t* takeGlyphRegion(TextureCache* cache, TextureCache::Region* region, const TextureCache::Key& key);

// The region's texel rectangle (x0, x0 + 16 w, y0, y0 + 16 h).
void glyphRegionRect(const TextureCache& cache, const TextureCache::Region* region, float* rect);

} // namespace vantle
