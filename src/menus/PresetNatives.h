#pragma once

namespace vantle {
struct FunctionCall;
}

// The armory's preset screens: the preset slots with their lock state, what
// each preset holds, the raw ids of one preset, and which preset is the
// current one (the loadout the player takes into a match). They work on the
// current profile (the online one in online mode, else the local one); the
// setters change it in memory only, the screens' save events write it. A
// preset index from a movie outside -1 to the slot count - 1 does nothing,
// with one log line. Main thread only.

// (names, locked, itemIds): per slot, its name (text 131120 with the slot
// number from 1), 1 when the profile does not own its store item else 0,
// and that item's id.
void NativeGetPresetList(const vantle::FunctionCall& fn);
// (target): target["currentlySelected"] is the current index and
// target["items"] one array per slot: a locked slot's store price block,
// an owned slot's weapons, grenade, perk group and military-support group.
void NativeGetPresetInfos(const vantle::FunctionCall& fn);
// (index, -1 the current one): an object with the preset's weapon,
// attachment, grenade and per-category perk ids.
void NativeGetPreset(const vantle::FunctionCall& fn);
// The current preset index.
void NativeGetCurrentArmoryPreset(const vantle::FunctionCall& fn);
// (index): makes that preset the current one whether or not its slot is
// owned; -1 changes nothing.
void NativeSetPreset(const vantle::FunctionCall& fn);
// (index): the same, only for a slot the profile owns.
void NativeSetLoadout(const vantle::FunctionCall& fn);
