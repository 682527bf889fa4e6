#pragma once

#include <cstdint>

namespace tymp {
class FileInterface;
class FileSystemInterface;

// A pack file whose index of members follows their data, marked by an 8-byte
// trailer "ZUD_" + (index length + 8). Opened for reading the index (mode 0),
// for appending an index to a file without one (mode 1) or for writing a new
// file (mode 2). In the writing modes the destructor writes the trailer over
// what was written through the object.
class TaggedFile {
public:
    // States: -1 closed or unusable, 0 an index can be read, 1 writable or no
    // trailer found.
    TaggedFile(FileSystemInterface* fileSystem, const char* path, std::int32_t mode);
    ~TaggedFile();
    TaggedFile(const TaggedFile&) = delete;
    TaggedFile& operator=(const TaggedFile&) = delete;

    std::int32_t GetState() const { return m_state; }
    const char* GetFileName() const;
    std::int32_t GetPayloadSize() const { return m_payloadSize; }

    // Reads and writes answer the bytes moved, 0 on refusal or a short transfer.
    std::int32_t Read(void* buffer, std::int32_t bytes);
    std::int32_t ReadU8(std::uint8_t& value);
    std::int32_t ReadU16(std::uint16_t& value);
    std::int32_t ReadU32(std::uint32_t& value);
    std::int32_t Write(const void* buffer, std::int32_t bytes);
    std::int32_t WriteU8(std::uint8_t value);
    std::int32_t WriteU16(std::uint16_t value);
    std::int32_t WriteU32(std::uint32_t value);

    void Close();

private:
    bool TestTrailer();

    FileSystemInterface* m_fileSystem;
    FileInterface* m_file = nullptr;
    std::int32_t m_mode;
    std::int32_t m_payloadSize = 0;
    std::int32_t m_byteCount = 0;
    std::int32_t m_state = -1;
};
}
