#pragma once

#include <cstdint>

// The game's name hash: h = h * 31 + c over the bytes taken as signed, from 0,
// with 32-bit wrap-around; 0 for an empty or null text. Not the framework's
// brum::HashString, which hashes otherwise.
std::uint32_t HashString(const char* text);
