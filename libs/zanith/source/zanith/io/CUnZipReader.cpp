#include "zanith/io/CUnZipReader.h"

#include "brum/Fs.h"
#include "zanith/io/CUnzipReadFile.h"

#include <cstring>

namespace zanith {
namespace io {

namespace {

// A member name must stay inside the folder: not absolute, and no ".." that
// climbs above where it starts.
bool staysInsideFolder(const char* name)
{
    if (!name || !*name || *name == '/')
        return false;
    int depth = 0;
    const char* part = name;
    while (true) {
        const char* end = std::strchr(part, '/');
        const std::size_t length = end ? static_cast<std::size_t>(end - part) : std::strlen(part);
        if (length == 2 && part[0] == '.' && part[1] == '.') {
            if (--depth < 0)
                return false;
        } else if (length != 0 && !(length == 1 && part[0] == '.')) {
            ++depth;
        }
        if (!end)
            return true;
        part = end + 1;
    }
}

} // namespace

CUnZipReader::CUnZipReader(IFileSystem* fileSystem, const char* folder, bool ignoreCase, bool ignorePaths,
                           std::int32_t initialCount)
    : CZipReader(IReadFilePtr(), ignoreCase, ignorePaths, 0, initialCount), m_fileSystem(fileSystem),
      m_folder(folder ? folder : "")
{
    if (!m_folder.empty() && m_folder.back() != '/' && m_folder.back() != '\\')
        m_folder += '/';
}

std::int32_t CUnZipReader::existsInFolder(const char* name) const
{
    if (!staysInsideFolder(name))
        return -1;
    return brum::fs::Exists((m_folder + name).c_str()) ? 1 : -1;
}

IReadFilePtr CUnZipReader::createAndOpenFile(const char* name)
{
    if (existsInFolder(name) != 1)
        return IReadFilePtr();
    boost::intrusive_ptr<CUnzipReadFile> file(new CUnzipReadFile((m_folder + name).c_str(), name));
    if (!file->isOpen())
        return IReadFilePtr();
    return file;
}

} // namespace io
} // namespace zanith
