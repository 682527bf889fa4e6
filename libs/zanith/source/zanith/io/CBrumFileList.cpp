#include "zanith/io/CBrumFileList.h"

#include "brum/DirIterator.h"
#include "brum/ios.h"

#include <algorithm>
#include <strings.h>

namespace zanith {
namespace io {

CBrumFileList::CBrumFileList(const char* folder)
{
    brum::fs::DirIterator iterator;
    if (iterator.Open(folder ? folder : "", brum::ios::LIST_DIRS | brum::ios::LIST_FILES | brum::ios::LIST_HIDDEN)) {
        do {
            m_entries.push_back(
                SFileListEntry{iterator.GetName(), iterator.GetFullPath(), iterator.GetFileSize(), iterator.IsDir()});
        } while (iterator.Next());
    }

    // Folders before files, then by name regardless of case. A heap sort, as
    // the order of names that differ only in case is not promised.
    const auto before = [](const SFileListEntry& a, const SFileListEntry& b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    };
    std::make_heap(m_entries.begin(), m_entries.end(), before);
    std::sort_heap(m_entries.begin(), m_entries.end(), before);
}

const char* CBrumFileList::getFileName(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].name.c_str() : nullptr;
}

const char* CBrumFileList::getFullFileName(std::uint32_t index) const
{
    return index < m_entries.size() ? m_entries[index].fullName.c_str() : nullptr;
}

bool CBrumFileList::isDirectory(std::uint32_t index) const
{
    return index < m_entries.size() && m_entries[index].isDirectory;
}

} // namespace io
} // namespace zanith
