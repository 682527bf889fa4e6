// Focus and key editing of an input field: the caret keys, erasing, enter
// and typing work on the plain text, which is committed as plain text (so
// the markup of a field is gone after its first edit).
#include "vantle/text/EditTextCharacter.h"

#include "vantle/core/utf8.h"
#include "vantle/player/Player.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASKeyboardEvent.h"

#include <brum/App.h>
#include <brum/InputManager.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vantle {

namespace {

// The framework's key codes that edit text.
enum EditKey : std::int32_t
{
    KEY_CARET_FORWARD = 37,
    KEY_CARET_BACK = 39,
    KEY_ERASE_BEFORE = 54,
    KEY_ENTER = 55,
    KEY_ERASE_AT = 81,
    KEY_START = 82,
    KEY_END = 83,
    KEY_START_2 = 84,
    KEY_END_2 = 85,
};

constexpr std::uint32_t kLineBreak = 10;

} // namespace

void EditTextCharacter::setKeyboardTextEntry(bool on)
{
    brum::App* app = brum::App::GetInstance();
    brum::InputManager* input = app ? app->GetInputManager() : nullptr;
    if (brum::Keyboard* keyboard = input ? input->GetKeyboard(0) : nullptr)
        keyboard->SetTextInput(on);
}

void EditTextCharacter::onFocus()
{
    if (m_readOnly || m_hasFocus)
        return;
    m_hasFocus = 1;
    m_cursor = String::utf8CharCount(m_text.c_str(), m_text.length());
    relayout();
    setKeyboardTextEntry(true);
}

void EditTextCharacter::onKillFocus()
{
    if (!m_hasFocus)
        return;
    m_hasFocus = 0;
    relayout();
    setKeyboardTextEntry(false);
}

void EditTextCharacter::onKeyDown(ASKeyboardEvent* event)
{
    if (!event || event->m_type != "keyDown")
        return;
    // Full codes: a character beyond 16 bits elsewhere in the text survives
    // the edit unchanged.
    std::vector<std::uint32_t> codes;
    const char* p = m_text.c_str();
    while (std::uint32_t code = decodeNextUtf8Char(&p))
        codes.push_back(code);
    const std::int32_t n = std::int32_t(codes.size());
    m_cursor = std::max(0, std::min(m_cursor, n));
    const bool underLimit = m_maxChars <= 0 || n < m_maxChars;

    switch (event->m_keyCode) {
    case KEY_CARET_FORWARD:
        m_cursor = std::min(m_cursor + 1, n);
        relayout();
        return;
    case KEY_CARET_BACK:
        m_cursor = std::max(m_cursor - 1, 0);
        relayout();
        return;
    case KEY_START:
    case KEY_START_2:
        m_cursor = 0;
        relayout();
        return;
    case KEY_END:
    case KEY_END_2:
        m_cursor = n;
        relayout();
        return;
    case KEY_ERASE_BEFORE:
        if (m_cursor == 0)
            return;
        codes.erase(codes.begin() + (m_cursor - 1));
        --m_cursor;
        break;
    case KEY_ERASE_AT:
        if (m_cursor >= n)
            return;
        codes.erase(codes.begin() + m_cursor);
        break;
    case KEY_ENTER:
        if (!m_multiline) {
            // The host moves the focus away, which tells this field.
            Player* player = getPlayer();
            SmartPtr<Character> keep(this);
            if (RenderFX* host = player ? player->getRenderFX() : nullptr)
                host->setFocus(CharacterHandle(), 0, true);
            else
                onKillFocus();
            return;
        }
        if (!underLimit)
            return;
        codes.insert(codes.begin() + m_cursor, kLineBreak);
        ++m_cursor;
        break;
    default: {
        const std::int32_t charCode = event->m_charCode;
        if (!underLimit || charCode <= 0 || !isCharAllowed(std::uint32_t(charCode)))
            return;
        codes.insert(codes.begin() + m_cursor, std::uint32_t(charCode));
        ++m_cursor;
        break;
    }
    }
    codes.push_back(0);
    String text;
    text.encodeUtf8(codes.data());
    // setText puts the caret at the end; the edit's caret is kept.
    const std::int32_t caret = m_cursor;
    setText(text, false);
    m_cursor = caret;
    updateCaret();
}

} // namespace vantle
