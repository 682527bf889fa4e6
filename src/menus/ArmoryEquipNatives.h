#pragma once

namespace vantle {
struct FunctionCall;
}

// The armory's equip natives: the movie's choice written into a loadout of
// the current profile (preset index -1: the current one; an index outside
// the loadouts does nothing, with one log line). Only items the player may
// use are written: the rank reached and the item owned. Nothing is saved
// here (the loadout is saved with the profile) and nothing is answered:
// the movie reads the loadout back through the item lists. Main thread only.

// (weapon id, preset index): a usable weapon becomes the primary one and,
// when it is another weapon, primary attachments 0 and 1 are cleared; a
// locked one is refused with a warning.
void NativeEquipPrimaryWeapon(const vantle::FunctionCall& fn);
// The same for the secondary weapon, clearing secondary attachment 0.
void NativeEquipSecondaryWeapon(const vantle::FunctionCall& fn);
// (grenade table index, preset index): an index outside the table is
// logged; a locked grenade is silently not equipped.
void NativeEquipGrenade(const vantle::FunctionCall& fn);
// (attachment0, attachment1, preset index, slot): slot 0 sets primary
// attachments 0 and 1, any other slot secondary attachment 0 (attachment1
// unused). An attachment the player may not use is stored as -1.
void NativeEquipAttachment(const vantle::FunctionCall& fn);
