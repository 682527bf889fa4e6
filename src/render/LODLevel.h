#pragma once

#include <cstdint>
#include <vector>

namespace zanith::scene {
class ISceneNode;
}

// One detail level of a model: the nodes of the tree whose names begin with
// the level's prefix ("l%d_", any case), in depth-first order, its squared
// switch distance and the first mesh node under them. The nodes are not
// held: the model's tree owns them. Owned by its LODSelector.
class LODLevel
{
public:
    LODLevel(std::int32_t level, zanith::scene::ISceneNode* root, float distance);

    // Collects the level's nodes and finds its mesh node again (after nodes
    // were added to or removed from the tree).
    void Refresh();
    void Show();
    void Hide();

    std::int32_t m_level;
    zanith::scene::ISceneNode* m_root;
    std::vector<zanith::scene::ISceneNode*> m_nodes;
    float m_distanceSq;
    // The first "daem", else "daes", else "daeM" node of the first level
    // node's subtree that has one; null when none has.
    zanith::scene::ISceneNode* m_meshNode = nullptr;
};
