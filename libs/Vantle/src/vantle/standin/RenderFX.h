#pragma once

#include "vantle/core/weak_ptr.h"

namespace vantle {

class ASClass;
class Player;

// The host-side owner of a player; listeners receive it and pass it back.
class RenderFX
{
public:
    virtual ~RenderFX() = default;
    // Passes a script's "FSCommand:" request to the host's listener. The
    // host treats both texts as data from the movie.
    virtual void notifyFSCommand(const char*, const char*) {}
    // Tells the host that a movie class was initialised, so that it can bind
    // its natives to the class.
    virtual void notifyClassInitialized(ASClass*) {}

    // The player this host drives (weakly held; null when none or gone).
    Player* getPlayer() const { return m_player.get(); }
    void setPlayer(Player* player);
    // A script class of the player's movie, initialised on the way; empty
    // when the player or the class is missing. The host keeps the reference
    // and hands it to the class's static member and method calls.
    weak_ptr<ASClass> findClass(const char* packageName, const char* className);

private:
    weak_ptr<Player> m_player;
};

} // namespace vantle
