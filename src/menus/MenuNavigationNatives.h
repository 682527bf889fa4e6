#pragma once

namespace vantle {
struct FunctionCall;
}

// The menus' ways between the big parts of the game and the in-game panels.
// NativeGoToMainMenu and NativeGoBackToMM: the level (when one runs) goes
// back to the main menu, whose next build loads the main menus;
// NativeGoToMultiplayer: the next build loads the multiplayer menus.
// NativeResumeGame leaves the pause and in-game menus; NativeShowInGameScore
// flips the in-game score panel; NativeArmoryIsHiding lets the armoury's
// close go ahead; NativeStartUpdatingLotteryTimer and
// NativeStopUpdatingLotteryTimer start and stop the main menu's lottery
// countdown. None sets a result; each does nothing without the state it
// reaches. Main thread only.
void NativeGoToMainMenu(const vantle::FunctionCall& fn);
void NativeGoBackToMM(const vantle::FunctionCall& fn);
void NativeGoToMultiplayer(const vantle::FunctionCall& fn);
void NativeResumeGame(const vantle::FunctionCall& fn);
void NativeShowInGameScore(const vantle::FunctionCall& fn);
void NativeArmoryIsHiding(const vantle::FunctionCall& fn);
void NativeStartUpdatingLotteryTimer(const vantle::FunctionCall& fn);
void NativeStopUpdatingLotteryTimer(const vantle::FunctionCall& fn);
