/*
 * Builds the option pages' gestures, such as moving a highlight, pressing a button or setting a
 * switch, from TopMenu's event, member and text colour calls.
 */
#include "keynav/OptionPageClips.h"

void OptionPageClips::MoveHighlight(std::int32_t& focus, std::int32_t to, const char* from, const char* onto)
{
    Paint(from, kRestingColor);
    focus = to;
    Paint(onto, kFocusedColor);
}

void OptionPageClips::Press(const char* button)
{
    DispatchEvent(button, "press");
    Release(button);
}

void OptionPageClips::Release(const char* button) { DispatchEvent(button, "release"); }

void OptionPageClips::SetSwitch(const char* onOffSwitch, bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    SetMember(onOffSwitch, "value", value);
}

void OptionPageClips::ToggleSwitch(const char* onOffSwitch)
{
    vantle::ASValue on;
    on.setBool(true);
    SetSwitch(onOffSwitch, !GetMember(onOffSwitch, "value").equals(on));
}

void OptionPageClips::Adjust(const char* onOffSwitch, const char* decrease, const char* increase, bool up)
{
    // A null switch path marks a row worked by buttons: up true presses increase, false decrease.
    if (onOffSwitch != nullptr)
        SetSwitch(onOffSwitch, up);
    else
        Press(up ? increase : decrease);
}
