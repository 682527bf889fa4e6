/*
 * Keeps the text typed on the virtual keyboard in one global, zero-terminated buffer and passes
 * show and hide requests to the platform side. Keys add or remove characters at the end of the
 * text. The return key hides the keyboard, which also tells the application that it has closed.
 */
#include "brum/VirtualKeyboard.h"

#include "brum/App.h"
#include "brum/ImplAppBase.h"
#include "brum/PlatformEvent.h"

#include <cstring>

namespace brum {

char m_keyboardText[kKeyboardTextSize] = {};
std::int32_t m_textLength = 0;
std::int32_t m_maxTextLength = kKeyboardTextSize;
bool kb_visible = false;

namespace {

bool IsTextKey(std::int32_t key)
{
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == '_' ||
           key == '@' || key == '.';
}

} // namespace

void ShowVirtualKeyboard()
{
    kb_visible = true;
    if (gAppImpl != nullptr)
        gAppImpl->ShowKeyboard();
}

void HideVirtualKeyboard()
{
    kb_visible = false;
    if (gAppImpl != nullptr)
        gAppImpl->HideKeyboard();
    if (App* app = App::GetInstance())
        app->OnKeyboardClosed();
}

void ClearKeyboardText()
{
    std::memset(m_keyboardText, 0, sizeof(m_keyboardText));
    m_textLength = 0;
}

void SetKeyboardText(const char* text)
{
    ClearKeyboardText();
    if (text == nullptr)
        return;
    std::size_t length = std::strlen(text);
    // Longer text is cut so that the last byte stays zero. The clear above supplies the
    // terminator, since memcpy copies none.
    if (length > kKeyboardTextSize - 1)
        length = kKeyboardTextSize - 1;
    std::memcpy(m_keyboardText, text, length);
    m_textLength = static_cast<std::int32_t>(length);
}

void OnVirtualKeyboardKey(std::int32_t key)
{
    if (key == PlatformEvent::KEY_RETURN)
    {
        HideVirtualKeyboard();
    }
    else if (key == PlatformEvent::KEY_BACKSPACE)
    {
        if (m_textLength > 0)
            m_keyboardText[--m_textLength] = 0;
    }
    else if (IsTextKey(key))
    {
        // At its initial value m_maxTextLength equals the buffer size, so the last test is what
        // keeps the final byte for the terminator.
        if (m_textLength >= 0 && m_textLength < m_maxTextLength && m_textLength < kKeyboardTextSize - 1)
            m_keyboardText[m_textLength++] = static_cast<char>(key);
    }
}

} // namespace brum
