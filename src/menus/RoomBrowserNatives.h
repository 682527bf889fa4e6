#pragma once

namespace vantle {
struct FunctionCall;
}

// The room browser of the multiplayer menus: the matches that hosts on the
// local network advertise, as the transport's device table holds them from
// their discovery answers, listed ten to a page, one room's settings, the
// join of one, and the online matchmaking search. A list request sends a
// discovery broadcast and drops the hosts that went silent; the answers
// arrive through the transport's own update. Rooms are named by their host's
// address as a signed 32-bit number in "%i" text. Main thread only.

// Arguments 0 to 4: the lists of modes, player counts, maximum players, map
// names and room ids, written at keys 0 up; 5 the page, 6 the selected id.
// Answers {"IsMoreRoomAvailable", "RoomIndex"}; creates a client transport
// when there is none, answers nothing when none can be made.
void NativeGetRoomList(const vantle::FunctionCall& fn);
// The page after argument 0 while the table holds more rooms, else 0.
void NativeGetMoreRooms(const vantle::FunctionCall& fn);
// {"hostName", "mode", "map", "mapIndex", "numPlayers", "maxPlayers",
// "aimAssist", "militarySupport"} of the room of argument 0's id, neutral
// values when no room has it.
void NativeGetRoomDetail(const vantle::FunctionCall& fn);
// Connects to the room of argument 0's id and shows the waiting menu.
void NativeJoinRoom(const vantle::FunctionCall& fn);
// Online matchmaking: a room search of the lobby that creates a ten-player
// room when it finds none; a search the lobby refuses shows the menus' error.
void NativeFindGame(const vantle::FunctionCall& fn);
