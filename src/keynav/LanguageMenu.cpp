/*
 * Moves a focus index through a two-column grid of language buttons and keeps their frames in step
 * with it. Each key is turned into a role; a move plays the old button out and the new one in,
 * while the frame tick holds the focused button on its resting frame. The focus and the page's
 * entered flag live in the shared navigation state, so they outlast this object.
 */
#include "keynav/LanguageMenu.h"

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/OptionPageClips.h"

namespace {

constexpr const char* kLanguageMenuTitle = "root.menu_language.mc_panel.mc_title.title_lbl.tf";
constexpr const char* kLanguageMenuButtonPaths[LanguageMenu::kButtons] = {
    "root.menu_language.mc_panel.btn0", "root.menu_language.mc_panel.btn1", "root.menu_language.mc_panel.btn2",
    "root.menu_language.mc_panel.btn3", "root.menu_language.mc_panel.btn4", "root.menu_language.mc_panel.btn5",
    "root.menu_language.mc_panel.btn6", "root.menu_language.mc_panel.btn7", "root.menu_language.mc_panel.btn8",
    "root.menu_language.mc_panel.btn9"};

// Left and right change the index by one, up and down by this many: from button 5, up gives 3 and
// down gives 7.
constexpr std::int32_t kLanguageMenuColumns = 2;

bool InGrid(std::int32_t index) { return index >= 0 && index < LanguageMenu::kButtons; }

} // namespace

const char* LanguageMenu::ButtonPath(std::int32_t index)
{
    return InGrid(index) ? kLanguageMenuButtonPaths[index] : nullptr;
}

void LanguageMenu::MoveFocus(std::int32_t to)
{
    // The old button's path has to be taken before the focus is overwritten, since both paths are
    // derived from the same field.
    OptionPageClips clips(m_host);
    std::int32_t& focus = m_state.m_languageGridFocus;
    clips.GotoAndPlay(ButtonPath(focus), "focus_out");
    focus = to;
    clips.GotoAndPlay(ButtonPath(focus), "pressed");
}

void LanguageMenu::NavigateMenuLanguage(std::int32_t key)
{
    OptionPageClips clips(m_host);
    if (!clips.Present())
        return;
    const std::int32_t f = m_state.m_languageGridFocus;
    bool& entered = m_state.m_optionPageEntered[KeyNavigationState::kLanguagePage];
    // No move leaves the grid or wraps from one row into the next.
    const bool inGrid = InGrid(f);
    // For a negative odd focus the remainder is -1, so this test alone proves nothing; the moves
    // also ask for inGrid.
    const bool leftColumn = f % kLanguageMenuColumns == 0;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // Both ends are checked: from 1, up would give -1 and the focus stays; from 8, down would
        // give 10 and it stays too.
        if (inGrid && InGrid(f - kLanguageMenuColumns))
            MoveFocus(f - kLanguageMenuColumns);
        break;
    case KeyRoles::Role::Down:
        if (inGrid && InGrid(f + kLanguageMenuColumns))
            MoveFocus(f + kLanguageMenuColumns);
        break;
    case KeyRoles::Role::Left:
        if (inGrid && !leftColumn)
            MoveFocus(f - 1);
        break;
    case KeyRoles::Role::Right:
        if (inGrid && leftColumn)
            MoveFocus(f + 1);
        break;
    case KeyRoles::Role::Select:
        clips.Release(ButtonPath(f));
        break;
    case KeyRoles::Role::Back:
        // Without the entered flag the key does nothing here, so a second back does not repaint
        // the page. The focus index is kept.
        if (!entered)
            break;
        clips.Paint(kLanguageMenuTitle, OptionPageClips::kRestingColor);
        for (const char* button : kLanguageMenuButtonPaths)
            clips.GotoAndStop(button, "24");
        entered = false;
        break;
    case KeyRoles::Role::FrameTick:
        // Only the title's colour waits for the entered flag; the focused button's frame is
        // written on every tick.
        if (entered)
            clips.Paint(kLanguageMenuTitle, OptionPageClips::kFocusedColor);
        clips.GotoAndStop(ButtonPath(f), "19");
        break;
    default:
        break;
    }
}
