#pragma once

#include <cstdint>

class KeyNavHost;

// The operations the option pages' handlers make on the clips of the top
// menu movie, each on the top menu found afresh (a press may run a script
// that replaces the movie) and each doing nothing while no menu is on top
// or on a null path. Rows show the focus by the colour of their name
// label: red focused, white at rest; a page's title is red while the page
// holds the keys.
class OptionPageClips
{
public:
    static constexpr std::uint32_t kFocusedColor = 0xFF0000;
    static constexpr std::uint32_t kRestingColor = 0xFFFFFF;

    explicit OptionPageClips(KeyNavHost& host) : m_host(host) {}

    // Whether a menu is on top at all: the handlers touch nothing without one.
    bool HasTop();

    bool IsVisible(const char* path);
    void Paint(const char* label, std::uint32_t color);
    // The old label white, the focus written, the new label red.
    void MoveHighlight(std::int32_t& focus, std::int32_t to, const char* from, const char* onto);
    // "press" and then "release", as a touch presses a slider's button.
    void Press(const char* button);
    void Release(const char* button);
    // An on/off switch's boolean member "value", written without reading it.
    void SetSwitch(const char* onOffSwitch, bool on);
    // A row's control turned up or down: its switch written on or off when
    // it has one, else its decrease or increase button pressed.
    void Adjust(const char* onOffSwitch, const char* decrease, const char* increase, bool up);
    // A script method without arguments, its result dropped.
    void Call(const char* clip, const char* method);
    void GotoAndPlay(const char* clip, const char* label);
    void GotoAndStop(const char* clip, const char* label);

private:
    KeyNavHost& m_host;
};
