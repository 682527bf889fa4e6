#pragma once

namespace vantle {
struct FunctionCall;
}

// The player cards and statistics pages of the multiplayer menus: rank,
// rank icon, experience, counts, ratios, dates, time played and the history
// graph of a profile, as texts and numbers. They only read the profiles and
// the rank table. Main thread only.

// The menu header of the current profile written into the object of
// argument 0: name, rank, rank icon, avatar picture, both credit balances.
void NativeGetPlayerInfos(const vantle::FunctionCall& fn);
// The statistics page of the current profile written into the object of
// argument 0, with the ten stored graph values as a new array.
void NativeGetPlayerStats(const vantle::FunctionCall& fn);
// The card of the player named by argument 0 (offline the current profile)
// as a new object; the graph values are written into the object of
// argument 1, -1 past the values stored. Undefined, and nothing written,
// for a name whose profile is not loaded.
void NativeFillPlayerInfo(const vantle::FunctionCall& fn);
// The statistics of the player named by argument 0 (offline the current
// profile) as a new object; undefined for a name whose profile is not
// loaded.
void NativeGetPlayerStatistics(const vantle::FunctionCall& fn);
