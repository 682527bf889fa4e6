#include "keynav/ProfilePages.h"

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr std::int32_t kSignatureButtonCount = 5;
constexpr const char* kSignatureButtons[kSignatureButtonCount] = {
    "root.menu_signature.avatar_btn", "root.menu_signature.message_btn", "root.menu_signature.background_btn",
    "root.menu_signature.sound_btn", "root.menu_signature.name_btn"};
constexpr std::int32_t kNameButton = 4;
constexpr const char* kViewProfileButton = "root.menu_stats.viewProfile_btn";
constexpr const char* kChallengeList = "root.menu_challengeDetails.challenge_list";

const char* SignatureButton(std::int32_t focus)
{
    return focus >= 0 && focus < kSignatureButtonCount ? kSignatureButtons[focus] : nullptr;
}

} // namespace

void ProfilePages::NavigateMenuSignature(std::int32_t key)
{
    TopMenu menu(m_host);
    if (!menu.Present())
        return;
    std::int32_t& focus = m_state.m_signatureFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (focus >= 1 && focus <= kNameButton)
            --focus;
        else if (focus == 0)
            focus = KeyNavigationState::kBackButtonFocus;
        break;
    case KeyRoles::Role::Down:
        // The name button is the only one that may be hidden.
        if (focus == KeyNavigationState::kBackButtonFocus)
            focus = 0;
        else if (focus >= 0 && focus < kNameButton - 1)
            ++focus;
        else if (focus == kNameButton - 1 && menu.IsVisible(kSignatureButtons[kNameButton]))
            focus = kNameButton;
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus)
            menu.PressBackButton();
        else
            menu.DispatchEvent(SignatureButton(focus), "release");
        break;
    case KeyRoles::Role::Back:
        menu.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        RepaintSignature();
        break;
    default:
        break;
    }
}

// The back button, then at most one unfocused button (the first in page
// order not left on the untouched frame), then the focus.
void ProfilePages::RepaintSignature()
{
    TopMenu menu(m_host);
    const std::int32_t focus = m_state.m_signatureFocus;
    menu.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    menu.RestFirstUnfocused(kSignatureButtons, kSignatureButtonCount, focus, TopMenu::kUntouchedFrame,
                            TopMenu::kResting);
    menu.GotoAndStop(focus == KeyNavigationState::kBackButtonFocus ? TopMenu::kBackButton : SignatureButton(focus),
                     TopMenu::kFocused);
}

void ProfilePages::NavigateMenuStats(std::int32_t key)
{
    TopMenu menu(m_host);
    if (!menu.Present())
        return;
    std::int32_t& focus = m_state.m_statsFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (focus == 0)
            focus = KeyNavigationState::kBackButtonFocus;
        break;
    case KeyRoles::Role::Down:
        if (focus == KeyNavigationState::kBackButtonFocus)
            focus = 0;
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus)
            menu.PressBackButton();
        else if (focus == 0)
            menu.DispatchEvent(kViewProfileButton, "tap");
        break;
    case KeyRoles::Role::Back:
        menu.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        RepaintStats();
        break;
    default:
        break;
    }
}

void ProfilePages::RepaintStats()
{
    TopMenu menu(m_host);
    const std::int32_t focus = m_state.m_statsFocus;
    menu.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    if (focus != 0 && menu.GetCurrentFrame(kViewProfileButton) != TopMenu::kUntouchedFrame)
        menu.GotoAndStop(kViewProfileButton, TopMenu::kResting);
    if (focus == KeyNavigationState::kBackButtonFocus)
        menu.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == 0)
        menu.GotoAndStop(kViewProfileButton, TopMenu::kFocused);
}

void ProfilePages::NavigateMenuChallengeDetails(std::int32_t key)
{
    TopMenu menu(m_host);
    if (!menu.Present())
        return;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        menu.Call(kChallengeList, "next");
        break;
    case KeyRoles::Role::Left:
        menu.Call(kChallengeList, "previous");
        break;
    case KeyRoles::Role::Select:
    case KeyRoles::Role::Back:
        menu.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        menu.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        break;
    default:
        break;
    }
}
