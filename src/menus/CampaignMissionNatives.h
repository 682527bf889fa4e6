#pragma once

namespace vantle {
struct FunctionCall;
}

// The older main menu's campaign page: the list of missions and the start
// of one.
//
// NativeGetListMissions(subtitles, titles, unlocked, completed, images)
// fills element i of each array argument that is an object, for every
// mission of the campaign: the mission's subtitle and title texts (at most
// 127 bytes each; "Mission<i + 1>" and one space for a mission without a
// subtitle), whether it is unlocked at the chosen difficulty, the highest
// difficulty it was completed at (1 to 4, 0 for none) and the chapter's
// picture. It answers the mission count.
//
// NativeLoadLevel(mission) pops the active menus of every movie, puts the
// chosen difficulty in effect, starts the mission's first map and hides
// the menus' background. A mission outside the campaign is refused with a
// log line before anything changes, so that the player is never left on
// an empty screen. Sets no result. Main thread only.
void NativeGetListMissions(const vantle::FunctionCall& fn);
void NativeLoadLevel(const vantle::FunctionCall& fn);
