#pragma once

#include "zanith/io/IReadFile.h"

#include <string>
#include <vector>

namespace zanith {
namespace io {

// One member of a PAK archive.
struct SPakEntry
{
    std::string storedName;  // as stored; lower-cased when case is ignored
    std::string lookupName;  // the key of lookups
    std::string dirPath;     // directory part of storedName with its '/', or empty
    std::uint32_t dataOffset = 0;
    std::uint32_t length = 0;
};

// Reader of PAK archives: a 12-byte header pointing to a directory of 64-byte
// entries (a 56-byte name, the member's position and length). Members are
// stored as they are and handed out as windows of the archive.
class CPakReader : public IReferenceCounted
{
public:
    CPakReader(const IReadFilePtr& file, bool ignoreCase, bool ignorePaths, std::int32_t initialCount = 0);

    // Null when the member is missing.
    virtual IReadFilePtr createAndOpenFile(const char* name);

    // Index of the member the name stands for, or -1.
    std::int32_t findFile(const char* name) const;
    IReadFilePtr openFileByIndex(std::uint32_t index);

    std::uint32_t getFileCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    // Null for an index past the end.
    const SPakEntry* getFileEntry(std::uint32_t index) const;

private:
    void scan();

    IReadFilePtr m_file;
    std::uint8_t m_header[12] = {};
    std::vector<SPakEntry> m_entries;
    bool m_ignoreCase;
    bool m_ignorePaths;
};

} // namespace io
} // namespace zanith
