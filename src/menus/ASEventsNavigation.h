#pragma once

#include <cstdint>

// The main menu's showings counted by "ON_MM_SHOWN" since the start (a deep
// link's start option holds only for the first), and its reset point.
std::int32_t GetMainMenuShowings();
void ResetMainMenuShowings();
