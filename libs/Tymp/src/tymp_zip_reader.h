#pragma once

#include "tymp_file_archive.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tymp {
class FileInterface;
class FileSystemInterface;
class TaggedFile;

// Finds members of a zip file (stored members, by name, from the local headers)
// or of a tagged pack file (by the number its member names start with), on disk
// or inside a container file. Never decompresses and never copies member data.
class CZipReader : public FileArchive {
public:
    struct Entry {
        std::string storedName;
        std::string simpleName;
        std::string path;
        std::uint32_t dataOffset = 0;
        std::uint32_t size = 0; // from a pack index
        std::uint32_t signature = 0;
        std::uint16_t versionNeeded = 0;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint16_t modifiedTime = 0;
        std::uint16_t modifiedDate = 0;
        std::uint32_t crc32 = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t uncompressedSize = 0;
        std::uint16_t nameLength = 0;
        std::uint16_t extraLength = 0;
    };

    // Zip form: a tagged pack file on its own, or else a zip file.
    CZipReader(FileSystemInterface* fileSystem, const char* path, bool ignoreCase, bool ignorePaths);
    // Pack form: a tagged pack file resolved through the file system, lying inside
    // containerPath at baseOffset (or on its own when containerPath is empty).
    CZipReader(FileSystemInterface* fileSystem, const char* containerPath, const char* packName, bool ignoreCase,
               bool ignorePaths, std::int32_t baseOffset);
    ~CZipReader() override;
    // The name index views the reader's own key string, so a reader is never copied.
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    bool FindFile(const char* name, std::int32_t* offset, std::int32_t* size) override;
    const char* GetPath() override { return m_path.c_str(); }
    bool IsValid() override { return m_valid; }
    std::int32_t GetFileCount() override { return std::int32_t(m_byNumber.size()); }
    std::int32_t GetArchiveType() override { return 0; }
    const char* GetContainerPath() override { return m_containerPath.c_str(); }
    std::int32_t GetBaseOffset() override { return m_baseOffset; }
    virtual bool FindFileByName(const char* name, std::int32_t* offset, std::int32_t* size);

    // The index of a tagged pack file: read into the number-keyed table, or
    // written from it (the writer side of the format).
    bool LoadIndex(TaggedFile& file);
    bool SaveIndex(TaggedFile& file);

    // The entries by number (indexed forms) and by key (zip form).
    const std::map<std::uint32_t, Entry>& GetNumberTable() const { return m_byNumber; }
    std::map<std::uint32_t, Entry>& GetNumberTable() { return m_byNumber; }
    const std::map<std::string, Entry>& GetNameTable() const { return m_byName; }

    // The number a member name stands for: the decimal digits it starts with.
    static std::uint32_t NumberOf(const char* name);

private:
    bool ScanLocalHeader();
    void ExtractFileNames(Entry& entry);
    void IndexNames();

    FileSystemInterface* m_fileSystem;
    FileInterface* m_file = nullptr;
    std::string m_path;
    std::string m_containerPath;
    std::int32_t m_baseOffset = 0;
    bool m_ignoreCase = false;
    bool m_ignorePaths = false;
    std::map<std::uint32_t, Entry> m_byNumber;
    std::map<std::string, Entry> m_byName;
    // The name table's keys hashed, for look-ups, built once the scan is done:
    // each key views its copy in m_nameKeys and each value holds what a look-up
    // answers, so that a look-up reads no node of the name table.
    struct Location {
        std::uint32_t dataOffset = 0;
        std::uint32_t size = 0;
        bool served = false; // a stored member whose sizes precede its data
    };
    std::string m_nameKeys;
    std::unordered_map<std::string_view, Location> m_nameIndex;
    bool m_valid = false;
    bool m_indexed = false;
    std::int64_t m_scanPosition = 0;
    std::int64_t m_fileLength = 0;
};
}
