/*
 * Forwards clip operations to whatever movie the host has on top at that moment. Path-based calls
 * go through Top, which turns a null path or an absent movie into a null port, and each caller
 * then skips the action or returns a neutral value. The resting helpers are built on these calls
 * and need no checks of their own. No movie pointer is kept between calls, so a sequence of two
 * operations may reach two different movies.
 */
#include "keynav/TopMenu.h"

#include <limits>

#include "keynav/KeyNavHost.h"
#include "keynav/MenuClipPort.h"

bool TopMenu::Present() { return m_host.GetTopMenu() != nullptr; }

// Only a null path is refused here; an empty or unknown one is passed on to the port.
MenuClipPort* TopMenu::Top(const char* path) { return path != nullptr ? m_host.GetTopMenu() : nullptr; }

bool TopMenu::IsVisible(const char* path)
{
    MenuClipPort* top = Top(path);
    return top != nullptr && top->IsVisible(path);
}

// The fallback 0 differs from kUntouchedFrame, so without a movie the resting helpers go on to
// GotoAndStop, which then does nothing.
std::int32_t TopMenu::GetCurrentFrame(const char* path)
{
    MenuClipPort* top = Top(path);
    return top != nullptr ? top->GetCurrentFrame(path) : 0;
}

vantle::ASValue TopMenu::GetMember(const char* path, const char* name)
{
    MenuClipPort* top = Top(path);
    return top != nullptr ? top->GetMember(path, name) : vantle::ASValue();
}

void TopMenu::SetMember(const char* path, const char* name, const vantle::ASValue& value)
{
    if (MenuClipPort* top = Top(path))
        top->SetMember(path, name, value);
}

vantle::ASValue TopMenu::InvokeMethod(const char* path, const char* method, const vantle::ASValue* arguments,
                                      std::int32_t count)
{
    MenuClipPort* top = Top(path);
    return top != nullptr ? top->InvokeMethod(path, method, arguments, count) : vantle::ASValue();
}

void TopMenu::Call(const char* path, const char* method) { InvokeMethod(path, method, nullptr, 0); }

void TopMenu::DispatchEvent(const char* path, const char* type)
{
    if (MenuClipPort* top = Top(path))
        top->DispatchEvent(path, type);
}

// The clip is given as a script value, not a path, so the movie is fetched directly instead of
// through Top.
void TopMenu::DispatchEventTo(const vantle::ASValue& clip, const char* type)
{
    if (MenuClipPort* top = m_host.GetTopMenu())
        top->DispatchEventTo(clip, type);
}

void TopMenu::GotoAndPlay(const char* path, const char* label)
{
    if (MenuClipPort* top = Top(path))
        top->GotoAndPlay(path, label);
}

void TopMenu::GotoAndStop(const char* path, const char* label)
{
    if (MenuClipPort* top = Top(path))
        top->GotoAndStop(path, label);
}

void TopMenu::SetTextColor(const char* path, std::uint32_t color)
{
    if (MenuClipPort* top = Top(path))
        top->SetTextColor(path, color);
}

std::vector<bool> TopMenu::GetChildTextFields(const char* path)
{
    MenuClipPort* top = Top(path);
    return top != nullptr ? top->GetChildTextFields(path) : std::vector<bool>();
}

void TopMenu::SetChildMember(const char* path, std::int32_t position, const char* name,
                             const vantle::ASValue& value)
{
    if (MenuClipPort* top = Top(path))
        top->SetChildMember(path, position, name, value);
}

void TopMenu::PressBackButton()
{
    // The release comes first and may change the top movie; the resting frame then goes to
    // whichever movie is on top afterwards.
    DispatchEvent(kBackButton, "release");
    GotoAndStop(kBackButton, kResting);
}

void TopMenu::RestBackButtonUnlessFocused(bool focused)
{
    if (!focused && GetCurrentFrame(kBackButtonText) != kUntouchedFrame)
        GotoAndStop(kBackButton, kResting);
}

void TopMenu::RestCreditsDisplayUnlessFocused(bool focused)
{
    if (!focused && GetCurrentFrame(kCreditsDisplay) != kUntouchedFrame)
        GotoAndStop(kCreditsDisplay, kResting);
}

void TopMenu::RestFirstUnfocused(const char* const* buttons, std::int32_t count, std::int32_t focus,
                                 std::int32_t restFrame, const char* label)
{
    // With focus 1, restFrame 19 and current frames 19, 29, 24, button 0 is already at rest,
    // button 1 is skipped, and button 2 is sent the label. A focus outside the row excludes no
    // button.
    for (std::int32_t button = 0; button < count; ++button) {
        if (button == focus || GetCurrentFrame(buttons[button]) == restFrame)
            continue;
        GotoAndStop(buttons[button], label);
        return;
    }
}

bool TopMenu::Exists(const char* path)
{
    MenuClipPort* top = Top(path);
    return top != nullptr && top->Exists(path);
}

float TopMenu::GetAlpha(const char* path)
{
    MenuClipPort* top = Top(path);
    return top != nullptr ? top->GetAlpha(path) : 0.0f;
}

bool TopMenu::HasPositiveAlpha(const char* path)
{
    // An absent movie or clip yields an undefined member, which becomes NaN as a number.
    const double alpha = GetMember(path, "alpha").toNumber();
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with 0 and negative values.
    if (!(alpha > 0.0))
        return false;
    // Past the float range the narrowing is not defined; it would give
    // infinity, which passes.
    if (alpha >= static_cast<double>(std::numeric_limits<float>::max()))
        return true;
    // Narrowing can turn a tiny positive number into zero: 1e-60 passes the first test as a double
    // but becomes 0.0f here and counts as transparent.
    return static_cast<float>(alpha) > 0.0f;
}
