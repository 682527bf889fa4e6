/*
 * Writes a button's focused or resting look through the menu it is handed; the caller decides
 * which look applies.
 */
#include "keynav/LabelledButton.h"

#include "keynav/TopMenu.h"

void LabelledButton::Highlight(TopMenu& top) const
{
    top.SetTextColor(text, TopMenu::kRed);
    top.GotoAndStop(button, TopMenu::kFocused);
}

void LabelledButton::Rest(TopMenu& top, std::uint32_t colour, const char* label) const
{
    top.SetTextColor(text, colour);
    top.GotoAndStop(button, label);
}
