#pragma once

#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"
#include "vantle/vantle.h"

namespace gametest {

// The movie player's default context with a glyph cache that holds one
// glyph, so that a test sees whether the game emptied the glyph caches.
// Starts the player when no test has (and shuts it down again).
class GlyphCacheProbe
{
public:
    GlyphCacheProbe()
    {
        if (!vantle::getDefaultPlayerContext()) {
            vantle::PlayerInitParams params;
            params.alphaCacheWidth = params.alphaCacheHeight = 64;
            vantle::init(&params);
            m_started = true;
        }
        Fill();
    }
    ~GlyphCacheProbe()
    {
        if (m_started)
            vantle::shutdown();
    }
    GlyphCacheProbe(const GlyphCacheProbe&) = delete;
    GlyphCacheProbe& operator=(const GlyphCacheProbe&) = delete;

    // Puts a glyph (back) into the cache.
    void Fill()
    {
        if (vantle::TextureCache* cache = Cache())
            cache->addUsed(vantle::TextureCache::Key(), cache->allocate(16, 16));
    }
    bool HasGlyph() const
    {
        const vantle::TextureCache* cache = Cache();
        return cache && cache->getUsedRegions() != nullptr;
    }
    bool Cleared() const { return !HasGlyph(); }

private:
    static vantle::TextureCache* Cache()
    {
        vantle::PlayerContext* context = vantle::getDefaultPlayerContext();
        return context ? context->getAlphaGlyphCache() : nullptr;
    }
    bool m_started = false;
};

} // namespace gametest
