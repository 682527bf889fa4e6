#pragma once

namespace vantle {
struct FunctionCall;
}

// Military support (the killstreaks) in the armory and in the match's
// military shop: the supports by group with their store blocks, whether the
// game mode uses supports, and the shop's prices and what can be bought now.
// They change nothing. Main thread only.

// (array): array[0] to array[2], one array per killstreak group (empty for
// a group without supports), each support with its texts, pictures, store
// block, kills required and whether the current preset selects it.
void NativeGetMilitarySupportInfos(const vantle::FunctionCall& fn);
// False in the game mode without military support.
void NativeIsMilitarySupportAllowed(const vantle::FunctionCall& fn);
// (prices, canBuy, onSale): per killstreak, its price text, whether the
// local player may buy it at this moment of the match, and whether it is on
// sale. Outside a match (no synchroniser, character or statistics) nothing
// can be bought; prices and sale flags are still written.
void NativeGetKillStreakPrices(const vantle::FunctionCall& fn);
