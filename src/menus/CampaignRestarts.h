#pragma once

// The restarts of a loaded single-player level that the component movies'
// requests and the older movies' commands share. Nothing without a loaded
// level. Main thread only.

// The checkpoint is reloaded at the next in-game update (which tells the
// menus); the reload's two stingers stop with a fade now.
void ReloadLastCheckpoint();
// The mission starts again; resetHud also resets the HUD's controls and
// widgets first.
void RestartLoadedMission(bool resetHud);
