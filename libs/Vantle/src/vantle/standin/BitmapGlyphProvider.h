#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"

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

    // The font table: each entry's name and a reference on its font.
    void addFont(const String& name, RefCounted* font);
    std::int32_t getFontCount() const { return m_fonts.size(); }
    // Frees every name and drops every font reference.
    void clearFonts();

private:
    struct Entry
    {
        String name;
        SmartPtr<RefCounted> font;
    };
    std::unique_ptr<TextureCache> m_cache;
    array<Entry> m_fonts;
};

} // namespace vantle
