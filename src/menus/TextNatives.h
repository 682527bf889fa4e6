#pragma once

namespace vantle {
struct FunctionCall;
}

// The menus' localised texts and their drawing order. NativeGetString(id)
// answers the string table's text of the id made ready for a text field
// (MenuManager::FormatText); "" without a string table. NativeFlushText(clip)
// makes the movie draw the text it has queued each time before it draws the
// clip; anything but a living clip changes nothing. Main thread only.
void NativeGetString(const vantle::FunctionCall& fn);
void NativeFlushText(const vantle::FunctionCall& fn);
