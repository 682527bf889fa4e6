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

class BitmapGlyphProvider;
class FreeTypeGlyphProvider;
class Player;
class TextureCache;
struct PlayerInitParams;

// What the players of one host share: the list of players made for it, the
// counter that numbers their movie definitions, the engine video driver
// their 3D content draws with, and the two glyph providers with their
// texture caches.
class PlayerContext : public RefCounted
{
public:
    // Glyph caches of the sizes params give (none for null params or sides
    // that are not positive) and params' video driver.
    explicit PlayerContext(const PlayerInitParams* params = nullptr);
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

    FreeTypeGlyphProvider* getFreeTypeProvider() const { return m_freeTypeProvider.get(); }
    BitmapGlyphProvider* getBitmapProvider() const { return m_bitmapProvider.get(); }
    // The providers' glyph caches, or null where a provider has none.
    TextureCache* getAlphaGlyphCache() const;
    TextureCache* getBitmapGlyphCache() const;

private:
    array<Player*> m_players;
    std::uint32_t m_serial = 0;
    boost::intrusive_ptr<zanith::video::IVideoDriver> m_videoDriver;
    std::unique_ptr<FreeTypeGlyphProvider> m_freeTypeProvider;
    std::unique_ptr<BitmapGlyphProvider> m_bitmapProvider;
};

} // namespace vantle
