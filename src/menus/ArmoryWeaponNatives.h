#pragma once

namespace vantle {
struct FunctionCall;
}

// The 3D armory's carousels: the items of a loadout slot that the main
// menu's armory viewer holds, as objects with their texts, icon, store
// price block, lock and equipped flags and, for weapons, their stat bars,
// stealth rating and effects; and the weapon-type filter. Items the
// multiplayer tables do not know are left out. Without the main menu's
// viewer nothing happens. They change nothing. Main thread only.

// (slot name, items array) -> number: "primary", "secondary" or "grenade"
// (exact); any other name answers 0 and writes nothing. One object per
// item, appended in the slot's order; answers the array position of the
// last item the current loadout has equipped, 0 when none is.
void NativeGetWeaponsPerSlot(const vantle::FunctionCall& fn);
// (type, ids, names) -> number: the viewer's weapons of a weapon type,
// ascending by id, written interleaved (ids[2k] the id, names[2k + 1] its
// game-data name); answers twice the number of weapons.
void NativeGetWeaponsForCategory(const vantle::FunctionCall& fn);
// (ids, names): the six weapon types the filter offers (1, 2, 3, 4, 6, 7)
// and their localised names at positions 0 to 5. No answer.
void NativeListGetWeaponsCategory(const vantle::FunctionCall& fn);
