#pragma once

#include "zanith/collada/TForceSceneNode.h"
#include "zanith/collada/particlesystem/CDeflector.h"

namespace zanith {
namespace collada {

// A deflector, read from its force record; its forces run after the other kinds.
using CDeflectorForceSceneNode = TForceSceneNode<ps::CDeflector, 1>;

} // namespace collada
} // namespace zanith
