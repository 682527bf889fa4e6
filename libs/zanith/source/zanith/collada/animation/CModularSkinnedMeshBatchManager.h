#pragma once

#include "brum/Mutex.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace zanith {
namespace scene {
class CMeshBuffer;
}
namespace video {
class CMaterialVertexAttributeMap;
class IBuffer;
} // namespace video
namespace collada {

// The program-wide registry of the combined buffers modular skinned meshes
// generate: meshes with the same resource file, the same shader inputs per
// group and the same module in every slot share one set, which lives while at
// least one of them uses it. It shares resources; it does not merge draws.
class CModularSkinnedMeshBatchManager
{
public:
    // What the generated data depends on. A source of 0 marks the empty key of
    // a mesh that is not registered.
    struct SBatchKey
    {
        SBatchKey() = default;
        SBatchKey(std::uint32_t source, std::vector<std::uint32_t> attributeMasks,
                  std::vector<std::uint32_t> nameHashes)
            : Source(source), AttributeMasks(std::move(attributeMasks)), NameHashes(std::move(nameHashes))
        {
        }
        bool isEmpty() const { return Source == 0; }

        std::uint32_t Source = 0;
        // One per buffer group, in group order.
        std::vector<std::uint32_t> AttributeMasks;
        // One per slot that holds a module mesh, in slot order.
        std::vector<std::uint32_t> NameHashes;
    };

    // Depends on the order of masks and hashes: the same modules in other
    // slots are another combination.
    struct SBatchKeyHash
    {
        std::size_t operator()(const SBatchKey& key) const;
    };
    struct SBatchKeyEqual
    {
        bool operator()(const SBatchKey& a, const SBatchKey& b) const
        {
            return a.Source == b.Source && a.AttributeMasks == b.AttributeMasks && a.NameHashes == b.NameHashes;
        }
    };

    // The generated data of one buffer group.
    struct SSharedBuffer
    {
        SSharedBuffer();
        SSharedBuffer(const boost::intrusive_ptr<video::IBuffer>& staticBuffer,
                      const boost::intrusive_ptr<video::IBuffer>& indexBuffer,
                      const boost::intrusive_ptr<scene::CMeshBuffer>& meshBuffer,
                      const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap);
        SSharedBuffer(const SSharedBuffer& other);
        SSharedBuffer& operator=(const SSharedBuffer& other);
        ~SSharedBuffer();

        boost::intrusive_ptr<video::IBuffer> StaticBuffer;
        boost::intrusive_ptr<video::IBuffer> IndexBuffer;
        boost::intrusive_ptr<scene::CMeshBuffer> MeshBuffer;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
    };
    using SharedList = std::vector<SSharedBuffer>;

    struct SBatch
    {
        std::uint32_t UseCount = 0;
        std::unique_ptr<const SharedList> List;
    };

    // The hash of a module identifier: each byte as a signed value,
    // h ^= byte + 0x9E3779B9 + (h << 6) + (h >> 2), from 0.
    static std::uint32_t hashName(const char* name);

    // The one registry. Made on first use and never destroyed, so meshes that
    // release during program exit still find it.
    static CModularSkinnedMeshBatchManager& instance();

    CModularSkinnedMeshBatchManager();
    ~CModularSkinnedMeshBatchManager();
    CModularSkinnedMeshBatchManager(const CModularSkinnedMeshBatchManager&) = delete;
    CModularSkinnedMeshBatchManager& operator=(const CModularSkinnedMeshBatchManager&) = delete;

    // The list registered under key, with its use count raised; null when
    // none. The list stays valid until the caller releases the key.
    const SharedList* acquire(const SBatchKey& key);
    // Registers list under key with a use count of 1. When the key is already
    // registered (two meshes missed it at once) its count is raised instead
    // and list is dropped, so every add is matched by one release. Answers
    // the list now registered.
    const SharedList* add(const SBatchKey& key, SharedList list);
    // Lowers the key's use count; at 0 the entry and its buffers go. An
    // unknown key is logged and ignored.
    void release(const SBatchKey& key);

    // The key's use count, 0 when not registered.
    std::uint32_t getUseCount(const SBatchKey& key);
    std::size_t getEntryCount();

private:
    // The hash map, kept out of this header.
    struct STable;

    brum::Mutex m_mutex{0};
    std::unique_ptr<STable> m_table;
};

} // namespace collada
} // namespace zanith
