#pragma once

namespace vantle {
class RenderFX;
}

// The match lobby between two matches: "MATCH_LOBBY_READY" with whether
// this device hosts, whether the match is ranked, whether the next-match
// vote is closed, the next map and game mode with the four rule rows, the
// ranked players and the team the local player may leave (-1 when it may
// not). Built from the synchroniser and the match settings of its context,
// which it only reads; nothing at all without a synchroniser. Main thread
// only (the movie's request, the synchroniser's message processing).

// The answer on the movie's stage (null: nowhere), then the vote counts to
// the in-game menu movie.
void sendMatchLobbyReady(vantle::RenderFX* movie);
// The answer pushed to the in-game menu movie (the movie the HUD holds);
// nothing while that movie is not loaded.
void refreshMatchLobby();
// "MATCH_LOBBY_REFRESH_VOTES" to the in-game menu movie: {"yes": the votes
// for the proposed map, "no": the votes against}; nothing without a
// synchroniser or while the movie is not loaded.
void sendMatchLobbyVotes();
// The in-game menu movie when it is loaded with a root and a player; null
// otherwise (no in-game state, no HUD, no movie at the HUD's index).
vantle::RenderFX* InGameMenuMovie();
