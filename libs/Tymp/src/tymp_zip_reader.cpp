/*
 * Indexes an archive once, in the constructor, and afterwards answers look-ups from memory with an
 * offset and a size. A tagged file has its index records loaded into a table keyed by number. An
 * untagged one is walked from local header to local header into a table keyed by name, over which
 * IndexNames then builds a hashed index. FindFile chooses between the two by m_indexed, so that
 * flag has to match the table that was filled.
 */
#include "tymp_zip_reader.h"

#include "tymp_file_system_interface.h"
#include "tymp_tagged_file.h"

#include <climits>
#include <cstring>

namespace tymp {
namespace {
// Folds ASCII letters only, whatever the locale; the bytes of UTF-8 sequences pass through
// unchanged.
void FoldCase(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 0x20);
}

std::uint16_t U16(const unsigned char* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t U32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kAlternateHeader = 0x05044C51;
constexpr std::uint16_t kDataDescriptorFlag = 1 << 3;
}

CZipReader::CZipReader(FileSystemInterface* fileSystem, const char* path, bool ignoreCase, bool ignorePaths)
    : m_fileSystem(fileSystem), m_ignoreCase(ignoreCase), m_ignorePaths(ignorePaths)
{
    if (!fileSystem || !path)
        return;
    TaggedFile tagged(fileSystem, path, 0);
    if (tagged.GetState() == 0) {
        m_indexed = true;
        if (LoadIndex(tagged)) {
            m_path = tagged.GetFileName();
            m_valid = true;
        }
    } else if (tagged.GetState() == 1) {
        // State 1 is taken as a file without the tag, so the path is opened again as a zip; any
        // other nonzero state leaves the reader invalid.
        tagged.Close();
        m_file = fileSystem->_OpenFile(path, TYMP_FILE_RB);
        if (m_file) {
            m_valid = true;
            m_path = m_file->GetFileName();
            // The length has to be known before the scan, which checks positions against it. If
            // this seek fails it stays 0 and no member is recorded.
            if (m_file->Seek(0, 2) == 0)
                m_fileLength = m_file->Tell();
            m_file->Seek(0, 0);
            m_scanPosition = 0;
            // The walk ends at the first record that is not a local header, normally the central
            // directory. m_valid is already set, so a file without members is a valid but empty
            // archive.
            while (ScanLocalHeader()) {
            }
            IndexNames();
        }
    }
}

CZipReader::CZipReader(FileSystemInterface* fileSystem, const char* containerPath, const char* packName,
                       bool ignoreCase, bool ignorePaths, std::int32_t baseOffset)
    : m_fileSystem(fileSystem), m_baseOffset(baseOffset), m_ignoreCase(ignoreCase), m_ignorePaths(ignorePaths)
{
    if (!fileSystem || !packName)
        return;
    TaggedFile tagged(fileSystem, packName, 0);
    // Unlike the other constructor, this one does not fall back to reading a zip.
    if (tagged.GetState() != 0)
        return;
    m_indexed = true;
    if (LoadIndex(tagged)) {
        m_path = tagged.GetFileName();
        m_containerPath = containerPath ? containerPath : "";
        m_valid = true;
    }
}

CZipReader::~CZipReader()
{
    if (m_file && m_fileSystem)
        m_fileSystem->_CloseFile(m_file);
    m_file = nullptr;
}

// "12_theme.wav" gives 12, and "007" and "7" both give 7. A name that starts with no digit gives
// 0, so all such names share one key.
std::uint32_t CZipReader::NumberOf(const char* name)
{
    std::uint64_t number = 0;
    for (const char* p = name; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + std::uint64_t(*p - '0');
        if (number > UINT32_MAX)
            return UINT32_MAX; // saturates, as a C conversion does
    }
    return std::uint32_t(number);
}

bool CZipReader::LoadIndex(TaggedFile& file)
{
    if (file.GetState() != 0)
        return false;
    std::uint32_t count = 0;
    if (!file.ReadU32(count))
        return true;
    // Every record takes at least 22 bytes of the payload.
    const std::uint32_t most = std::uint32_t(file.GetPayloadSize() / 22);
    // The 22 bytes are the name length (4) and the fixed fields (4 + 2 + 2 + 4 + 4 + 2). A count
    // of 1000000 in a payload of 2200 bytes is cut to 100.
    if (count > most)
        count = most;
    char name[1024];
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t nameLength = 0;
        // A record that is cut short or has too long a name ends the loading, but those before it
        // stay and the result is still true.
        if (!file.ReadU32(nameLength) || nameLength > 1023)
            break;
        if (nameLength > 0 && !file.Read(name, std::int32_t(nameLength)))
            break;
        name[nameLength] = '\0';
        std::uint32_t dataOffset = 0, compressedSize = 0, size = 0;
        std::uint16_t flags = 0, method = 0, extraLength = 0;
        if (!file.ReadU32(dataOffset) || !file.ReadU16(flags) || !file.ReadU16(method) ||
            !file.ReadU32(compressedSize) || !file.ReadU32(size) || !file.ReadU16(extraLength))
            break;
        // A later record with the same number overwrites the earlier one.
        Entry& entry = m_byNumber[NumberOf(name)];
        entry.storedName.assign(name, nameLength);
        entry.dataOffset = dataOffset;
        entry.size = size;
        entry.flags = flags;
        entry.method = method;
        entry.compressedSize = compressedSize;
        entry.uncompressedSize = size;
        entry.extraLength = extraLength;
    }
    return true;
}

// Writes the layout that LoadIndex reads, in ascending order of number. An empty table is refused
// before anything is written.
bool CZipReader::SaveIndex(TaggedFile& file)
{
    if (m_byNumber.empty())
        return false;
    file.WriteU32(std::uint32_t(m_byNumber.size()));
    for (const auto& item : m_byNumber) {
        const Entry& e = item.second;
        file.WriteU32(std::uint32_t(e.storedName.size()));
        file.Write(e.storedName.data(), std::int32_t(e.storedName.size()));
        file.WriteU32(e.dataOffset);
        file.WriteU16(e.flags);
        file.WriteU16(e.method);
        file.WriteU32(e.compressedSize);
        file.WriteU32(e.size);
        file.WriteU16(e.extraLength);
    }
    return true;
}

// Expects the file to stand at m_scanPosition and, on success, leaves both at the next header.
// False ends the walk, though the member just read may already be recorded.
bool CZipReader::ScanLocalHeader()
{
    unsigned char header[30] = {};
    const std::int64_t headerPosition = m_scanPosition;
    if (m_file->Read(header, 1, 30) != 30)
        return false;
    Entry entry;
    entry.signature = U32(header);
    if (entry.signature != kLocalHeader && entry.signature != kAlternateHeader)
        return false;
    entry.versionNeeded = U16(header + 4);
    entry.flags = U16(header + 6);
    entry.method = U16(header + 8);
    entry.modifiedTime = U16(header + 10);
    entry.modifiedDate = U16(header + 12);
    entry.crc32 = U32(header + 14);
    entry.compressedSize = U32(header + 18);
    entry.uncompressedSize = U32(header + 22);
    entry.nameLength = U16(header + 26);
    entry.extraLength = U16(header + 28);
    // The longest name accepted leaves one zero byte in the buffer below, which ends the string.
    if (entry.nameLength > 1023)
        return false;
    char name[1024] = {};
    if (entry.nameLength > 0 && m_file->Read(name, 1, entry.nameLength) != entry.nameLength)
        return false;
    entry.storedName = name; // up to the first zero byte
    ExtractFileNames(entry);
    // Kept in 64 bits so that the sums cannot wrap before they are checked. A header at 100 with a
    // 9-byte name and no extra field puts the data at 139.
    std::int64_t position = headerPosition + 30 + entry.nameLength + entry.extraLength;
    if (entry.flags & kDataDescriptorFlag) {
        unsigned char sizes[12] = {};
        if (m_file->Seek(std::int32_t(position), 0) != 0 || m_file->Read(sizes, 1, 12) != 12)
            return false;
        entry.crc32 = U32(sizes);
        entry.compressedSize = U32(sizes + 4);
        entry.uncompressedSize = U32(sizes + 8);
        position += 12;
    }
    if (position > m_fileLength || position > INT32_MAX)
        return false;
    entry.dataOffset = std::uint32_t(position);
    const std::int64_t next = position + std::int64_t(entry.compressedSize);
    // Stored before the next header is checked, so the member is kept even if the walk ends here.
    // A repeated key keeps the last member; with m_ignorePaths "a/x.wav" and "b/x.wav" are both
    // "x.wav".
    m_byName[entry.simpleName] = entry;
    // The next header must lie after this one and inside the file.
    if (next <= headerPosition || next > m_fileLength || next > INT32_MAX || m_file->Seek(std::int32_t(next), 0) != 0)
        return false;
    m_scanPosition = next;
    return true;
}

void CZipReader::IndexNames()
{
    // The keys are laid end to end in one string, so that a look-up compares
    // against compact memory rather than each table node's own allocation.
    std::size_t length = 0;
    for (const auto& named : m_byName)
        length += named.first.size();
    m_nameKeys.clear();
    m_nameKeys.reserve(length);
    for (const auto& named : m_byName)
        m_nameKeys += named.first;
    // The views made below point into m_nameKeys, so the string must be complete by now and stay
    // unchanged: an append could move its memory and leave them dangling.
    m_nameIndex.clear();
    m_nameIndex.reserve(m_byName.size());
    // Both loops walk the map in the same order, which keeps this offset in step with the keys:
    // "ab" and "cde" are viewed at 0 and 2.
    std::size_t at = 0;
    for (const auto& named : m_byName) {
        const Entry& entry = named.second;
        // Only stored members are served; members whose sizes follow their data
        // are not located reliably from the local header and are not served either.
        m_nameIndex.emplace(std::string_view(m_nameKeys).substr(at, named.first.size()),
                            Location{entry.dataOffset, entry.uncompressedSize,
                                     entry.method == 0 && !(entry.flags & kDataDescriptorFlag)});
        at += named.first.size();
    }
}

// Sets simpleName, the key of the name table. "snd/a.wav" splits into "snd/" and "a.wav", but
// without m_ignorePaths the key goes back to the whole name. Folding comes first so that the parts
// are folded as well.
void CZipReader::ExtractFileNames(Entry& entry)
{
    if (entry.storedName.empty())
        return;
    if (m_ignoreCase)
        FoldCase(entry.storedName);
    const std::size_t slash = entry.storedName.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        entry.simpleName = entry.storedName.substr(slash + 1);
        entry.path = entry.storedName.substr(0, slash + 1);
    } else {
        entry.simpleName = entry.storedName;
        entry.path.clear();
    }
    if (!m_ignorePaths)
        entry.simpleName = entry.storedName;
}

bool CZipReader::FindFile(const char* name, std::int32_t* offset, std::int32_t* size)
{
    if (!name)
        return false;
    if (!m_indexed)
        return FindFileByName(name, offset, size);
    // Only the last part of the name counts, so "snd/12_theme.wav" looks up 12 whatever its
    // folder.
    const char* slash = std::strrchr(name, '/');
    auto found = m_byNumber.find(NumberOf(slash ? slash + 1 : name));
    // An offset that does not fit the signed result is refused, while a size that does not fit is
    // capped. The offset is returned as the index holds it, without m_baseOffset.
    if (found == m_byNumber.end() || found->second.dataOffset > INT32_MAX)
        return false;
    *offset = std::int32_t(found->second.dataOffset);
    *size = std::int32_t(found->second.size > INT32_MAX ? INT32_MAX : found->second.size);
    return true;
}

bool CZipReader::FindFileByName(const char* name, std::int32_t* offset, std::int32_t* size)
{
    if (!name)
        return false;
    // The key is folded or cut to its last part only when the reader was asked
    // to; otherwise the caller's name is looked up as it stands, without a copy.
    std::string_view key = name;
    // Declared outside the branch because key may view it until the look-up is done.
    std::string folded;
    if (m_ignorePaths) {
        const std::size_t separator = key.find_last_of("/\\");
        // As in ExtractFileNames, a separator at position 0 does not split, so "/a.wav" keeps its
        // slash on both sides.
        if (separator != std::string_view::npos && separator > 0)
            key = key.substr(separator + 1);
    }
    if (m_ignoreCase && !key.empty()) {
        folded = key;
        FoldCase(folded);
        key = folded;
    }
    auto found = m_nameIndex.find(key);
    // A member that is known but not served counts as missing. Offsets need no range check here,
    // since the scan records none above INT32_MAX.
    if (found == m_nameIndex.end() || !found->second.served)
        return false;
    *offset = std::int32_t(found->second.dataOffset);
    *size = std::int32_t(found->second.size > INT32_MAX ? INT32_MAX : found->second.size);
    return true;
}
}
