#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the menus' key navigation: the overlay key handler and the
// per-frame dispatcher record what they are given.
inline void HandleOverlayKey(std::int32_t key) { CallLog::Record("HandleOverlayKey " + std::to_string(key)); }
inline void DispatchKeyNavigation(std::int32_t code)
{
    CallLog::Record("DispatchKeyNavigation " + std::to_string(code));
}
