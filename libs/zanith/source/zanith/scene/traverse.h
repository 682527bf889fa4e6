#pragma once

#include "zanith/scene/ISceneNode.h"

#include <cstdint>

namespace zanith {
namespace scene {

// What a visitor of traverse answers for a node.
enum E_TRAVERSE_ACTION { ETA_SKIP, ETA_DESCEND, ETA_STOP };

// The one walker over scene-node subtrees: depth first, pre-order, children in
// list order, without recursion, stack or allocation (it follows the nodes'
// own sibling links and parent pointers). visitor.visit(node) answers whether
// to descend into the node's children, skip them, or stop the walk at once;
// visitor.leave(node) runs on every node that was descended into, once its
// subtree is done, the root last. Answers the number of nodes visited (the
// root counts as one). The walk never leaves the root's subtree.
template <class Visitor>
std::uint32_t traverse(Visitor& visitor, ISceneNode* root)
{
    if (visitor.visit(root) != ETA_DESCEND)
        return 1;
    std::uint32_t count = 1;
    ISceneNode* owner = root;
    ISceneNode::ChildList::iterator it = root->getChildren().begin();
    for (;;) {
        if (it == owner->getChildren().end()) {
            visitor.leave(owner);
            if (owner == root)
                return count;
            ISceneNode* parent = owner->getParent();
            it = ++parent->getChildren().iterator_to(*owner);
            owner = parent;
            continue;
        }
        ISceneNode* node = &*it;
        ++count;
        const E_TRAVERSE_ACTION action = visitor.visit(node);
        if (action == ETA_STOP)
            return count;
        if (action == ETA_DESCEND) {
            owner = node;
            it = node->getChildren().begin();
        } else {
            ++it;
        }
    }
}

} // namespace scene
} // namespace zanith
