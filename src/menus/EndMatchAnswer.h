#pragma once

namespace vantle {
class RenderFX;
}

// The live match's results: "END_MATCH_RESULTS_READY" with the five column
// names, the team scores (team modes), one row per ranked player, whether
// the local player won and whether the match is custom or ranked; and the
// podium, "END_MATCH_AWARDS_READY" with at most three players, best first.
// Nothing without a synchroniser. Building the results of an active match
// also asks the in-game state for its report countdown and runs the local
// player's end-of-match trophy checks. Main thread only (the movie's
// request, the synchroniser's score display).

// The results on the movie's stage (null: nowhere).
void sendEndMatchResultsReady(vantle::RenderFX* movie);
// The results pushed to the in-game menu movie while its results page
// ("menu_report") is open; nothing while that movie is not loaded or the
// page is closed.
void refreshEndMatchResults();
