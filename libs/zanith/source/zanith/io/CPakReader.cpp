/*
 * Reads a PAK directory once, in the constructor, into a list sorted by lookup name, then serves
 * members as windows of the archive file. Names become indices through findFile, and
 * openFileByIndex seeks the shared file and creates the window. A missing file or an unrecognised
 * header leaves the reader with no entries, so lookups simply fail.
 */
#include "zanith/io/CPakReader.h"

#include "zanith/io/CLimitReadFile.h"
#include "zanith/io/archiveNames.h"
#include "zanith/io/readLittleEndian.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace io {

namespace {
const std::uint32_t ENTRY_BYTES = 64;
const std::uint32_t NAME_BYTES = 56;
} // namespace

// Sorting follows the scan, so indices refer to the sorted order and not to the order in the
// directory.
CPakReader::CPakReader(const IReadFilePtr& file, bool ignoreCase, bool ignorePaths, std::int32_t initialCount)
    : IReferenceCounted(initialCount), m_file(file), m_ignoreCase(ignoreCase), m_ignorePaths(ignorePaths)
{
    if (!m_file)
        return;
    scan();
    sortByLookupName(m_entries);
}

void CPakReader::scan()
{
    // A file too short for the header gets a zeroed one, which then fails the tag test.
    if (!readExactly(*m_file, m_header, sizeof m_header))
        std::memset(m_header, 0, sizeof m_header);
    // The tag begins "PA"; anything else is no archive of this kind.
    if (m_header[0] != 'P' || m_header[1] != 'A')
        return;
    const std::uint32_t directoryOffset = getLittleEndian32(m_header + 4);
    const std::uint32_t directoryLength = getLittleEndian32(m_header + 8);
    const std::int64_t fileSize = m_file->getSize();
    // seek takes a signed 32-bit position, so larger offsets are refused before the cast.
    if (directoryOffset > 0x7FFFFFFFu || !m_file->seek(static_cast<std::int32_t>(directoryOffset)))
        return;
    // Only the entries that the file actually holds.
    const std::uint64_t available = fileSize > directoryOffset ? static_cast<std::uint64_t>(fileSize - directoryOffset) : 0;
    // The division drops a partial last entry: a directory length of 200 gives 3 entries.
    const std::uint64_t count = std::min<std::uint64_t>(directoryLength, available) / ENTRY_BYTES;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint8_t raw[ENTRY_BYTES];
        if (!readExactly(*m_file, raw, ENTRY_BYTES))
            break;
        SPakEntry entry;
        // A name that fills all 56 bytes has no terminator, so its length is bounded here.
        const void* terminator = std::memchr(raw, 0, NAME_BYTES);
        entry.storedName.assign(reinterpret_cast<const char*>(raw),
                                terminator ? static_cast<const std::uint8_t*>(terminator) - raw : NAME_BYTES);
        splitArchiveName(entry.storedName, m_ignoreCase, m_ignorePaths, entry.lookupName, entry.dirPath);
        entry.dataOffset = getLittleEndian32(raw + NAME_BYTES);
        entry.length = getLittleEndian32(raw + NAME_BYTES + 4);
        m_entries.push_back(std::move(entry));
    }
}

// Builds the key with the same two flags that scan gave splitArchiveName, so both sides are
// normalised alike.
std::int32_t CPakReader::findFile(const char* name) const
{
    return findByLookupName(m_entries, makeArchiveLookupKey(name, m_ignoreCase, m_ignorePaths));
}

const SPakEntry* CPakReader::getFileEntry(std::uint32_t index) const
{
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

IReadFilePtr CPakReader::createAndOpenFile(const char* name)
{
    const std::int32_t index = findFile(name);
    if (index < 0)
        return IReadFilePtr();
    return openFileByIndex(static_cast<std::uint32_t>(index));
}

IReadFilePtr CPakReader::openFileByIndex(std::uint32_t index)
{
    if (index >= m_entries.size() || !m_file)
        return IReadFilePtr();
    const SPakEntry& entry = m_entries[index];
    // The window call below receives a length but no offset, so this seek has to come first.
    if (entry.dataOffset > 0x7FFFFFFFu || !m_file->seek(static_cast<std::int32_t>(entry.dataOffset)))
        return IReadFilePtr();
    IReadFilePtr window;
    createLimitReadFile(window, entry.lookupName.c_str(), m_file,
                        static_cast<std::int32_t>(std::min<std::uint32_t>(entry.length, 0x7FFFFFFFu)));
    return window;
}

} // namespace io
} // namespace zanith
