#pragma once

namespace vantle {
struct FunctionCall;
}

// The match lobby's natives: the match's rules, the twelve player slots
// (two teams of six from slot 0 and slot 6 in team modes), the pre-match
// countdown, and the player's actions (start now, change team, the
// next-match vote), which go to the synchroniser of the loaded match. They
// read the match settings, the game-mode table and the synchroniser and keep
// nothing; without a synchroniser they answer nothing and do nothing. Main
// thread only.

// {"Map", "Mode", "Goal", "Time", "AimAssist", "MilitarySupport",
// "ModeDescription"} of the match settings.
void NativeGetMatchLobbyDetails(const vantle::FunctionCall& fn);
// Names, ranks, rank icons and flags (arguments 0 to 3) by slot; answers
// {"PlayerIndex", "FirstTeam", "CanChangTeam", "IsHost", "CanJoin",
// "MaxPlayer"}.
void NativeGetMatchLobbyPlayers(const vantle::FunctionCall& fn);
// {"Value", "Percent"}: the whole seconds and the fraction left of the
// countdown before play.
void NativeGetCountDownValue(const vantle::FunctionCall& fn);
// The host's start button: the start request (a client, once per lobby
// visit) or the match begun (the server).
void NativeStartNow(const vantle::FunctionCall& fn);
// The local player to the other team, when the server allows it.
void NativeChangeTeam(const vantle::FunctionCall& fn);
// The next-match vote: choice 0 against, 1 for (2 is the last the vote's two
// bits hold); any other choice is refused with a log line.
void NativePlayerHasVoted(const vantle::FunctionCall& fn);
// True: the host may start a new match.
void NativeCanHostStartNewMatch(const vantle::FunctionCall& fn);
// The settings' game mode.
void NativeGetGameMode(const vantle::FunctionCall& fn);
// Into the array of argument 0, by mode index, {"modeName", "description",
// "ID"} of every game mode of the table; a mode without a record is left
// out.
void NativeGetAllGameModes(const vantle::FunctionCall& fn);
