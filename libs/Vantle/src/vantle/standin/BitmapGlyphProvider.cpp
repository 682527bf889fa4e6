/*
 * Creates the provider's glyph cache and destroys it with the provider.
 */
#include "vantle/standin/BitmapGlyphProvider.h"

#include "vantle/render/TextureCache.h"

namespace vantle {

BitmapGlyphProvider::BitmapGlyphProvider(std::int32_t cacheWidth, std::int32_t cacheHeight)
{
    // A size such as 0 by 512 makes no cache, and getGlyphCache then returns null.
    if (cacheWidth > 0 && cacheHeight > 0)
        m_cache.reset(new TextureCache(cacheWidth, cacheHeight, 4, false));
}

// Defined here because unique_ptr needs the complete TextureCache to delete it.
BitmapGlyphProvider::~BitmapGlyphProvider() = default;

} // namespace vantle
