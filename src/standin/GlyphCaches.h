#pragma once

#include "standin/CallLog.h"

// Stand-in for the movie player's glyph caches as a level load empties
// them: the call is recorded.
namespace vantle {

class PlayerContext;

// Empties the glyph texture caches of the context (null: the default one).
inline void clearGlyphCaches(PlayerContext* context)
{
    CallLog::Record(context ? "vantle::clearGlyphCaches context" : "vantle::clearGlyphCaches");
}

} // namespace vantle
