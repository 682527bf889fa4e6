#pragma once

namespace vantle {
struct FunctionCall;
}

// The menu movies' two video natives. NativeGetVideoPath (video name)
// answers the video's path and loads its subtitles under the name it was
// given; NativeGetVideoSubtitle (video name, seconds) answers the subtitle
// text on screen at that time ("" when none). Main thread only.
void NativeGetVideoPath(const vantle::FunctionCall& fn);
void NativeGetVideoSubtitle(const vantle::FunctionCall& fn);
