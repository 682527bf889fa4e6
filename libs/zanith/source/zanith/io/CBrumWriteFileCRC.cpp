#include "zanith/io/CBrumWriteFileCRC.h"

#include "brum/CrcChecker.h"

#include <vector>

namespace zanith {
namespace io {

CBrumWriteFileCRC::CBrumWriteFileCRC(const char* fileName, bool append) : CBrumWriteFile(fileName, append)
{
    if (!append)
        brum::CrcChecker::SetCrc(m_fileName.c_str(), 0, true);
}

std::int32_t CBrumWriteFileCRC::write(const void* buffer, std::uint32_t size)
{
    const std::int32_t written = CBrumWriteFile::write(buffer, size);
    // Over the bytes that reached the file, not the bytes asked for.
    if (!m_crcSuspended && written > 0)
        brum::CrcChecker::UpdateDynamicCrc(m_fileName.c_str(), buffer, static_cast<std::uint32_t>(written));
    return written;
}

void CBrumWriteFileCRC::recomputeCrc()
{
    if (!m_isOpen)
        return;
    const std::int32_t position = getPos();
    // A write-only stream cannot read its content back; a second stream can.
    brum::FileStream reader(m_fileName.c_str(), brum::ios::READ);
    std::vector<std::uint8_t> content(reader.IsOpen() ? reader.GetSize() : 0);
    const std::int32_t got = content.empty() ? 0 : reader.Read(content.data(), static_cast<std::uint32_t>(content.size()));
    reader.Close();
    seek(position);
    const std::uint32_t crc =
        brum::CrcChecker::ComputeCrc(content.data(), got > 0 ? static_cast<std::uint32_t>(got) : 0, 0);
    brum::CrcChecker::SetCrc(m_fileName.c_str(), crc, true);
    m_crcSuspended = false;
}

} // namespace io
} // namespace zanith
