#include "zanith/collada/CRootSceneNode.h"

#include <cstring>
#include <utility>

namespace zanith {
namespace collada {

CRootSceneNode::~CRootSceneNode()
{
    std::list<boost::intrusive_ptr<video::CMaterial>> materials;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        materials.swap(m_materials);
    }
    for (const auto& material : materials)
        material->setOwner(nullptr);
    // The references go when the local list does, outside the lock.
}

void CRootSceneNode::addMaterial(const boost::intrusive_ptr<video::CMaterial>& material)
{
    if (!material)
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_materials.push_back(material);
    }
    material->setOwner(this);
}

void CRootSceneNode::removeMaterial(video::CMaterial* material)
{
    boost::intrusive_ptr<video::CMaterial> released;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_materials.begin(); it != m_materials.end(); ++it) {
            if (it->get() == material) {
                released = std::move(*it);
                m_materials.erase(it);
                break;
            }
        }
    }
    // Dropped here, unlocked: the release rule asks this list again and must
    // find the entry gone.
}

std::size_t CRootSceneNode::getMaterialCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_materials.size();
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::findMaterial(const char* identifier) const
{
    if (!identifier)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& material : m_materials)
        if (material->getName() && std::strcmp(material->getName().c_str(), identifier) == 0)
            return material;
    return nullptr;
}

void CRootSceneNode::queueMaterialLightBinding(video::CMaterial* material, std::uint16_t parameter,
                                               std::uint32_t arrayIndex, const char* lightUrl)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lightBindings.push_back({0, lightUrl, material, parameter, arrayIndex});
}

void CRootSceneNode::queueRendererLightBinding(video::CMaterialRenderer* renderer, std::uint16_t parameter,
                                               std::uint32_t arrayIndex, const char* lightUrl)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lightBindings.push_back({1, lightUrl, renderer, parameter, arrayIndex});
}

std::vector<CRootSceneNode::SLightBinding> CRootSceneNode::getPendingLightBindings() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lightBindings;
}

} // namespace collada
} // namespace zanith
