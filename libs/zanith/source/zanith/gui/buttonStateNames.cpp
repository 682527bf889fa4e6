/*
 * Gives code that reads or writes button states by name one shared constant table, which callers
 * must not free.
 */
#include "zanith/gui/buttonStateNames.h"

namespace zanith {
namespace gui {

namespace {
const char* const ButtonStateNamesTable[] = {
    "buttonUp", "buttonDown", "buttonMouseOver", "buttonMouseOff", "buttonFocused", "buttonNotFocused", nullptr,
};
} // namespace

const char* const* getButtonStateNames() { return ButtonStateNamesTable; }

} // namespace gui
} // namespace zanith
