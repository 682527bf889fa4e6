#pragma once

#include "standin/CallLog.h"

#include <string>

// Stand-in for the menu-stack handler of the UI event handlers: the HUD
// movie's "stack_changed" event (recorded with the event's name).
inline void onMenuStackChanged(const char* event)
{
    CallLog::Record(std::string("onMenuStackChanged ") + (event ? event : ""));
}
