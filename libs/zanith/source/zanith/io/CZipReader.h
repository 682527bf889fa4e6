#pragma once

#include "zanith/io/IReadFile.h"
#include "zanith/io/SZipFilePool.h"

#include <vector>

namespace zanith {
namespace io {

// Reader of the game's zip archives through the compact index appended to
// their end: members are known by a number taken from their name and handed
// out as windows of the archive's bytes as stored.
class CZipReader : public IReferenceCounted
{
public:
    enum : std::uint32_t
    {
        IGNORE_CASE = 2,
        IGNORE_PATHS = 4,
        SKIP_DIRECTORIES = 8,
        POOLED = 16,
    };

    struct SEntry
    {
        std::uint32_t id;
        std::uint32_t offset;
        std::uint32_t size;
    };

    static constexpr std::uint32_t NOT_FOUND = 0xFFFFFFFFu;

    // A non-zero poolCount selects pooled mode. The index is read here.
    CZipReader(const IReadFilePtr& file, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount,
               std::int32_t initialCount = 0, bool skipDirectories = false);
    // Opens the archive by name first.
    CZipReader(const char* fileName, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount,
               std::int32_t initialCount = 0, bool skipDirectories = false);

    // Null when the member is missing or cannot be opened.
    virtual IReadFilePtr createAndOpenFile(const char* name);

    // The decimal number at the start of the name's last path component; 0 when
    // that component does not start with a digit.
    static std::uint32_t getFileId(const char* name);
    std::uint32_t findFileById(std::uint32_t id) const;
    // The index of the member a name stands for, or NOT_FOUND; a name whose last
    // component does not start with a digit names no member.
    std::uint32_t findFile(const char* name) const;
    IReadFilePtr openFileByIndex(std::uint32_t index, const char* name);

    std::uint32_t getFileCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    const SEntry* getFileEntry(std::uint32_t index) const;

    std::uint32_t trimFilePool() { return m_pool.trim(); }

protected:
    std::uint32_t m_flags = 0;
    std::vector<SEntry> m_entries;
    SZipFilePool m_pool;

private:
    void scanIndex();
};

// Whether the file starts with a ZIP local-header signature; the file's
// position is left where it was.
bool isZipFile(IReadFile* file);
// The same for a file opened by name; false when it does not open.
bool isZipFile(const char* fileName);

} // namespace io
} // namespace zanith
