#pragma once

#include "zanith/io/IReadFile.h"
#include "zanith/io/SZipFilePool.h"

#include <string>
#include <vector>

namespace zanith {
namespace io2 {

// The ZIP local file header as stored (30 bytes, little-endian).
struct SZipFileHeader
{
    std::uint32_t signature = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t generalFlags = 0;
    std::uint16_t compressionMethod = 0;
    std::uint16_t lastModificationTime = 0;
    std::uint16_t lastModificationDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t fileNameLength = 0;
    std::uint16_t extraFieldLength = 0;
};

struct SZipEntry
{
    std::string storedName;  // as stored; lower-cased when case is ignored
    std::string lookupName;  // the key of lookups
    std::string dirPath;     // directory part of storedName with its '/', or empty
    std::uint32_t dataOffset = 0;
    SZipFileHeader header;   // sizes completed from the central directory when the
                             // member keeps them in a data descriptor
    // Where the member's local header starts. Members indexed from the central
    // directory are located (their local header read, dataOffset and header
    // taken from it) when they are first opened.
    std::uint32_t headerOffset = 0;
    bool located = true;
    // The central directory's sizes, for members that keep theirs in a data descriptor.
    std::uint32_t centralCompressedSize = 0;
    std::uint32_t centralUncompressedSize = 0;
    std::uint32_t centralCrc32 = 0;
};

// Reader of the ZIP format: the members are indexed from the central directory
// when the archive has a sound one, else by walking the local file headers;
// stored members are handed out as windows of the archive, deflated members
// inflated into memory.
class CZipReader : public IReferenceCounted
{
public:
    enum : std::uint32_t
    {
        IGNORE_CASE = 2,
        IGNORE_PATHS = 4,
        SKIP_DIRECTORIES = 8,
        POOLED = 16,
    };

    CZipReader(const io::IReadFilePtr& file, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount,
               std::int32_t initialCount = 0, bool skipDirectories = false);
    // Opens the archive by name first.
    CZipReader(const char* fileName, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount,
               std::int32_t initialCount = 0, bool skipDirectories = false);

    // Null when the member is missing or cannot be opened.
    virtual io::IReadFilePtr createAndOpenFile(const char* name);

    // Index of the member the name stands for, or -1.
    std::int32_t findFile(const char* name) const;
    io::IReadFilePtr openFileByIndex(std::uint32_t index);

    std::int32_t getFileCount() const { return static_cast<std::int32_t>(m_entries.size()); }
    const SZipEntry* getFileEntry(std::uint32_t index) const;

    std::uint32_t trimFilePool() { return m_pool.trim(); }

    // Deflated members larger than this are refused before anything is allocated.
    static void setMaxInflatedSize(std::uint32_t bytes);
    static std::uint32_t getMaxInflatedSize();

private:
    struct SCentralSizes
    {
        std::uint32_t headerOffset;
        std::uint32_t crc32;
        std::uint32_t compressedSize;
        std::uint32_t uncompressedSize;
    };

    struct SEndRecord
    {
        std::uint32_t entryCount;
        std::uint32_t directorySize;
        std::uint32_t directoryOffset;
        std::uint32_t recordOffset;
    };

    // Logs when the archive has a directory but does not start with a member
    // (a self-extracting stub before it), which the scan cannot read.
    void checkArchiveStart();
    bool findEndRecord(SEndRecord& end);
    bool scanLocalFileHeader();
    // Indexes the members from the central directory; false when the archive
    // has none that can be used, for the walk over the local headers instead.
    bool readDirectoryIndex();
    // Reads the member's local header, as the walk would have; false (with the
    // walk's log line where it has one) when the member cannot be read.
    bool locate(SZipEntry& entry);
    void logZip64() const;
    bool findCentralSizes(std::uint32_t headerOffset, SCentralSizes& sizes);
    void readCentralDirectory();
    io::IReadFilePtr inflateMember(const SZipEntry& entry);

    std::uint32_t m_flags = 0;
    std::vector<SZipEntry> m_entries;
    io::SZipFilePool m_pool;
    // Members are located on their first open, which may happen on several threads at once.
    brum::Mutex m_locateLock;
    // Sizes of members that keep them in a data descriptor, read on first need.
    std::vector<SCentralSizes> m_centralSizes;
    bool m_centralDirectoryRead = false;
    std::vector<std::uint8_t> m_extra; // the extra field of the header being scanned
};

// Whether the file starts with a ZIP local-header signature; the file's
// position is left where it was.
bool isZipFile(io::IReadFile* file);
bool isZipFile(const char* fileName);

} // namespace io2
} // namespace zanith
