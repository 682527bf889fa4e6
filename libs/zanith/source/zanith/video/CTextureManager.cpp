/*
 * Keeps textures in a list whose positions are their ids, with one mutex guarding it. Removing a
 * texture empties its slot but leaves the slot in place, so the other ids stay valid and the
 * lookups must skip empty entries. References are dropped outside the lock, since the mutex is not
 * recursive and a release may come back to removeTexture.
 */
#include "zanith/video/CTextureManager.h"

#include "zanith/os/Printer.h"

#include <cstring>

namespace zanith {
namespace video {

CTextureManager::~CTextureManager()
{
    // Releasing a texture may ask this manager to remove it: empty the registry first.
    std::vector<SEntry> entries;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        entries.swap(m_entries);
    }
}

void CTextureManager::removeTexture(ITexture* texture)
{
    // Declared outside the locked block so that the reference it takes over is dropped after the
    // unlock.
    boost::intrusive_ptr<ITexture> released;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The id alone proves nothing, as an unregistered texture can carry the id of another
        // one's slot; the pointers must match too.
        if (!texture || texture->getID() >= m_entries.size() || m_entries[texture->getID()].texture.get() != texture)
            return;
        released.swap(m_entries[texture->getID()].texture);
        m_entries[texture->getID()].fileName.clear();
    }
}

bool CTextureManager::addTexture(const boost::intrusive_ptr<ITexture>& texture, const char* fileName)
{
    if (!texture)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const SEntry& entry : m_entries) {
        if (entry.texture && std::strcmp(entry.texture->getName(), texture->getName()) == 0)
            return false;
    }
    // Emptied slots count as well, since ids are not reused. The last id given out is 0xFFFE.
    if (m_entries.size() >= 0xFFFF)
        return false;
    texture->setID(static_cast<std::uint16_t>(m_entries.size()));
    m_entries.push_back(SEntry{fileName ? fileName : "", texture});
    return true;
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(const char* fileName, const char* name)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (const SEntry& entry : m_entries) {
        if (!entry.texture)
            continue;
        // A given name decides alone; fileName then serves only for the log line.
        if (name ? std::strcmp(entry.texture->getName(), name) == 0 : fileName && entry.fileName == fileName)
            return entry.texture;
    }
    lock.unlock();
    os::Printer::log("Could not find texture file", fileName ? fileName : "", 3);
    return nullptr;
}

const char* CTextureManager::getTextureName(std::uint16_t id) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (id >= m_entries.size() || !m_entries[id].texture || m_entries[id].fileName.empty())
        return nullptr;
    return m_entries[id].fileName.c_str();
}

} // namespace video
} // namespace zanith
