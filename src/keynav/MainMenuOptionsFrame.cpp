#include "keynav/MainMenuOptionsFrame.h"

#include <cstddef>
#include <string>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/OptionColumn.h"
#include "keynav/OptionPageClips.h"
#include "keynav/TopMenu.h"

namespace {

using S = KeyNavigationState;

// Down from the first tabs always moves; from tab 4 on, the tab below must
// not be transparent (the movie fades out the tabs a menu lacks).
constexpr std::int32_t kFirstFadingTab = 5;
// The frame tick highlights and rests tabs 0 to 7; the last tab keeps
// whatever frame the movie gives it.
constexpr std::int32_t kTickedTabs = MainMenuOptionsFrame::kTabs - 1;
constexpr const char* kTabFocused = "19";

constexpr std::int32_t kNoPage = -1;

// What confirming a tab does: the tab pressed (not always the focused
// one), the page whose flag is then set (or none), and the title marked
// red (null: none; "" the title under the shown page's panel).
struct TabAction
{
    std::int32_t pressed;
    std::int32_t page;
    const char* title;
};

constexpr const char* kShownPanelTitle = "";
constexpr const char* kLanguageTitle = OptionColumn::kLanguageTitle;

// The column without a gyroscope page and with one. Without one, tab 7
// presses tab 8 and opens the cheats page.
constexpr TabAction kMainMenuOptionsFrameWithoutGyroscope[MainMenuOptionsFrame::kTabs] = {
    {0, kNoPage, nullptr},
    {1, S::kAdvancedPage, kShownPanelTitle},
    {2, S::kControlsPage, OptionColumn::kControlsTitle},
    {3, S::kSoundsPage, OptionColumn::kSoundsTitle},
    {4, S::kHelpPage, OptionColumn::kHelpTitle},
    {5, S::kLanguagePage, kLanguageTitle},
    {6, kNoPage, nullptr},
    {8, S::kCheatsPage, nullptr},
    {8, S::kCheatsPage, nullptr},
};
constexpr TabAction kMainMenuOptionsFrameWithGyroscope[MainMenuOptionsFrame::kTabs] = {
    {0, kNoPage, nullptr},
    {1, S::kAdvancedPage, kShownPanelTitle},
    {2, S::kControlsPage, OptionColumn::kControlsTitle},
    {3, S::kGyroPage, OptionColumn::kGyroTitle},
    {4, S::kSoundsPage, OptionColumn::kSoundsTitle},
    {5, S::kHelpPage, OptionColumn::kHelpTitle},
    {6, S::kLanguagePage, kLanguageTitle},
    {7, kNoPage, nullptr},
    {8, S::kCheatsPage, nullptr},
};

void MainMenuOptionsFrameRefresh(TopMenu& top, const OptionColumn& column, std::int32_t focus)
{
    top.RestCreditsDisplayUnlessFocused(focus == S::kCreditsDisplayFocus);
    top.RestBackButtonUnlessFocused(focus == S::kBackButtonFocus);
    for (std::int32_t n = 0; n < kTickedTabs; ++n) {
        const std::string tab = column.ButtonPath(n);
        if (n != focus && top.GetCurrentFrame(tab.c_str()) != TopMenu::kUntouchedFrame)
            top.GotoAndStop(tab.c_str(), TopMenu::kResting);
    }
    if (focus >= 0 && focus < kTickedTabs)
        top.GotoAndStop(column.ButtonPath(focus).c_str(), kTabFocused);
    else if (focus == S::kBackButtonFocus)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == S::kCreditsDisplayFocus)
        top.GotoAndStop(TopMenu::kCreditsDisplay, TopMenu::kFocused);
}

} // namespace

void MainMenuOptionsFrame::NavigateOptionsFrame(std::int32_t key, const std::string& menuName, bool pageEntered)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    OptionColumn column(top, menuName, kTabs);
    std::int32_t& focus = m_state.m_optionsFrameFocus;
    const std::int32_t f = focus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        column.Up(focus);
        break;
    case KeyRoles::Role::Down:
        column.Down(focus, [&top, &column](std::int32_t tab) {
            return tab < kFirstFadingTab || top.HasPositiveAlpha(column.ButtonPath(tab).c_str());
        });
        break;
    case KeyRoles::Role::Select:
        if (column.IsButton(f)) {
            // The gyroscope is asked at each press: a controller with
            // sensors may come and go.
            const TabAction& action = (m_host.IsGyroscopeSupported() ? kMainMenuOptionsFrameWithGyroscope
                                                                     : kMainMenuOptionsFrameWithoutGyroscope)[f];
            top.DispatchEvent(column.ButtonPath(action.pressed).c_str(), "release");
            m_state.ClearOptionPageFlags();
            if (action.page == kNoPage)
                break;
            m_state.m_optionPageEntered[static_cast<std::size_t>(action.page)] = true;
            if (action.title == nullptr)
                break;
            const std::string title = *action.title != '\0' ? std::string(action.title)
                                                            : "root." + menuName + ".mc_panel.mc_title.title_lbl.tf";
            top.SetTextColor(title.c_str(), OptionPageClips::kFocusedColor);
        } else if (f == S::kBackButtonFocus) {
            top.DispatchEvent(TopMenu::kBackButton, "release");
            m_state.ClearOptionPageFlags();
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        } else if (f == S::kCreditsDisplayFocus) {
            top.DispatchEvent(TopMenu::kCreditsDisplay, "tap");
            m_state.ClearOptionPageFlags();
        }
        break;
    case KeyRoles::Role::Back:
        // A page that holds the keys answers its own back key.
        if (pageEntered)
            break;
        m_state.ClearOptionPageFlags();
        top.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        MainMenuOptionsFrameRefresh(top, column, f);
        break;
    default:
        break;
    }
}
