#pragma once

namespace vantle {
struct FunctionCall;
}

// The multiplayer shop's purchases for earned credits: whether the credits
// cover an item, the confirmation dialog's figures, the purchase itself, and
// the credits granted offline. The credits and owned items are those of the
// current profile (the online one online), changed in memory only: the
// menus' save events write the profile. Prices are the store's discounted
// prices in credits. Main thread only.
//
// The purchase natives name an item by a category and an index into its
// table: "Weapons", "PresetSlots", "Grenades", "Perks", "KillStreaks",
// "KillSignatureString", "KillsignaturePicture" (lower-case s, as the movies
// send it), "KillSignatureBackground", "KillSignatureSound" and
// "Attachments", compared exactly. Any other name, or an index without a
// record, names no item.

// (storeItemId): true when the item has a price and the credits cover it.
void NativeHasFundForItem(const vantle::FunctionCall& fn);
// (category, index): a new object with "ItemName", "Bank" (the credits),
// "Purchase" (the price; "" without one), "NewBank" (the credits left, or
// the missing amount in red) and "CanBuy" (enough credits for a priced
// item and, online, a catalogue refreshed from the price list this run).
// Changes nothing.
void NativeConfirmPurchase(const vantle::FunctionCall& fn);
// (category, index): takes the price and marks the item owned when the
// credits cover a price above 0; a bought preset slot receives a copy of
// the nearest owned slot below it. An item already owned is not charged
// again, and online nothing is bought at a price the price list has not
// refreshed this run. Answers text 132308 in every case.
void NativeBuyItem(const vantle::FunctionCall& fn);
// (amount): offline, adds an amount above 0 to the local profile's
// credits; online, or for 0 or less, nothing.
void NativeAddFunds(const vantle::FunctionCall& fn);
