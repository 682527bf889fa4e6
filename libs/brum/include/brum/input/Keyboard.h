#pragma once

#include "brum/input/InputDevice.h"

namespace brum {

// 96 keys, one button per key code, and the character each key gives.
class Keyboard : public InputDevice
{
public:
    static const Rtti sRtti;
    static constexpr std::uint32_t KEY_COUNT = 96;

    // Modifier bits of key events.
    enum : std::int32_t
    {
        MODIFIER_0 = 1, // keys 86 and 87
        MODIFIER_1 = 2, // keys 88 and 89
        MODIFIER_2 = 4, // keys 92 and 93
    };

    Keyboard();

    const Rtti& GetRtti() const override { return sRtti; }
    bool OnEvent(CoreEvent& event) override;

    // Posts a key press or release; key codes outside the table are refused.
    void PostKeyEvent(std::uint32_t keyCode, bool down);

    // The key code of a typed character, which names no key of the table:
    // the character comes from the platform's text input, not from a key.
    static constexpr std::uint32_t KEY_TYPED = KEY_COUNT;
    // Posts a character typed through the platform's text input (any code
    // point above 0 up to U+10FFFF) as a press and a release of KEY_TYPED
    // carrying it; other values are refused.
    void PostCharacterEvent(std::uint32_t character);

    std::uint32_t GetCharacter(std::uint32_t keyCode) const;
    std::int32_t GetModifiers();

    // Set while a text field has the focus; a change starts or stops the
    // platform's text input, so that the typed characters arrive.
    void SetTextInput(bool active);
    bool IsTextInput() const { return mTextInput != 0; }

private:
    SimpleButton mKeys[KEY_COUNT];
    std::uint32_t mCharacters[KEY_COUNT];
    std::uint8_t mTextInput = 0;
};

} // namespace brum
