#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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

// Sorts a reader's entries by lookup key; entries with the same key keep their
// stored order, so the first stored one is the one found.
template <class Entry>
void sortByLookupName(std::vector<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.lookupName < b.lookupName; });
}

// The index of the first entry with the key in entries sorted as above; -1 when
// there is none.
template <class Entry>
std::int32_t findByLookupName(const std::vector<Entry>& entries, const std::string& key)
{
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const Entry& e, const std::string& k) { return e.lookupName < k; });
    if (it == entries.end() || it->lookupName != key)
        return -1;
    return static_cast<std::int32_t>(it - entries.begin());
}

} // namespace io
} // namespace zanith
