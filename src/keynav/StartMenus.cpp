#include "keynav/StartMenus.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/LabelledButton.h"
#include "keynav/TopMenu.h"

namespace {

constexpr std::int32_t kBack = KeyNavigationState::kBackButtonFocus;
constexpr std::int32_t kCredits = KeyNavigationState::kCreditsDisplayFocus;
constexpr const char* kCreditsDisplay = "root.right_infos.credits_mc";
constexpr std::uint32_t kGrey = 0xD0D0D0;
constexpr const char* kFocusOut = "focus_out";
// The frame a multiplayer start button rests on ("focus_out").
constexpr std::int32_t kMpStartRestFrame = 19;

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
constexpr std::int32_t kContinue = 2;

bool IsButton(std::int32_t focus, std::int32_t count) { return focus >= 0 && focus < count; }

// From the back button up to the credits display: the display plays into
// its focused look.
void BackToCredits(TopMenu& top, std::int32_t& focus)
{
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    focus = kCredits;
    top.GotoAndPlay(kCreditsDisplay, TopMenu::kFocused);
}

// From the credits display down to the back button: the multiplayer start
// menu plays the display into its resting look, the campaign page stops it
// there.
void CreditsToBack(TopMenu& top, std::int32_t& focus, bool play)
{
    if (play)
        top.GotoAndPlay(kCreditsDisplay, TopMenu::kResting);
    else
        top.GotoAndStop(kCreditsDisplay, TopMenu::kResting);
    focus = kBack;
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
}

// From a button up to the back button.
void ButtonToBack(TopMenu& top, std::int32_t& focus, const LabelledButton& button, const char* rest)
{
    button.Rest(top, kGrey, rest);
    focus = kBack;
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
}

void MoveAlongRow(TopMenu& top, std::int32_t& focus, const LabelledButton* buttons, std::int32_t to, const char* rest)
{
    buttons[focus].Rest(top, kGrey, rest);
    focus = to;
    buttons[to].Highlight(top);
}

// Confirm: the credits display takes a tap, the rest a release.
void Press(TopMenu& top, std::int32_t focus, const LabelledButton* buttons, std::int32_t count)
{
    if (focus == kCredits)
        top.DispatchEvent(kCreditsDisplay, "tap");
    else if (focus == kBack)
        top.DispatchEvent(TopMenu::kBackButton, "release");
    else if (IsButton(focus, count))
        top.DispatchEvent(buttons[focus].button, "release");
}

// The frame tick's last step: the focused item shown lit, the credits
// display stopped, not played.
void LightFocus(TopMenu& top, std::int32_t focus, const LabelledButton* buttons, std::int32_t count)
{
    if (focus == kBack)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == kCredits)
        top.GotoAndStop(kCreditsDisplay, TopMenu::kFocused);
    else if (IsButton(focus, count))
        buttons[focus].Highlight(top);
}

void RestCreditsUnlessFocused(TopMenu& top, std::int32_t focus)
{
    if (focus != kCredits && top.GetCurrentFrame(kCreditsDisplay) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(kCreditsDisplay, TopMenu::kResting);
}

} // namespace

void StartMenus::NavigateMenuMpStart(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    std::int32_t& focus = m_state.m_mpStartFocus;
    constexpr std::int32_t kOnline = 0;
    constexpr std::int32_t kWifi = 1;
    constexpr std::int32_t kCount = 2;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        if (focus == kOnline)
            MoveAlongRow(top, focus, kMpStartButtons, kWifi, kFocusOut);
        break;
    case KeyRoles::Role::Left:
        if (focus == kWifi)
            MoveAlongRow(top, focus, kMpStartButtons, kOnline, kFocusOut);
        break;
    case KeyRoles::Role::Up:
        if (IsButton(focus, kCount))
            ButtonToBack(top, focus, kMpStartButtons[focus], kFocusOut);
        else if (focus == kBack && top.IsVisible(kCreditsDisplay))
            BackToCredits(top, focus);
        break;
    case KeyRoles::Role::Down:
        if (focus == kCredits) {
            CreditsToBack(top, focus, true);
        } else if (focus == kBack) {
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
        top.RestBackButtonUnlessFocused(focus == kBack);
        for (std::int32_t button = 0; button < kCount; ++button)
            if (focus != button && top.GetCurrentFrame(kMpStartButtons[button].button) != kMpStartRestFrame)
                kMpStartButtons[button].Rest(top, kGrey, kFocusOut);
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
        if (focus == kContinue)
            MoveAlongRow(top, focus, kCampaignButtons, kNew, rest);
        else if (focus == kNew)
            MoveAlongRow(top, focus, kCampaignButtons, kSelect, rest);
        break;
    case KeyRoles::Role::Left:
        if (focus == kSelect)
            MoveAlongRow(top, focus, kCampaignButtons, kNew, rest);
        else if (focus == kNew && top.IsVisible(kCampaignButtons[kContinue].button))
            MoveAlongRow(top, focus, kCampaignButtons, kContinue, rest);
        break;
    case KeyRoles::Role::Up:
        if (IsButton(focus, kCount))
            ButtonToBack(top, focus, kCampaignButtons[focus], rest);
        else if (focus == kBack)
            BackToCredits(top, focus);
        break;
    case KeyRoles::Role::Down:
        if (focus == kCredits) {
            CreditsToBack(top, focus, false);
        } else if (focus == kBack) {
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            focus = top.IsVisible(kCampaignButtons[kContinue].button) ? kContinue : kNew;
            kCampaignButtons[focus].Highlight(top);
        }
        break;
    case KeyRoles::Role::Select:
        Press(top, focus, kCampaignButtons, kCount);
        // The level selection then opens with its back button focused.
        if (focus == kSelect)
            m_state.m_selectLevelFocus = kBack;
        break;
    case KeyRoles::Role::Back:
        top.DispatchEvent(TopMenu::kBackButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        // The buttons without the focus keep whatever look they have.
        RestCreditsUnlessFocused(top, focus);
        if (focus != kBack && top.GetCurrentFrame(TopMenu::kBackButton) != TopMenu::kUntouchedFrame)
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        LightFocus(top, focus, kCampaignButtons, kCount);
        break;
    default:
        break;
    }
}
