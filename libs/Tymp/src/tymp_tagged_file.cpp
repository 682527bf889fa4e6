/*
 * Reads or writes an index placed at the end of a file and closed by a small trailer. The
 * constructor opens the file and, in modes 0 and 1, lets TestTrailer set m_state, which with the
 * mode decides whether Read or Write is allowed. Both count their bytes in m_byteCount: reading
 * uses it to stay within the payload, writing to give the destructor the trailer's length.
 * Multi-byte values are little-endian.
 */
#include "tymp_tagged_file.h"

#include "tymp_file_system_interface.h"

#include <cstring>

namespace tymp {
TaggedFile::TaggedFile(FileSystemInterface* fileSystem, const char* path, std::int32_t mode)
    : m_fileSystem(fileSystem), m_mode(mode)
{
    if (!path || !fileSystem)
        return;
    switch (mode) {
    case 0:
        m_file = fileSystem->_OpenFile(path, TYMP_FILE_RB);
        // Goes to the first byte of the index: a payload of 100 in a file of 1000 bytes starts at
        // 1000 - 108 = 892.
        if (m_file && TestTrailer())
            m_file->Seek(-8 - m_payloadSize, 2);
        break;
    case 1:
        m_file = fileSystem->_OpenFile(path, TYMP_FILE_RPB);
        if (!m_file)
            break;
        if (TestTrailer() || m_state != 1) {
            // An index is there already (or the file is unusable): append nothing.
            Close();
            break;
        }
        // The trailer test moved the file position, and the index has to follow the existing data.
        m_file->Seek(0, 2);
        break;
    case 2:
        m_file = fileSystem->_OpenFile(path, TYMP_FILE_WPB);
        if (m_file)
            m_state = 1;
        break;
    default:
        break;
    }
}

TaggedFile::~TaggedFile()
{
    // The trailer has to follow the last byte written, so it goes out before the file is closed.
    // 300 bytes written give a length of 308, stored as 0x34, 0x01, 0, 0.
    if (m_file && m_state != -1 && (m_mode == 1 || m_mode == 2)) {
        const char tag[4] = {'Z', 'U', 'D', '_'};
        std::uint32_t length = std::uint32_t(m_byteCount) + 8;
        unsigned char bytes[4] = {std::uint8_t(length), std::uint8_t(length >> 8), std::uint8_t(length >> 16),
                                  std::uint8_t(length >> 24)};
        m_file->Write(tag, 1, 4);
        m_file->Write(bytes, 1, 4);
    }
    if (m_file)
        m_fileSystem->_CloseFile(m_file);
    m_file = nullptr;
}

// Has three outcomes: true with state 0 for a usable trailer, false with state 1 when no tag is
// found, and false with the state still -1 when the tag is there but its length cannot be read or
// does not fit. Mode 1 relies on the last two being distinct.
bool TaggedFile::TestTrailer()
{
    unsigned char tag[4] = {0, 0, 0, 0};
    std::uint32_t trailerLength = 0;
    std::int64_t fileLength = -1;
    if (m_file->Seek(0, 2) == 0)
        fileLength = m_file->Tell();
    if (fileLength < 8 || m_file->Seek(-8, 2) != 0 || m_file->Read(tag, 1, 4) != 4 ||
        std::memcmp(tag, "ZUD_", 4) != 0) {
        m_state = 1;
        return false;
    }
    unsigned char bytes[4] = {};
    if (m_file->Read(bytes, 1, 4) != 4)
        return false;
    trailerLength = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                    std::uint32_t(bytes[3]) << 24;
    // The payload must lie inside the file, before the trailer.
    const std::int64_t payload = std::int64_t(trailerLength) - 8;
    if (payload <= 0 || payload > fileLength - 8)
        return false;
    m_payloadSize = std::int32_t(payload);
    m_state = 0;
    return true;
}

const char* TaggedFile::GetFileName() const
{
    return m_file ? m_file->GetFileName() : nullptr;
}

std::int32_t TaggedFile::Read(void* buffer, std::int32_t bytes)
{
    if (m_state != 0 || m_mode != 0 || !m_file || !buffer || bytes <= 0)
        return 0;
    // The index is the payload: nothing of the trailer is read as index data.
    if (std::int64_t(m_byteCount) + bytes > m_payloadSize)
        return 0;
    if (m_file->Read(buffer, 1, bytes) != bytes)
        return 0;
    m_byteCount += bytes;
    return bytes;
}

std::int32_t TaggedFile::ReadU8(std::uint8_t& value)
{
    return Read(&value, 1);
}

std::int32_t TaggedFile::ReadU16(std::uint16_t& value)
{
    unsigned char b[2];
    // On failure the caller's value is left untouched.
    if (Read(b, 2) != 2)
        return 0;
    value = std::uint16_t(b[0] | b[1] << 8);
    return 2;
}

std::int32_t TaggedFile::ReadU32(std::uint32_t& value)
{
    unsigned char b[4];
    if (Read(b, 4) != 4)
        return 0;
    value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return 4;
}

std::int32_t TaggedFile::Write(const void* buffer, std::int32_t bytes)
{
    // State 1 also arises in mode 0 when the file has no trailer, so the mode is checked as well.
    if (m_state != 1 || (m_mode != 1 && m_mode != 2) || !m_file || !buffer || bytes <= 0)
        return 0;
    if (m_file->Write(buffer, 1, bytes) != bytes)
        return 0;
    m_byteCount += bytes;
    return bytes;
}

std::int32_t TaggedFile::WriteU8(std::uint8_t value)
{
    return Write(&value, 1);
}

std::int32_t TaggedFile::WriteU16(std::uint16_t value)
{
    unsigned char b[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    return Write(b, 2);
}

std::int32_t TaggedFile::WriteU32(std::uint32_t value)
{
    unsigned char b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                          std::uint8_t(value >> 24)};
    return Write(b, 4);
}

// Gives the file up: with m_file null the destructor writes no trailer, and state -1 makes later
// reads and writes answer 0.
void TaggedFile::Close()
{
    if (m_file)
        m_fileSystem->_CloseFile(m_file);
    m_file = nullptr;
    m_state = -1;
}
}
