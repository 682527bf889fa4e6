/*
 * Opens the engine's files by trying sources in turn: the resource index first, then the mounted
 * archives in the order they were added. Mounting works the same way one level up, since an
 * archive is looked for inside the outer containers before the framework is asked. A container
 * therefore has to be added before the archives that lie in it. Scoped guards hold the engine's
 * shared lock while the lists are walked or changed. Opening a file takes the write side, and a
 * mere existence test the read side.
 */
#include "resources/CustomFileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "brum/ReadWriteMutexLock.h"
#include "resources/AKLogger.h"
#include "resources/CustomReadFile.h"
#include "resources/FileManager.h"
#include "zanith/io/CBrumReadFile.h"
#include "zanith/io/CZipReader.h"
#include "zanith/io2/CZipReader.h"

namespace {

// The engine's lock over the mounted archives. Its writer may re-enter and
// read, so an open may happen while an archive is being added.
class WriteGuard
{
public:
    WriteGuard() { zanith::io::CBrumFileSystem::RWLock.WriteLock(); }
    ~WriteGuard() { zanith::io::CBrumFileSystem::RWLock.WriteUnlock(); }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;
};

class ReadGuard
{
public:
    ReadGuard() { zanith::io::CBrumFileSystem::RWLock.ReadLock(); }
    ~ReadGuard() { zanith::io::CBrumFileSystem::RWLock.ReadUnlock(); }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;
};

// An archive is known by its file's name without the folders.
std::string ArchiveName(const char* fileName)
{
    const char* slash = std::strrchr(fileName, '/');
    return slash ? slash + 1 : fileName;
}

// The text after the last '/' or '\\', normalised as the index's names are.
std::string LookupName(const char* path)
{
    const char* base = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // Whichever separator comes last wins, so "a/b\c.txt" gives "c.txt".
    if (backslash && (!base || backslash > base))
        base = backslash;
    std::string name = base ? base + 1 : path;
    // Edits the string's own buffer in place. For a path that ends in a separator the name is
    // empty, and the pointer is to its NUL.
    FileManager::NormalizeName(&name[0]);
    return name;
}

// The format must hold exactly one %s, for the name.
void PrintError(const char* format, const char* name)
{
    std::printf(format, name);
    std::fflush(stdout);
}

} // namespace

CustomFileSystem::CustomFileSystem(brum::Fs* frameworkFs) : CBrumFileSystem(frameworkFs) {}

CustomFileSystem::~CustomFileSystem()
{
    // Drops the containers under the lock. The guard ends with this body, before the base class
    // and its zip list are destroyed.
    WriteGuard guard;
    m_containers.clear();
}

zanith::io::IReadFilePtr CustomFileSystem::createAndOpenFile(const char* fileName)
{
    // The whole path is searched, so a folder name with either text in it is refused as well.
    if (!fileName || std::strstr(fileName, "file.map") || std::strstr(fileName, "glsl.config"))
        return nullptr;
    const std::string name = LookupName(fileName);
    // Without a file manager the id is -1, and the lookup falls through to the archives.
    const std::int32_t id = FileManager::s_mgr ? FileManager::s_mgr->FindFile(name.c_str()) : -1;
    // A hit in the index is final: the file is returned without asking whether its stream opened,
    // and the archives are not tried.
    if (id >= 0)
        return new CustomReadFile(id);
    // The archives get the path as the caller gave it, not the normalised name.
    if (zanith::io::IReadFilePtr file = OpenInArchivesExceptAudio(fileName))
        return file;
    AKLogger::Log(AKLP_GENERAL, 3, "ERROR: Missing file: %s\n", name.c_str());
    return nullptr;
}

std::string CustomFileSystem::getAbsolutePath(const std::string& fileName) { return LookupName(fileName.c_str()); }

std::string CustomFileSystem::getFileDir(const std::string&) { return std::string(); }

bool CustomFileSystem::addZipFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths,
                                         std::uint32_t poolCount)
{
    using Reader = zanith::io::CZipReader;
    // Only whether poolCount is zero matters: 1 and 4 both set POOLED, which becomes a count of 1
    // when the reader is made. SKIP_DIRECTORIES cannot be asked for through this entry point.
    return addZipArchive(fileName, (ignoreCase ? std::uint32_t(Reader::IGNORE_CASE) : 0u) |
                                       (ignorePaths ? std::uint32_t(Reader::IGNORE_PATHS) : 0u) |
                                       (poolCount != 0 ? std::uint32_t(Reader::POOLED) : 0u));
}

bool CustomFileSystem::addZipArchive(const char* fileName, std::uint32_t flags)
{
    using Reader = zanith::io::CZipReader;
    if (!fileName || !*fileName) {
        PrintError("ERROR: Can't open zip file: %s\n", "");
        return false;
    }
    // Held from the search through the containers to the push, so no other thread sees the list
    // half changed.
    WriteGuard guard;
    zanith::io::IReadFilePtr file;
    for (const auto& container : m_containers)
        if ((file = container->createAndOpenFile(fileName)))
            break;
    // The framework is asked only when no container holds the archive.
    if (!file)
        file = zanith::io::createReadFile(fileName);
    if (!file) {
        PrintError("ERROR: Can't open zip file: %s\n", fileName);
        return false;
    }
    // The reader is stored with its bare name, which the archive filters compare: "files/data_1"
    // is mounted as "data_1".
    m_zipArchives.push_back({new Reader(file, (flags & Reader::IGNORE_CASE) != 0, (flags & Reader::IGNORE_PATHS) != 0,
                                        (flags & Reader::POOLED) != 0 ? 1u : 0u, 0,
                                        (flags & Reader::SKIP_DIRECTORIES) != 0),
                             ArchiveName(fileName)});
    return true;
}

bool CustomFileSystem::AddObbFile(const char* fileName)
{
    WriteGuard guard;
    zanith::io::IReadFilePtr file = fileName ? zanith::io::createReadFile(fileName) : zanith::io::IReadFilePtr();
    if (!file) {
        PrintError("ERROR: Can't open obb file: %s\n", fileName ? fileName : "");
        return false;
    }
    m_containers.push_back(new zanith::io2::CZipReader(file, false, false, 0));
    return true;
}

zanith::io::IReadFilePtr CustomFileSystem::OpenInContainers(const char* path)
{
    if (!path)
        return nullptr;
    WriteGuard guard;
    for (const auto& container : m_containers)
        if (zanith::io::IReadFilePtr file = container->createAndOpenFile(path))
            return file;
    return nullptr;
}

// Asks accept about each archive's name before touching its reader; a refused archive is passed
// over. The lock is held while accept runs.
template <class Accept>
zanith::io::IReadFilePtr CustomFileSystem::OpenInArchives(const char* path, Accept accept)
{
    if (!path)
        return nullptr;
    // The archive readers share their handles: opens take the lock as the
    // base's opens do.
    WriteGuard guard;
    for (const auto& mounted : m_zipArchives)
        if (accept(mounted.name))
            if (zanith::io::IReadFilePtr file = mounted.reader->createAndOpenFile(path))
                return file;
    return nullptr;
}

zanith::io::IReadFilePtr CustomFileSystem::OpenInArchive(const char* path, const char* archiveName)
{
    // Null counts as the empty name, which accepts every archive.
    const std::string wanted = archiveName ? archiveName : "";
    return OpenInArchives(path, [&wanted](const std::string& name) { return wanted.empty() || name == wanted; });
}

zanith::io::IReadFilePtr CustomFileSystem::OpenInArchivesExceptAudio(const char* path)
{
    // The comparison is exact and case-sensitive: an archive mounted as "data_1.zip" would still
    // be searched.
    return OpenInArchives(path, [](const std::string& name) { return name != "data_1"; });
}

bool CustomFileSystem::ExistsInArchives(const char* path, const char* filter)
{
    if (!path)
        return false;
    // Nothing is opened here, so the shared side of the lock is taken.
    ReadGuard guard;
    for (const auto& mounted : m_zipArchives) {
        // The archive's name is sought in the filter, not the reverse: "data_2,data_3" admits both
        // archives, and "data_10" also admits "data_1". A null filter admits all.
        if (filter && !std::strstr(filter, mounted.name.c_str()))
            continue;
        if (mounted.reader->findFile(path) != zanith::io::CZipReader::NOT_FOUND)
            return true;
    }
    return false;
}
