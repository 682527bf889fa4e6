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

// The keys with which the edit box and the scroll bar move (arrows, home,
// end), the edit box edits and reaches the clipboard (the letters with
// control held), and the codes the edit box leaves to its parent: 40 to 53
// (the cancel and tab keys among them) and the shift keys.
constexpr std::uint32_t GUIKeyA = 10;
constexpr std::uint32_t GUIKeyC = 12;
constexpr std::uint32_t GUIKeyV = 31;
constexpr std::uint32_t GUIKeyX = 33;
constexpr std::uint32_t GUIUpKey = 36;
constexpr std::uint32_t GUIRightKey = 37;
constexpr std::uint32_t GUIDownKey = 38;
constexpr std::uint32_t GUILeftKey = 39;
constexpr std::uint32_t GUIBackspaceKey = 54;
constexpr std::uint32_t GUIDeleteKey = 81;
constexpr std::uint32_t GUIHomeKey = 82;
constexpr std::uint32_t GUIEndKey = 83;
constexpr std::uint32_t GUIShiftKeys[2] = {92, 93};
constexpr std::uint32_t GUIPassedKeysFirst = 40;
constexpr std::uint32_t GUIPassedKeysLast = 53;
// The modifier bits of key records.
constexpr std::int32_t GUIControlModifier = 1 << 0;
constexpr std::int32_t GUIShiftModifier = 1 << 2;

// The page keys, and the letters y and n (the message box's yes and no).
constexpr std::uint32_t GUIPageUpKey = 84;
constexpr std::uint32_t GUIPageDownKey = 85;
constexpr std::uint32_t GUIYesKey = 34;
constexpr std::uint32_t GUINoKey = 23;

} // namespace gui
} // namespace zanith
