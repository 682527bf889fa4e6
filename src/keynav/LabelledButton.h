#pragma once

#include <cstdint>

class TopMenu;

// A menu button whose title is a text field of its own. Focused, the title
// turns red and the button stops on "29"; at rest the title takes the menu's
// resting colour and the button the menu's resting label. The colour is
// always written before the frame changes.
struct LabelledButton
{
    const char* button;
    const char* text;

    void Highlight(TopMenu& top) const;
    void Rest(TopMenu& top, std::uint32_t colour, const char* label) const;
};
