#pragma once

#include "zanith/collada/TForceSceneNode.h"
#include "zanith/collada/particlesystem/CWind.h"

namespace zanith {
namespace collada {

// A wind, read from its force record.
using CWindForceSceneNode = TForceSceneNode<ps::CWind, 0>;

} // namespace collada
} // namespace zanith
