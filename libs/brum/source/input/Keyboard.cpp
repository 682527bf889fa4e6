/*
 * Turns key codes and typed characters into events, and turns handled events back into key state.
 * The Post methods only build and queue events; the button state changes later in OnEvent, which
 * also fills in the modifiers. A fixed table gives each key code the character that its event
 * carries, with 0 for keys that have none.
 */
#include "brum/input/Keyboard.h"

#include "brum/App.h"
#include "brum/ImplAppBase.h"

namespace brum {

Keyboard::Keyboard()
{
    mButtons.Set(mKeys, KEY_COUNT);
    for (std::uint32_t& character : mCharacters)
        character = 0;
    for (std::uint32_t i = 0; i <= 9; ++i)
    {
        mCharacters[i] = '0' + i;
        mCharacters[56 + i] = '0' + i; // the numeric pad
    }
    for (std::uint32_t i = 0; i < 26; ++i)
        mCharacters[10 + i] = 'a' + i;
    mCharacters[66] = '+';
    mCharacters[67] = '-';
    mCharacters[68] = '/';
    mCharacters[69] = '*';
    mCharacters[71] = '.';
    mCharacters[73] = ' ';
    mCharacters[74] = '+';
    mCharacters[75] = '-';
    mCharacters[76] = '.';
    mCharacters[77] = '/';
    mCharacters[78] = '#';
    mCharacters[79] = '=';
}

std::uint32_t Keyboard::GetCharacter(std::uint32_t keyCode) const
{
    return keyCode < KEY_COUNT ? mCharacters[keyCode] : 0;
}

// Each flag covers a pair of keys, so it stays set until both are up.
std::int32_t Keyboard::GetModifiers()
{
    std::int32_t modifiers = 0;
    if (mKeys[86].IsDown() || mKeys[87].IsDown())
        modifiers |= MODIFIER_0;
    if (mKeys[88].IsDown() || mKeys[89].IsDown())
        modifiers |= MODIFIER_1;
    if (mKeys[92].IsDown() || mKeys[93].IsDown())
        modifiers |= MODIFIER_2;
    return modifiers;
}

void Keyboard::PostKeyEvent(std::uint32_t keyCode, bool down)
{
    if (!CanPost())
        return;
    // The key code indexes the character table.
    if (keyCode >= KEY_COUNT)
        return;
    KeyEvent event;
    InitEvent(event, down ? IET_KEY_PRESSED : IET_KEY_RELEASED);
    event.character = mCharacters[keyCode];
    event.keyCode = keyCode;
    // Left empty here; OnEvent sets the modifiers from the key state at the time the event is
    // handled.
    event.modifiers = 0;
    Post(event);
}

void Keyboard::PostCharacterEvent(std::uint32_t character)
{
    // 0x10FFFF is the highest Unicode code point.
    if (!CanPost() || character == 0 || character > 0x10FFFF)
        return;
    KeyEvent event;
    event.character = character;
    event.keyCode = KEY_TYPED;
    event.modifiers = 0;
    // Typed text has no physical key, so a press and a release are posted together under
    // KEY_TYPED. InitEvent runs for both because it sets the type and the time.
    for (const bool down : {true, false})
    {
        InitEvent(event, down ? IET_KEY_PRESSED : IET_KEY_RELEASED);
        Post(event);
    }
}

bool Keyboard::OnEvent(CoreEvent& event)
{
    if (event.type == IET_KEY_PRESSED || event.type == IET_KEY_RELEASED)
    {
        KeyEvent& key = static_cast<KeyEvent&>(event);
        // The key state is set before the modifiers are read, so an event for a modifier key
        // already reflects its own change.
        SetButton(static_cast<std::int32_t>(key.keyCode), event.type == IET_KEY_PRESSED);
        key.modifiers = GetModifiers();
    }
    return true;
}

void Keyboard::SetTextInput(bool active)
{
    const std::uint8_t value = active ? 1 : 0;
    // Only a real change reaches the application. The new value is stored even when gAppImpl is
    // null.
    if (value == mTextInput)
        return;
    mTextInput = value;
    if (gAppImpl != nullptr)
        gAppImpl->SetTextInput(active);
}

} // namespace brum
