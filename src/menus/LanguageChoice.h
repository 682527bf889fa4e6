#pragma once

#include <cstdint>

// A language chosen from the menus: the component movies' language code and
// the older movies' "ChangeLanguage" word both end here, once they have
// been turned into a language index.
//
// An index of the ten languages (0 English to 9 Russian) loads that
// language's string packs; any other index leaves the language as it is.
// Then, either way: every movie's text fields are laid out again, the
// settings store the string table's language (and save, when it changed),
// and every menu state of every movie writes its texts again. When the
// application's current state is the main-menu state, that state's language
// refresh also runs (glyph caches, "isKorean", text effects); another
// state is not treated as the main menu. Main thread only.
void ChooseLanguage(std::int32_t language);
