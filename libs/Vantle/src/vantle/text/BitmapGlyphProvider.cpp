/*
 * Finds a bitmap font for a name and style, then copies its glyph pictures into a texture cache.
 * getFontEntity answers from the stored entities before it asks the host; getGlyphRegion looks in
 * the cache before it calls placeGlyph. Both glyph methods work on the cache passed in, which need
 * not be the provider's own.
 */
#include "vantle/text/BitmapGlyphProvider.h"

#include "vantle/player/loadIntoTarget.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/TextureCache.h"
#include "vantle/text/glyphCache.h"

#include <cstring>

namespace vantle {

BitmapGlyphProvider::BitmapGlyphProvider(std::int32_t cacheWidth, std::int32_t cacheHeight)
{
    // Four bytes per pixel is the only format placeGlyph accepts.
    if (cacheWidth > 0 && cacheHeight > 0)
        m_cache.reset(new TextureCache(cacheWidth, cacheHeight, 4, false));
}

BitmapGlyphProvider::~BitmapGlyphProvider()
{
    m_entities.clear();
    if (m_cache)
        m_cache->reset();
}

bitmap_font_entity* BitmapGlyphProvider::getFontEntity(const String& name, bool bold, bool italic)
{
    const StringI key(fontKey(name, bold, italic));
    auto found = m_entities.find(key);
    if (found != m_entities.end())
        return found.value().get();
    HostInterface::FontFileInfo info;
    // A name that leaves the data folder is no font of the movie's.
    if (!findFontFile(name, bold, italic, &info) || !isContainedPath(info.fileName.c_str())
        || (!std::strstr(info.fileName.c_str(), ".fnt") && !std::strstr(info.fileName.c_str(), ".FNT"))) {
        m_entities.set(key, SmartPtr<bitmap_font_entity>());
        return nullptr;
    }
    // Tried before an entity is made, so that a second key for the same file does not read it
    // again.
    if (bitmap_font_entity* shared = shareEntityOfFile(m_entities, key, info.fileName))
        return shared;
    SmartPtr<bitmap_font_entity> made(createFontEntity(info.fileName, info.loadIntoMemory != 0));
    m_entities.set(key, made);
    return made.get();
}

bool BitmapGlyphProvider::getGlyphRegion(TextureCache* cache, std::uint32_t code, bitmap_font_entity* entity,
                                         std::int32_t size, float* rect)
{
    if (!cache || !entity || !isGlyphRequest(code, size))
        return false;
    const TextureCache::Key key = glyphRegionKey(entity->getSerial(), glyphKey(code, size), 0);
    const TextureCache::Region* region = cache->findUsed(key);
    if (!region && !placeGlyph(cache, code, entity, size)) {
        // Drawing still pending may use regions of the cache, so it is flushed before the reset
        // discards them.
        flushRendering();
        cache->reset();
        placeGlyph(cache, code, entity, size);
    }
    // Looked up afresh, since placement or the reset has changed the cache; this also decides
    // whether the retry worked.
    region = cache->findUsed(key);
    if (!region)
        return false;
    glyphRegionRect(*cache, region, rect);
    return true;
}

bool BitmapGlyphProvider::placeGlyph(TextureCache* cache, std::uint32_t code, bitmap_font_entity* entity,
                                     std::int32_t size)
{
    // The pictures are RGBA.
    if (!cache || !entity || cache->getBytesPerPixel() != 4 || !isGlyphRequest(code, size) || !lockGlyphCache(cache))
        return false;
    GlyphImage image;
    GlyphMetrics metrics;
    if (!entity->getGlyphImage(&image, code, size, &metrics))
        return false;
    // One spare column and row: a 10 by 12 picture asks for 11 by 13 before alignment.
    std::int32_t width = image.width + 1;
    std::int32_t height = image.height + 1;
    TextureCache::alignSize(width, height);
    TextureCache::Region* region = cache->allocate(width, height);
    if (!region)
        return false;
    // This key must be built exactly as in getGlyphRegion, or the lookup after placement misses
    // the glyph.
    std::uint8_t* topLeft =
        takeGlyphRegion(cache, region, glyphRegionKey(entity->getSerial(), glyphKey(code, size), 0));
    // Rows are copied singly because the pitches differ: in a cache 256 wide each row starts 1024
    // bytes further on, while a picture 10 wide copies 40.
    const std::size_t pitch = std::size_t(cache->getWidth()) * 4;
    // A cell of no pixels has no picture to copy.
    for (std::int32_t row = 0; image.width > 0 && row < image.height; ++row)
        std::memcpy(topLeft + std::size_t(row) * pitch, image.pixels + std::size_t(row) * std::size_t(image.pitch),
                    std::size_t(image.width) * 4);
    return true;
}

} // namespace vantle
