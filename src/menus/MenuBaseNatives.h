#pragma once

// The host functions that the older menu movies call by name (sounds, the
// music player's buttons, localised strings, debug options, the viewport,
// the review prompt and the shop), put into the movie player's table of
// natives that every script sees. Every menu state registers them again as
// it is made, so the table holds the latest functions.
void RegisterMenuBaseNatives();
