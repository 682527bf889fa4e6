/*
 * Creates the glyph cache and keeps the glyph scale it is given.
 */
#include "vantle/standin/FreeTypeGlyphProvider.h"

#include "vantle/render/TextureCache.h"

namespace vantle {

FreeTypeGlyphProvider::FreeTypeGlyphProvider(std::int32_t cacheWidth, std::int32_t cacheHeight, float glyphScale)
    : m_glyphScale(glyphScale)
{
    // Without two positive sides there is no cache, so getGlyphCache can return null.
    if (cacheWidth > 0 && cacheHeight > 0)
        m_cache.reset(new TextureCache(cacheWidth, cacheHeight, 1, false));
}

// TextureCache must be complete where unique_ptr deletes it, hence not in the header.
FreeTypeGlyphProvider::~FreeTypeGlyphProvider() = default;

} // namespace vantle
