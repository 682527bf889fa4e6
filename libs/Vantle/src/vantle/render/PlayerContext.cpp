/*
 * Builds the glyph providers once, in the constructor, and passes later cache queries on to them.
 * The video driver can be replaced at any time, so the texture limit is read from the current one
 * on each call. Players enter and leave a plain pointer list that does not own them.
 */
#include "vantle/render/PlayerContext.h"

#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/text/default_bitmap_glyph_provider.h"

#include "zanith/video/IVideoDriver.h"

namespace vantle {

PlayerContext::PlayerContext(const PlayerInitParams* params)
{
    // Stands in for null params, giving zero cache sides and no driver; it must outlive p, which
    // may refer to it.
    const PlayerInitParams none;
    const PlayerInitParams& p = params ? *params : none;
    m_freeTypeProvider.reset(new FreeTypeGlyphProvider(p.alphaCacheWidth, p.alphaCacheHeight, p.glyphScale));
    m_bitmapProvider.reset(new default_bitmap_glyph_provider(p.rgbaCacheWidth, p.rgbaCacheHeight));
    m_videoDriver = p.videoDriver;
}

PlayerContext::~PlayerContext() = default;

TextureCache* PlayerContext::getAlphaGlyphCache() const
{
    return m_freeTypeProvider->getGlyphCache();
}

TextureCache* PlayerContext::getBitmapGlyphCache() const
{
    return m_bitmapProvider->getGlyphCache();
}

zanith::video::IVideoDriver* PlayerContext::getVideoDriver() const
{
    return m_videoDriver.get();
}

void PlayerContext::setVideoDriver(zanith::video::IVideoDriver* driver)
{
    m_videoDriver = driver;
}

std::int32_t PlayerContext::getLargestTextureSide(std::int32_t cap) const
{
    if (!m_videoDriver)
        return cap;
    const zanith::video::SDriverLimits& limits = m_videoDriver->getLimits();
    const std::uint32_t smaller =
        limits.MaxTextureWidth < limits.MaxTextureHeight ? limits.MaxTextureWidth : limits.MaxTextureHeight;
    // Limits of 4096 by 2048 with a cap of 8192 give 2048; with a cap of 1024, or a reported limit
    // of 0, the cap is returned.
    return smaller > 0 && smaller < std::uint32_t(cap) ? std::int32_t(smaller) : cap;
}

void PlayerContext::addPlayer(Player* player)
{
    m_players.push_back(player);
}

void PlayerContext::removePlayer(Player* player)
{
    for (std::int32_t i = 0; i < m_players.size(); ++i) {
        if (m_players[i] != player)
            continue;
        // Shifting keeps the order of the rest: taking B from A, B, C leaves A, C.
        for (std::int32_t j = i; j + 1 < m_players.size(); ++j)
            m_players[j] = m_players[j + 1];
        m_players.resize(m_players.size() - 1);
        return;
    }
}

} // namespace vantle
