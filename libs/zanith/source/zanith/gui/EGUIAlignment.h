#pragma once

namespace zanith {
namespace gui {

// How an edge of an element follows its parent when the parent changes size.
enum EGUI_ALIGNMENT
{
    EGUIA_UPPERLEFT = 0, // keeps its distance from the parent's upper or left edge
    EGUIA_LOWERRIGHT,    // keeps its distance from the parent's lower or right edge
    EGUIA_CENTER,        // moves by half the change
    EGUIA_SCALE,         // a fixed fraction of the parent's width or height
};

// "upperLeft", "lowerRight", "center", "scale", then null: the literals of the
// alignment attributes.
const char* const* getAlignmentNames();

} // namespace gui
} // namespace zanith
