#pragma once

namespace vantle {
struct FunctionCall;
}

// The single-player shop of a campaign mission: boosts, weapon upgrades for
// the weapon in hand and armour upgrades, bought with the local profile's
// credits at the store's prices.
//
// NativeIsSPShopEnabled answers whether the HUD offers the shop (false
// without a HUD).
//
// NativeGetSPShopItems(category, target) writes into the target "name" (the
// category's localised title) and "items", one object per record of the
// category's table: "id", "name", "subtitle", "desc", the price block,
// "imagePath", "isBuyable", "isBought" and, for upgrades, "isEquip". The
// category is named by its title in the current language; an unknown one,
// or a target that is no object, writes nothing. Sets no result.
//
// NativeUseSPShopItem(category, index) buys or uses an item and answers
// whether it was bought; a weapon upgrade the credits do not cover answers
// nothing. Every purchase is saved with the settings at once. Main thread
// only.
void NativeIsSPShopEnabled(const vantle::FunctionCall& fn);
void NativeGetSPShopItems(const vantle::FunctionCall& fn);
void NativeUseSPShopItem(const vantle::FunctionCall& fn);
