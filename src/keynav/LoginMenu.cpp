/*
 * Moves a focus over a two-column form, presses what it stands on, and repaints on the frame tick.
 * The direction keys write only the focus field in the shared state; Refresh later reads that
 * field, rests what lost the focus and highlights its holder, so a move shows at the next tick.
 * Both ask the host afresh whether the Facebook buttons are hidden, so the answer may change
 * between calls.
 */
#include "keynav/LoginMenu.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr std::int32_t kCheckBox = 0;
constexpr std::int32_t kLoginMenuContinue = 1;
constexpr std::int32_t kLoginMenuCreate = 2;
constexpr std::int32_t kForgot = 3;
constexpr std::int32_t kFacebook = 4;
constexpr std::int32_t kGooglePlus = 5;
constexpr const char* kCheckBoxClip = "root.menu_login.mc_infos.login_mc.check_cmp";
constexpr const char* kCheckBoxLabel = "root.menu_login.mc_infos.login_mc.rememberMe_mc.tf";
// Buttons 1 to 5, by focus.
constexpr const char* kLoginMenuButtons[] = {nullptr,
                                    "root.menu_login.mc_infos.continue_btn",
                                    "root.menu_login.mc_infos.create_btn",
                                    "root.menu_login.mc_infos.forgot_btn",
                                    "root.menu_login.mc_medias.facebook_btn",
                                    "root.menu_login.mc_medias.GooglePlus_btn"};

const char* LoginMenuButton(std::int32_t focus)
{
    // The check box and the back button give null here; select and Refresh handle those two in
    // branches of their own.
    return focus >= kLoginMenuContinue && focus <= kGooglePlus ? kLoginMenuButtons[focus] : nullptr;
}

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
        // Facebook and Google+ both lead up to forgot, so going down from continue and then up
        // ends in the other column: 1, 4, 3. The top of either column leads to the back button.
        if (focus == kLoginMenuContinue)
            focus = kCheckBox;
        else if (focus == kCheckBox || focus == kLoginMenuCreate)
            focus = KeyNavigationState::kBackButtonFocus;
        else if (focus == kForgot)
            focus = kLoginMenuCreate;
        else if (focus == kFacebook || focus == kGooglePlus)
            focus = kForgot;
        break;
    case KeyRoles::Role::Down:
        // From the back button the focus runs 123, 0, 1, 4; with Facebook hidden the last step is
        // 5 instead.
        if (focus == KeyNavigationState::kBackButtonFocus)
            focus = kCheckBox;
        else if (focus == kCheckBox)
            focus = kLoginMenuContinue;
        else if (focus == kLoginMenuCreate)
            focus = kForgot;
        else if (focus == kLoginMenuContinue || focus == kForgot)
            focus = facebookHidden ? kGooglePlus : kFacebook;
        break;
    case KeyRoles::Role::Left:
        // With Facebook hidden, Google+ has no left neighbour and keeps the focus.
        if (focus == kLoginMenuCreate)
            focus = kCheckBox;
        else if (focus == kForgot)
            focus = kLoginMenuContinue;
        else if (focus == kGooglePlus && !facebookHidden)
            focus = kFacebook;
        break;
    case KeyRoles::Role::Right:
        if (focus == kCheckBox)
            focus = kLoginMenuCreate;
        else if (focus == kLoginMenuContinue)
            focus = kForgot;
        else if (focus == kFacebook)
            focus = kGooglePlus;
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus) {
            menu.PressBackButton();
        } else if (focus == kCheckBox) {
            // The box is toggled by writing the opposite of the value read at the start of this
            // call; no release event is sent to it.
            vantle::ASValue flipped;
            flipped.setBool(!checked);
            menu.SetMember(kCheckBoxClip, "value", flipped);
        } else if (focus != kFacebook || !facebookHidden) {
            menu.DispatchEvent(LoginMenuButton(focus), "release");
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
    // Relies on the caller having checked that the menu is present.
    TopMenu menu(m_host);
    const std::int32_t focus = m_state.m_loginFocus;
    menu.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    // The colour is written only when it differs from white, so a label already at rest costs one
    // read and no write.
    if (focus != kCheckBox && menu.GetMember(kCheckBoxLabel, "textColor").toInt() != std::int32_t(TopMenu::kWhite))
        menu.SetTextColor(kCheckBoxLabel, TopMenu::kWhite);
    // A button still on kUntouchedFrame is left alone; one on another frame is sent to the resting
    // label, unless it has the focus.
    for (std::int32_t button = kLoginMenuContinue; button <= kGooglePlus; ++button)
        if (button != focus && menu.GetCurrentFrame(kLoginMenuButtons[button]) != TopMenu::kUntouchedFrame)
            menu.GotoAndStop(kLoginMenuButtons[button], TopMenu::kResting);
    // If the host hides Facebook while it has the focus, no highlight is painted, yet the focus
    // stays at 4 until a direction key moves it off.
    if (focus == KeyNavigationState::kBackButtonFocus)
        menu.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == kCheckBox)
        menu.SetTextColor(kCheckBoxLabel, TopMenu::kRed);
    else if (focus != kFacebook || !m_host.AreFacebookButtonsHidden())
        menu.GotoAndStop(LoginMenuButton(focus), TopMenu::kFocused);
}
