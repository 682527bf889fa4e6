#include "keynav/LoginMenu.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr std::int32_t kBack = KeyNavigationState::kBackButtonFocus;
constexpr std::int32_t kCheckBox = 0;
constexpr std::int32_t kContinue = 1;
constexpr std::int32_t kCreate = 2;
constexpr std::int32_t kForgot = 3;
constexpr std::int32_t kFacebook = 4;
constexpr std::int32_t kGooglePlus = 5;
constexpr const char* kCheckBoxClip = "root.menu_login.mc_infos.login_mc.check_cmp";
constexpr const char* kCheckBoxLabel = "root.menu_login.mc_infos.login_mc.rememberMe_mc.tf";
// Buttons 1 to 5, by focus.
constexpr const char* kButtons[] = {nullptr,
                                    "root.menu_login.mc_infos.continue_btn",
                                    "root.menu_login.mc_infos.create_btn",
                                    "root.menu_login.mc_infos.forgot_btn",
                                    "root.menu_login.mc_medias.facebook_btn",
                                    "root.menu_login.mc_medias.GooglePlus_btn"};

const char* Button(std::int32_t focus) { return focus >= kContinue && focus <= kGooglePlus ? kButtons[focus] : nullptr; }

} // namespace

void LoginMenu::NavigateMenuLogin(std::int32_t key)
{
    TopMenu menu(m_host);
    if (!menu.Present())
        return;
    // Read on every call, so that a select works on the box as it is now.
    const bool checked = menu.GetMember(kCheckBoxClip, "value").toBool();
    const bool facebookHidden = m_host.AreFacebookButtonsHidden();
    std::int32_t& focus = m_state.m_loginFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (focus == kContinue)
            focus = kCheckBox;
        else if (focus == kCheckBox || focus == kCreate)
            focus = kBack;
        else if (focus == kForgot)
            focus = kCreate;
        else if (focus == kFacebook || focus == kGooglePlus)
            focus = kForgot;
        break;
    case KeyRoles::Role::Down:
        if (focus == kBack)
            focus = kCheckBox;
        else if (focus == kCheckBox)
            focus = kContinue;
        else if (focus == kCreate)
            focus = kForgot;
        else if (focus == kContinue || focus == kForgot)
            focus = facebookHidden ? kGooglePlus : kFacebook;
        break;
    case KeyRoles::Role::Left:
        if (focus == kCreate)
            focus = kCheckBox;
        else if (focus == kForgot)
            focus = kContinue;
        else if (focus == kGooglePlus && !facebookHidden)
            focus = kFacebook;
        break;
    case KeyRoles::Role::Right:
        if (focus == kCheckBox)
            focus = kCreate;
        else if (focus == kContinue)
            focus = kForgot;
        else if (focus == kFacebook)
            focus = kGooglePlus;
        break;
    case KeyRoles::Role::Select:
        if (focus == kBack) {
            menu.PressBackButton();
        } else if (focus == kCheckBox) {
            vantle::ASValue flipped;
            flipped.setBool(!checked);
            menu.SetMember(kCheckBoxClip, "value", flipped);
        } else if (focus != kFacebook || !facebookHidden) {
            menu.DispatchEvent(Button(focus), "release");
        }
        break;
    case KeyRoles::Role::Back:
        menu.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        Refresh();
        break;
    default:
        break;
    }
}

// The back button, the check box's label, every button (Facebook too: a
// hidden button is set back like the others), then the focus.
void LoginMenu::Refresh()
{
    TopMenu menu(m_host);
    const std::int32_t focus = m_state.m_loginFocus;
    menu.RestBackButtonUnlessFocused(focus == kBack);
    if (focus != kCheckBox && menu.GetMember(kCheckBoxLabel, "textColor").toInt() != std::int32_t(TopMenu::kWhite))
        menu.SetTextColor(kCheckBoxLabel, TopMenu::kWhite);
    for (std::int32_t button = kContinue; button <= kGooglePlus; ++button)
        if (button != focus && menu.GetCurrentFrame(kButtons[button]) != TopMenu::kUntouchedFrame)
            menu.GotoAndStop(kButtons[button], TopMenu::kResting);
    if (focus == kBack)
        menu.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == kCheckBox)
        menu.SetTextColor(kCheckBoxLabel, TopMenu::kRed);
    else if (focus != kFacebook || !m_host.AreFacebookButtonsHidden())
        menu.GotoAndStop(Button(focus), TopMenu::kFocused);
}
