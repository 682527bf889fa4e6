#pragma once

#include "vantle/HostInterface.h"
#include "vantle/core/String.h"
#include "vantle/render/TextureCache.h"

#include <cstdint>

// What both glyph providers share: the keys their fonts and glyphs are filed
// under, and the writing of a glyph cache's region and its texel rectangle.
namespace vantle {

// A font request's key: the name, then "B" when bold and "I" when italic.
String fontKey(const String& name, bool bold, bool italic);

// Asks the host's font lookup for the file of a font in a style, with the
// load-into-memory flag preset; false without a host or an answer.
bool findFontFile(const String& name, bool bold, bool italic, HostInterface::FontFileInfo* info);

// The entity of a provider's font table (a map to counted references) that
// was read from fileName, filed under key as well; null when none was.
template <class Map, class Key> auto* shareEntityOfFile(Map& table, const Key& key, const String& fileName)
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        auto* entity = it.value().get();
        if (entity && entity->getFileName() == fileName) {
            // Copied first: filing may move the table's entries.
            const auto reference = it.value();
            table.set(key, reference);
            return entity;
        }
    }
    return decltype(table.begin().value().get())(nullptr);
}

// A glyph record's key: the character code in the low 21 bits (every
// Unicode character, beyond 16 bits too), the pixel size above them. Sizes
// up to the pixel-size cap fit whole, so two sizes never share a key.
constexpr std::uint32_t kGlyphCodeLimit = 0x110000;
constexpr std::uint32_t glyphKey(std::uint32_t code, std::int32_t size)
{
    return code + std::uint32_t(size) * 0x200000u;
}
// Whether a glyph can be asked for at all: a Unicode code (the keys hold no
// more) and a pixel size of 1 to the cap.
bool isGlyphRequest(std::uint32_t code, std::int32_t size);

// A number no other font entity had or will have: region keys name their
// entity by it, so a new entity at a freed one's address never finds that
// one's glyphs.
std::uint64_t takeEntitySerial();

// The region-map key of a glyph: the serial of the entity that made it, its
// glyph key and the owner's style word (0 for bitmap glyphs).
TextureCache::Key glyphRegionKey(std::uint64_t entity, std::uint32_t key, std::uint32_t style);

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
