#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace scene {

// The collision triangles of a scene node. Nodes only hold one so far; the
// queries come with collision.
class ITriangleSelector : public virtual IReferenceCounted
{
};

} // namespace scene
} // namespace zanith
