#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"

namespace vantle {

class ASFunction;
class Player;

// One block of version-3 byte code of a movie. The movie definition holds
// it; the player's engine lists it weakly so that the collector reaches the
// block's method objects while the block lives.
class abc_def : public RefCounted
{
public:
    // A block of the player, for the movie of that name; enters the block in
    // the player's engine.
    abc_def(Player* player, const String& movieName);
    ~abc_def() override;

    // Marks every method object the block still holds for the collector.
    void markReachable();

    Player* getPlayer() const { return m_player.get(); }
    const String& getMovieName() const { return m_movieName; }
    // The method table: one method object per method record, by index; an
    // entry is null once its method can never run again.
    array<SmartPtr<ASFunction>>& getMethods() { return m_method; }

private:
    weak_ptr<Player> m_player;
    String m_movieName;
    array<SmartPtr<ASFunction>> m_method;
};

} // namespace vantle
