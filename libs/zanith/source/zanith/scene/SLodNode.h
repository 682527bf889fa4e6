#pragma once

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zanith {
namespace scene {

class ISceneNode;

// One record of a level-of-detail tree: the root holds the coarsest
// representation, and each record's children split the object into finer
// parts, one tree depth per level.
struct SLodNode
{
    // This record's representation at its own level.
    boost::intrusive_ptr<ISceneNode> node;
    // The enclosing record; null for the root.
    SLodNode* parent = nullptr;
    // Shown whenever a finer level than this record's is shown.
    std::vector<boost::intrusive_ptr<ISceneNode>> nodes;
    // The records of the next finer level, owned by the tree.
    std::vector<SLodNode*> children;
};

} // namespace scene
} // namespace zanith
