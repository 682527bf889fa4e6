#pragma once

#include "zanith/io/IFileList.h"
#include "zanith/memory/allocate.h"

#include <string>
#include <vector>

namespace zanith {
namespace io {

// The entries of a folder as the framework lists them, read once when the list
// is made.
class CBrumFileList : public IFileList
{
public:
    // The folder is resolved like any name (relative to the data folder); a
    // missing or empty folder gives an empty list.
    explicit CBrumFileList(const char* folder);

    std::uint32_t getFileCount() const override { return static_cast<std::uint32_t>(m_entries.size()); }
    const char* getFileName(std::uint32_t index) const override;
    const char* getFullFileName(std::uint32_t index) const override;
    bool isDirectory(std::uint32_t index) const override;

    struct SFileListEntry
    {
        std::string name;
        std::string fullName;
        std::uint32_t size = 0;
        bool isDirectory = false;
    };

private:
    std::vector<SFileListEntry, core::SAllocator<SFileListEntry>> m_entries;
};

} // namespace io
} // namespace zanith
