#pragma once

#include "zanith/io/IReadFile.h"

#include <string>

namespace zanith {
namespace io {

// A window (a contiguous byte range) of a memory file, read straight from the
// file's block: an archive's member when the archive was loaded into memory.
// The window holds the memory file, which keeps the block, but never moves it
// and makes no clone of it, so opening a member costs one object and reading
// it one copy. It answers as a window over its own clone of the memory file
// does (the same bytes, sizes, positions, names and refusals) and, like every
// window, hands out no view of the block: callers may write into a memory
// file's data in place, and a member must not let them write into its archive.
class CMemoryWindowReadFile : public IReadFile
{
public:
    // The window of size bytes at offset of the file; null when the file is
    // not a memory file or offset lies outside it. A negative size is an empty
    // window. The full name is the file's full name, "/" and the name.
    static IReadFilePtr create(const IReadFilePtr& file, std::int32_t offset, std::int32_t size, const char* name);

    std::int32_t read(void* buffer, std::uint32_t size) override;
    // The callback is given the memory file the bytes came from.
    bool readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData) override;
    bool readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, ReadAsyncCallback callback,
                   void* userData) override;
    bool seek(std::int32_t position, bool relative = false) override;
    IReadFilePtr clone(bool keepPosition) override;
    std::int32_t getSize() const override { return m_areaEnd - m_areaStart; }
    std::int32_t getPos() const override { return m_position - m_areaStart; }
    const char* getFileName() const override { return m_name.c_str(); }
    void setFileName(const char* name) override { m_name = name ? name : ""; }
    const char* getFullFileName() const override { return m_fullName.c_str(); }

private:
    CMemoryWindowReadFile(const IReadFilePtr& file, const std::uint8_t* data, std::int32_t length, const char* name);
    // Copies up to size bytes from at, inside the window and the block.
    std::int32_t copyOut(void* buffer, std::uint32_t size, std::int32_t at) const;

    IReadFilePtr m_file;
    // The block and its length as the file had them when the window was made,
    // as a clone of the file would have copied them.
    const std::uint8_t* m_data = nullptr;
    std::int32_t m_length = 0;
    std::int32_t m_areaStart = 0;
    std::int32_t m_areaEnd = 0;
    std::int32_t m_position = 0;
    std::string m_name;
    std::string m_fullName;
};

} // namespace io
} // namespace zanith
