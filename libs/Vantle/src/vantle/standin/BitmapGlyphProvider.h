#pragma once

#include "vantle/standin/NamedReferences.h"

#include <cstdint>
#include <memory>

namespace vantle {

class TextureCache;

// The bitmap glyph provider as far as the player context is built on it:
// its RGBA glyph cache (made only when both sides are positive) and its font
// table by name. Bitmap fonts themselves are not built yet.
class BitmapGlyphProvider
{
public:
    BitmapGlyphProvider(std::int32_t cacheWidth, std::int32_t cacheHeight);
    virtual ~BitmapGlyphProvider();
    BitmapGlyphProvider(const BitmapGlyphProvider&) = delete;
    BitmapGlyphProvider& operator=(const BitmapGlyphProvider&) = delete;

    TextureCache* getGlyphCache() const { return m_cache.get(); }

    // The font table by name.
    NamedReferences& getFonts() { return m_fonts; }

private:
    std::unique_ptr<TextureCache> m_cache;
    NamedReferences m_fonts;
};

} // namespace vantle
