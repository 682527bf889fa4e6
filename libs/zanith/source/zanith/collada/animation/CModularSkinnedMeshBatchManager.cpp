/*
 * Keeps one table for the whole process of reference-counted lists of combined buffers, so that
 * meshes with equal keys share a single set. A mesh calls acquire first; on null it builds the
 * list itself and hands it to add. Each use gained from either call needs one release with an
 * equal key, and the returned pointer is good only while that use is held. One mutex guards the
 * table and the counts.
 */
#include "zanith/collada/animation/CModularSkinnedMeshBatchManager.h"

#include "zanith/os/Printer.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/IBuffer.h"

#include "brum/ScopedLock.h"

#include <boost/unordered_map.hpp>

namespace zanith {
namespace collada {

struct CModularSkinnedMeshBatchManager::STable
{
    boost::unordered_map<SBatchKey, SBatch, SBatchKeyHash, SBatchKeyEqual> Entries;
};

CModularSkinnedMeshBatchManager::CModularSkinnedMeshBatchManager() : m_table(new STable) {}

CModularSkinnedMeshBatchManager::~CModularSkinnedMeshBatchManager() = default;

namespace {

std::size_t mix(std::size_t seed, std::uint32_t value)
{
    // Order-dependent combination of 32-bit words.
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

} // namespace

CModularSkinnedMeshBatchManager::SSharedBuffer::SSharedBuffer() = default;

CModularSkinnedMeshBatchManager::SSharedBuffer::SSharedBuffer(
    const boost::intrusive_ptr<video::IBuffer>& staticBuffer, const boost::intrusive_ptr<video::IBuffer>& indexBuffer,
    const boost::intrusive_ptr<scene::CMeshBuffer>& meshBuffer,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
    : StaticBuffer(staticBuffer), IndexBuffer(indexBuffer), MeshBuffer(meshBuffer), AttributeMap(attributeMap)
{
}

CModularSkinnedMeshBatchManager::SSharedBuffer::SSharedBuffer(const SSharedBuffer& other) = default;

CModularSkinnedMeshBatchManager::SSharedBuffer&
CModularSkinnedMeshBatchManager::SSharedBuffer::operator=(const SSharedBuffer& other) = default;

CModularSkinnedMeshBatchManager::SSharedBuffer::~SSharedBuffer() = default;

std::size_t CModularSkinnedMeshBatchManager::SBatchKeyHash::operator()(const SBatchKey& key) const
{
    // The mask count goes in ahead of the masks to mark where they end: masks {1}, names {2} feed
    // 1, 1, 2 after the source, while masks {1, 2} without names feed 2, 1, 2.
    std::size_t h = mix(0, key.Source);
    h = mix(h, static_cast<std::uint32_t>(key.AttributeMasks.size()));
    for (std::uint32_t mask : key.AttributeMasks)
        h = mix(h, mask);
    for (std::uint32_t name : key.NameHashes)
        h = mix(h, name);
    return h;
}

std::uint32_t CModularSkinnedMeshBatchManager::hashName(const char* name)
{
    // Null and empty names both give 0; "a" (97) gives 0x9E377A1A.
    std::uint32_t h = 0;
    if (!name)
        return h;
    for (const char* c = name; *c; ++c) {
        // Sign extension is forced, so byte 0xE9 enters as 0xFFFFFFE9 whether plain char is signed
        // or not, and hashes agree across platforms.
        const std::uint32_t byte = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
        h ^= byte + 0x9E3779B9u + (h << 6) + (h >> 2);
    }
    return h;
}

CModularSkinnedMeshBatchManager& CModularSkinnedMeshBatchManager::instance()
{
    // Deliberately leaked: meshes may release after static destruction began.
    static CModularSkinnedMeshBatchManager* const manager = new CModularSkinnedMeshBatchManager();
    return *manager;
}

const CModularSkinnedMeshBatchManager::SharedList* CModularSkinnedMeshBatchManager::acquire(const SBatchKey& key)
{
    brum::ScopedLock<brum::Mutex> lock(m_mutex);
    if (m_table->Entries.empty())
        return nullptr;
    const auto found = m_table->Entries.find(key);
    if (found == m_table->Entries.end())
        return nullptr;
    // Counted under the same lock as the lookup; otherwise a release in between could erase the
    // entry.
    ++found->second.UseCount;
    return found->second.List.get();
}

const CModularSkinnedMeshBatchManager::SharedList* CModularSkinnedMeshBatchManager::add(const SBatchKey& key,
                                                                                          SharedList list)
{
    // Declared before the lock, so it is destroyed after the unlock: a list that loses to an
    // existing entry frees its buffers outside the mutex.
    std::unique_ptr<const SharedList> owned(new SharedList(std::move(list)));
    brum::ScopedLock<brum::Mutex> lock(m_mutex);
    const auto found = m_table->Entries.find(key);
    // Another thread may have added this key since the caller's acquire failed. The first list
    // stays, so callers must use the returned pointer, not what they built.
    if (found != m_table->Entries.end()) {
        ++found->second.UseCount;
        return found->second.List.get();
    }
    SBatch& batch = m_table->Entries[key];
    batch.UseCount = 1;
    batch.List = std::move(owned);
    return batch.List.get();
}

void CModularSkinnedMeshBatchManager::release(const SBatchKey& key)
{
    std::unique_ptr<const SharedList> dropped;
    {
        brum::ScopedLock<brum::Mutex> lock(m_mutex);
        const auto found = m_table->Entries.find(key);
        if (found == m_table->Entries.end()) {
            os::Printer::log("modular skinned mesh batch: release of a key that is not registered", 2);
            return;
        }
        if (--found->second.UseCount == 0) {
            // Moved out before the erase, which would otherwise destroy the list while the mutex
            // is held.
            dropped = std::move(found->second.List);
            m_table->Entries.erase(found);
        }
    }
    // The buffers are dropped outside the lock.
}

std::uint32_t CModularSkinnedMeshBatchManager::getUseCount(const SBatchKey& key)
{
    brum::ScopedLock<brum::Mutex> lock(m_mutex);
    const auto found = m_table->Entries.find(key);
    // Entries are erased when their count reaches 0, so 0 means the key is not registered.
    return found == m_table->Entries.end() ? 0 : found->second.UseCount;
}

std::size_t CModularSkinnedMeshBatchManager::getEntryCount()
{
    brum::ScopedLock<brum::Mutex> lock(m_mutex);
    // Counts distinct keys, not uses: three meshes sharing one key add 1.
    return m_table->Entries.size();
}

} // namespace collada
} // namespace zanith
