#pragma once

#include "zanith/scene/ISceneNode.h"

// Visits the node and, depth first, its descendants that belong to the same
// scene: a collada root below the node starts a scene of its own (a model
// attached inside another) and is not entered. The visitor answers whether
// to walk on into the children of the node it was given.
template <class Visit>
void WalkOwnScene(zanith::scene::ISceneNode* node, Visit visit)
{
    if (!node || !visit(node))
        return;
    for (zanith::scene::ISceneNode& child : node->getChildren())
        if (child.getType() != zanith::scene::ESNT_DATABASE_ROOT)
            WalkOwnScene(&child, visit);
}
