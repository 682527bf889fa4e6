#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"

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

    // The glyph table: each entry's name and a reference on its glyph.
    void addGlyph(const String& name, RefCounted* glyph);
    std::int32_t getGlyphCount() const { return m_glyphs.size(); }
    // Frees every name and drops every glyph reference.
    void clearGlyphs();

private:
    struct Entry
    {
        String name;
        SmartPtr<RefCounted> glyph;
    };
    std::unique_ptr<TextureCache> m_cache;
    float m_glyphScale;
    array<Entry> m_glyphs;
};

} // namespace vantle
