#pragma once

#include <string>

namespace zanith {
namespace io {

// The naming rules that the ZIP-format and PAK readers share. A stored name is
// lower-cased in place when case is ignored and split at its last '/' (not
// counting a '/' in first place) into a directory part, '/' included, and the
// name after it; without ignorePaths the whole stored name is the lookup key.
void splitArchiveName(std::string& storedName, bool ignoreCase, bool ignorePaths, std::string& lookupName,
                      std::string& dirPath);

// A query turned into a lookup key the same way: lower-cased when case is
// ignored; without its path (up to the last '/' or '\\') when paths are ignored.
std::string makeArchiveLookupKey(const char* query, bool ignoreCase, bool ignorePaths);

} // namespace io
} // namespace zanith
