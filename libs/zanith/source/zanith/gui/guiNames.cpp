/*
 * Supplies the names of the GUI alignments and element kinds as constant tables, and looks up one
 * element name by its number.
 */
#include "zanith/gui/EGUIAlignment.h"
#include "zanith/gui/EGUIElementTypes.h"

namespace zanith {
namespace gui {

namespace {

const char* const AlignmentNames[] = {"upperLeft", "lowerRight", "center", "scale", nullptr};

const char* const ElementTypeNames[] = {
    "button",  "checkBox",   "comboBox",   "contextMenu", "menu",     "editBox",   "fileOpenDialog", "colorSelectDialog",
    "inOutFader", "image",   "listBox",    "meshViewer",  "messageBox", "modalScreen", "scrollBar",  "spinBox",
    "staticText", "tab",     "tabControl", "table",       "toolbar",  "window",    nullptr,
};

static_assert(sizeof ElementTypeNames / sizeof ElementTypeNames[0] == EGUIET_COUNT + 1,
              "one name per creatable kind and the end marker");

} // namespace

const char* const* getAlignmentNames() { return AlignmentNames; }

const char* const* getElementTypeNames() { return ElementTypeNames; }

const char* getElementTypeName(int type)
{
    // Without this test EGUIET_COUNT itself would give the null end marker, and other bad numbers
    // would read outside the table. So 0 gives "button" and -1 gives "unknown".
    if (type < 0 || type >= EGUIET_COUNT)
        return "unknown";
    return ElementTypeNames[type];
}

} // namespace gui
} // namespace zanith
