#pragma once

#include <cstdint>

namespace zanith {
namespace res {

// The byte source a scene-database container is loaded from.
class FileReader
{
public:
    virtual ~FileReader() = default;

    virtual std::uint32_t getPos() const = 0;
    // Bytes actually read; fewer than asked means the source ended or failed.
    virtual std::uint32_t read(void* buffer, std::uint32_t size) = 0;
    virtual bool seek(std::uint32_t position, bool relative = false) = 0;
    virtual std::uint32_t getSize() const = 0;
};

} // namespace res
} // namespace zanith
