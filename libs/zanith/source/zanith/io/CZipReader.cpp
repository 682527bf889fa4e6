#include "zanith/io/CZipReader.h"

#include "zanith/io/CBrumReadFile.h"
#include "zanith/io/CLimitReadFile.h"
#include "zanith/io/CMemoryWindowReadFile.h"
#include "zanith/io/readLittleEndian.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zanith {
namespace io {

namespace {

const std::uint32_t MAX_NAME_LENGTH = 1023;
// nameLength, offset, three skipped fields, size, one skipped field.
const std::uint32_t RECORD_FIXED_BYTES = 22;
const std::uint32_t TRAILER_BYTES = 8;

// strtoul as the 32-bit program saw it: values beyond 32 bits clamp.
std::uint32_t leadingNumber(const char* text)
{
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

// The number a name's last component starts with (it starts with a digit),
// clamped to 32 bits as leadingNumber clamps it; digit by digit, as a lookup
// runs it for every member opened.
std::uint32_t leadingDigits(const char* text)
{
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<std::uint32_t>(*text - '0');
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

const char* lastComponent(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

} // namespace

CZipReader::CZipReader(const IReadFilePtr& file, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount,
                       std::int32_t initialCount, bool skipDirectories)
    : IReferenceCounted(initialCount)
{
    m_flags = (ignoreCase ? std::uint32_t(IGNORE_CASE) : 0u) | (ignorePaths ? std::uint32_t(IGNORE_PATHS) : 0u) |
              (skipDirectories ? std::uint32_t(SKIP_DIRECTORIES) : 0u) | (poolCount != 0 ? std::uint32_t(POOLED) : 0u);
    m_pool.file = file;
    if (file) {
        scanIndex();
        file->seek(0);
    }
}

CZipReader::CZipReader(const char* fileName, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount,
                       std::int32_t initialCount, bool skipDirectories)
    : CZipReader(createReadFile(fileName), ignoreCase, ignorePaths, poolCount, initialCount, skipDirectories)
{
}

void CZipReader::scanIndex()
{
    IReadFile& file = *m_pool.file;
    const std::int32_t fileSize = file.getSize();
    if (fileSize < static_cast<std::int32_t>(TRAILER_BYTES + 4) || !file.seek(fileSize - TRAILER_BYTES))
        return;
    char magic[4];
    std::uint32_t indexLength = 0;
    if (!readExactly(file, magic, 4) || std::memcmp(magic, "ZUD_", 4) != 0 || !readLittleEndian32(file, indexLength))
        return;
    // The index block must lie inside the file and hold at least its count.
    if (indexLength < TRAILER_BYTES + 4 || indexLength > static_cast<std::uint32_t>(fileSize))
        return;
    const std::int64_t indexStart = fileSize - static_cast<std::int64_t>(indexLength);
    const std::int64_t recordsEnd = fileSize - static_cast<std::int64_t>(TRAILER_BYTES);
    std::uint32_t count = 0;
    if (!file.seek(static_cast<std::int32_t>(indexStart)) || !readLittleEndian32(file, count))
        return;
    const std::int32_t signedCount = static_cast<std::int32_t>(count);
    if (signedCount < 1)
        return;

    std::int64_t at = indexStart + 4;
    char name[MAX_NAME_LENGTH + 1];
    std::uint8_t fields[RECORD_FIXED_BYTES - 4];
    // Every record takes at least 22 bytes of the block, so the block's size,
    // not the count it claims, bounds the loop.
    for (std::int32_t i = 0; i < signedCount && at + RECORD_FIXED_BYTES <= recordsEnd; ++i) {
        std::uint32_t nameLength = 0;
        if (!readLittleEndian32(file, nameLength) || nameLength > MAX_NAME_LENGTH)
            break;
        if (at + RECORD_FIXED_BYTES + nameLength > recordsEnd)
            break;
        if (!readExactly(file, name, nameLength) || !readExactly(file, fields, sizeof(fields)))
            break;
        name[nameLength] = '\0';
        at += RECORD_FIXED_BYTES + nameLength;

        SEntry entry;
        entry.id = leadingNumber(name);
        entry.offset = getLittleEndian32(fields);
        entry.size = getLittleEndian32(fields + 12);
        // A member reaching past the archive is not a member of it.
        if (static_cast<std::uint64_t>(entry.offset) + entry.size > static_cast<std::uint64_t>(fileSize))
            continue;
        m_entries.push_back(entry);
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const SEntry& a, const SEntry& b) { return a.id < b.id; });
}

IReadFilePtr CZipReader::createAndOpenFile(const char* name)
{
    const std::uint32_t index = findFile(name);
    if (index == NOT_FOUND)
        return IReadFilePtr();
    return openFileByIndex(index, name);
}

std::uint32_t CZipReader::getFileId(const char* name)
{
    if (!name)
        return 0;
    const char* component = lastComponent(name);
    if (!std::isdigit(static_cast<unsigned char>(*component)))
        return 0;
    return leadingDigits(component);
}

std::uint32_t CZipReader::findFileById(std::uint32_t id) const
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const SEntry& entry, std::uint32_t wanted) { return entry.id < wanted; });
    if (it == m_entries.end() || it->id != id)
        return NOT_FOUND;
    return static_cast<std::uint32_t>(it - m_entries.begin());
}

std::uint32_t CZipReader::findFile(const char* name) const
{
    if (!name || !std::isdigit(static_cast<unsigned char>(*lastComponent(name))))
        return NOT_FOUND;
    return findFileById(getFileId(name));
}

const CZipReader::SEntry* CZipReader::getFileEntry(std::uint32_t index) const
{
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

IReadFilePtr CZipReader::openFileByIndex(std::uint32_t index, const char* name)
{
    if (index >= m_entries.size() || !m_pool.file)
        return IReadFilePtr();
    const SEntry& entry = m_entries[index];
    const std::int32_t size = static_cast<std::int32_t>(std::min<std::uint32_t>(entry.size, 0x7FFFFFFFu));
    if (m_flags & POOLED)
        return m_pool.open(this, entry.offset, size, name);

    if (entry.offset > 0x7FFFFFFFu)
        return IReadFilePtr();
    // A member of an archive loaded into memory reads straight from the block.
    if (IReadFilePtr window =
            CMemoryWindowReadFile::create(m_pool.file, static_cast<std::int32_t>(entry.offset), size, name))
        return window;
    // Otherwise the member gets a handle of its own on the archive: over the
    // archive's open stream when it is a plain file, which needs no second opening.
    IReadFilePtr handle = cloneAtPosition(m_pool.file, static_cast<std::int32_t>(entry.offset));
    if (!handle)
        return IReadFilePtr();
    // The handle is this member's own already; the window need not clone it again.
    return IReadFilePtr(new CLimitReadFile(handle, size, name, nullptr, false));
}

bool isZipFile(IReadFile* file)
{
    if (!file)
        return false;
    const std::int32_t position = file->getPos();
    std::uint32_t signature = 0;
    const bool read = file->seek(0) && readLittleEndian32(*file, signature);
    file->seek(position);
    return read && signature == 0x04034b50u;
}

bool isZipFile(const char* fileName)
{
    IReadFilePtr file = createReadFile(fileName);
    return file && isZipFile(file.get());
}

} // namespace io
} // namespace zanith
