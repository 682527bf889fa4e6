#pragma once

#include "zanith/res/SRecord.h"

namespace zanith {
namespace collada {

class IAnimationTrackEx;

// The shared track applier of an animation record (32 bytes), chosen by its
// target type, key encoding, value description and component selection; null
// when no applier fits.
const IAnimationTrackEx* getAnimationTrackEx(const res::SRecord& animation);

} // namespace collada
} // namespace zanith
