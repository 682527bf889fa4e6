#pragma once

#include <cstdint>
#include <cstdio>

// A file of the home folder sized to a given length and mapped read-only into
// memory.
class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens the existing file name of the home folder for reading and writing
    // and makes it size bytes long. False, with a log line, when it cannot be
    // opened or sized (the file is then closed again).
    bool Open(const char* name, std::uint32_t size);
    // Open, then maps the whole file read-only and shared.
    bool Map(const char* name, std::uint32_t size);
    // Unmaps and closes; the address is null afterwards.
    void Close();

    const void* GetAddress() const { return m_address; }
    std::uint32_t GetSize() const { return m_size; }

private:
    void* m_address = nullptr;
    std::uint32_t m_size = 0;
    std::FILE* m_file = nullptr;
};
