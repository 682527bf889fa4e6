#pragma once

// The level kit's grenades: the physics file of a grenade's rigid body (one
// dynamic 5 cm box of 0.4 kg) served as a numbered resource, in place before
// the level starts. Part of the level kit (LevelKit.h).

#include <cstdint>

#include "physics/PhysicsBody.h"
#include "support/LevelKit.h"
#include "support/LevelKitPhysics.h"

namespace gametest {

class GrenadeBodyFile
{
public:
    explicit GrenadeBodyFile(std::int32_t id)
    {
        PhysicsBodySpec body;
        body.name = "Grenade";
        body.size[0] = body.size[1] = body.size[2] = 0.05f;
        body.mass = 0.4f;
        body.motionType = PhysicsBody::kMotionDynamic;
        resources.Set(id, BuildPhysicsFile({{body}}));
        resources.Mount();
    }

    LevelResources resources;
};

} // namespace gametest
