#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace collada {

// Drives animation time. So far an empty shared object; the controller comes
// with the scene-node animator code.
class CTimelineController : public IReferenceCounted
{
};

} // namespace collada
} // namespace zanith
