#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

class Player;

// What the players of one host share: the list of players made for it and
// the counter that numbers their movie definitions.
class PlayerContext : public RefCounted
{
public:
    PlayerContext() = default;
    ~PlayerContext() override = default;

    // Called by a player's constructor and destructor; removing takes the
    // first match out and moves the later entries down.
    void addPlayer(Player* player);
    void removePlayer(Player* player);
    const array<Player*>& getPlayers() const { return m_players; }

    // The next serial number (the counter goes up by one).
    std::uint32_t takeSerial() { return m_serial++; }

private:
    array<Player*> m_players;
    std::uint32_t m_serial = 0;
};

} // namespace vantle
