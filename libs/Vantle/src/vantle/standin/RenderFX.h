#pragma once

#include "vantle/core/weak_ptr.h"

namespace vantle {

class ASClass;
class Character;
class CharacterHandle;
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

    // The input controllers, each with its own focus.
    static constexpr int kControllers = 4;
    // Moves the focus of a controller (0 to 3; others are ignored) to the
    // handle's character, or to nothing for an empty handle. With notify,
    // a real change: the old holder loses the focus and the new one gets it.
    void setFocus(const CharacterHandle& to, int controller, bool notify);
    // The character holding the controller's focus, or null.
    Character* getFocus(int controller) const;

private:
    weak_ptr<Player> m_player;
    weak_ptr<Character> m_focus[kControllers];
};

} // namespace vantle
