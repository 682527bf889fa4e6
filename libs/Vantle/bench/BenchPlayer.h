#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/vantle.h"

namespace vantle_bench {

// The movie player started once for the whole benchmark program, before any
// case runs, and one player its cases share.
struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
inline const PlayerStarted s_playerStarted;

inline vantle::Player* player()
{
    static vantle::SmartPtr<vantle::Player> s_player(new vantle::Player());
    return s_player.get();
}

} // namespace vantle_bench
