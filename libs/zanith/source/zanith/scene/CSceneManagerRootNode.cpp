/*
 * Implements a scene graph root that hands attribute reads and writes to its owning manager.
 */
#include "zanith/scene/CSceneManagerRootNode.h"

#include "zanith/scene/CSceneManager.h"

namespace zanith {
namespace scene {

// The owner is a plain pointer, so it must outlive every attribute call on this node.
CSceneManagerRootNode::CSceneManagerRootNode(CSceneManager* sceneManager) : CEmptySceneNode(0), m_owner(sceneManager)
{
    setName("Scene Manager Root");
}

void CSceneManagerRootNode::serializeAttributes(io::IAttributes* out,
                                                const io::SAttributeReadWriteOptions* options) const
{
    m_owner->serializeAttributes(out, options);
}

void CSceneManagerRootNode::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    m_owner->deserializeAttributes(in, options);
}

} // namespace scene
} // namespace zanith
