#pragma once

#include "zanith/collada/animation/CAnimationIOParamTemplate.h"

namespace zanith {
namespace collada {

// A parameter holding the index of the clip a graph node plays.
class CAnimationIOClipParam : public CAnimationIOParamTemplate<int>
{
public:
    CAnimationIOClipParam(const char* name, int clip) : CAnimationIOParamTemplate<int>(name, EK_CLIP, clip) {}
};

} // namespace collada
} // namespace zanith
