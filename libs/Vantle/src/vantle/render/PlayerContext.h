#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/array.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace zanith {
namespace video {
class IVideoDriver;
} // namespace video
} // namespace zanith

namespace vantle {

class BitmapGlyphTextureCache;
class Player;

// What the players of one host share: the list of players made for it, the
// counter that numbers their movie definitions and the engine video driver
// their 3D content draws with.
class PlayerContext : public RefCounted
{
public:
    PlayerContext();
    ~PlayerContext() override;

    // Called by a player's constructor and destructor; removing takes the
    // first match out and moves the later entries down.
    void addPlayer(Player* player);
    void removePlayer(Player* player);
    const array<Player*>& getPlayers() const { return m_players; }

    // The next serial number (the counter goes up by one).
    std::uint32_t takeSerial() { return m_serial++; }

    // Null until the host sets one; the driver also gives the engine file
    // system it reads with.
    zanith::video::IVideoDriver* getVideoDriver() const;
    void setVideoDriver(zanith::video::IVideoDriver* driver);

    // The largest side a texture the players draw into may have: cap, or
    // the video driver's smaller texture limit when it reports one.
    std::int32_t getLargestTextureSide(std::int32_t cap) const;

    // Makes the bitmap glyph provider's texture cache of width by height
    // when both are positive; otherwise the context has none.
    void createBitmapGlyphCache(std::int32_t width, std::int32_t height);
    BitmapGlyphTextureCache* getBitmapGlyphCache() const { return m_bitmapGlyphCache.get(); }

private:
    array<Player*> m_players;
    std::uint32_t m_serial = 0;
    boost::intrusive_ptr<zanith::video::IVideoDriver> m_videoDriver;
    std::unique_ptr<BitmapGlyphTextureCache> m_bitmapGlyphCache;
};

} // namespace vantle
