/*
 * Handles keys for the challenge buttons, the information menu and the loading pop-up's close
 * button. Each handler returns at once without a top menu, then acts on the key's role. The first
 * two keep their focus in the shared state, where a value is either a button index or one of the
 * special focus constants. Challenge moves only write the focus and leave painting to
 * RefreshChallenges on the frame tick, while information moves go through helpers that repaint as
 * they move. The pop-up has one button and no state.
 */
#include "keynav/ChallengesAndInfos.h"

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr std::int32_t kChallengeCount = 4;
constexpr const char* kChallengeButtons[kChallengeCount] = {"root.menu_challenge.btn0", "root.menu_challenge.btn1",
                                                            "root.menu_challenge.btn2", "root.menu_challenge.btn3"};
// A challenge button's frames: focused, unfocused, and the current frame of
// one that needs no unfocusing.
constexpr const char* kChallengeFocused = "29";
constexpr const char* kChallengeUnfocused = "focus_out";
// Compared as a frame number, whereas the two constants above are labels sent to the clip.
constexpr std::int32_t kChallengeAtRest = 19;

constexpr std::int32_t kInfosCount = 3;
constexpr const char* kInfosButtons[kInfosCount] = {"root.menu_infos.btn0", "root.menu_infos.btn1",
                                                    "root.menu_infos.btn2"};
constexpr const char* kInfosFocused = "22";
constexpr const char* kInfosUnfocused = "29";
constexpr const char* kChallengesAndInfosCreditsDisplay = "root.right_infos.credits_mc";

constexpr const char* kCloseButton = "root.mc_notifications.pop_loading.close_btn";

// Null for a focus that is not a button index, which keeps the array from being read out of
// bounds.
const char* ChallengeButton(std::int32_t focus)
{
    return focus >= 0 && focus < kChallengeCount ? kChallengeButtons[focus] : nullptr;
}

const char* InfosButton(std::int32_t focus) { return focus >= 0 && focus < kInfosCount ? kInfosButtons[focus] : nullptr; }

// An information-menu item shown with or without the focus: the buttons
// stop on their frames, the back button too, the credits display plays in
// and out. An unknown focus has no item.
void ShowInfosItem(TopMenu& menu, std::int32_t item, bool focused)
{
    // The special focus values are tested before the index lookup, since InfosButton has a path
    // only for 0 to 2.
    if (item == KeyNavigationState::kBackButtonFocus)
        menu.GotoAndStop(TopMenu::kBackButton, focused ? TopMenu::kFocused : TopMenu::kResting);
    else if (item == KeyNavigationState::kCreditsDisplayFocus)
        menu.GotoAndPlay(kChallengesAndInfosCreditsDisplay, focused ? TopMenu::kFocused : TopMenu::kResting);
    else
        menu.GotoAndStop(InfosButton(item), focused ? kInfosFocused : kInfosUnfocused);
}

} // namespace

// Moves follow the square without wrapping, and a direction with no neighbour leaves the focus
// alone. From btn1, down gives 2, left gives 3, up gives 0 and up again gives the back button.
void ChallengesAndInfos::NavigateMenuChallenge(std::int32_t key)
{
    TopMenu menu(m_host);
    if (!menu.Present())
        return;
    std::int32_t& focus = m_state.m_challengeFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        if (focus == 0)
            focus = 1;
        else if (focus == 3)
            focus = 2;
        break;
    case KeyRoles::Role::Left:
        if (focus == 1)
            focus = 0;
        else if (focus == 2)
            focus = 3;
        break;
    case KeyRoles::Role::Up:
        // Only btn0 leads up to the back button; up on btn1 does nothing.
        if (focus == 0)
            focus = KeyNavigationState::kBackButtonFocus;
        else if (focus == 3)
            focus = 0;
        else if (focus == 2)
            focus = 1;
        break;
    case KeyRoles::Role::Down:
        if (focus == KeyNavigationState::kBackButtonFocus)
            focus = 0;
        else if (focus == 0)
            focus = 3;
        else if (focus == 1)
            focus = 2;
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus)
            menu.PressBackButton();
        else
            menu.DispatchEvent(ChallengeButton(focus), "release");
        break;
    case KeyRoles::Role::Back:
        menu.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        RefreshChallenges();
        break;
    default:
        break;
    }
}

void ChallengesAndInfos::RefreshChallenges()
{
    TopMenu menu(m_host);
    const std::int32_t focus = m_state.m_challengeFocus;
    // The other items are unfocused first and the focused frame is sent last, so the focused item
    // ends the tick on its focused frame. The back button takes the same "29" label as the
    // challenge buttons here.
    menu.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    menu.RestFirstUnfocused(kChallengeButtons, kChallengeCount, focus, kChallengeAtRest, kChallengeUnfocused);
    menu.GotoAndStop(focus == KeyNavigationState::kBackButtonFocus ? TopMenu::kBackButton : ChallengeButton(focus),
                     kChallengeFocused);
}

void ChallengesAndInfos::MoveInfosFocus(std::int32_t to)
{
    TopMenu menu(m_host);
    // The old item is looked up from the stored focus, so this must come before the assignment.
    ShowInfosItem(menu, m_state.m_infosFocus, false);
    m_state.m_infosFocus = to;
    ShowInfosItem(menu, to, true);
}

// The first button gives the focus to the back button, whose label turns
// red at once; the back button's own frame waits for the frame tick.
void ChallengesAndInfos::InfosUpFromFirstButton()
{
    TopMenu menu(m_host);
    menu.GotoAndStop(kInfosButtons[0], kInfosUnfocused);
    m_state.m_infosFocus = KeyNavigationState::kBackButtonFocus;
    menu.SetTextColor(TopMenu::kBackButtonText, TopMenu::kRed);
}

void ChallengesAndInfos::NavigateMenuInfos(std::int32_t key)
{
    TopMenu menu(m_host);
    if (!menu.Present())
        return;
    // A copy taken before the move; the helpers write the field in the state, so the tests below
    // all see the focus the key arrived with.
    const std::int32_t focus = m_state.m_infosFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        // The ring wraps: right from 2 gives 3 % 3 = 0. Focus on the back button or the credits
        // display is outside the range, so left and right do nothing there.
        if (focus >= 0 && focus < kInfosCount)
            MoveInfosFocus((focus + 1) % kInfosCount);
        break;
    case KeyRoles::Role::Left:
        // Adding the count keeps the dividend from going negative: left from 0 gives 2 % 3 = 2,
        // where -1 % 3 would be -1 and name no button.
        if (focus >= 0 && focus < kInfosCount)
            MoveInfosFocus((focus + kInfosCount - 1) % kInfosCount);
        break;
    case KeyRoles::Role::Up:
        if (focus == 0) {
            InfosUpFromFirstButton();
        } else if (focus == 1 || focus == 2) {
            MoveInfosFocus(KeyNavigationState::kBackButtonFocus);
        } else if (focus == KeyNavigationState::kBackButtonFocus) {
            // The credits display can take the focus only while visible; otherwise up wraps from
            // the back button to btn0. Up on the display itself does nothing.
            if (menu.IsVisible(kChallengesAndInfosCreditsDisplay))
                MoveInfosFocus(KeyNavigationState::kCreditsDisplayFocus);
            else
                MoveInfosFocus(0);
        }
        break;
    // Down leads from the credits display to the back button and on to btn0. From any of the three
    // buttons it goes to the back button, just as up does, and btn0 uses the same helper for both
    // directions.
    case KeyRoles::Role::Down:
        if (focus == KeyNavigationState::kCreditsDisplayFocus)
            MoveInfosFocus(KeyNavigationState::kBackButtonFocus);
        else if (focus == KeyNavigationState::kBackButtonFocus)
            MoveInfosFocus(0);
        else if (focus == 0)
            InfosUpFromFirstButton();
        else if (focus == 1 || focus == 2)
            MoveInfosFocus(KeyNavigationState::kBackButtonFocus);
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus) {
            // The rest frame is sent before the release, so it reaches the clip before any script
            // the press runs. The focus stays here, and the next frame tick shows it again.
            menu.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            menu.DispatchEvent(TopMenu::kBackButton, "release");
        } else if (focus == KeyNavigationState::kCreditsDisplayFocus) {
            // The credits display takes "tap" where the buttons take "release".
            menu.DispatchEvent(kChallengesAndInfosCreditsDisplay, "tap");
        } else {
            menu.DispatchEvent(InfosButton(focus), "release");
        }
        break;
    case KeyRoles::Role::Back:
        menu.DispatchEvent(TopMenu::kBackButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        RefreshInfos();
        break;
    default:
        break;
    }
}

// Re-sends the focused frame; the credits display and the back button are
// set back unless focused or on the frame a tick leaves alone. A move has
// already unfocused the information buttons.
void ChallengesAndInfos::RefreshInfos()
{
    TopMenu menu(m_host);
    const std::int32_t focus = m_state.m_infosFocus;
    // With the focus on btn1, for example, both the display and the back button are sent to rest
    // here, each unless it is on the untouched frame, and btn1 then gets "22".
    if (focus != KeyNavigationState::kCreditsDisplayFocus &&
        menu.GetCurrentFrame(kChallengesAndInfosCreditsDisplay) != TopMenu::kUntouchedFrame)
        menu.GotoAndStop(kChallengesAndInfosCreditsDisplay, TopMenu::kResting);
    if (focus != KeyNavigationState::kBackButtonFocus &&
        menu.GetCurrentFrame(TopMenu::kBackButton) != TopMenu::kUntouchedFrame)
        menu.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    if (focus == KeyNavigationState::kBackButtonFocus)
        menu.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == KeyNavigationState::kCreditsDisplayFocus)
        menu.GotoAndStop(kChallengesAndInfosCreditsDisplay, TopMenu::kFocused);
    else
        menu.GotoAndStop(InfosButton(focus), kInfosFocused);
}

void ChallengesAndInfos::NavigatePopLoading(std::int32_t key)
{
    TopMenu menu(m_host);
    if (!menu.Present())
        return;
    // Only select and the frame tick matter: the back key does not close the pop-up here.
    if (KeyRoles::IsSelect(key))
        menu.DispatchEvent(kCloseButton, "release");
    else if (KeyRoles::IsFrameTick(key))
        menu.GotoAndStop(kCloseButton, TopMenu::kFocused);
}
