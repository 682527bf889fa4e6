#pragma once

namespace vantle {
struct FunctionCall;
}

// The armory's item lists: each fills the column arrays the movie passes
// (one per column, the same position for the same item: ids, states 0
// owned / 1 for sale / 2 locked by rank, price texts, lock texts, sale
// flags) from the multiplayer tables and answers which item of the loadout
// being edited is chosen. The loadout is named by a preset index (-1 the
// current one); an index outside the loadouts does nothing, with one log
// line. They change nothing. Main thread only.

// (ids, states, prices, lockTexts, slot, presetIndex, onSale): every weapon
// at its table index, whatever the slot. Answers the loadout's primary
// (slot 0) or secondary weapon id, or the id of the default weapon of that
// kind when the loadout has none or one above the player's rank (-1 when
// the tables have no default).
void NativeGetArmoryItemListWeapon(const vantle::FunctionCall& fn);
// (ids, states, prices, lockTexts, presetIndex, onSale): every grenade but
// table indexes 2 and 7, closed up; answers the loadout's grenade index.
void NativeGetArmoryItemListGrenade(const vantle::FunctionCall& fn);
// (ids, states, prices, lockTexts, category, presetIndex, onSale): the perks
// of the category; answers the last listed perk the loadout holds, -1 none.
void NativeGetArmoryItemListPerk(const vantle::FunctionCall& fn);
// (ids, states, prices, presetIndex, slot, onSale): the attachments the
// loadout's primary (slot 0) or secondary weapon accepts, no lock texts.
// Answers an object with "attachment0", "attachment1" (slot 0 only) and
// "weapon" of that weapon in the loadout.
void NativeGetArmoryItemListAttachmentCurrent(const vantle::FunctionCall& fn);
// (ids, states, prices, presetIndex, slot, onSale, category): the same,
// only the attachments of the category.
void NativeGetArmoryItemListAttachmentCurrentByCategory(const vantle::FunctionCall& fn);
// (selectable, attachment0, attachment1, weaponId): for each attachment the
// weapon accepts, whether it may be chosen beside the two chosen ones: one
// attachment per category, so a category the chosen ones take is offered
// only through them. Answers nothing.
void NativeGetArmoryItemListAttachment(const vantle::FunctionCall& fn);
// (weaponId): how many attachments the weapon accepts.
void NativeAvailableAttachmentsCountForWeapon(const vantle::FunctionCall& fn);
// Answers an object whose "primaryAttachment0", "primaryAttachment1" and
// "secondaryAttachment0" are 0.
void NativeGetAttachmentSlots(const vantle::FunctionCall& fn);
