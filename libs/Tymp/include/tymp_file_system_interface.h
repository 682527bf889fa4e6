#pragma once

#include "tymp_file_interface.h"

#include <cstddef>
#include <cstdint>

namespace tymp {
class FileArchive;
class Mutex;

enum TympFileAccessMode : std::int32_t {
    TYMP_FILE_R = 0,
    TYMP_FILE_W = 1,
    TYMP_FILE_A = 2,
    TYMP_FILE_RP = 3,
    TYMP_FILE_WP = 4,
    TYMP_FILE_AP = 5,
    TYMP_FILE_RB = 6,
    TYMP_FILE_WB = 7,
    TYMP_FILE_AB = 8,
    TYMP_FILE_RPB = 9,
    TYMP_FILE_WPB = 10,
    TYMP_FILE_APB = 11,
};

// The six callbacks under every file access of the audio engine. Handles are
// opaque to everyone but the callbacks.
struct TympIOFunctions {
    std::size_t (*read)(void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle) = nullptr;
    std::size_t (*write)(const void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle) = nullptr;
    int (*seek)(void* handle, long offset, int origin) = nullptr;
    long (*tell)(void* handle) = nullptr;
    void* (*open)(const char* name, std::int32_t mode) = nullptr;
    int (*close)(void* handle) = nullptr;
};

// The audio engine's one file system: a stack of directory prefixes put before
// every name, and a list of archives searched before or after the disk.
// Public operations take the file system's lock; the underscore twins assume it
// is held (the archive readers call them while an archive is being added).
class FileSystemInterface {
public:
    static FileSystemInterface* GetInstance();
    static void DestroyInstance();

    // The callback table. The default file system installs the standard set when
    // it is created; a host may install its own afterwards. The table is not
    // locked: it must be set while no file is open.
    static const TympIOFunctions& GetIOFunctions();
    static void SetIOFunctions(const TympIOFunctions& functions);

    virtual ~FileSystemInterface();

    virtual FileInterface* OpenFile(const char* name, std::int32_t mode);
    virtual std::int32_t CloseFile(FileInterface* file);
    virtual std::int32_t SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archivesFirst);
    virtual std::int32_t AddArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archivesFirst);
    virtual std::int32_t AddSubArchive(const char* containerPath, const char* packName, bool ignoreCase,
                                       bool ignorePaths, bool archivesFirst);
    virtual std::int32_t PushDirectory(const char* path);
    virtual std::int32_t PopDirectory();
    virtual FileInterface* _OpenFile(const char* name, std::int32_t mode);
    virtual std::int32_t _CloseFile(FileInterface* file);

    std::int32_t _AddArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archivesFirst);
    // Steps shared by every way of adding an archive: append it, take the
    // archives-first flag, and drop (destroy) it again when it is not valid.
    std::int32_t _AppendArchive(FileArchive* archive, bool archivesFirst);

    std::int32_t GetArchiveCount();
    bool GetArchivesFirst();

    // Copies the directory part of path (up to its last '/') into destination.
    static std::int32_t ExtractDirectory(char* destination, std::size_t destinationSize, const char* path);

protected:
    FileSystemInterface();

private:
    struct Private;
    FileInterface* OpenFromArchives(const char* fullName, std::int32_t mode);

    bool m_archivesFirst = false;
    Private* m_private = nullptr;
    Mutex* m_lock = nullptr;

    static FileSystemInterface* m_instance;
    static TympIOFunctions m_IOFunc;
};
}
