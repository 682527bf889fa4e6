#pragma once

#include <boost/intrusive_ptr.hpp>

#include "physics/PhysicsSystem.h"
#include "physics/PhysicsUserData.h"

class SceneEntity;

// One ragdoll of the manager's pool: its bodies and joints (out of the world
// while free), the character using it (null while free) and the record every
// body points to ({kNone, null} while free, {kRagdollBone, owner} in use).
struct RagdollPoolEntry
{
    boost::intrusive_ptr<PhysicsSystem> system;
    SceneEntity* owner = nullptr;
    PhysicsUserData userData;
};
