/*
 * Serves members from a folder on disk instead of an archive, so the base reader is given a null
 * file. The constructor turns the folder into a prefix, and opening a member first goes through
 * the same lookup that existsInFolder offers.
 */
#include "zanith/io/CUnZipReader.h"

#include "brum/Fs.h"
#include "zanith/io/CUnzipReadFile.h"

namespace zanith {
namespace io {

CUnZipReader::CUnZipReader(IFileSystem* fileSystem, const char* folder, bool ignoreCase, bool ignorePaths,
                           std::int32_t initialCount)
    : CZipReader(IReadFilePtr(), ignoreCase, ignorePaths, 0, initialCount), m_fileSystem(fileSystem),
      m_folder(folder ? folder : "")
{
    // Member names are appended directly, so "data" becomes "data/". An empty folder stays empty,
    // because a lone slash would point at the root.
    if (!m_folder.empty() && m_folder.back() != '/' && m_folder.back() != '\\')
        m_folder += '/';
}

std::int32_t CUnZipReader::existsInFolder(const char* name) const
{
    // A member name must stay inside the folder.
    if (!brum::fs::StaysInsideFolder(name))
        return -1;
    return brum::fs::Exists((m_folder + name).c_str()) ? 1 : -1;
}

IReadFilePtr CUnZipReader::createAndOpenFile(const char* name)
{
    if (existsInFolder(name) != 1)
        return IReadFilePtr();
    boost::intrusive_ptr<CUnzipReadFile> file(new CUnzipReadFile((m_folder + name).c_str(), name));
    // A file that exists may still fail to open; the caller then gets null, not a closed file.
    if (!file->isOpen())
        return IReadFilePtr();
    return file;
}

} // namespace io
} // namespace zanith
