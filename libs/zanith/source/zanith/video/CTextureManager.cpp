#include "zanith/video/CTextureManager.h"

#include "zanith/os/Printer.h"

#include <cstring>

namespace zanith {
namespace video {

bool CTextureManager::addTexture(const boost::intrusive_ptr<ITexture>& texture, const char* fileName)
{
    if (!texture)
        return false;
    for (const SEntry& entry : m_entries) {
        if (entry.texture && std::strcmp(entry.texture->getName(), texture->getName()) == 0)
            return false;
    }
    if (m_entries.size() >= 0xFFFF)
        return false;
    texture->setID(static_cast<std::uint16_t>(m_entries.size()));
    m_entries.push_back(SEntry{fileName ? fileName : "", texture});
    return true;
}

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(const char* fileName, const char* name)
{
    for (const SEntry& entry : m_entries) {
        if (!entry.texture)
            continue;
        if (name ? std::strcmp(entry.texture->getName(), name) == 0 : fileName && entry.fileName == fileName)
            return entry.texture;
    }
    os::Printer::log("Could not find texture file", fileName ? fileName : "", 3);
    return nullptr;
}

const char* CTextureManager::getTextureName(std::uint16_t id) const
{
    if (id >= m_entries.size() || !m_entries[id].texture || m_entries[id].fileName.empty())
        return nullptr;
    return m_entries[id].fileName.c_str();
}

} // namespace video
} // namespace zanith
