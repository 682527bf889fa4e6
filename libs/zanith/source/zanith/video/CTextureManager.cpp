#include "zanith/video/CTextureManager.h"

#include "zanith/os/Printer.h"

namespace zanith {
namespace video {

bool CTextureManager::addTexture(const boost::intrusive_ptr<ITexture>& texture, const char* name)
{
    if (!texture)
        return false;
    const std::string key = name ? name : texture->getName();
    for (const SEntry& entry : m_entries) {
        if (entry.texture && entry.name == key)
            return false;
    }
    if (m_entries.size() >= 0xFFFF)
        return false;
    texture->setID(static_cast<std::uint16_t>(m_entries.size()));
    m_entries.push_back(SEntry{key, texture});
    return true;
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(const char* fileName, const char* name)
{
    const char* key = name ? name : fileName;
    if (key) {
        for (const SEntry& entry : m_entries) {
            if (entry.texture && entry.name == key)
                return entry.texture;
        }
    }
    os::Printer::log("Could not find texture file", fileName ? fileName : "", 3);
    return nullptr;
}

const char* CTextureManager::getTextureName(std::uint16_t id) const
{
    if (id >= m_entries.size() || !m_entries[id].texture || m_entries[id].name.empty())
        return nullptr;
    return m_entries[id].name.c_str();
}

} // namespace video
} // namespace zanith
