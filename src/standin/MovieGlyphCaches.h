#pragma once

#include "vantle/vantle.h"

// The game's old name for emptying the movie player's glyph caches, kept
// only for the callers not yet moved to vantle::clearGlyphCaches, which it
// forwards to. Delete it with its last caller.
class MovieGlyphCaches
{
public:
    // Empties the glyph texture caches of the context (null: the default one).
    static void Clear(vantle::PlayerContext* context) { vantle::clearGlyphCaches(context); }
};
