/*
 * Names the skin's types, colours, sizes, texts, icons and fonts by position: an enumerator's
 * value is the index of its name in the matching table. Each table ends in null, so a reader can
 * walk it without knowing its length. The getters hand out the tables themselves, which live as
 * long as the program.
 */
#include "zanith/gui/IGUISkin.h"

namespace zanith {
namespace gui {

namespace {

const char* const SkinTypeNames[] = {"windowsClassic", "windowsMetallic", "burning", nullptr};

// The order carries the meaning: "ButtonText" stands at index 8 and so names colour kind 8.
const char* const SkinColorNames[] = {
    "3DDarkShadow",   "3DShadow",          "3DFace",        "3DHighlight",    "3DLight",         "ActiveBorder",
    "ActiveCaption",  "AppWorkspace",      "ButtonText",    "GrayText",       "Highlight",       "HighlightText",
    "InactiveBorder", "InactiveCaption",   "ToolTip",       "ToolTipBackground", "ScrollBar",    "Window",
    "WindowSymbol",   "Icon",              "IconHighlight", nullptr,
};

const char* const SkinSizeNames[] = {"ScrollBarSize",   "MenuHeight",  "WindowButtonWidth", "CheckBoxWidth",
                                     "MessageBoxWidth", "MessageBoxHeight", "ButtonWidth",  "ButtonHeight",
                                     "TextDistanceX",   "TextDistanceY", nullptr};

const char* const SkinTextNames[] = {"MessageBoxOkay",       "MessageBoxCancel",     "MessageBoxYes",
                                     "MessageBoxNo",         "WindowButtonClose",    "WindowButtonMaximize",
                                     "WindowButtonMinimize", "WindowButtonRestore",  nullptr};

const char* const SkinIconNames[] = {
    "windowMaximize", "windowRestore",   "windowClose", "windowMinimize",     "windowResize", "cursorUp",
    "cursorDown",     "cursorLeft",      "cursorRight", "menuMore",           "checkBoxChecked", "dropDown",
    "smallCursorUp",  "smallCursorDown", "radioButtonChecked", "moreLeft",    "moreRight",    "moreUp",
    "moreDown",       "expand",          "collapse",    "file",               "directory",    nullptr,
};

const char* const SkinFontNames[] = {"defaultFont", "buttonFont", "windowFont", "menuFont", "tooltipFont", nullptr};

// The + 1 counts the null entry: three names and the null make 4, so EGST_COUNT must be 3. A
// forgotten comma joins two names and fails here too, but swapped names pass, as only the counts
// are compared.
static_assert(sizeof SkinTypeNames / sizeof SkinTypeNames[0] == EGST_COUNT + 1, "one name per skin type");
static_assert(sizeof SkinColorNames / sizeof SkinColorNames[0] == EGDC_COUNT + 1, "one name per colour kind");
static_assert(sizeof SkinSizeNames / sizeof SkinSizeNames[0] == EGDS_COUNT + 1, "one name per size kind");
static_assert(sizeof SkinTextNames / sizeof SkinTextNames[0] == EGDT_COUNT + 1, "one name per text kind");
static_assert(sizeof SkinIconNames / sizeof SkinIconNames[0] == EGDI_COUNT + 1, "one name per icon kind");
static_assert(sizeof SkinFontNames / sizeof SkinFontNames[0] == EGDF_COUNT + 1, "one name per font kind");

} // namespace

// These getters check no range; a caller that indexes a table must stay below the matching count.
const char* const* getSkinTypeNames() { return SkinTypeNames; }
const char* const* getSkinColorNames() { return SkinColorNames; }
const char* const* getSkinSizeNames() { return SkinSizeNames; }
const char* const* getSkinTextNames() { return SkinTextNames; }
const char* const* getSkinIconNames() { return SkinIconNames; }
const char* const* getSkinFontNames() { return SkinFontNames; }

} // namespace gui
} // namespace zanith
