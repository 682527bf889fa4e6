#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace video {

// A dynamic light as materials and scene nodes share it. Attribute values only
// hold lights by reference; the light's colours, attenuation and cone come with
// the lighting code.
class CLight : public IReferenceCounted
{
};

} // namespace video
} // namespace zanith
