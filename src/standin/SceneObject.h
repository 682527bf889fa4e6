#pragma once

#include "zanith/core/aabbox3d.h"

// Stand-in for a game object's model instance: its bounding box (game units),
// set by tests.
class SceneObject
{
public:
    zanith::core::aabbox3df GetBoundingBox() const { return box; }

    zanith::core::aabbox3df box;
};
