/*
 * Walks the focus along one chain, credits display, back button, button 0 and on down, and keeps
 * the items' frames in step. Up chooses the neighbour; Move rests the old item, stores the focus
 * and lights the new one.
 */
#include "keynav/OptionColumn.h"

#include "keynav/TopMenu.h"

std::string OptionColumn::ButtonPath(std::int32_t button) const
{
    return "root." + m_menuName + ".mc_btns.opt" + std::to_string(button) + "_btn";
}

void OptionColumn::Up(std::int32_t& focus)
{
    const std::int32_t f = focus;
    // Focus 2 goes to 1; 0 fails f >= 1 and goes to the back button. A focus that names no item
    // matches no branch and stays.
    if (f >= 1 && IsButton(f))
        Move(focus, f - 1);
    else if (f == 0)
        Move(focus, kBack);
    else if (f == kBack && m_top.IsVisible(TopMenu::kCreditsDisplay))
        Move(focus, kCredits);
}

void OptionColumn::Leave(std::int32_t focus)
{
    if (IsButton(focus))
        m_top.GotoAndPlay(ButtonPath(focus).c_str(), "focus_out");
    else if (focus == kBack)
        m_top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    else if (focus == kCredits)
        m_top.GotoAndPlay(TopMenu::kCreditsDisplay, TopMenu::kResting);
}

void OptionColumn::Arrive(std::int32_t focus)
{
    if (IsButton(focus))
        m_top.GotoAndPlay(ButtonPath(focus).c_str(), "pressed");
    else if (focus == kBack)
        m_top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == kCredits)
        m_top.GotoAndPlay(TopMenu::kCreditsDisplay, TopMenu::kFocused);
}

void OptionColumn::Move(std::int32_t& focus, std::int32_t to)
{
    Leave(focus);
    focus = to;
    Arrive(to);
}
