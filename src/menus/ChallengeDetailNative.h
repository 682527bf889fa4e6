#pragma once

namespace vantle {
struct FunctionCall;
}

// The challenge detail screen's level table: for one challenge of the
// multiplayer table (argument 0) and, online, the named player's profile
// (argument 1; offline the current profile), every level's condition text,
// progress text, percentage and reached flag written by level index into the
// four objects of arguments 2 to 5 (one that is not an object is left out).
// Nothing is written for a challenge outside the table or a player whose
// profile is not loaded. The result is the empty text. Main thread only.
void NativeGetChallengeDetail(const vantle::FunctionCall& fn);
