#pragma once

#include "zanith/io/IReadFile.h"
#include "zanith/res/FileReader.h"

namespace zanith {
namespace collada {

// Feeds the container loader from an engine read file.
class CResFileReader : public res::FileReader
{
public:
    explicit CResFileReader(const io::IReadFilePtr& file) : m_file(file) {}

    std::uint32_t getPos() const override;
    std::uint32_t read(void* buffer, std::uint32_t size) override;
    bool seek(std::uint32_t position, bool relative = false) override;
    std::uint32_t getSize() const override;

private:
    io::IReadFilePtr m_file;
};

} // namespace collada
} // namespace zanith
