#pragma once

#include <cstdint>

#include "vantle/script/ASValue.h"

class KeyNavHost;

// The top menu movie as the focus-follows-the-tick handlers work it: every
// operation asks the host for the top movie afresh (a press may run a script
// that replaces it) and does nothing while there is none or when the path is
// null, an item the handler has no clip for. Reads then answer false, 0 or
// undefined. Also the shared back button "root.back_btn" that these menus
// press and repaint alike.
class TopMenu
{
public:
    static constexpr const char* kBackButton = "root.back_btn";
    static constexpr const char* kBackButtonText = "root.back_btn.txt";
    // The frames of a button with and without the focus, and the current
    // frame that a frame tick leaves alone.
    static constexpr const char* kFocused = "29";
    static constexpr const char* kResting = "24";
    static constexpr std::int32_t kUntouchedFrame = 23;
    static constexpr std::uint32_t kRed = 0xFF0000;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;

    explicit TopMenu(KeyNavHost& host) : m_host(host) {}

    // Whether a top menu movie is there to be worked.
    bool IsShown();

    bool IsVisible(const char* path);
    std::int32_t GetCurrentFrame(const char* path);
    vantle::ASValue GetMember(const char* path, const char* name);
    void SetMember(const char* path, const char* name, const vantle::ASValue& value);
    void SetTextColor(const char* path, std::uint32_t color);
    void GotoAndStop(const char* path, const char* label);
    void GotoAndPlay(const char* path, const char* label);
    void DispatchEvent(const char* path, const char* type);
    // A script method of the clip without arguments; its result is dropped.
    void Call(const char* path, const char* method);

    // The back button pressed as a touch presses it: "release", then its
    // resting frame.
    void PressBackButton();
    // The back button set to rest unless it has the focus or its label is
    // on the frame a tick leaves alone.
    void RestBackButtonUnlessFocused(bool focused);
    // Of the buttons other than the focused one, in order, the first whose
    // current frame is not restFrame is sent the label; the others wait for
    // later ticks, so one tick sets back at most one button.
    void RestFirstUnfocused(const char* const* buttons, std::int32_t count, std::int32_t focus,
                            std::int32_t restFrame, const char* label);

private:
    KeyNavHost& m_host;
};
