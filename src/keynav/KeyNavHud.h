#pragma once

#include <cstdint>

// What the back key asks of the in-game HUD while a level is loaded.
class KeyNavHud
{
public:
    virtual ~KeyNavHud() = default;

    virtual bool CanPause() = 0;
    virtual bool IsScoreBoardShown() = 0;
    virtual void CloseScoreBoard() = 0;
    virtual bool IsPlayerInCutscene() = 0;
    virtual bool IsPauseMenuFocused() = 0;
    virtual bool IsDeathMenuFocused() = 0;
    // The frames the HUD has been up, which the pause rule also counts.
    virtual std::int32_t GetShownFrames() = 0;
};
