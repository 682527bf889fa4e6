#pragma once

namespace vantle {
struct FunctionCall;
}

// The debug page of the older menu movies: switches named by keywords
// (compared exactly). NativeSetDebug(keyword, on) sets the switch and then
// saves the settings, whatever the keyword; NativeIsActiveDebug(keyword)
// answers how the page shows the switch, and nothing for an unknown
// keyword. Main thread only.
void NativeSetDebug(const vantle::FunctionCall& fn);
void NativeIsActiveDebug(const vantle::FunctionCall& fn);
