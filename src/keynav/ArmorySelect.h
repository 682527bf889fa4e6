#pragma once

#include <cstdint>

class KeyNavHost;

// The armory's weapon selection "root.menu_ArmorySelect": a guns panel and
// an attachments panel, one of them shown, each with a pair of arrows, a
// stats button and a buy button. Nothing takes the focus but the back button
// "root.back_btn": each key presses one control of the shown panel directly,
// as a touch would, and the handler keeps no state.
class ArmorySelect
{
public:
    explicit ArmorySelect(KeyNavHost& host) : m_host(host) {}

    void NavigateMenuArmorySelect(std::int32_t key);

private:
    enum class Control : std::int32_t { PreviousArrow, NextArrow, Stats, Buy };

    void PressArrow(Control arrow);
    // Presses the control of the guns panel when that panel is shown, else
    // of the attachments panel when that one is; a hidden control is not
    // pressed and the other panel is not tried.
    void Press(Control control);

    KeyNavHost& m_host;
};
