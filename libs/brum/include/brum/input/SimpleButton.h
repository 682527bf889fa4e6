#pragma once

#include <cstdint>

namespace brum {

// A button's state in one 16-bit word: bit 15 down now, bit 14 down at the
// last per-frame update, bits 0-13 presses since that update.
class SimpleButton
{
public:
    bool IsDown() const { return (mState & DOWN) != 0; }
    bool IsUp() const { return !IsDown(); }
    bool WasDown() const { return (mState & WAS_DOWN) != 0; }
    bool WasUp() const { return !WasDown(); }
    std::uint32_t GetPressCount() const { return mState & PRESS_COUNT; }
    // Down-to-up changes since the last update.
    std::uint32_t GetReleaseCount() const
    {
        return (WasDown() ? 1u : 0u) + GetPressCount() - (IsDown() ? 1u : 0u);
    }
    // Went down since the last update.
    bool IsPressed() const { return GetPressCount() != 0 && WasUp(); }
    // Went up since the last update.
    bool IsReleased() const { return GetReleaseCount() != 0 && WasDown(); }

    // Answers the previous IsDown. Setting the state the button already has
    // changes nothing.
    bool SetDown(bool down)
    {
        const bool wasDown = IsDown();
        if (down == wasDown)
            return wasDown;
        if (down)
        {
            const std::uint16_t presses = static_cast<std::uint16_t>(((mState & PRESS_COUNT) + 1) & PRESS_COUNT);
            mState = static_cast<std::uint16_t>((mState & ~PRESS_COUNT) | DOWN | presses);
        }
        else
        {
            mState = static_cast<std::uint16_t>(mState & ~DOWN);
        }
        return wasDown;
    }

    void Update() { mState = IsDown() ? static_cast<std::uint16_t>(DOWN | WAS_DOWN) : 0; }

    std::uint16_t GetValue() const { return mValue; }
    void SetValue(std::uint16_t value) { mValue = value; }
    std::uint16_t GetState() const { return mState; }

private:
    static constexpr std::uint16_t DOWN = 0x8000;
    static constexpr std::uint16_t WAS_DOWN = 0x4000;
    static constexpr std::uint16_t PRESS_COUNT = 0x3FFF;

    std::uint16_t mState = 0;
    std::uint16_t mValue = 0;
};

} // namespace brum
