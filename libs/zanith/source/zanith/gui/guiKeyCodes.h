#pragma once

#include <cstdint>

namespace zanith {
namespace gui {

// The framework's key codes with which buttons and check boxes are pressed
// (return, space) and a press is cancelled.
constexpr std::uint32_t GUIReturnKey = 55;
constexpr std::uint32_t GUISpaceKey = 73;
constexpr std::uint32_t GUICancelKey = 52;

constexpr bool isGUIPressKey(std::uint32_t keyCode) { return keyCode == GUIReturnKey || keyCode == GUISpaceKey; }

} // namespace gui
} // namespace zanith
