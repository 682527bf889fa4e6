#pragma once

#include <cstdint>

// The multiplayer menus' functions that the game's other parts call: the
// online match search, the main menu's play and custom-game buttons and the
// lottery's countdown.

// A search for an online match of a game mode (or, in a room already or
// when asked, a new room): the match settings made the mode's ranked ones.
// Nothing while an earlier search still waits for its answer.
void startMatchmaking(std::int32_t gameMode, bool createRoom);
// No search wanted: the lobby's search stopped and any join cancelled.
void cancelMatchmaking();

// "SET_MP_PLAY_BUTTON" and "SET_MP_CUSTOM_BUTTON" {data: enabled, success:
// true} on the main-menu movie; nothing unless it and the current movie are
// loaded.
void sendMPPlayButtonState(bool enabled);
void sendMPCustomButtonState(bool enabled);

// "ON_UPDATE_LOTTERY_TIMER" on the current movie: {isReady, and "timer"
// when a text is given}, success true; nothing without a current movie.
void sendLotteryTimer(bool isReady, const char* timer);
