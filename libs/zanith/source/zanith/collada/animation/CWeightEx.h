#pragma once

#include "zanith/collada/animation/CFloatEx.h"

namespace zanith {
namespace collada {
namespace animation_track {

// A single float written into a morph weight (the target is the weight
// itself). It evaluates, blends and applies exactly as a float channel does;
// only its instance differs, so that morph-weight channels keep their own track.
class CWeightEx final : public CFloatEx
{
public:
    static const CWeightEx s_Instance;

private:
    constexpr CWeightEx() {}
};

} // namespace animation_track
} // namespace collada
} // namespace zanith
