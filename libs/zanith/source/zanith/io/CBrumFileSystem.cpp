/*
 * Opens, finds and creates files by name, looking through mounted zip, pak and folder archives
 * before the framework's plain files. The search order is zips, then paks, then folders, each in
 * the order they were mounted, and the first hit wins. Mounting opens the archive file through the
 * same search, so an archive can come from inside another one; this relies on the write lock
 * letting its holder take it again. Writing goes past the mounts straight to disk. The working
 * directory, the lock and the file index map are static, so all instances share them.
 */
#include "zanith/io/CBrumFileSystem.h"

#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumFileList.h"
#include "zanith/io/CBrumReadFile.h"
#include "zanith/io/CBrumReplaceWriteFile.h"
#include "zanith/io/CBrumWriteFile.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CPakReader.h"
#include "zanith/io/CUnZipReader.h"
#include "zanith/io/CXMLWriter.h"
#include "zanith/io/CZipReader.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/io/fileIndexText.h"
#include "zanith/os/Printer.h"

#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "brum/ReadWriteMutexLock.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace io {

namespace {

brum::ReadWriteMutexLock& archiveLock()
{
    // Built on the first call, which is when RWLock is bound to it below, so no separate setup
    // step is needed before the reference is valid.
    static brum::ReadWriteMutexLock lock;
    return lock;
}

// Holds the archive lock exclusively for a scope, so early returns release it too. Mount methods
// hold one while createAndOpenFile takes a second on the same thread. Copying is deleted because a
// copy would unlock twice.
class WriteGuard
{
public:
    WriteGuard() { CBrumFileSystem::RWLock.WriteLock(); }
    ~WriteGuard() { CBrumFileSystem::RWLock.WriteUnlock(); }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;
};

// The shared counterpart, for lookups that leave the mount lists unchanged; several threads may
// hold it together.
class ReadGuard
{
public:
    ReadGuard() { CBrumFileSystem::RWLock.ReadLock(); }
    ~ReadGuard() { CBrumFileSystem::RWLock.ReadUnlock(); }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;
};

// Backslashes become slashes, then "." and empty components go and ".." applies.
std::string normalise(const std::string& name)
{
    std::string slashed = name;
    // NormalisePath is given slashes only, so "a\b\..\c" goes in as "a/b/../c" and comes out as
    // "a/c".
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    char buffer[CBrumFileSystem::WorkingDirectorySize];
    brum::fs::NormalisePath(buffer, sizeof buffer, slashed.c_str());
    return buffer;
}

// The operating-system path of a name; a name the framework remaps stays as it is.
std::string resolve(const std::string& path)
{
    char buffer[CBrumFileSystem::WorkingDirectorySize];
    // The returned flags matter as much as the path: SCRAMBLED_HEADER marks a remapped name, and
    // then the resolved buffer is dropped in favour of the name passed in.
    const std::uint32_t flags = brum::fs::ResolvePath(path.c_str(), brum::ios::READ, buffer, sizeof buffer);
    if (flags & brum::ios::SCRAMBLED_HEADER)
        return path;
    return normalise(buffer);
}

// Position of the last slash of either kind, or npos when there is none. For "a/b\c" the slash is
// at 1 and the backslash at 3, so the answer is 3. The npos cases are handled first because npos
// is the largest value and std::max would pick it over a real position.
std::string::size_type lastSeparator(const std::string& name)
{
    const std::string::size_type slash = name.rfind('/');
    const std::string::size_type backslash = name.rfind('\\');
    if (slash == std::string::npos)
        return backslash;
    if (backslash == std::string::npos)
        return slash;
    return std::max(slash, backslash);
}

} // namespace

char CBrumFileSystem::WorkingDirectory[CBrumFileSystem::WorkingDirectorySize] = {};
brum::ReadWriteMutexLock& CBrumFileSystem::RWLock = archiveLock();
std::map<std::string, std::string> CBrumFileSystem::ObfuscationMap;

// The framework pointer is kept only for getFrameworkFs; the destructor does not delete it.
CBrumFileSystem::CBrumFileSystem(brum::Fs* frameworkFs) : m_frameworkFs(frameworkFs)
{
    std::memset(WorkingDirectory, 0, sizeof WorkingDirectory);
}

// Emptying the lists here drops the readers under the write lock, which plain member destruction
// would not take.
CBrumFileSystem::~CBrumFileSystem() { removeAllFileArchives(); }

// Returns null only when no mount has the name and the plain file does not open either. The lock
// is held through the whole search, including the plain open, and is released before the caller
// reads from the file.
IReadFilePtr CBrumFileSystem::createAndOpenFile(const char* fileName)
{
    WriteGuard guard;
    for (const auto& mounted : m_zipArchives)
        if (IReadFilePtr file = mounted.reader->createAndOpenFile(fileName))
            return file;
    for (const auto& mounted : m_pakArchives)
        if (IReadFilePtr file = mounted.reader->createAndOpenFile(fileName))
            return file;
    for (const auto& mounted : m_folderArchives)
        if (IReadFilePtr file = mounted.reader->createAndOpenFile(fileName))
            return file;
    return createReadFile(fileName);
}

IReadFilePtr CBrumFileSystem::createMemoryReadFile(void* memory, std::int32_t size, const char* fileName,
                                                   bool deleteMemoryWhenDropped)
{
    // With null memory no file object is made, so the delete flag has no effect.
    if (!memory)
        return IReadFilePtr();
    return new CMemoryReadFile(memory, size, fileName, deleteMemoryWhenDropped);
}

IWriteFilePtr CBrumFileSystem::createAndWriteFile(const char* fileName, bool append, bool useCrc)
{
    return createWriteFile(fileName, append, useCrc);
}

bool CBrumFileSystem::addZipFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths,
                                        std::uint32_t poolCount)
{
    WriteGuard guard;
    // Goes through the mounts as well, which is how an archive stored in another archive is found.
    IReadFilePtr file = createAndOpenFile(fileName);
    if (!file)
        return false;
    // The name kept for unmounting is the one the opened file reports, so removeFileArchive must
    // be given that spelling. Nothing looks for duplicates: mounting the same file twice adds two
    // entries.
    m_zipArchives.push_back({new CZipReader(file, ignoreCase, ignorePaths, poolCount), file->getFileName()});
    return true;
}

bool CBrumFileSystem::addFolderFileArchive(const char* folder, bool ignoreCase, bool ignorePaths)
{
    WriteGuard guard;
    boost::intrusive_ptr<CUnZipReader> reader(new CUnZipReader(this, folder, ignoreCase, ignorePaths));
    // Stored under the folder name as the reader reports it, which is the text to pass when
    // unmounting.
    m_folderArchives.push_back({reader, reader->getFolder()});
    return true;
}

bool CBrumFileSystem::addPakFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths)
{
    WriteGuard guard;
    IReadFilePtr file = createAndOpenFile(fileName);
    if (!file)
        return false;
    m_pakArchives.push_back({new CPakReader(file, ignoreCase, ignorePaths), file->getFileName()});
    return true;
}

bool CBrumFileSystem::loadFileIndex(const char* fileName, std::int32_t seed)
{
    WriteGuard guard;
    const std::string base = fileName ? fileName : "";
    // Both checksum lists load before the index is opened, because a plain file is opened with
    // checksum checking. For "index" they are "index.crc" and "index.dyn.crc".
    brum::CrcChecker::LoadCrcList((base + ".crc").c_str(), false);
    brum::CrcChecker::LoadCrcList((base + ".dyn.crc").c_str(), true);

    IReadFilePtr file = createAndOpenFile(base.c_str());
    if (!file) {
        os::Printer::log("Could not open file index", base.c_str(), 3);
        return false;
    }
    const std::int32_t size = file->getSize();
    // Tested before the cast below, where a negative size would turn into a huge allocation.
    if (size < 0)
        return false;
    // One byte more than the file, so the text ends in a zero even when the file is empty or the
    // read comes up short.
    std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
    const std::int32_t got = file->read(text.data(), static_cast<std::uint32_t>(size));
    file.reset();
    // A failed read counts as zero bytes, and the parser then gets an empty text.
    const std::size_t length = got > 0 ? static_cast<std::size_t>(got) : 0;
    text[length] = '\0';

    if (!readFileIndexText(text.data(), static_cast<std::uint32_t>(length), seed, ObfuscationMap)) {
        os::Printer::log("File index is not valid", base.c_str(), 3);
        return false;
    }
    return true;
}

bool CBrumFileSystem::removeFileArchive(const char* name)
{
    if (!name)
        return false;
    WriteGuard guard;
    // Generic because the three lists hold different reader types. It erases the first exact match
    // and stops, so of two mounts with one name the later stays. Erasing drops only the list's
    // reference to the reader.
    const auto removeFrom = [name](auto& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->name == name) {
                list.erase(it);
                return true;
            }
        }
        return false;
    };
    return removeFrom(m_zipArchives) || removeFrom(m_pakArchives) || removeFrom(m_folderArchives);
}

bool CBrumFileSystem::changeWorkingDirectoryTo(const char* folder)
{
    const char* text = folder ? folder : "";
    const std::size_t length = std::strlen(text);
    // The terminator needs a byte as well: 1023 characters fit, 1024 are refused.
    if (length >= WorkingDirectorySize) {
        os::Printer::log("Working directory name is too long", 3);
        return false;
    }
    std::memcpy(WorkingDirectory, text, length + 1);
    return true;
}

// Searches in the same order as createAndOpenFile, but the answer depends on where the name is
// found: a zip hit returns the caller's text untouched, a pak hit the entry's lookup name, and a
// folder hit or no hit a resolved path.
std::string CBrumFileSystem::getAbsolutePath(const std::string& fileName)
{
    const std::string name = normalise(fileName);
    ReadGuard guard;
    for (const auto& mounted : m_zipArchives)
        if (mounted.reader->findFile(name.c_str()) != CZipReader::NOT_FOUND)
            return fileName;
    for (const auto& mounted : m_pakArchives) {
        // The index is signed so that a negative value can mean not found; it is cast only after
        // that test.
        const std::int32_t index = mounted.reader->findFile(name.c_str());
        if (index >= 0)
            return mounted.reader->getFileEntry(static_cast<std::uint32_t>(index))->lookupName;
    }
    for (const auto& mounted : m_folderArchives)
        if (mounted.reader->existsInFolder(name.c_str()) >= 0)
            return resolve(mounted.reader->getFolder() + name);
    return resolve(name);
}

// "data/a.txt" gives "data", and a bare "a.txt" gives "." for the current folder.
std::string CBrumFileSystem::getFileDir(const std::string& fileName)
{
    const std::string::size_type separator = lastSeparator(fileName);
    if (separator == std::string::npos)
        return ".";
    return fileName.substr(0, separator);
}

std::string CBrumFileSystem::getFileBasename(const std::string& fileName, bool keepExtension)
{
    const std::string::size_type separator = lastSeparator(fileName);
    const std::string::size_type start = separator == std::string::npos ? 0 : separator + 1;
    std::string::size_type end = fileName.size();
    if (!keepExtension) {
        const std::string::size_type dot = fileName.rfind('.');
        // A dot before the name belongs to a folder: in "a.b/file" the dot is at 1 and the name
        // starts at 4, so "file" stays whole. Only the last extension goes: "dir/x.tar.gz" has its
        // last dot at 9 and gives "x.tar".
        if (dot != std::string::npos && dot >= start)
            end = dot;
    }
    return fileName.substr(start, end - start);
}

boost::intrusive_ptr<IFileList> CBrumFileSystem::createFileList() { return new CBrumFileList(WorkingDirectory); }

bool CBrumFileSystem::existFile(const char* fileName)
{
    if (!fileName)
        return false;
    {
        // The inner scope releases the lock before the disk is asked, since only the mount lists
        // need it.
        ReadGuard guard;
        for (const auto& mounted : m_zipArchives)
            if (mounted.reader->findFile(fileName) != CZipReader::NOT_FOUND)
                return true;
        for (const auto& mounted : m_pakArchives)
            if (mounted.reader->findFile(fileName) >= 0)
                return true;
        for (const auto& mounted : m_folderArchives)
            if (mounted.reader->existsInFolder(fileName) >= 0)
                return true;
    }
    return brum::fs::Exists(fileName, brum::ios::READ);
}

IXMLReaderPtr CBrumFileSystem::createXMLReader(const char* fileName)
{
    IReadFilePtr file = createAndOpenFile(fileName);
    if (!file)
        return IXMLReaderPtr();
    return createXMLReader(file);
}

IXMLReaderPtr CBrumFileSystem::createXMLReader(const IReadFilePtr& file)
{
    if (!file)
        return IXMLReaderPtr();
    // The io:: prefix is needed: without it the name would find this member again and recurse
    // without end.
    return io::createXMLReader(file);
}

IXMLReaderUTF8Ptr CBrumFileSystem::createXMLReaderUTF8(const char* fileName)
{
    IReadFilePtr file = createAndOpenFile(fileName);
    if (!file)
        return IXMLReaderUTF8Ptr();
    return io::createXMLReaderUTF8(file);
}

IXMLReaderUTF8Ptr CBrumFileSystem::createXMLReaderUTF8(const IReadFilePtr& file)
{
    if (!file)
        return IXMLReaderUTF8Ptr();
    return io::createXMLReaderUTF8(file);
}

boost::intrusive_ptr<IXMLWriter> CBrumFileSystem::createXMLWriter(const char* fileName)
{
    // A document by name is a whole-file save: it replaces the file when the
    // writer is released.
    IWriteFilePtr file = createReplaceWriteFile(fileName);
    if (!file)
        return boost::intrusive_ptr<IXMLWriter>();
    return createXMLWriter(file);
}

boost::intrusive_ptr<IXMLWriter> CBrumFileSystem::createXMLWriter(const IWriteFilePtr& file)
{
    return new CXMLWriter(file, 0);
}

boost::intrusive_ptr<IAttributes>
CBrumFileSystem::createEmptyAttributes(const boost::intrusive_ptr<video::IVideoDriver>& driver)
{
    return new CAttributes(driver);
}

// Files already handed out are separate references; this clears only the lists.
void CBrumFileSystem::removeAllFileArchives()
{
    WriteGuard guard;
    m_zipArchives.clear();
    m_pakArchives.clear();
    m_folderArchives.clear();
}

// Only zip readers are asked to trim. The write lock keeps other users of the mounts out
// meanwhile.
std::uint32_t CBrumFileSystem::trimFilePools()
{
    WriteGuard guard;
    std::uint32_t trimmed = 0;
    for (const auto& mounted : m_zipArchives)
        trimmed += mounted.reader->trimFilePool();
    return trimmed;
}

// Zero can mean that no zip has this name or that its reader trimmed nothing.
std::uint32_t CBrumFileSystem::trimFilePool(const char* name)
{
    if (!name)
        return 0;
    WriteGuard guard;
    for (const auto& mounted : m_zipArchives)
        if (mounted.name == name)
            return mounted.reader->trimFilePool();
    return 0;
}

} // namespace io
} // namespace zanith
