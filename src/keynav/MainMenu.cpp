/*
 * Runs a focus over seven buttons kept in one table, whose rows give each clip's frame labels and
 * press event. A direction key picks a target from the current focus and from what is shown or
 * active, then Move repaints both buttons and stores the new index in the shared state. The two
 * ticks keep the focused button lit or drop its highlight. Pressing the first large button, or
 * dropping the highlight from it, also resets the campaign menu's focus to 0.
 */
#include "keynav/MainMenu.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

struct MainMenuButton
{
    const char* path;
    const char* arriving;
    const char* leaving;
    const char* lit; // the frame tick's label
    const char* press;
};

// Indexed by focus, so the rows must keep the order of the constants in MainMenu: row 4 is Orbnet
// and row 5 XPR, though Right reaches XPR before Orbnet.
constexpr MainMenuButton kMainMenuButtons[] = {
    {"root.menu_startThree.options_mc.opt0", "focus_in", "focus_out", "43", "release"},
    {"root.menu_startThree.options_mc.opt2", "focus_in", "focus_out", "43", "release"},
    {"root.menu_startThree.btn0", "focus_in", "focus_out", "26", "release"},
    {"root.menu_startThree.btn1", "focus_in", "focus_out", "26", "release"},
    {"root.menu_startThree.orbnet_btn", "32", "26", "32", "tap"},
    {"root.menu_startThree.xpr_btn", "32", "26", "32", "tap"},
    {"root.menu_startThree.game_circle_btn", "32", "26", "32", "tap"},
};

// Replaces the arriving label when Up lands on btn1 from the lower row and when Right wraps to
// btn0.
constexpr const char* kPressed = "pressed";
constexpr const char* kMainMenuFocusOut = "focus_out";

// Relies on the service indices being adjacent, 4 to 6.
bool IsService(std::int32_t index) { return index >= MainMenu::kOrbnet && index <= MainMenu::kGameCircle; }

} // namespace

bool MainMenu::Exists(std::int32_t index)
{
    if (index == kGameCircle)
        return m_host.IsGameCircleActive();
    // False for kNoFocus too, so a caller can test the raw focus before it indexes the table.
    return index >= kOption0 && index < kGameCircle;
}

std::int32_t MainMenu::FirstShown(std::initializer_list<std::int32_t> candidates, std::int32_t otherwise)
{
    TopMenu top(m_host);
    // The order of the candidates is the preference. For {6, 4, 5} with GameCircle inactive and
    // Orbnet shown the result is 4; the fallback is returned without a visibility test.
    for (const std::int32_t candidate : candidates)
        if (Exists(candidate) && top.IsVisible(kMainMenuButtons[candidate].path))
            return candidate;
    return otherwise;
}

void MainMenu::Move(std::int32_t to, const char* arriving, bool stopServices)
{
    TopMenu top(m_host);
    std::int32_t& focus = m_state.m_mainMenuFocus;
    // Neither the focus nor the target is range-checked here, so callers must start from a real
    // button.
    const MainMenuButton& from = kMainMenuButtons[focus];
    if (stopServices && IsService(focus))
        top.GotoAndStop(from.path, from.leaving);
    else
        top.GotoAndPlay(from.path, from.leaving);
    focus = to;
    if (stopServices && IsService(to))
        top.GotoAndStop(kMainMenuButtons[to].path, arriving);
    else
        top.GotoAndPlay(kMainMenuButtons[to].path, arriving);
}

void MainMenu::Up()
{
    const std::int32_t f = m_state.m_mainMenuFocus;
    if (f == kFirstLarge || !Exists(f))
        return;
    // From the lower row Up lands on btn1, not btn0, so two presses go from 5 to 3 to 2.
    if (f == kSecondLarge)
        Move(kFirstLarge, kMainMenuButtons[kFirstLarge].arriving, false);
    else
        Move(kSecondLarge, kPressed, false);
}

void MainMenu::Down()
{
    const std::int32_t f = m_state.m_mainMenuFocus;
    if (f == kFirstLarge) {
        Move(kSecondLarge, kMainMenuButtons[kSecondLarge].arriving, false);
    } else if (f == kSecondLarge) {
        // Tries the services from the right end of the row, so the rightmost one shown wins.
        const std::int32_t to = FirstShown({kGameCircle, kOrbnet, kXpr}, kOption2);
        Move(to, kMainMenuButtons[to].arriving, false);
    }
}

void MainMenu::Left()
{
    std::int32_t to = kNoFocus;
    switch (m_state.m_mainMenuFocus) {
    case kOption0:
        to = FirstShown({kGameCircle, kOrbnet, kXpr}, kFirstLarge);
        break;
    case kOption2:
        to = kOption0;
        break;
    case kFirstLarge:
    case kSecondLarge:
    case kXpr:
        to = kOption2;
        break;
    case kOrbnet:
        to = FirstShown({kXpr}, kOption2);
        break;
    case kGameCircle:
        // With the service inactive the target stays kNoFocus and nothing moves.
        if (Exists(kGameCircle))
            to = FirstShown({kOrbnet, kXpr}, kOption2);
        break;
    default:
        break;
    }
    if (to != kNoFocus)
        Move(to, kMainMenuButtons[to].arriving, false);
}

// Along the row in its order; the service buttons' labels are stopped, not
// played, and wrapping from opt2 with no service shown lands on btn0
// pressed.
void MainMenu::Right()
{
    std::int32_t to = kNoFocus;
    switch (m_state.m_mainMenuFocus) {
    case kOption0:
        to = kOption2;
        break;
    case kOption2:
        to = FirstShown({kXpr, kOrbnet, kGameCircle}, kFirstLarge);
        break;
    case kFirstLarge:
    case kSecondLarge:
    case kGameCircle:
        // Only GameCircle can fail this test; the two large buttons exist at all times.
        if (Exists(m_state.m_mainMenuFocus))
            to = kOption0;
        break;
    case kOrbnet:
        to = FirstShown({kGameCircle}, kOption0);
        break;
    case kXpr:
        to = FirstShown({kOrbnet, kGameCircle}, kOption0);
        break;
    default:
        break;
    }
    if (to == kNoFocus)
        return;
    Move(to, to == kFirstLarge ? kPressed : kMainMenuButtons[to].arriving, true);
}

void MainMenu::NavigateMenuStartThree(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    std::int32_t& focus = m_state.m_mainMenuFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        Up();
        break;
    case KeyRoles::Role::Down:
        Down();
        break;
    case KeyRoles::Role::Left:
        Left();
        break;
    case KeyRoles::Role::Right:
        Right();
        break;
    case KeyRoles::Role::Select:
        if (!Exists(focus))
            break;
        top.DispatchEvent(kMainMenuButtons[focus].path, kMainMenuButtons[focus].press);
        if (focus == kFirstLarge)
            m_state.m_campaignMenuFocus = 0;
        break;
    case KeyRoles::Role::FrameTick:
        // Gives btn0 the focus after a menu tick has cleared it, so the direction keys have a
        // place to start from.
        if (focus == kNoFocus)
            focus = kFirstLarge;
        if (Exists(focus))
            top.GotoAndStop(kMainMenuButtons[focus].path, kMainMenuButtons[focus].lit);
        break;
    case KeyRoles::Role::MenuTick:
        if (Exists(focus)) {
            // Service buttons get this label here as well, not their own leaving label. Once the
            // focus is -1 the test above fails, so repeated menu ticks play nothing.
            top.GotoAndPlay(kMainMenuButtons[focus].path, kMainMenuFocusOut);
            if (focus == kFirstLarge)
                m_state.m_campaignMenuFocus = 0;
        }
        focus = kNoFocus;
        break;
    default:
        break;
    }
}
