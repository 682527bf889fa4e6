#pragma once

#include <cstdint>
#include <string_view>

namespace brum {

// The expected CRC-32 of data files by name, one table for the process. Static
// entries come from a file index ("<index>.crc", checksums from the index
// itself); dynamic entries are files that the program writes and whose
// checksum it maintains ("<index>.dyn.crc"). Safe to use from several threads.
class CrcChecker
{
public:
    // Reads a list file (whitespace-separated names, or name and checksum pairs
    // for a dynamic list) and adds or replaces its entries.
    static void LoadCrcList(const char* path, bool dynamic);
    // Inserts the entry when missing, then sets both fields.
    static void AddCrc(const char* name, std::uint32_t crc, bool dynamic);
    // Sets both fields of an existing entry; other names are ignored.
    static void SetCrc(const char* name, std::uint32_t crc, bool dynamic);
    // Continues a dynamic entry's checksum over data and saves the dynamic list;
    // nothing for a static or missing entry.
    static void UpdateDynamicCrc(const char* name, const void* data, std::uint32_t size);
    // Writes "name crc\n" for every dynamic entry in name order to the dynamic
    // list file, replacing it whole; nothing while no file name is set. False
    // when the file could not be replaced (the earlier one then stays).
    static bool SaveDynamicList();
    static void SetDynMapFileName(const char* path);
    static bool HasCrc(const char* name);
    // True when the name has no entry or its checksum matches the data.
    static bool CheckCrc(const char* name, const void* data, std::uint32_t size);
    // zlib's CRC-32; a seed of 0 starts a checksum, a previous result continues it.
    static std::uint32_t ComputeCrc(const void* data, std::uint32_t size, std::uint32_t seed);
    // A checksum as list and index files write it: an unsigned 32-bit decimal
    // number of at most 10 digits; false (value untouched) for anything else.
    static bool ParseCrc(std::string_view token, std::uint32_t& value);

    // The stored checksum and kind of an entry; false when there is none.
    static bool GetEntry(const char* name, std::uint32_t& crc, bool& dynamic);
    // Forgets every entry and the dynamic list file name.
    static void Clear();
};

} // namespace brum
