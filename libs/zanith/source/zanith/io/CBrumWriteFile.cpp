/*
 * Writes through a framework file stream that is opened once, in the constructor. Whether that
 * worked is kept in m_isOpen, and without it writing and seeking do nothing and the position reads
 * as zero. Callers normally come through createWriteFile, which picks the plain or the
 * checksum-keeping class and turns a failed open into null.
 */
#include "zanith/io/CBrumWriteFile.h"

#include "zanith/io/CBrumWriteFileCRC.h"
#include "zanith/os/Printer.h"

namespace zanith {
namespace io {

CBrumWriteFile::CBrumWriteFile(const char* fileName, bool append) : IWriteFile(0), m_fileName(fileName ? fileName : "")
{
    // An empty or null name leaves the file closed without trying the stream.
    if (m_fileName.empty())
        return;
    using brum::ios;
    // No checksum check at open: the content is about to be replaced or
    // extended, and its checksum entry is kept up to date by the writer.
    const std::uint32_t flags = append ? ios::WRITE | ios::AT_END | ios::CREATE
                                       : ios::WRITE | ios::TRUNCATE | ios::CREATE;
    m_isOpen = m_stream.Open(m_fileName.c_str(), flags);
    if (!m_isOpen)
        os::Printer::logf(3, "Cannot open file %s", m_fileName.c_str());
}

std::int32_t CBrumWriteFile::write(const void* buffer, std::uint32_t size)
{
    return m_isOpen ? m_stream.Write(buffer, size) : 0;
}

bool CBrumWriteFile::seek(std::int32_t position, bool relative)
{
    // 1 seeks from the current position, 0 from the start.
    return m_isOpen && m_stream.Seek(position, relative ? 1 : 0);
}

std::int32_t CBrumWriteFile::getPos() const
{
    return m_isOpen ? m_stream.Tell() : 0;
}

const char* CBrumWriteFile::getFullFileName() const
{
    // GetPath requires this argument; its value is not used afterwards.
    std::uint32_t location = 0;
    return m_stream.GetPath(location);
}

IWriteFilePtr createWriteFile(const char* fileName, bool append, bool useCrc)
{
    if (useCrc) {
        boost::intrusive_ptr<CBrumWriteFileCRC> file(new CBrumWriteFileCRC(fileName, append));
        // On failure the local pointer holds the only reference, so the unopened object goes away
        // on return.
        return file->isOpen() ? IWriteFilePtr(file) : IWriteFilePtr();
    }
    boost::intrusive_ptr<CBrumWriteFile> file(new CBrumWriteFile(fileName, append));
    return file->isOpen() ? IWriteFilePtr(file) : IWriteFilePtr();
}

} // namespace io
} // namespace zanith
