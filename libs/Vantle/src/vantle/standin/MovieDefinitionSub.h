#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/player/Player.h"

namespace vantle {

class ExecuteTag;

// A loaded movie definition, as far as a player's movie library holds one
// and the tag loaders hand it what they read.
class MovieDefinitionSub : public RefCounted
{
public:
    explicit MovieDefinitionSub(Player* player = nullptr)
        : m_player(player)
    {
    }
    ~MovieDefinitionSub() override = default;

    // The player that reads the movie, or null when it is gone.
    Player* getPlayer() const { return m_player.get(); }
    // Takes a frame tag for the frame being loaded; the definition owns it.
    virtual void addExecuteTag(ExecuteTag* tag);
    // Takes the init actions of the sprite with that id for the frame being
    // loaded; the definition owns them.
    virtual void addInitAction(int spriteId, ExecuteTag* tag);

private:
    weak_ptr<Player> m_player;
};

} // namespace vantle
