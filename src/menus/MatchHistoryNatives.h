#pragma once

#include <cstdint>
#include <string>

namespace vantle {
struct FunctionCall;
}

// The older match-history menu's list of the five last matches. Main
// thread only.

// For each history slot 0 to 4 of the profile (online, the loaded profile
// of the player named by argument 3; offline the current one), element i of
// the objects of arguments 0, 1 and 2 becomes the match's title (mode and
// map), score line and result word, or the empty text for an empty slot.
// An argument that is not an object is left alone; nothing is written for a
// player whose profile is not loaded. No result.
void NativeFillMatchHistoryHeaders(const vantle::FunctionCall& fn);
// The menu's two other natives: they take their arguments, change nothing
// and set no result.
void NativeGetMatchHistoryHeaders(const vantle::FunctionCall& fn);
void NativeGetMatchHistoryDetails(const vantle::FunctionCall& fn);

// The localised name of the multiplayer map of a history record; the empty
// text for an index outside the in-game state's map list (saved histories
// come from the cloud).
std::string MatchHistoryMapName(std::int32_t mapIndex);
