/*
 * Keeps a list of textures counted against a fixed number of video memory bytes, with a running
 * total beside it. Room is made with makeRoom() and claimed with add(); the two take the lock
 * separately, so add() tests the space again and can still refuse. Ticks stamped by add() and
 * touch() into the texture's own state decide the eviction order. Entries are plain pointers that
 * hold no reference, so a texture must be taken out with remove() before it dies.
 */
#include "zanith/video/texture/CTextureMemoryBudget.h"

#include "zanith/os/Timer.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/image/pixelFormat.h"

#include <algorithm>

namespace zanith {
namespace video {

CTextureMemoryBudget::CTextureMemoryBudget(std::uint32_t budget, CTextureManager* manager)
    : m_budget(budget), m_manager(manager)
{
}

// A format number at or past EPF_UNKNOWN is folded into EPF_UNKNOWN, so the size routine gets no
// value beyond the enumeration.
std::uint32_t CTextureMemoryBudget::getTextureSize(const ITexture* texture)
{
    const std::uint32_t format = texture->getPixelFormat();
    return texture->getFaceCount()
         * pixel_format::computeMipmapChainSizeInBytes(E_PIXEL_FORMAT(format < EPF_UNKNOWN ? format : EPF_UNKNOWN),
                                                       texture->getWidth(), texture->getHeight(),
                                                       texture->getDepth(), std::uint8_t(texture->getLevelCount()),
                                                       false);
}

std::int32_t CTextureMemoryBudget::getAvailable() const
{
    m_lock.ReadLock();
    const std::int32_t result = available();
    m_lock.ReadUnlock();
    return result;
}

std::uint32_t CTextureMemoryBudget::getUsed() const
{
    m_lock.ReadLock();
    const std::uint32_t result = m_used;
    m_lock.ReadUnlock();
    return result;
}

bool CTextureMemoryBudget::isResident(const ITexture* texture) const
{
    m_lock.ReadLock();
    const bool found = std::any_of(m_resident.begin(), m_resident.end(),
                                   [texture](const SResident& r) { return r.Texture == texture; });
    m_lock.ReadUnlock();
    return found;
}

bool CTextureMemoryBudget::add(ITexture* texture)
{
    if (!texture)
        return false;
    const std::uint32_t size = getTextureSize(texture);
    m_lock.WriteLock();
    const bool present = std::any_of(m_resident.begin(), m_resident.end(),
                                     [texture](const SResident& r) { return r.Texture == texture; });
    // Both sides are widened to 64 bits: compared as 32-bit values, the signed available() would
    // turn unsigned, and -1 would pass as 4294967295 free bytes.
    if (present || std::int64_t(available()) < std::int64_t(size)) {
        m_lock.WriteUnlock();
        return false;
    }
    texture->getState().ResidentTime = os::Timer::TickCount;
    m_resident.push_back(SResident{texture, size});
    m_used += size;
    m_lock.WriteUnlock();
    return true;
}

bool CTextureMemoryBudget::remove(ITexture* texture)
{
    m_lock.WriteLock();
    auto it = std::find_if(m_resident.begin(), m_resident.end(),
                           [texture](const SResident& r) { return r.Texture == texture; });
    if (it == m_resident.end()) {
        m_lock.WriteUnlock();
        return false;
    }
    m_used -= it->Size;
    m_resident.erase(it);
    m_lock.WriteUnlock();
    // Unbinding runs outside the lock: nothing it reaches may come back here
    // while the lock is held. The texture may be in its destructor, so no
    // reference is taken.
    if (texture->getFlags() & ITexture::ETF_BOUND)
        CTextureManager::unbindTexture(texture, false);
    return true;
}

void CTextureMemoryBudget::touch(ITexture* texture)
{
    if (texture)
        texture->getState().ResidentTime = os::Timer::TickCount;
}

bool CTextureMemoryBudget::makeRoom(std::uint32_t bytes)
{
    std::vector<boost::intrusive_ptr<ITexture>> evicted;
    m_lock.WriteLock();
    // With a budget of 100, 90 used and 30 wanted, need starts at 20; evicting sizes 15 and 10
    // takes it to 5, then -5, and the loop stops.
    std::int64_t need = std::int64_t(bytes) - available();
    bool recent = false;
    while (need >= 1 && !m_resident.empty()) {
        auto oldest = m_resident.begin();
        for (auto it = m_resident.begin(); it != m_resident.end(); ++it)
            if (it->Texture->getState().ResidentTime < oldest->Texture->getState().ResidentTime)
                oldest = it;
        // The oldest entry has the lowest stamp, so when it is too fresh the others are too. A
        // stamp of 8 at tick 10 gives 2 and stops the search.
        if (os::Timer::TickCount - oldest->Texture->getState().ResidentTime < 3) {
            recent = true;
            break;
        }
        ITexture* texture = oldest->Texture;
        need -= oldest->Size;
        m_used -= oldest->Size;
        m_resident.erase(oldest);
        // A texture whose last reference is going is being destroyed and only
        // leaves the list; the others are unbound once the lock is released.
        if ((texture->getFlags() & ITexture::ETF_BOUND) && texture->tryGrab())
            evicted.emplace_back(texture, false);
    }
    m_lock.WriteUnlock();
    for (boost::intrusive_ptr<ITexture>& texture : evicted)
        CTextureManager::unbindTexture(texture.get(), true);
    // False does not undo anything: textures evicted before the loop stopped stay evicted.
    return !recent && need < 1;
}

} // namespace video
} // namespace zanith
