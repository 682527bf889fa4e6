#pragma once

namespace vantle {
struct FunctionCall;
}

// The armory's perk-class screens: the perk classes (the screens' columns) and,
// for one preset, the perks of a class grouped by the rank that unlocks
// them, the perks of one group being alternatives told apart by their
// category. A preset index from a movie outside -1 to the slot count - 1
// writes nothing, with one log line. They change nothing. Main thread only.

// (array): per class, its id, its description text and its picture.
void NativeGetSpecClass(const vantle::FunctionCall& fn);
// (presetIndex, array): per class, its id, its description text as "name"
// and "desc", and whether the preset holds a perk of it.
void NativeGetSpecClassInfos(const vantle::FunctionCall& fn);
// (presetIndex, class, array): one object per unlock rank above 1 of the
// whole perk table, in increasing order, holding the class's perks of that
// rank as "option<category>" and the category of the one the preset holds
// as "selected".
void NativeGetSpecInfos(const vantle::FunctionCall& fn);
// (perk, presetIndex): perks are chosen through the perk-class screen's save
// event; this only logs the perk index.
void NativeEquipPerk(const vantle::FunctionCall& fn);
