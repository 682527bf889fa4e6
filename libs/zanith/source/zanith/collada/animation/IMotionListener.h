#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace collada {

// Receives the motion a root motion takes out of its node's animation: the
// change of position and of rotation (a quaternion x, y, z, w) since the
// previous evaluation.
class IMotionListener : public IReferenceCounted
{
public:
    virtual void onMove(float x, float y, float z) = 0;
    virtual void onRotate(float x, float y, float z, float w) = 0;
};

} // namespace collada
} // namespace zanith
