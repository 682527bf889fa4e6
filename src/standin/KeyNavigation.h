#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the menus' key-navigation dispatcher: it records what it is
// given.
inline void DispatchMenuKey(std::int32_t code) { CallLog::Record("DispatchMenuKey " + std::to_string(code)); }
