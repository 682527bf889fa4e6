#pragma once

#include "zanith/io/IWriteFile.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace test {

// A write file over a byte vector that fails (writes nothing) once limit bytes
// were written.
class MemoryWriteFile : public io::IWriteFile
{
public:
    explicit MemoryWriteFile(std::size_t limit = ~std::size_t(0)) : limit(limit) {}
    std::int32_t write(const void* buffer, std::uint32_t size) override
    {
        if (bytes.size() + size > limit)
            return 0;
        bytes.insert(bytes.end(), static_cast<const std::uint8_t*>(buffer),
                     static_cast<const std::uint8_t*>(buffer) + size);
        return static_cast<std::int32_t>(size);
    }
    void flush() override {}
    bool seek(std::int32_t, bool) override { return false; }
    std::int32_t getPos() const override { return static_cast<std::int32_t>(bytes.size()); }
    const char* getFileName() const override { return "memory"; }
    const char* getFullFileName() const override { return "memory"; }

    std::vector<std::uint8_t> bytes;
    std::size_t limit;
};

} // namespace test
} // namespace zanith
