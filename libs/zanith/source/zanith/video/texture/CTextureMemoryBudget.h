#pragma once

#include "brum/ReadWriteMutexLock.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace video {

class CTextureManager;
class ITexture;

// The textures counted as resident in video memory, within a byte budget;
// the least recently used ones are evicted to make room. Guarded by a
// readers-writer lock: every test and the change it guards form one step
// under the write lock, so two loaders adding at once cannot both pass.
class CTextureMemoryBudget
{
public:
    CTextureMemoryBudget(std::uint32_t budget, CTextureManager* manager);
    CTextureMemoryBudget(const CTextureMemoryBudget&) = delete;
    CTextureMemoryBudget& operator=(const CTextureMemoryBudget&) = delete;

    // Bytes of the budget not used; negative never happens as adds are checked.
    std::int32_t getAvailable() const;
    std::uint32_t getUsed() const;
    std::uint32_t getBudget() const { return m_budget; }
    bool isResident(const ITexture* texture) const;

    // False when the texture is counted already or does not fit.
    bool add(ITexture* texture);
    // False when the texture is not counted; a bound texture is unbound at once.
    bool remove(ITexture* texture);
    // Refreshes the texture's resident time (its last use).
    void touch(ITexture* texture);
    // Evicts least recently used textures until bytes fit; false when the
    // oldest left was used less than three ticks ago or nothing is left.
    bool makeRoom(std::uint32_t bytes);

    CTextureManager* getManager() const { return m_manager; }

    // The bytes a texture counts for: its whole mip chain, six times for a cube map.
    static std::uint32_t getTextureSize(const ITexture* texture);

private:
    std::int32_t available() const { return std::int32_t(m_budget - m_used); }

    struct SResident
    {
        ITexture* Texture;
        // The size counted when the texture was added, so that removal takes
        // away exactly what was added.
        std::uint32_t Size;
    };
    std::vector<SResident> m_resident;
    std::uint32_t m_budget;
    std::uint32_t m_used = 0;
    CTextureManager* m_manager;
    mutable brum::ReadWriteMutexLock m_lock;
};

} // namespace video
} // namespace zanith
