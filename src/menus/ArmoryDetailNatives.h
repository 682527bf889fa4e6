#pragma once

namespace vantle {
struct FunctionCall;
}

// Texts about single armory items. The detail natives answer the item
// panel's object of three texts, "name", "category" and "description";
// an item the tables do not have answers three empty texts.
// NativeGetUnlockEarned lists, at the end of a match, what ranking up in it
// unlocked. None changes anything. Main thread only.

// (weapon id): the weapon's name and category; the description is empty.
void NativeGetArmoryWeaponDetail(const vantle::FunctionCall& fn);
// (grenade table index)
void NativeGetArmoryGrenadeDetail(const vantle::FunctionCall& fn);
// (attachment table index): the category is text 0 for every attachment.
void NativeGetArmoryAttachmentDetail(const vantle::FunctionCall& fn);
// (perk table index): the category is its category's description text.
void NativeGetArmoryPerkDetail(const vantle::FunctionCall& fn);
// (types, texts, ids): from position 0, the grenades then the weapons the
// running match's statistics count as earned ("Grenade" or "Weapon", the
// unlock message, the grenade's or weapon's id), then "Veteran" once when
// the veteran rank became available in the match (the next veteran title's
// message, the player's veteran rank). Without a match nothing is written.
void NativeGetUnlockEarned(const vantle::FunctionCall& fn);
