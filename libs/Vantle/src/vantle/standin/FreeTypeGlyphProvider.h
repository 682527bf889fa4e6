#pragma once

#include "vantle/standin/NamedReferences.h"

#include <cstdint>
#include <memory>

namespace vantle {

class TextureCache;

// The FreeType glyph provider as far as the player context is built on it:
// its alpha glyph cache (made only when both sides are positive), its glyph
// scale and its table of glyphs by name. Rendering glyphs is not built yet.
class FreeTypeGlyphProvider
{
public:
    FreeTypeGlyphProvider(std::int32_t cacheWidth, std::int32_t cacheHeight, float glyphScale);
    ~FreeTypeGlyphProvider();
    FreeTypeGlyphProvider(const FreeTypeGlyphProvider&) = delete;
    FreeTypeGlyphProvider& operator=(const FreeTypeGlyphProvider&) = delete;

    TextureCache* getGlyphCache() const { return m_cache.get(); }
    float getGlyphScale() const { return m_glyphScale; }

    // The glyph table by name.
    NamedReferences& getGlyphs() { return m_glyphs; }

private:
    std::unique_ptr<TextureCache> m_cache;
    float m_glyphScale;
    NamedReferences m_glyphs;
};

} // namespace vantle
