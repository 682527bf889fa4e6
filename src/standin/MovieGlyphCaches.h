#pragma once

#include "standin/CallLog.h"

namespace vantle {
class PlayerContext;
}

// Stand-in for the movie player's glyph caches as a level load empties them,
// until the player has them: named for the game, so that it never meets the
// player's own function. The call is recorded.
class MovieGlyphCaches
{
public:
    // Empties the glyph texture caches of the context (null: the default one).
    static void Clear(vantle::PlayerContext* context)
    {
        CallLog::Record(context ? "MovieGlyphCaches::Clear context" : "MovieGlyphCaches::Clear");
    }
};
