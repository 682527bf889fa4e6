#pragma once

namespace vantle {
struct FunctionCall;
}

// What the multiplayer menus ask about the player's connection.
// NativeIsOnline: the application plays online. NativeIsHost: this device
// hosts the match (false without a match synchroniser; true when the
// synchroniser has no connection of its own, -1; otherwise as the match
// says). NativeIsMatchmaking: the match settings are not a custom match.
// NativeGetNumPlayersOnline: the online services' count of players online
// with the language's digit groups ("-1" while unknown).
// NativeGetNumOnlinePlayers and NativeGetNumFriendsOnlinePlayers answer 0.
// NativeGetUserLoginInfos writes "name" (the configured user name) and then
// "pass" (always "": no password is stored or prefilled) into its object
// argument; nothing without one. Main thread only.
void NativeIsOnline(const vantle::FunctionCall& fn);
void NativeIsHost(const vantle::FunctionCall& fn);
void NativeIsMatchmaking(const vantle::FunctionCall& fn);
void NativeGetNumPlayersOnline(const vantle::FunctionCall& fn);
void NativeGetNumOnlinePlayers(const vantle::FunctionCall& fn);
void NativeGetNumFriendsOnlinePlayers(const vantle::FunctionCall& fn);
void NativeGetUserLoginInfos(const vantle::FunctionCall& fn);
