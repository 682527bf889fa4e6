#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace video {

// Builds batch materials for the draws of one shader. So far it is only the
// object the shader manager keeps per shader; batching comes with the mesh
// batching code.
class IBatchBaker : public IReferenceCounted
{
};

} // namespace video
} // namespace zanith
