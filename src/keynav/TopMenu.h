#pragma once

#include <cstdint>
#include <vector>

#include "vantle/script/ASValue.h"

class KeyNavHost;
class MenuClipPort;

// The host's top menu movie as a handler works it: every operation asks the
// host for the movie afresh, because a press may run a script that replaces
// the movie or takes it off the top. With no movie on top, or for a null
// path (an item the handler has no clip for), an operation does nothing and
// a read answers false, 0, undefined or nothing. Also the shared back button
// "root.back_btn" that the menus press and repaint alike.
class TopMenu
{
public:
    static constexpr const char* kBackButton = "root.back_btn";
    static constexpr const char* kBackButtonText = "root.back_btn.txt";
    // The credits display of the right-hand information panel.
    static constexpr const char* kCreditsDisplay = "root.right_infos.credits_mc";
    // The frames of a button with and without the focus, and the current
    // frame that a frame tick leaves alone.
    static constexpr const char* kFocused = "29";
    static constexpr const char* kResting = "24";
    static constexpr std::int32_t kUntouchedFrame = 23;
    static constexpr std::uint32_t kRed = 0xFF0000;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;

    explicit TopMenu(KeyNavHost& host) : m_host(host) {}

    // Whether a movie is on top now.
    bool Present();

    bool IsVisible(const char* path);
    std::int32_t GetCurrentFrame(const char* path);
    vantle::ASValue GetMember(const char* path, const char* name);
    void SetMember(const char* path, const char* name, const vantle::ASValue& value);
    vantle::ASValue InvokeMethod(const char* path, const char* method, const vantle::ASValue* arguments,
                                 std::int32_t count);
    // A script method of the clip without arguments; its result is dropped.
    void Call(const char* path, const char* method);
    void DispatchEvent(const char* path, const char* type);
    void DispatchEventTo(const vantle::ASValue& clip, const char* type);
    void GotoAndPlay(const char* path, const char* label);
    void GotoAndStop(const char* path, const char* label);
    void SetTextColor(const char* path, std::uint32_t color);
    std::vector<bool> GetChildTextFields(const char* path);
    void SetChildMember(const char* path, std::int32_t position, const char* name, const vantle::ASValue& value);
    bool Exists(const char* path);
    float GetAlpha(const char* path);
    // Whether the clip's member "alpha", as a number narrowed to single
    // precision as the movie stores it, is above 0: a transparent,
    // missing or unreadable alpha (undefined, text, NaN) is not.
    bool HasPositiveAlpha(const char* path);

    // The back button pressed as a touch presses it: "release", then its
    // resting frame.
    void PressBackButton();
    // The back button set to rest unless it has the focus or its label is
    // on the frame a tick leaves alone.
    void RestBackButtonUnlessFocused(bool focused);
    // The credits display likewise, unless it is on that frame itself.
    void RestCreditsDisplayUnlessFocused(bool focused);
    // Of the buttons other than the focused one, in order, the first whose
    // current frame is not restFrame is sent the label; the others wait for
    // later ticks, so one tick sets back at most one button.
    void RestFirstUnfocused(const char* const* buttons, std::int32_t count, std::int32_t focus,
                            std::int32_t restFrame, const char* label);

private:
    // The top movie when there is one and the path names something.
    MenuClipPort* Top(const char* path);

    KeyNavHost& m_host;
};
