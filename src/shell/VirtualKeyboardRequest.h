#pragma once

#include <cstdint>
#include <string>

// What a menu text field asks of the platform's virtual keyboard: the text
// being edited, whether the keyboard is open for it, the field's rectangle
// and its text mode (0 plain, 1 password, 2 e-mail). The application holds
// one and hands the typed text to it. Main thread only.
class VirtualKeyboardRequest
{
public:
    // Characters a field of the text mode takes: 255 for e-mail, else 15.
    std::int32_t GetCharacterLimit() const { return textMode == 2 ? 255 : 15; }
    // Replaces the text, keeping at most the limit plus one characters; null
    // leaves no text.
    void SetText(const char* text);
    const std::string& GetText() const { return m_text; }
    bool HasText() const { return m_hasText; }
    // Marks the request active and changed and shows the platform keyboard
    // with the text.
    void Open();
    // A menu state's input: a request that holds a text empties the typed
    // text, so that the first key replaces it; one without a text gets an
    // empty one and the typed text keeps what it held. Then, as Open, the
    // request is active and changed and the platform keyboard shows.
    void Show();
    // The keyboard went away: the request is no longer active.
    void Close() { active = false; }

    bool active = false;
    bool changed = false;
    bool masked = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 100;
    std::int32_t height = 60;
    std::int32_t textMode = 0;

private:
    std::string m_text;
    bool m_hasText = false;
};

// The menus' name of the same request.
using TextInputSettings = VirtualKeyboardRequest;
