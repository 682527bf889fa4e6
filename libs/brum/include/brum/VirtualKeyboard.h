#pragma once

#include <cstdint>

// The text that the player types on the platform's virtual keyboard: the
// input pump hands every key to OnVirtualKeyboardKey, the game reads the
// buffer. Main thread only.
namespace brum {

constexpr std::int32_t kKeyboardTextSize = 256;

extern char m_keyboardText[kKeyboardTextSize];
extern std::int32_t m_textLength;
extern std::int32_t m_maxTextLength;
extern bool kb_visible;

void ShowVirtualKeyboard();
// Hides the keyboard and tells the application that it closed.
void HideVirtualKeyboard();
void ClearKeyboardText();
// Keeps at most 255 characters.
void SetKeyboardText(const char* text);
// Letters, digits, '_', '@' and '.' are appended; backspace removes the last
// character; Return hides the keyboard; anything else is ignored.
void OnVirtualKeyboardKey(std::int32_t key);

} // namespace brum
