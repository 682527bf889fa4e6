#pragma once

namespace zanith {
namespace gui {

// "buttonUp" to "buttonNotFocused" in button-state order, ended by a null entry
// (index 6), so that it also serves as the literals of an enumeration attribute.
const char* const* getButtonStateNames();

} // namespace gui
} // namespace zanith
