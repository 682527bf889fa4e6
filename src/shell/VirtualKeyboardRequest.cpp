/*
 * Holds the text being edited and passes requests to the platform keyboard; Open hands over the
 * stored text, Show does not.
 */
#include "shell/VirtualKeyboardRequest.h"

#include <cstring>

#include "brum/VirtualKeyboard.h"

void VirtualKeyboardRequest::SetText(const char* text)
{
    m_text.clear();
    m_hasText = text != nullptr;
    if (!text)
        return;
    // In text mode 0 this is 16, and strnlen reads no further than that.
    const std::size_t keep = static_cast<std::size_t>(GetCharacterLimit()) + 1;
    m_text.assign(text, strnlen(text, keep));
}

void VirtualKeyboardRequest::Open()
{
    active = true;
    changed = true;
    brum::SetKeyboardText(m_text.c_str());
    brum::ShowVirtualKeyboard();
}

void VirtualKeyboardRequest::Show()
{
    if (m_hasText)
        brum::ClearKeyboardText();
    m_hasText = true;
    active = true;
    changed = true;
    brum::ShowVirtualKeyboard();
}
