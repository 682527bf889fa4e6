#pragma once

#include "zanith/collada/CColladaFactory.h"

namespace zanith {
namespace collada {

// Appends the effects an effect-library reference names to the list:
//   "file"        every effect of that scene-database file, in index order;
//   "file#name"   the effect of that exact (case-sensitive) name in the file;
//   "#name"       that effect in the database of the list's first entry.
// Only the first "#" splits. File names resolve inside the data folders.
// False, with an error line and the list untouched, when the file does not
// open as a database, the effect is missing, or a "#name" reference meets an
// empty list. A file without effects appends nothing and answers true.
bool addEffects(SEffectSourceList& list, const char* reference);

} // namespace collada
} // namespace zanith
