/*
 * Reads an archive's directory into memory and answers where a named member lies in the file. Load
 * checks the 128-byte header, then fills one block with the entry table, the optional names, the
 * opened flags and the path; the file is closed afterwards, and lookups use the block alone. A
 * name is hashed with two seeds from the header and the pair is searched in the table, which must
 * be sorted by hash1, then hash2. A "Tyminfo1" file loads its table too but serves no members.
 */
#include "tymp_archive.h"

#include "tymp_file_system_interface.h"
#include "tymp_linear_allocator.h"
#include "tymp_new.h"

#include <climits>
#include <cstring>

namespace tymp {
namespace {
constexpr std::size_t kHeaderSize = 128;

// Builds the value byte by byte, so it works at any alignment and on any byte order: 10 01 00 00
// (hex) reads as 0x110.
std::uint32_t ArchiveU32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// MurmurHash2 over the name. With Fold, ASCII capitals are hashed as small letters, so "A.TXT" and
// "a.txt" agree; other bytes, separators included, count as they are.
template <bool Fold>
std::uint32_t Murmur2(const char* name, std::size_t length, std::uint32_t seed)
{
    const std::uint32_t m = 0x5bd1e995;
    const int r = 24;
    auto byte = [name](std::size_t i) -> std::uint32_t {
        // Going through an unsigned byte keeps characters above 127 from being sign-extended into
        // the upper bits of the word.
        std::uint8_t c = std::uint8_t(name[i]);
        if (Fold && c >= 'A' && c <= 'Z')
            c = std::uint8_t(c + 0x20);
        return c;
    };
    std::uint32_t h = seed ^ std::uint32_t(length);
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        // Assembled in little-endian order whatever the machine, because the results must equal
        // the hashes stored in the file.
        std::uint32_t k = byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
    }
    // The last one to three bytes fall through the cases from the highest down; a 7-byte name has
    // one full round and then enters at case 3.
    switch (length - i) {
    case 3:
        h ^= byte(i + 2) << 16;
        [[fallthrough]];
    case 2:
        h ^= byte(i + 1) << 8;
        [[fallthrough]];
    case 1:
        h ^= byte(i);
        h *= m;
        break;
    default:
        break;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

// The part of a name that is hashed when paths are ignored.
const char* BaseName(const char* name)
{
    const char* base = name;
    // The scan starts at the second character, so a separator in first place does not count:
    // "dir/a.bin" gives "a.bin", but "/a.bin" stays whole. An empty name starts on its terminator.
    for (const char* p = name + (name[0] ? 1 : 0); *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}
}

std::uint32_t TympArchive::HashName(const char* name, std::size_t length, std::uint32_t seed)
{
    return Murmur2<true>(name, length, seed);
}

std::uint32_t TympArchive::HashNameExact(const char* name, std::size_t length, std::uint32_t seed)
{
    return Murmur2<false>(name, length, seed);
}

// Reverses the byte order: 0x11223344 becomes 0x44332211.
std::uint32_t TympArchive::SwapBytes32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Accepts only "Tymarch1", while Load also takes "Tyminfo1". A file shorter than the header is no
// archive.
bool TympArchive::IsTympArchive(FileSystemInterface* fileSystem, const char* path)
{
    if (!fileSystem || !path)
        return false;
    FileInterface* file = fileSystem->_OpenFile(path, TYMP_FILE_RB);
    if (!file)
        return false;
    unsigned char header[kHeaderSize];
    bool archive = file->Read(header, 1, kHeaderSize) == std::int32_t(kHeaderSize) &&
                   std::memcmp(header, "Tymarch1", 8) == 0;
    fileSystem->_CloseFile(file);
    return archive;
}

TympArchive::TympArchive(FileSystemInterface* fileSystem, const char* path, bool usePaths, bool loadNames,
                         bool trackOpened)
    : m_usePaths(usePaths), m_trackOpened(trackOpened), m_loadNames(loadNames)
{
    if (!fileSystem || !path)
        return;
    FileInterface* file = fileSystem->_OpenFile(path, TYMP_FILE_RB);
    if (!file)
        return;
    // The result is not passed on: the constructor cannot fail, and a failed Load leaves m_loaded
    // and m_valid unset, which makes lookups refuse.
    Load(file, path);
    fileSystem->_CloseFile(file);
}

bool TympArchive::Load(FileInterface* file, const char* path)
{
    unsigned char header[kHeaderSize];
    if (file->Read(header, 1, kHeaderSize) != std::int32_t(kHeaderSize))
        return false;
    const bool isArchive = std::memcmp(header, "Tymarch1", 8) == 0;
    if (!isArchive && std::memcmp(header, "Tyminfo1", 8) != 0)
        return false;
    if (file->Seek(0, 2) == 0)
        m_fileLength = file->Tell();
    // Without a suitable header byte only the names are given up; the archive still loads and can
    // be searched.
    if (m_loadNames && header[12] != 1 && header[12] != 2)
        m_loadNames = false;

    // Held in 64 bits so that the products and sums below cannot wrap: a count of 0x10000000 times
    // 16 would be 0 in 32 bits.
    const std::uint64_t count = ArchiveU32(header + 16);
    const std::uint64_t namesSize = ArchiveU32(header + 20);
    // The file has two tables, one hashed from base names and one from full paths. m_usePaths
    // picks the table here and the matching name offsets below, and FindEntry must hash in the
    // same way.
    const std::uint64_t tableOffset = ArchiveU32(header + (m_usePaths ? 28 : 24));
    const std::uint64_t nameOffsetsOffset = ArchiveU32(header + (m_usePaths ? 36 : 32));
    const std::uint64_t namesOffset = ArchiveU32(header + 40);
    const std::uint64_t length = std::uint64_t(m_fileLength < 0 ? 0 : m_fileLength);
    // Every table must lie inside the file before anything is sized from it.
    if (tableOffset == 0 || tableOffset + count * 16 > length)
        return false;
    if (m_loadNames && (nameOffsetsOffset + count * 4 > length || namesOffset + namesSize > length))
        return false;

    const std::size_t pathLength = std::strlen(path);
    m_block = TympNew<LinearAllocator>("TympArchive");
    if (!m_block)
        return false;
    // These reservations only add up the size of the block. The Take calls further down repeat
    // them with the same sizes, alignments and order, under the same conditions, so a change to
    // one side needs the same change on the other.
    m_block->Reserve(std::size_t(count * 16), 16);
    if (m_loadNames) {
        m_block->Reserve(std::size_t(count * 4), 8);
        m_block->Reserve(std::size_t(namesSize), 8);
    }
    if (m_trackOpened)
        m_block->Reserve(std::size_t(count), 8);
    m_block->Reserve(pathLength + 1, 8);
    if (!m_block->Allocate())
        return false;

    m_entries = static_cast<Entry*>(m_block->Take(std::size_t(count * 16), 16));
    if (count > 0) {
        if (!m_entries || file->Seek(std::int32_t(tableOffset), 0) != 0 ||
            file->Read(m_entries, 1, std::int32_t(count * 16)) != std::int32_t(count * 16))
            return false;
        // The table is little-endian on disk.
        unsigned char* bytes = reinterpret_cast<unsigned char*>(m_entries);
        // Converts in place: each entry is read completely into a local before its own 16 bytes
        // are overwritten.
        for (std::uint64_t i = 0; i < count; ++i) {
            const unsigned char* e = bytes + i * 16;
            Entry entry{ArchiveU32(e), ArchiveU32(e + 4), ArchiveU32(e + 8), ArchiveU32(e + 12)};
            m_entries[i] = entry;
        }
    }
    // Set only once the table has been read.
    m_entryCount = std::uint32_t(count);
    m_seed1 = ArchiveU32(header + 44);
    m_seed2 = ArchiveU32(header + 48);

    if (m_loadNames) {
        m_nameOffsets = static_cast<std::uint32_t*>(m_block->Take(std::size_t(count * 4), 8));
        m_names = static_cast<char*>(m_block->Take(std::size_t(namesSize), 8));
        m_namesSize = std::uint32_t(namesSize);
        if (count > 0 && (!m_nameOffsets || file->Seek(std::int32_t(nameOffsetsOffset), 0) != 0 ||
                          file->Read(m_nameOffsets, 1, std::int32_t(count * 4)) != std::int32_t(count * 4)))
            return false;
        for (std::uint64_t i = 0; i < count; ++i)
            m_nameOffsets[i] = ArchiveU32(reinterpret_cast<unsigned char*>(m_nameOffsets + i));
        if (namesSize > 0 && (!m_names || file->Seek(std::int32_t(namesOffset), 0) != 0 ||
                              file->Read(m_names, 1, std::int32_t(namesSize)) != std::int32_t(namesSize)))
            return false;
    }
    if (m_trackOpened) {
        m_opened = static_cast<std::uint8_t*>(m_block->Take(std::size_t(count), 8));
        if (m_opened)
            std::memset(m_opened, 0, std::size_t(count));
    }
    m_path = static_cast<char*>(m_block->Take(pathLength + 1, 8));
    if (!m_path)
        return false;
    std::memcpy(m_path, path, pathLength + 1);
    // Reached only when every part was read. m_loaded allows searching; m_valid, set for
    // "Tymarch1" alone, also allows FindFile and GetPath to answer.
    m_loaded = true;
    m_valid = isArchive;
    return true;
}

TympArchive::~TympArchive()
{
    // The entries, names, flags and path all lie in this block, so nothing else is freed, and
    // pointers from GetName and GetPath end with it.
    TympDelete(m_block);
}

const char* TympArchive::GetPath()
{
    return m_valid && m_path ? m_path : "";
}

// Answers null when names were not loaded, the index is past the table or the stored offset is
// outside the names.
const char* TympArchive::GetName(std::uint32_t index) const
{
    if (!m_nameOffsets || !m_names || index >= m_entryCount || m_nameOffsets[index] >= m_namesSize)
        return nullptr;
    // Names must end inside the area to be handed out.
    const char* name = m_names + m_nameOffsets[index];
    if (!std::memchr(name, 0, m_namesSize - m_nameOffsets[index]))
        return nullptr;
    return name;
}

// Binary search on the pair (hash1, hash2), compared as unsigned numbers. On a miss, index
// receives the place where the pair would be inserted: 1 for (6, 0) between (5, 1) and (7, 2), and
// 0 in an empty table.
bool TympArchive::Search(std::uint32_t hash1, std::uint32_t hash2, std::uint32_t* index) const
{
    std::uint32_t low = 0;
    std::uint32_t high = m_entryCount;
    while (low != high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const Entry& e = m_entries[middle];
        if (e.hash1 > hash1 || (e.hash1 == hash1 && e.hash2 > hash2)) {
            high = middle;
        } else if (e.hash1 < hash1 || e.hash2 < hash2) {
            low = middle + 1;
        } else {
            if (index)
                *index = middle;
            return true;
        }
    }
    if (index)
        *index = low;
    return false;
}

bool TympArchive::FindEntry(const char* name, std::uint32_t* index)
{
    if (!name || !m_loaded)
        return false;
    const char* hashed = m_usePaths ? name : BaseName(name);
    const std::size_t length = std::strlen(hashed);
    return Search(HashName(hashed, length, m_seed1), HashName(hashed, length, m_seed2), index);
}

// Writes offset and size only on success; neither pointer may be null. With tracking on, a member
// whose opened flag is set counts as not found until SetOpenedFlag clears it.
bool TympArchive::FindFile(const char* name, std::int32_t* offset, std::int32_t* size)
{
    std::uint32_t index = 0;
    if (!m_valid || !FindEntry(name, &index))
        return false;
    if (m_trackOpened && m_opened && m_opened[index])
        return false;
    const Entry& e = m_entries[index];
    // A member whose window would start beyond the file cannot be served.
    if (std::int64_t(e.offset) > m_fileLength || e.offset > INT32_MAX)
        return false;
    *offset = std::int32_t(e.offset);
    *size = std::int32_t(e.size > INT32_MAX ? INT32_MAX : e.size);
    return true;
}

void TympArchive::SetOpenedFlag(const char* name, std::uint8_t flag)
{
    std::uint32_t index = 0;
    // Uses FindEntry because FindFile refuses a member already flagged, and its flag could then
    // never be cleared.
    if (m_trackOpened && m_opened && FindEntry(name, &index))
        m_opened[index] = flag;
}

bool TympArchive::MatchesSeeds(std::uint32_t seed1, std::uint32_t seed2)
{
    if (!m_valid)
        return true;
    if (seed1 != m_seed1 || seed2 != m_seed2)
        return false;
    // A match rewinds the scan, so the ContainsEntry calls that follow start at the first entry.
    m_scanPosition = 0;
    return true;
}

// One step of a merge: m_scanPosition only moves forward, so pairs must be asked in ascending
// order after a rewind. With entries (5, 1), (7, 2), (9, 4), asking (7, 2) stops at the second and
// finds it; (8, 0) then moves to the third and fails; (5, 1) would no longer be found.
bool TympArchive::ContainsEntry(std::uint32_t hash1, std::uint32_t hash2)
{
    while (m_scanPosition < m_entryCount) {
        const Entry& e = m_entries[m_scanPosition];
        if (e.hash1 > hash1 || (e.hash1 == hash1 && e.hash2 >= hash2))
            return e.hash1 == hash1 && e.hash2 == hash2;
        ++m_scanPosition;
    }
    return false;
}

// Hashes made with different seeds cannot be compared, so such archives count as sharing nothing.
// As both tables are sorted, one pass over each is enough; the scan position of other is changed
// on the way.
bool TympArchive::SharesEntriesWith(TympArchive& other)
{
    if (!m_valid || !other.m_valid || m_seed1 != other.m_seed1 || m_seed2 != other.m_seed2)
        return false;
    other.m_scanPosition = 0;
    for (std::uint32_t i = 0; i < m_entryCount; ++i)
        if (other.ContainsEntry(m_entries[i].hash1, m_entries[i].hash2))
            return true;
    return false;
}
}
