#pragma once

namespace vantle {
struct FunctionCall;
}

// The component movies' promotion banner: the weapons a running promotion
// discounts that the player does not own yet. Main thread only.

// (array): from index 0, one object per such weapon in the weapon table's
// order, with its store price fields and then "id", "name", "desc",
// "subTitle", "img", "imgNum" and "isBought" (false); true when one was
// listed. An argument that is not an array is left alone (false).
void NativeGetLisPromos(const vantle::FunctionCall& fn);
// No movie reads a lottery list from this native: it answers nothing and
// changes nothing.
void NativeGetLotteryList(const vantle::FunctionCall& fn);
