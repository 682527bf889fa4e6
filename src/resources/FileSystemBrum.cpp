#include "resources/FileSystemBrum.h"

#include <cstdio>
#include <cstring>

#include "brum/Fs.h"

FileSystemBrum::FileSystemBrum(const char* firstArgument)
{
    if (firstArgument) {
        const char* end = std::strrchr(firstArgument, '/');
        const char* backslash = std::strrchr(firstArgument, '\\');
        if (backslash && (!end || backslash > end))
            end = backslash;
        // A folder too long for the buffer stays empty rather than cut.
        if (end && static_cast<std::size_t>(end - firstArgument) < kFolderSize) {
            std::memcpy(m_programFolder, firstArgument, static_cast<std::size_t>(end - firstArgument));
            m_programFolder[end - firstArgument] = '\0';
        }
    }
    const char* home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
    // Without a home folder, save names must not turn into names at the root.
    if (!home || !*home)
        return;
    const int length = std::snprintf(m_saveFolder, kFolderSize, "%s/", home);
    if (length < 0 || static_cast<std::size_t>(length) >= kFolderSize)
        m_saveFolder[0] = '\0';
}

FileSystemBrum::~FileSystemBrum() = default;
