#pragma once

#include <cstdint>

#include "keynav/TopMenu.h"

// The operations the option pages' handlers make on the clips of the top
// menu movie, over the top menu's fresh lookups (nothing while no menu is
// on top or on a null path). Rows show the focus by the colour of their
// name label: red focused, white at rest; a page's title is red while the
// page holds the keys.
class OptionPageClips : public TopMenu
{
public:
    static constexpr std::uint32_t kFocusedColor = kRed;
    static constexpr std::uint32_t kRestingColor = kWhite;

    explicit OptionPageClips(KeyNavHost& host) : TopMenu(host) {}

    void Paint(const char* label, std::uint32_t color) { SetTextColor(label, color); }
    // The old label white, the focus written, the new label red.
    void MoveHighlight(std::int32_t& focus, std::int32_t to, const char* from, const char* onto);
    // "press" and then "release", as a touch presses a slider's button.
    void Press(const char* button);
    void Release(const char* button);
    // An on/off switch's boolean member "value", written without reading it.
    void SetSwitch(const char* onOffSwitch, bool on);
    // The switch turned off when its "value" equals true under script
    // equality (the number 1 counts as on too, as the movie's own code
    // compares), else on: off, undefined and any other value turn it on.
    void ToggleSwitch(const char* onOffSwitch);
    // A row's control turned up or down: its switch written on or off when
    // it has one, else its decrease or increase button pressed.
    void Adjust(const char* onOffSwitch, const char* decrease, const char* increase, bool up);
};
