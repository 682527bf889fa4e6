#pragma once

#include "zanith/io/IReadFile.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace zanith {
namespace io {

// A read file over a block of memory. When it owns the block (the block must
// come from new[] of bytes), the block goes with the last file sharing it;
// clones share the block.
class CMemoryReadFile : public IReadFile
{
public:
    explicit CMemoryReadFile(std::int32_t initialCount = 0);
    CMemoryReadFile(const void* memory, std::int32_t length, const char* fileName, bool deleteMemoryWhenDropped,
                    std::int32_t initialCount = 0);

    // Points the file at another block, at position 0; ownership stays as it was.
    void reset(const void* memory, std::int32_t length, const char* fileName);

    std::int32_t read(void* buffer, std::uint32_t size) override;
    bool readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData) override;
    bool readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, ReadAsyncCallback callback,
                   void* userData) override;
    bool seek(std::int32_t position, bool relative = false) override;
    IReadFilePtr clone(bool keepPosition) override;
    std::int32_t getSize() const override { return m_length; }
    std::int32_t getPos() const override { return m_position; }
    const char* getFileName() const override { return m_name.c_str(); }
    void setFileName(const char* name) override { m_name = name ? name : ""; }
    const char* getFullFileName() const override { return m_name.c_str(); }
    const void* getMemoryData(std::uint32_t* position = nullptr) const override;
    bool isMemoryFile() const override { return true; }

private:
    const std::uint8_t* m_data = nullptr;
    boost::shared_ptr<const std::uint8_t> m_owner;
    std::int32_t m_length = 0;
    std::int32_t m_position = 0;
    std::string m_name;
};

void createMemoryReadFile(IReadFilePtr& out, const void* memory, std::int32_t length, const char* fileName,
                          bool deleteMemoryWhenDropped);

} // namespace io
} // namespace zanith
