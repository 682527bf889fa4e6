#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/array.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class IVideoDriver;
} // namespace video
} // namespace zanith

namespace vantle {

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

private:
    array<Player*> m_players;
    std::uint32_t m_serial = 0;
    boost::intrusive_ptr<zanith::video::IVideoDriver> m_videoDriver;
};

} // namespace vantle
