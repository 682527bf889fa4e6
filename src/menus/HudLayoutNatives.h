#pragma once

namespace vantle {
struct FunctionCall;
}

// The pause menu's editor of the HUD's on-screen controls.
// NativeEnterCustomizeHud opens the editor when it is closed (the HUD movie
// shown over the pause menu) and closes it when it is open (the HUD movie
// hidden again); NativeExitCustomizeHud saves the layout file first, then
// toggles the same way; NativeResetCustomizeHud drops controller 0's focus in
// the HUD movie and puts every control back where the layout designed it.
// None sets a result; each does nothing without a level's HUD. Main thread
// only.
void NativeEnterCustomizeHud(const vantle::FunctionCall& fn);
void NativeExitCustomizeHud(const vantle::FunctionCall& fn);
void NativeResetCustomizeHud(const vantle::FunctionCall& fn);
