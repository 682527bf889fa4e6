#pragma once

#include "tymp_file_archive.h"

#include <cstddef>
#include <cstdint>
#include <string>

class LinearAllocator;

namespace tymp {
class FileInterface;
class FileSystemInterface;

// The engine's hashed archive ("Tymarch1"): members are found by two 32-bit
// hashes of their names in a sorted table, so no names need to be stored. The
// table is read when the archive is added; every member open reopens the file.
class TympArchive : public FileArchive {
public:
    struct Entry {
        std::uint32_t hash1;
        std::uint32_t hash2;
        std::uint32_t size;
        std::uint32_t offset;
    };

    // True when the path opens, holds a 128-byte header and starts with "Tymarch1".
    static bool IsTympArchive(FileSystemInterface* fileSystem, const char* path);

    TympArchive(FileSystemInterface* fileSystem, const char* path, bool usePaths, bool loadNames, bool trackOpened);
    ~TympArchive() override;
    TympArchive(const TympArchive&) = delete;
    TympArchive& operator=(const TympArchive&) = delete;

    bool FindFile(const char* name, std::int32_t* offset, std::int32_t* size) override;
    const char* GetPath() override;
    bool IsValid() override { return m_valid; }
    std::int32_t GetFileCount() override { return m_valid ? std::int32_t(m_entryCount) : 0; }
    std::int32_t GetArchiveType() override { return 1; }
    const char* GetContainerPath() override { return m_containerPath.c_str(); }
    std::int32_t GetBaseOffset() override { return 0; }

    // Found flag; index is the match, or where the pair would be inserted.
    bool FindEntry(const char* name, std::uint32_t* index);
    bool IsLoaded() const { return m_loaded; }
    std::uint32_t GetSeed1() const { return m_seed1; }
    std::uint32_t GetSeed2() const { return m_seed2; }
    const char* GetName(std::uint32_t index) const;

    // The tool side of the format.
    void SetOpenedFlag(const char* name, std::uint8_t flag);
    bool MatchesSeeds(std::uint32_t seed1, std::uint32_t seed2);
    bool ContainsEntry(std::uint32_t hash1, std::uint32_t hash2);
    bool SharesEntriesWith(TympArchive& other);

    // MurmurHash2 of the name with ASCII letters folded to lower case, and the
    // same without folding.
    static std::uint32_t HashName(const char* name, std::size_t length, std::uint32_t seed);
    static std::uint32_t HashNameExact(const char* name, std::size_t length, std::uint32_t seed);
    static std::uint32_t SwapBytes32(std::uint32_t value);

private:
    bool Load(FileInterface* file, const char* path);
    bool Search(std::uint32_t hash1, std::uint32_t hash2, std::uint32_t* index) const;

    std::string m_containerPath;
    bool m_valid = false;
    bool m_usePaths;
    bool m_trackOpened;
    bool m_loadNames;
    bool m_loaded = false;
    LinearAllocator* m_block = nullptr;
    std::uint32_t m_entryCount = 0;
    Entry* m_entries = nullptr;
    char* m_path = nullptr;
    std::uint32_t m_seed1 = 0;
    std::uint32_t m_seed2 = 0;
    std::uint32_t* m_nameOffsets = nullptr;
    char* m_names = nullptr;
    std::uint32_t m_namesSize = 0;
    std::uint8_t* m_opened = nullptr;
    std::uint32_t m_scanPosition = 0;
    std::int64_t m_fileLength = 0;
};
}
