#pragma once

#include <cstddef>

// The folders the game builds its own file paths on, fixed at start-up: the
// program folder (the executable's), a second folder that stays empty, and
// the save folder (the framework's home folder with a trailing '/'), to which
// save files are appended by name.
class FileSystemBrum
{
public:
    static constexpr std::size_t kFolderSize = 255;

    // firstArgument: the program's path as it was started (argv[0]); its
    // folder part, up to the last '/' or '\\', is the program folder.
    explicit FileSystemBrum(const char* firstArgument);
    virtual ~FileSystemBrum();
    FileSystemBrum(const FileSystemBrum&) = delete;
    FileSystemBrum& operator=(const FileSystemBrum&) = delete;

    const char* GetProgramFolder() const { return m_programFolder; }
    const char* GetSecondFolder() const { return m_secondFolder; }
    const char* GetSaveFolder() const { return m_saveFolder; }

private:
    char m_programFolder[kFolderSize] = {};
    char m_secondFolder[kFolderSize] = {};
    char m_saveFolder[kFolderSize] = {};
};
