#pragma once

namespace zanith {
namespace gui {

// The kinds of GUI elements. The creatable kinds run from button to window;
// the environment's root has a kind without a name, and 255 stands for an
// element without a kind.
enum EGUI_ELEMENT_TYPE
{
    EGUIET_BUTTON = 0,
    EGUIET_CHECK_BOX,
    EGUIET_COMBO_BOX,
    EGUIET_CONTEXT_MENU,
    EGUIET_MENU,
    EGUIET_EDIT_BOX,
    EGUIET_FILE_OPEN_DIALOG,
    EGUIET_COLOR_SELECT_DIALOG,
    EGUIET_IN_OUT_FADER,
    EGUIET_IMAGE,
    EGUIET_LIST_BOX,
    EGUIET_MESH_VIEWER,
    EGUIET_MESSAGE_BOX,
    EGUIET_MODAL_SCREEN,
    EGUIET_SCROLL_BAR,
    EGUIET_SPIN_BOX,
    EGUIET_STATIC_TEXT,
    EGUIET_TAB,
    EGUIET_TAB_CONTROL,
    EGUIET_TABLE,
    EGUIET_TOOL_BAR,
    EGUIET_WINDOW,
    EGUIET_COUNT,
    EGUIET_ROOT = 23,
    EGUIET_ELEMENT = 255,
};

// The names of the creatable kinds in kind order, ended by a null entry.
const char* const* getElementTypeNames();

// The name of a kind: the table's entry for the creatable kinds, "unknown"
// for every other value.
const char* getElementTypeName(int type);

} // namespace gui
} // namespace zanith
