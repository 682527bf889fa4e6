#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace scene {

// Base of the scene manager's cullers. So far nothing but a shared object;
// culling comes with the scene graph code.
class ICullerBase : public IReferenceCounted
{
};

class CSceneGraphCuller : public ICullerBase
{
};

} // namespace scene
} // namespace zanith
