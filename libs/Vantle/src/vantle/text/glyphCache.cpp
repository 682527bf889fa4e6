/*
 * Builds the keys that fonts and glyphs are stored under and prepares room for a glyph in a
 * texture cache's mapped pixels. A glyph goes through check, key, lock and take: isGlyphRequest
 * bounds the numbers that glyphKey packs, glyphRegionKey joins the result with an entity serial,
 * and takeGlyphRegion files and clears the area to draw in. The mapped pointer stays in the cache,
 * which is how that last step finds the pixels lockGlyphCache mapped.
 */
#include "vantle/text/glyphCache.h"

#include "vantle/core/limits.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/vantle.h"

#include <cstring>

namespace vantle {

String fontKey(const String& name, bool bold, bool italic)
{
    String key(name);
    const int length = key.length();
    key.resize(length + int(bold) + int(italic));
    char* end = key.buffer() + length;
    if (bold)
        *end++ = 'B';
    if (italic)
        *end = 'I';
    return key;
}

bool findFontFile(const String& name, bool bold, bool italic, HostInterface::FontFileInfo* info)
{
    HostInterface* host = getHostInterface();
    HostInterface::FontRequest request;
    request.name = name;
    request.bold = bold;
    request.italic = italic;
    info->loadIntoMemory = 1;
    return host && host->findFont(request, info);
}

// With code 0x10FFFF the sum still fits at size 2047, where it is 0xFFF0FFFF; a cap of 2048 would
// exceed 32 bits and stop the build.
static_assert(std::uint64_t(kGlyphCodeLimit - 1) + std::uint64_t(limits::kGlyphPixelSize) * 0x200000u <= 0xFFFFFFFFu,
    "a glyph key holds every code at every size");

// The lower bound matters too: glyphKey casts the size to unsigned, so a negative one would become
// a huge multiple.
bool isGlyphRequest(std::uint32_t code, std::int32_t size)
{
    return code < kGlyphCodeLimit && size >= 1 && size <= limits::kGlyphPixelSize;
}

std::uint64_t takeEntitySerial()
{
    static std::uint64_t s_next = 1;
    return s_next++;
}

TextureCache::Key glyphRegionKey(std::uint64_t entity, std::uint32_t key, std::uint32_t style)
{
    TextureCache::Key k;
    static_assert(sizeof entity + 2 * sizeof key <= sizeof k.bytes, "the key holds the entity and two words");
    std::memcpy(k.bytes, &entity, sizeof entity);
    std::memcpy(k.bytes + sizeof entity, &key, sizeof key);
    std::memcpy(k.bytes + sizeof entity + sizeof key, &style, sizeof style);
    return k;
}

bool lockGlyphCache(TextureCache* cache)
{
    if (!cache->mappedPixels) {
        cache->mappedPixels = cache->getBitmap()->lock();
        if (!cache->mappedPixels)
            return false;
    }
    const TextureCache::RegionMap* used = cache->getUsedRegions();
    if (!used || used->size() == 0)
        std::memset(cache->mappedPixels, 0,
            std::size_t(cache->getWidth()) * std::size_t(cache->getHeight()) * std::size_t(cache->getBytesPerPixel()));
    return true;
}

// Needs mappedPixels to be set, so a successful lockGlyphCache comes first.
std::uint8_t* takeGlyphRegion(TextureCache* cache, TextureCache::Region* region, const TextureCache::Key& key)
{
    region->stamp = cache->clock++;
    cache->addUsed(key, region);
    std::int32_t x = 0, y = 0;
    cache->getRegionOrigin(region, &x, &y);
    const std::size_t bpp = std::size_t(cache->getBytesPerPixel());
    const std::size_t pitch = std::size_t(cache->getWidth()) * bpp;
    std::uint8_t* topLeft = cache->mappedPixels + std::size_t(y) * pitch + std::size_t(x) * bpp;
    // Region sizes count cells: with 16-texel cells, width 2 at 4 bytes per pixel clears 128 bytes
    // per row.
    const std::size_t rowBytes = std::size_t(region->width) * TextureCache::kCellSize * bpp;
    for (std::int32_t row = 0; row < region->height * TextureCache::kCellSize; ++row)
        std::memset(topLeft + std::size_t(row) * pitch, 0, rowBytes);
    return topLeft;
}

// Both x edges come before the y edges: origin (32, 16) with 2 by 1 cells gives 32, 64, 16, 32.
void glyphRegionRect(const TextureCache& cache, const TextureCache::Region* region, float* rect)
{
    std::int32_t x = 0, y = 0;
    cache.getRegionOrigin(region, &x, &y);
    rect[0] = float(x);
    rect[1] = float(x + TextureCache::kCellSize * region->width);
    rect[2] = float(y);
    rect[3] = float(y + TextureCache::kCellSize * region->height);
}

} // namespace vantle
