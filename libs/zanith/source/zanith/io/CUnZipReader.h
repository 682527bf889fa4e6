#pragma once

#include "zanith/io/CZipReader.h"

#include <string>

namespace zanith {
namespace io {

class IFileSystem;

// Stands in for an archive whose contents were unpacked into a folder: a
// member is the file of that name inside the folder. Names are taken as they
// are (no case folding, no path stripping); names that would leave the folder
// are no members.
class CUnZipReader : public CZipReader
{
public:
    CUnZipReader(IFileSystem* fileSystem, const char* folder, bool ignoreCase, bool ignorePaths,
                 std::int32_t initialCount = 0);

    // 1 when the folder holds the name, else -1.
    std::int32_t existsInFolder(const char* name) const;
    IReadFilePtr createAndOpenFile(const char* name) override;

    const std::string& getFolder() const { return m_folder; }
    IFileSystem* getFileSystem() const { return m_fileSystem; }

private:
    IFileSystem* m_fileSystem;
    std::string m_folder;
};

} // namespace io
} // namespace zanith
