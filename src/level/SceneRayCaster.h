#pragma once

#include "physics/RayCast.h"

// Casts rays through a played level and its objects for the level's own
// tests (a portal's occlusion), on the collision filter's every group. The
// world above the engine side implements it.
class SceneRayCaster
{
public:
    virtual ~SceneRayCaster() = default;

    // The closest hit from `from` along `vector`; distance -1 when nothing
    // is hit.
    virtual RayCastResult CastSceneRay(const float from[3], const float vector[3]) = 0;
};
