/*
 * Collects everything written in a memory string and puts it in place of the target file in one
 * call. The constructor resolves the path and decides whether the file counts as open, and
 * writing, seeking and replacing depend on that. The replacement is tried at most once, by commit
 * or else by the destructor, with m_settled recording that it is done or was discarded.
 */
#include "zanith/io/CBrumReplaceWriteFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "brum/Fs.h"
#include "brum/ReplaceFile.h"
#include "zanith/os/Printer.h"

namespace zanith {
namespace io {

CBrumReplaceWriteFile::CBrumReplaceWriteFile(const char* fileName)
    : IWriteFile(0), m_fileName(fileName ? fileName : "")
{
    if (m_fileName.empty())
        return;
    char resolved[brum::Fs::kPathBufferSize] = {};
    brum::fs::ResolvePath(m_fileName.c_str(), brum::ios::WRITE, resolved, sizeof resolved);
    m_path = resolved;
    // The same refusals as opening the file would give, now rather than at release.
    std::size_t slash = m_path.rfind('/');
    // "save/a.xml" gives "save", "a.xml" gives ".", and "/a.xml" gives "/", where the substring
    // would be empty.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_path.substr(0, slash));
    struct stat info;
    // Adding or renaming an entry needs write and search permission on the folder. The target may
    // be missing but must not be a directory.
    m_isOpen = ::access(folder.c_str(), W_OK | X_OK) == 0 &&
               (::stat(m_path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode));
    if (!m_isOpen)
        os::Printer::logf(3, "Cannot open file %s", m_fileName.c_str());
}

CBrumReplaceWriteFile::~CBrumReplaceWriteFile()
{
    // A file opened but never written still replaces its target, with empty content. The result is
    // lost here, so callers who need it use commit.
    if (m_isOpen && !m_settled)
        brum::ReplaceFileAtomically(m_path, m_content);
}

bool CBrumReplaceWriteFile::commit()
{
    if (!m_isOpen || m_settled)
        return false;
    // Set before the attempt, so the destructor does not repeat a failed one.
    m_settled = true;
    return brum::ReplaceFileAtomically(m_path, m_content);
}

std::int32_t CBrumReplaceWriteFile::write(const void* buffer, std::uint32_t size)
{
    if (!m_isOpen || buffer == nullptr)
        return 0;
    const char* bytes = static_cast<const char*>(buffer);
    // A seek may have gone past the end; the gap is filled with zero bytes.
    if (m_position > m_content.size())
        m_content.resize(m_position, 0);
    // With 10 bytes held, position 8 and size 5, the overlap is 2: two bytes are overwritten,
    // three added, and the content ends at 13.
    const std::size_t overlap = std::min<std::size_t>(size, m_content.size() - m_position);
    m_content.replace(m_position, overlap, bytes, size);
    m_position += size;
    return static_cast<std::int32_t>(size);
}

bool CBrumReplaceWriteFile::seek(std::int32_t position, bool relative)
{
    // Summed in 64 bits so it cannot overflow; the upper limit keeps getPos within its 32-bit
    // result.
    const std::int64_t target = (relative ? static_cast<std::int64_t>(m_position) : 0) + position;
    if (!m_isOpen || target < 0 || target > INT32_MAX)
        return false;
    m_position = static_cast<std::size_t>(target);
    return true;
}

IWriteFilePtr createReplaceWriteFile(const char* fileName)
{
    boost::intrusive_ptr<CBrumReplaceWriteFile> file(new CBrumReplaceWriteFile(fileName));
    return file->isOpen() ? IWriteFilePtr(file) : IWriteFilePtr();
}

} // namespace io
} // namespace zanith
