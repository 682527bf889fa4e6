/*
 * Drives two menus that share one layout: a row of buttons, the back button above it and the
 * credits display above that. Each handler wraps the host's top movie in a TopMenu, gives up if
 * none is present, and takes a reference to its own focus in the navigation state. The role of the
 * key then selects a move, a press or the tick's repaint. The helpers above the handlers take that
 * focus by reference and the button table as an argument, so both menus use the same steps with
 * their own resting label.
 */
#include "keynav/StartMenus.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/LabelledButton.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kStartMenusCreditsDisplay = "root.right_infos.credits_mc";
constexpr std::uint32_t kStartMenusGrey = 0xD0D0D0;
constexpr const char* kStartMenusFocusOut = "focus_out";
// The frame a multiplayer start button rests on ("focus_out").
constexpr std::int32_t kMpStartRestFrame = 19;

// The index is the focus value, so the order here must match kOnline and kWifi in the handler.
constexpr LabelledButton kMpStartButtons[] = {
    {"root.menu_mpStart.online_btn", "root.menu_mpStart.online_btn.txt"},
    {"root.menu_mpStart.wifi_btn", "root.menu_mpStart.wifi_btn.txt"},
};

// By focus value: new, select, continue.
constexpr LabelledButton kCampaignButtons[] = {
    {"root.menu_campaign.new_btn", "root.menu_campaign.new_btn.mc_title.tf"},
    {"root.menu_campaign.select_btn", "root.menu_campaign.select_btn.mc_title.tf"},
    {"root.menu_campaign.continue_btn", "root.menu_campaign.continue_btn.mc_title.tf"},
};
constexpr std::int32_t kNew = 0;
constexpr std::int32_t kSelect = 1;
constexpr std::int32_t kStartMenusContinue = 2;

// Guards each table lookup. The focus also takes the values 123 for the back button and 111 for
// the credits display, which fail this test and so never reach the button array.
bool StartMenusIsButton(std::int32_t focus, std::int32_t count) { return focus >= 0 && focus < count; }

// From the back button up to the credits display: the display plays into
// its focused look.
void BackToCredits(TopMenu& top, std::int32_t& focus)
{
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    focus = KeyNavigationState::kCreditsDisplayFocus;
    top.GotoAndPlay(kStartMenusCreditsDisplay, TopMenu::kFocused);
}

// From the credits display down to the back button: the multiplayer start
// menu plays the display into its resting look, the campaign page stops it
// there.
void CreditsToBack(TopMenu& top, std::int32_t& focus, bool play)
{
    // Only the way the display reaches its resting label differs between the menus; the focus and
    // the back button are handled alike.
    if (play)
        top.GotoAndPlay(kStartMenusCreditsDisplay, TopMenu::kResting);
    else
        top.GotoAndStop(kStartMenusCreditsDisplay, TopMenu::kResting);
    focus = KeyNavigationState::kBackButtonFocus;
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
}

// From a button up to the back button.
void ButtonToBack(TopMenu& top, std::int32_t& focus, const LabelledButton& button, const char* rest)
{
    // The button is a reference to a table entry picked by the caller before the focus changes, so
    // the assignment below does not alter which button is set to rest.
    button.Rest(top, kStartMenusGrey, rest);
    focus = KeyNavigationState::kBackButtonFocus;
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
}

// Needs a focus that is already a valid index into the row, since it is used unchecked; the
// callers compare it with a button's value first. The old button rests before the focus is
// overwritten, because the index is read through the same reference. Going from 0 to 1, entry 0
// rests, the focus becomes 1 and entry 1 lights up.
void StartMenusMoveAlongRow(TopMenu& top, std::int32_t& focus, const LabelledButton* buttons, std::int32_t to,
                            const char* rest)
{
    buttons[focus].Rest(top, kStartMenusGrey, rest);
    focus = to;
    buttons[to].Highlight(top);
}

// Confirm: the credits display takes a tap, the rest a release.
void Press(TopMenu& top, std::int32_t focus, const LabelledButton* buttons, std::int32_t count)
{
    // The focus comes by value, so a press leaves it to the caller. A value that is neither
    // special nor within the row sends nothing.
    if (focus == KeyNavigationState::kCreditsDisplayFocus)
        top.DispatchEvent(kStartMenusCreditsDisplay, "tap");
    else if (focus == KeyNavigationState::kBackButtonFocus)
        top.DispatchEvent(TopMenu::kBackButton, "release");
    else if (StartMenusIsButton(focus, count))
        top.DispatchEvent(buttons[focus].button, "release");
}

// The frame tick's last step: the focused item shown lit, the credits
// display stopped, not played.
void LightFocus(TopMenu& top, std::int32_t focus, const LabelledButton* buttons, std::int32_t count)
{
    // Runs after the resting steps of a tick, so the lit look is the last one applied. It stops
    // the clip on its frame because it repeats on each tick; playing would start the animation
    // again each time.
    if (focus == KeyNavigationState::kBackButtonFocus)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == KeyNavigationState::kCreditsDisplayFocus)
        top.GotoAndStop(kStartMenusCreditsDisplay, TopMenu::kFocused);
    else if (StartMenusIsButton(focus, count))
        buttons[focus].Highlight(top);
}

// The frame test spares the display a repeated command once it stands on frame 23. At any other
// frame, 24 for example, it is sent to its resting label.
void RestCreditsUnlessFocused(TopMenu& top, std::int32_t focus)
{
    if (focus != KeyNavigationState::kCreditsDisplayFocus &&
        top.GetCurrentFrame(kStartMenusCreditsDisplay) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(kStartMenusCreditsDisplay, TopMenu::kResting);
}

} // namespace

void StartMenus::NavigateMenuMpStart(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    // A reference into the shared state, so the helpers' assignments persist until the next key.
    std::int32_t& focus = m_state.m_mpStartFocus;
    constexpr std::int32_t kOnline = 0;
    constexpr std::int32_t kWifi = 1;
    constexpr std::int32_t kCount = 2;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        if (focus == kOnline)
            StartMenusMoveAlongRow(top, focus, kMpStartButtons, kWifi, kStartMenusFocusOut);
        break;
    case KeyRoles::Role::Left:
        if (focus == kWifi)
            StartMenusMoveAlongRow(top, focus, kMpStartButtons, kOnline, kStartMenusFocusOut);
        break;
    case KeyRoles::Role::Up:
        // From the row the back button is always reachable, but from there the focus goes on up
        // only while the credits display is visible. The campaign page makes no such check.
        if (StartMenusIsButton(focus, kCount))
            ButtonToBack(top, focus, kMpStartButtons[focus], kStartMenusFocusOut);
        else if (focus == KeyNavigationState::kBackButtonFocus && top.IsVisible(kStartMenusCreditsDisplay))
            BackToCredits(top, focus);
        break;
    case KeyRoles::Role::Down:
        // Down from the row itself does nothing, as the row is the lowest level.
        if (focus == KeyNavigationState::kCreditsDisplayFocus) {
            CreditsToBack(top, focus, true);
        } else if (focus == KeyNavigationState::kBackButtonFocus) {
            // Entry into the row is always at the online button, whichever button the focus left
            // it from.
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            focus = kOnline;
            kMpStartButtons[kOnline].Highlight(top);
        }
        break;
    case KeyRoles::Role::Select:
        Press(top, focus, kMpStartButtons, kCount);
        break;
    case KeyRoles::Role::Back:
        top.DispatchEvent(TopMenu::kBackButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        RestCreditsUnlessFocused(top, focus);
        top.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
        // Resets both buttons in the same tick if need be. With the focus on wifi, online is sent
        // "focus_out" unless it already stands on frame 19; with the focus on the back button or
        // the display, both are tested.
        for (std::int32_t button = 0; button < kCount; ++button)
            if (focus != button && top.GetCurrentFrame(kMpStartButtons[button].button) != kMpStartRestFrame)
                kMpStartButtons[button].Rest(top, kStartMenusGrey, kStartMenusFocusOut);
        LightFocus(top, focus, kMpStartButtons, kCount);
        break;
    default:
        break;
    }
}

void StartMenus::NavigateMenuCampaign(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    std::int32_t& focus = m_state.m_campaignMenuFocus;
    constexpr std::int32_t kCount = 3;
    const char* const rest = TopMenu::kResting;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        // The focus values do not follow the order on screen. Right goes from 2 to 0 to 1 and
        // stops there, without wrapping round.
        if (focus == kStartMenusContinue)
            StartMenusMoveAlongRow(top, focus, kCampaignButtons, kNew, rest);
        else if (focus == kNew)
            StartMenusMoveAlongRow(top, focus, kCampaignButtons, kSelect, rest);
        break;
    case KeyRoles::Role::Left:
        // The mirror of Right, from 1 to 0 to 2, except that the last step needs the continue
        // button to be visible. Otherwise the focus stays on new, so it cannot land on a hidden
        // button.
        if (focus == kSelect)
            StartMenusMoveAlongRow(top, focus, kCampaignButtons, kNew, rest);
        else if (focus == kNew && top.IsVisible(kCampaignButtons[kStartMenusContinue].button))
            StartMenusMoveAlongRow(top, focus, kCampaignButtons, kStartMenusContinue, rest);
        break;
    case KeyRoles::Role::Up:
        if (StartMenusIsButton(focus, kCount))
            ButtonToBack(top, focus, kCampaignButtons[focus], rest);
        else if (focus == KeyNavigationState::kBackButtonFocus)
            BackToCredits(top, focus);
        break;
    case KeyRoles::Role::Down:
        if (focus == KeyNavigationState::kCreditsDisplayFocus) {
            CreditsToBack(top, focus, false);
        } else if (focus == KeyNavigationState::kBackButtonFocus) {
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            // Enters at the left end of the row as shown: 2 while the continue button is visible,
            // else 0. The highlight below then uses the value just stored.
            focus = top.IsVisible(kCampaignButtons[kStartMenusContinue].button) ? kStartMenusContinue : kNew;
            kCampaignButtons[focus].Highlight(top);
        }
        break;
    case KeyRoles::Role::Select:
        // The release goes out before the level selection's focus is set, so the value written
        // below replaces one that a script run by the press may have left there.
        Press(top, focus, kCampaignButtons, kCount);
        // The level selection then opens with its back button focused.
        if (focus == kSelect)
            m_state.m_selectLevelFocus = KeyNavigationState::kBackButtonFocus;
        break;
    case KeyRoles::Role::Back:
        top.DispatchEvent(TopMenu::kBackButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        // The buttons without the focus keep whatever look they have.
        RestCreditsUnlessFocused(top, focus);
        // Tests the frame of the back button's own clip, whereas
        // TopMenu::RestBackButtonUnlessFocused, used by the other menu, tests the frame of its
        // text clip.
        if (focus != KeyNavigationState::kBackButtonFocus &&
            top.GetCurrentFrame(TopMenu::kBackButton) != TopMenu::kUntouchedFrame)
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        LightFocus(top, focus, kCampaignButtons, kCount);
        break;
    default:
        break;
    }
}
