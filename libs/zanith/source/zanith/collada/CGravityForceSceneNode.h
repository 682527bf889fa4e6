#pragma once

#include "zanith/collada/TForceSceneNode.h"
#include "zanith/collada/particlesystem/CGravity.h"

namespace zanith {
namespace collada {

// A gravity, read from its force record.
using CGravityForceSceneNode = TForceSceneNode<ps::CGravity, 0>;

} // namespace collada
} // namespace zanith
