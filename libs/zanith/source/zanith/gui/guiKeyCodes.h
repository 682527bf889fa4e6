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

namespace zanith {
namespace gui {

// The framework's key codes of the arrow, home, end and page keys, and of
// the letters y and n (the message box's yes and no).
constexpr std::uint32_t GUIUpKey = 36;
constexpr std::uint32_t GUIRightKey = 37;
constexpr std::uint32_t GUIDownKey = 38;
constexpr std::uint32_t GUILeftKey = 39;
constexpr std::uint32_t GUIHomeKey = 82;
constexpr std::uint32_t GUIEndKey = 83;
constexpr std::uint32_t GUIPageUpKey = 84;
constexpr std::uint32_t GUIPageDownKey = 85;
constexpr std::uint32_t GUIYesKey = 34;
constexpr std::uint32_t GUINoKey = 23;

} // namespace gui
} // namespace zanith
