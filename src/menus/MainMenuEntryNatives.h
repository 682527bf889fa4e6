#pragma once

namespace vantle {
struct FunctionCall;
}

// What the main menu's movies open with, as the application keeps it.
// NativeWSOption answers the menu a deep link left for the main menu's
// first showing ("" when none); NativeShouldAutoLogin answers how the last
// multiplayer match was left (1 online, 2 local network, 0 otherwise).
// Neither reads an argument. Main thread only.
void NativeWSOption(const vantle::FunctionCall& fn);
void NativeShouldAutoLogin(const vantle::FunctionCall& fn);
