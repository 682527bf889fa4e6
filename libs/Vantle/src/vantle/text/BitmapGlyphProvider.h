#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/string_hash.h"
#include "vantle/text/bitmap_font_entity.h"

#include <cstdint>
#include <memory>

namespace vantle {

class TextureCache;

// Serves glyphs drawn in advance: the host's font lookup turns a font name
// and style into a ".fnt" file, which one entity per file reads; glyph
// pictures are placed in the provider's RGBA texture cache (made only when
// both sides are positive) as text draws them.
class BitmapGlyphProvider
{
public:
    BitmapGlyphProvider(std::int32_t cacheWidth, std::int32_t cacheHeight);
    virtual ~BitmapGlyphProvider();
    BitmapGlyphProvider(const BitmapGlyphProvider&) = delete;
    BitmapGlyphProvider& operator=(const BitmapGlyphProvider&) = delete;

    // The entity of the font's file, or null. Every answer is kept under the
    // name with "B" for bold and "I" for italic (letter case ignored), a
    // failed one too: the host is asked once per key. Files not named ".fnt"
    // or ".FNT" are left to the FreeType provider; two keys naming one file
    // share its entity.
    bitmap_font_entity* getFontEntity(const String& name, bool bold, bool italic);
    // A new entity reading fileName.
    virtual bitmap_font_entity* createFontEntity(const String& fileName, bool loadIntoMemory) = 0;

    // Writes the texel rectangle (x0, x1, y0, y1) of entity's glyph of code
    // at size in cache into rect, placing the glyph first when it is not
    // there; when it does not fit, the renderer's pending drawing is flushed,
    // the cache emptied and placement tried once more. False, rect left
    // alone, when it still has no place.
    bool getGlyphRegion(TextureCache* cache, std::uint32_t code, bitmap_font_entity* entity, std::int32_t size,
                        float* rect);
    // Decodes the glyph and copies its picture into a free region of cache
    // (an RGBA cache); false when there is no picture or no room.
    bool placeGlyph(TextureCache* cache, std::uint32_t code, bitmap_font_entity* entity, std::int32_t size);

    TextureCache* getGlyphCache() const { return m_cache.get(); }
    // Forgets every font answer, so the host is asked again.
    void clearFonts() { m_entities.clear(); }

private:
    stringi_hash<SmartPtr<bitmap_font_entity>> m_entities;
    std::unique_ptr<TextureCache> m_cache;
};

} // namespace vantle
