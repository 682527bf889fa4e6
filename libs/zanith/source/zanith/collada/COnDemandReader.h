#pragma once

#include "zanith/io/IReadFile.h"
#include "zanith/res/onDemandReader.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace io {
class IFileSystem;
}
namespace res {
class COnDemandBlock;
class SRecord;
} // namespace res
namespace collada {
class CResFile;
}
} // namespace zanith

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

// Takes a use of the on-demand block a descriptor of file names, reading it
// (through the file reopened by its path in fileSystem) when it is not
// loaded; null, with the block's level-3 line, when it cannot be read.
boost::intrusive_ptr<res::COnDemandBlock> acquireOnDemandBlock(const CResFile& file, const res::SRecord& descriptor,
                                                              io::IFileSystem* fileSystem);

} // namespace collada
} // namespace zanith
