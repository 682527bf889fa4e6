/*
 * Loads blocks of a scene-database file when they are needed. acquireOnDemandBlock looks up the
 * shared block for a descriptor and gives it a callback that reopens the file; the reader made
 * there serves the bytes by seeking and reading.
 */
#include "zanith/collada/COnDemandReader.h"

#include "zanith/collada/CResFile.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/res/SRecord.h"

#include <limits>
#include <memory>

namespace zanith {
namespace collada {

std::int32_t COnDemandReader::read(std::uint32_t size, std::uint32_t offset, void* buffer)
{
    // seek takes a signed offset, so anything above 2147483647 is refused before the cast could
    // change its value. Every failure here gives -1.
    if (!m_file || offset > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        !m_file->seek(static_cast<std::int32_t>(offset)))
        return -1;
    return m_file->read(buffer, size);
}

boost::intrusive_ptr<res::COnDemandBlock> acquireOnDemandBlock(const CResFile& file, const res::SRecord& descriptor,
                                                              io::IFileSystem* fileSystem)
{
    if (!descriptor)
        return nullptr;
    boost::intrusive_ptr<res::COnDemandBlock> block =
        res::COnDemandBlock::getShared(file.getRuntimeSlots(), file.getContainer(), descriptor.getData());
    const std::string path = file.getRuntimeSlots().getPath();
    // Reopening waits until acquire calls this. An empty path, a missing file system or a failed
    // open yields a null reader.
    const auto openReader = [&]() -> std::unique_ptr<res::onDemandReader> {
        if (path.empty() || !fileSystem)
            return nullptr;
        const io::IReadFilePtr opened = fileSystem->createAndOpenFile(path.c_str());
        return opened ? std::unique_ptr<res::onDemandReader>(new COnDemandReader(opened.get())) : nullptr;
    };
    return block->acquire(descriptor, openReader) ? block : nullptr;
}

} // namespace collada
} // namespace zanith
