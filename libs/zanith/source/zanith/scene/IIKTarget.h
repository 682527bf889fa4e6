#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/vector3d.h"

namespace zanith {
namespace scene {

// What an IK solver reaches for: a position, a rotation, or both. The base
// offers neither.
class IIKTarget : public IReferenceCounted
{
public:
    virtual core::vector3df getPosition() const { return core::vector3df(0.0f, 0.0f, 0.0f); }
    virtual core::quaternion getRotation() const { return core::quaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    virtual bool hasPosition() const { return false; }
    virtual bool hasRotation() const { return false; }
};

} // namespace scene
} // namespace zanith
