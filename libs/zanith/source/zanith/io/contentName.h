#pragma once

namespace zanith {
namespace io {

// Whether a file name taken from content stays inside the folder it is looked up
// in: not empty, not absolute (no leading slash or backslash, no drive name), and
// no ".." component that climbs above where the name starts.
bool isContainedName(const char* name);

} // namespace io
} // namespace zanith
