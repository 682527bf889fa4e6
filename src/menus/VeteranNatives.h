#pragma once

namespace vantle {
struct FunctionCall;
}

// The veteran step and the rank reward of the multiplayer menus. Main
// thread only.

// True when the current profile may take its next veteran rank: enough
// experience, and a veteran rank left in the table.
void NativeIsVeteranAvailable(const vantle::FunctionCall& fn);
// Takes the current profile one veteran rank higher and its experience back
// to 0, validates every loadout against it, and saves the settings offline
// (online the profile's own upload keeps it). A step that is not available
// is refused and logged: the experience stays. No result.
void NativeAcceptVeteran(const vantle::FunctionCall& fn);
// Whether the last rank-up of the running match earned a reward; false
// outside a match.
void NativeGetIsReward(const vantle::FunctionCall& fn);
