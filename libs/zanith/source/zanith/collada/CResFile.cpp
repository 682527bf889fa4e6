/*
 * Builds a container image from an opened file, either by adopting a memory file's buffer or by
 * reading a stream that the manager may first unwrap from an archive. A failed load throws nothing
 * here and just leaves the container unloaded, so the creator has to ask isLoaded(). Destruction
 * releases the runtime slots first and then the dependencies, which can call back into the manager
 * to take those files out of its cache.
 */
#include "zanith/collada/CResFile.h"

#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CResFileReader.h"

#include <atomic>
#include <cstring>

namespace zanith {
namespace collada {

namespace {

// Zero is skipped when the counter wraps: after 0xFFFFFFFF the sum is 0, so the loop draws again
// and gives 1.
std::uint32_t nextIdentity()
{
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t identity;
    do
        identity = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    while (identity == 0);
    return identity;
}

} // namespace

CResFile::CResFile(const std::string& path, const io::IReadFilePtr& file, bool inPlace, CResFileManager* manager)
    : m_path(path), m_identity(nextIdentity())
{
    if (!file)
        return;
    if (inPlace && file->isMemoryFile() && file->getMemoryData() && file->getSize() > 0) {
        // The memory file's buffer becomes the image; only its flags word is ever
        // written. A buffer that is not 4-byte aligned is copied first.
        std::uint8_t* bytes = static_cast<std::uint8_t*>(const_cast<void*>(file->getMemoryData()));
        const std::uint32_t size = static_cast<std::uint32_t>(file->getSize());
        if (reinterpret_cast<std::uintptr_t>(bytes) % 4 != 0) {
            m_alignedCopy.reset(new std::uint8_t[size]);
            std::memcpy(m_alignedCopy.get(), bytes, size);
            bytes = m_alignedCopy.get();
        } else {
            // The container works directly on the file's buffer, so the file must be held for as
            // long as this object lives.
            m_file = file;
        }
        m_streamName = file->getFullFileName();
        if (!m_container.init(bytes, size, manager)) {
            m_file.reset();
            m_alignedCopy.reset();
        }
        return;
    }
    io::IReadFilePtr stream = manager ? manager->openStream(file) : file;
    if (!stream)
        return;
    m_streamName = stream->getFullFileName();
    CResFileReader reader(stream);
    m_container.load(reader, manager);
}

CResFile::~CResFile()
{
    m_runtimeSlots.releaseAll();
    // Dependencies that only this file and the cache still hold go with it.
    for (boost::intrusive_ptr<CResFile>& dependency : m_dependencies) {
        // The two references are this list's and the cache's. Dropping ours leaves a count of 1,
        // which an unforced unload accepts; with a count of 3 somebody else uses the file and it
        // stays cached.
        if (dependency && dependency->getReferenceCount() == 2) {
            const std::string path = dependency->getPath();
            dependency.reset();
            if (CResFileManager::Inst)
                CResFileManager::Inst->unload(path.c_str(), false);
        }
    }
    m_dependencies.clear();
}

void CResFile::addDependency(const boost::intrusive_ptr<CResFile>& file)
{
    // A file holding a reference to itself would never reach a count of zero.
    if (!file || file.get() == this)
        return;
    for (const auto& known : m_dependencies)
        if (known == file)
            return;
    m_dependencies.push_back(file);
}

res::SRecord CResFile::getPreparedReference(const void* record) const
{
    auto found = m_references.find(record);
    return found != m_references.end() ? found->second : res::SRecord();
}

const char* CResFile::getPreparedString(const void* record) const
{
    auto found = m_strings.find(record);
    return found != m_strings.end() ? found->second : nullptr;
}

} // namespace collada
} // namespace zanith
