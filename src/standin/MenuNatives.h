#pragma once

namespace vantle {
struct FunctionCall;
}

// Stand-in for the menus' native functions that the game states register
// before the menu natives are built: the video path (answers the name it is
// given, as the path of the video) and the video subtitle (answers an empty
// text). Both calls are recorded with their first argument.
void NativeGetVideoPath(const vantle::FunctionCall& fn);
void NativeGetVideoSubtitle(const vantle::FunctionCall& fn);
