/*
 * Gathers the nodes of one detail level from the model's tree and switches their visibility as a
 * group. The constructor fills the list once; Show and Hide then only walk it and do not search
 * the tree.
 */
#include "render/LODLevel.h"

#include "render/LODSelector.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/ISceneNode.h"

LODLevel::LODLevel(std::int32_t level, zanith::scene::ISceneNode* root, float distance)
    : m_level(level), m_root(root), m_distanceSq(distance * distance)
{
    Refresh();
}

void LODLevel::Refresh()
{
    m_nodes = LODSelector::CollectLevelNodes(m_root, m_level);
    // Cleared first, so that a refresh that finds no mesh leaves no pointer to a node that may
    // have gone.
    m_meshNode = nullptr;
    static const std::uint32_t kMeshTypes[] = {zanith::collada::ESNT_DAE_MESH, zanith::collada::ESNT_DAE_SKINNED_MESH,
                                               zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH};
    for (zanith::scene::ISceneNode* node : m_nodes) {
        for (std::uint32_t type : kMeshTypes)
            if (const zanith::scene::ISceneNode::Ptr found = node->getSceneNodeFromType(type)) {
                m_meshNode = found.get();
                return;
            }
    }
}

void LODLevel::Show()
{
    for (zanith::scene::ISceneNode* node : m_nodes)
        node->setVisible(true);
}

void LODLevel::Hide()
{
    for (zanith::scene::ISceneNode* node : m_nodes)
        node->setVisible(false);
}
