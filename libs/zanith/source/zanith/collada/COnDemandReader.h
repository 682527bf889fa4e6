#pragma once

#include "zanith/io/IReadFile.h"
#include "zanith/res/onDemandReader.h"

namespace zanith {
namespace collada {

// Reads a reopened scene-database file by absolute offset.
class COnDemandReader : public res::onDemandReader
{
public:
    explicit COnDemandReader(io::IReadFile* file) : m_file(file) {}

    std::int32_t read(std::uint32_t size, std::uint32_t offset, void* buffer) override;
    std::int32_t readAt(std::uint32_t size, std::uint32_t offset, void* buffer) override
    {
        return read(size, offset, buffer);
    }

private:
    io::IReadFilePtr m_file;
};

} // namespace collada
} // namespace zanith
