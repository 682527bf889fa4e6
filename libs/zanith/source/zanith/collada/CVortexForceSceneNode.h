#pragma once

#include "zanith/collada/TForceSceneNode.h"
#include "zanith/collada/particlesystem/CVortex.h"

namespace zanith {
namespace collada {

// A vortex, read from its force record.
using CVortexForceSceneNode = TForceSceneNode<ps::CVortex, 0>;

} // namespace collada
} // namespace zanith
