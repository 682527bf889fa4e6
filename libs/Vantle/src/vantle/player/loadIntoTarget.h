#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"

namespace vantle {

class Character;
class MovieDefinitionSub;
class Player;

// What a file name names, by its last four characters in any letter case.
enum FileKind
{
    FILE_KIND_OTHER = 0,
    FILE_KIND_MOVIE = 1, // ".swf"
    FILE_KIND_JPEG = 2,  // ".jpg"
};

// A name shorter than five characters is FILE_KIND_OTHER.
int getFileKind(const char* name);

// Whether a name from a movie stays inside the folder it is taken from: not
// empty, not absolute, no drive letter, no ".." element.
bool isContainedPath(const char* name);

// The name inside the base folder (base followed directly by the name; the
// base ends with its separator). A name that would leave the folder gives an
// empty string.
String combinePath(const char* base, const char* name);

// The file a script names by URL, inside the base folder: an empty name is
// the base folder itself. A name that would leave the folder is refused with
// one log line ("error: refused file name '%s'\n"), and out is left alone.
bool getFullUrl(const char* base, const char* name, String* out);

// The movie file at path read through the player, with a reference for the
// caller; null when it cannot be read (the player logs why).
SmartPtr<MovieDefinitionSub> openMovieFile(Player* player, const char* path);

// Puts the file of url (relative to the player's folder) into target's place:
// a movie, or an image the host provides. An empty url empties the target: a
// child is removed from its parent, a top-level movie loses its display list.
void loadIntoTarget(Player* player, const char* url, Character* target);

} // namespace vantle
