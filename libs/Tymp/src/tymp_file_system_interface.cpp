/*
 * Opens files for the audio engine through a replaceable table of callbacks and lets archive
 * members stand in for plain files. A name first gets the current directory prefix, then is tried
 * in the archives and on the callbacks, in the order that m_archivesFirst sets. A member found in
 * an archive is opened as a window on the file that contains it. OpenFile, CloseFile and the
 * archive and directory methods take the instance lock, while the underscored methods do not take
 * it themselves.
 */
#include "tymp_file_system_interface.h"

#include "tymp_archive.h"
#include "tymp_file_archive.h"
#include "tymp_file_limited.h"
#include "tymp_file_system_stdio.h"
#include "tymp_mutex.h"
#include "tymp_new.h"
#include "tymp_zip_reader.h"

#include <atomic>
#include <cassert>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace tymp {
namespace {
// Files open through the callbacks, so that a change of the table while files
// are open shows up as the programming error it is.
std::atomic<int> g_openFiles{0};
// Guards the creation and destruction of the single instance; the state inside the instance has
// its own lock.
std::mutex g_instanceMutex;
}

struct FileSystemInterface::Private {
    // Only the top entry is used as a prefix; entries are not joined to one another.
    std::vector<std::string> directoryStack;
    // Owned here: the destructor and SetArchive delete them. List order is search order.
    std::vector<FileArchive*> archives;
};

FileSystemInterface* FileSystemInterface::m_instance = nullptr;
TympIOFunctions FileSystemInterface::m_IOFunc;

FileSystemInterface* FileSystemInterface::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Created under the lock so that two threads cannot both build one. The FileSystemStdio
    // constructor installs the callback table, so the table is filled before the pointer is handed
    // out.
    if (!m_instance)
        m_instance = TympNew<FileSystemStdio>("TympNewFileSystem");
    return m_instance;
}

void FileSystemInterface::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    TympDelete(m_instance);
    // Cleared so that the next GetInstance builds a new instance instead of returning the deleted
    // one.
    m_instance = nullptr;
}

const TympIOFunctions& FileSystemInterface::GetIOFunctions()
{
    return m_IOFunc;
}

void FileSystemInterface::SetIOFunctions(const TympIOFunctions& functions)
{
    // An open handle belongs to the table that opened it; after a change, its reads and its close
    // would go to functions that know nothing of it. The check disappears when NDEBUG is defined.
    assert(g_openFiles.load() == 0 && "the audio file callbacks changed while files are open");
    m_IOFunc = functions;
}

FileSystemInterface::FileSystemInterface()
{
    m_private = TympNew<Private>("FileSystemInterface");
    m_lock = TympNew<Mutex>("FileSystemInterface");
}

FileSystemInterface::~FileSystemInterface()
{
    if (m_private)
        for (FileArchive* archive : m_private->archives)
            TympDelete(archive);
    TympDelete(m_private);
    TympDelete(m_lock);
}

namespace {
// Scope guard that releases the mutex on every return path and does nothing when the mutex is
// null.
struct Locked {
    explicit Locked(Mutex* mutex) : m_mutex(mutex)
    {
        if (m_mutex)
            m_mutex->Lock();
    }
    ~Locked()
    {
        if (m_mutex)
            m_mutex->Unlock();
    }
    Mutex* m_mutex;
};
}

FileInterface* FileSystemInterface::OpenFile(const char* name, std::int32_t mode)
{
    Locked lock(m_lock);
    return _OpenFile(name, mode);
}

std::int32_t FileSystemInterface::CloseFile(FileInterface* file)
{
    Locked lock(m_lock);
    return _CloseFile(file);
}

FileInterface* FileSystemInterface::_OpenFile(const char* name, std::int32_t mode)
{
    if (!name || !m_private)
        return nullptr;
    std::string fullName;
    if (!m_private->directoryStack.empty())
        fullName = m_private->directoryStack.back();
    // Plain concatenation without a separator, so a pushed directory needs its trailing slash:
    // "sfx/" and "a.wav" give "sfx/a.wav", but "sfx" gives "sfxa.wav".
    fullName += name;

    const bool haveArchives = !m_private->archives.empty();
    if (haveArchives && m_archivesFirst)
        if (FileInterface* file = OpenFromArchives(fullName.c_str(), mode))
            return file;

    if (m_IOFunc.open) {
        if (void* handle = m_IOFunc.open(fullName.c_str(), mode)) {
            FileInterface* file = TympNew<FileInterface>("_OpenFile", handle, fullName.c_str());
            if (file) {
                ++g_openFiles;
                return file;
            }
            // No wrapper exists to own the handle, so it is closed here and the open file counter
            // stays untouched.
            if (m_IOFunc.close)
                m_IOFunc.close(handle);
            return nullptr;
        }
    }
    if (haveArchives && !m_archivesFirst)
        return OpenFromArchives(fullName.c_str(), mode);
    return nullptr;
}

FileInterface* FileSystemInterface::OpenFromArchives(const char* fullName, std::int32_t mode)
{
    if (!m_IOFunc.open)
        return nullptr;
    for (FileArchive* archive : m_private->archives) {
        std::int32_t offset = 0;
        std::int32_t size = 0;
        if (!archive->FindFile(fullName, &offset, &size))
            continue;
        const char* container = archive->GetContainerPath();
        // Summed in 64 bits so that the range check below sees the true value: 2000000000 plus a
        // base of 500000000 is 2500000000, beyond INT32_MAX, and is refused instead of wrapping.
        std::int64_t windowStart = offset;
        void* handle;
        // An archive with a container path lies inside another file: the container is opened and
        // the member's offset is shifted by the archive's base offset. Otherwise the archive's own
        // file is opened and the offset applies as it is.
        if (container && container[0]) {
            windowStart += archive->GetBaseOffset();
            handle = m_IOFunc.open(container, mode);
        } else {
            const char* path = archive->GetPath();
            handle = path ? m_IOFunc.open(path, mode) : nullptr;
        }
        if (!handle)
            continue; // found but not openable: the next archive may have it
        FileInterface* file = nullptr;
        if (windowStart >= 0 && windowStart <= INT32_MAX && size >= 0)
            file = TympNew<FileLimited>("_OpenFile", handle, fullName, std::int32_t(windowStart), size);
        // Reached both for a window out of range and for a failed allocation; the handle is closed
        // before the next archive gets its turn.
        if (!file) {
            if (m_IOFunc.close)
                m_IOFunc.close(handle);
            continue;
        }
        ++g_openFiles;
        return file;
    }
    return nullptr;
}

std::int32_t FileSystemInterface::_CloseFile(FileInterface* file)
{
    if (!file)
        return -1;
    // The handle is read and closed before the wrapper is deleted. The counter drops only for a
    // non-null handle, matching the increments made on opening.
    if (void* handle = file->GetHandle()) {
        if (m_IOFunc.close)
            m_IOFunc.close(handle);
        --g_openFiles;
    }
    TympDelete(file);
    return 0;
}

std::int32_t FileSystemInterface::SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archivesFirst)
{
    Locked lock(m_lock);
    if (!m_private)
        return -1;
    // The old archives go before the new one is tried, so a failure leaves the list empty.
    for (FileArchive* archive : m_private->archives)
        TympDelete(archive);
    m_private->archives.clear();
    return _AddArchive(path, ignoreCase, ignorePaths, archivesFirst);
}

std::int32_t FileSystemInterface::AddArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archivesFirst)
{
    Locked lock(m_lock);
    return _AddArchive(path, ignoreCase, ignorePaths, archivesFirst);
}

std::int32_t FileSystemInterface::_AddArchive(const char* path, bool ignoreCase, bool ignorePaths,
                                              bool archivesFirst)
{
    if (!path || !m_private)
        return -1;
    FileArchive* archive;
    // Whatever is not recognized as a TympArchive is tried as a zip; _AppendArchive then rejects
    // it if it is not valid. The path flag is inverted for TympArchive, and ignoreCase reaches
    // only the zip reader.
    if (TympArchive::IsTympArchive(this, path))
        archive = TympNew<TympArchive>("_AddArchive", this, path, !ignorePaths, false, false);
    else
        archive = TympNew<CZipReader>("_AddArchive", this, path, ignoreCase, ignorePaths);
    if (!archive)
        return -1;
    return _AppendArchive(archive, archivesFirst);
}

// Takes ownership in both outcomes: a valid archive stays in the list, an invalid one is removed
// and deleted, so the caller must not touch the pointer after a -1.
std::int32_t FileSystemInterface::_AppendArchive(FileArchive* archive, bool archivesFirst)
{
    if (!archive || !m_private)
        return -1;
    m_private->archives.push_back(archive);
    // One setting for the whole list, so the latest call decides for the earlier archives too.
    m_archivesFirst = archivesFirst;
    if (archive->IsValid())
        return 0;
    m_private->archives.pop_back();
    TympDelete(archive);
    return -1;
}

std::int32_t FileSystemInterface::AddSubArchive(const char* containerPath, const char* packName, bool ignoreCase,
                                                bool ignorePaths, bool archivesFirst)
{
    Locked lock(m_lock);
    if (!packName || !m_private)
        return -1;
    // The last archive in list order that holds the pack gives its base offset.
    std::int32_t baseOffset = 0;
    for (FileArchive* archive : m_private->archives) {
        std::int32_t offset = 0;
        std::int32_t size = 0;
        if (archive->FindFile(packName, &offset, &size))
            baseOffset = offset;
    }
    FileArchive* archive = TympNew<CZipReader>("AddSubArchive", this, containerPath ? containerPath : "", packName,
                                               ignoreCase, ignorePaths, baseOffset);
    if (!archive)
        return -1;
    return _AppendArchive(archive, archivesFirst);
}

std::int32_t FileSystemInterface::PushDirectory(const char* path)
{
    if (!path)
        return -1;
    Locked lock(m_lock);
    if (!m_private)
        return -1;
    m_private->directoryStack.push_back(path);
    return 0;
}

// Returns the depth that remains, so 0 means the last entry was removed and -1 means there was
// nothing to remove.
std::int32_t FileSystemInterface::PopDirectory()
{
    Locked lock(m_lock);
    if (!m_private || m_private->directoryStack.empty())
        return -1;
    m_private->directoryStack.pop_back();
    return std::int32_t(m_private->directoryStack.size());
}

std::int32_t FileSystemInterface::GetArchiveCount()
{
    Locked lock(m_lock);
    return m_private ? std::int32_t(m_private->archives.size()) : 0;
}

bool FileSystemInterface::GetArchivesFirst()
{
    Locked lock(m_lock);
    return m_archivesFirst;
}

std::int32_t FileSystemInterface::ExtractDirectory(char* destination, std::size_t destinationSize, const char* path)
{
    if (!destination || !path)
        return -1;
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        if (destinationSize > 0)
            destination[0] = '\0';
        return -1;
    }
    // The slash is kept, which makes the result fit for PushDirectory. For "sfx/a.wav" the length
    // is 4 and the buffer needs 5 bytes with the terminator; a smaller one is left unchanged.
    std::size_t length = std::size_t(slash - path) + 1;
    if (length >= destinationSize)
        return -1;
    std::memcpy(destination, path, length);
    destination[length] = '\0';
    return 0;
}
}
