#include "zanith/collada/CRootSceneNode.h"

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

} // namespace collada
} // namespace zanith
