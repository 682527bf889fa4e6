#pragma once

#include "zanith/res/SRecord.h"

#include <cstdint>

namespace zanith {
namespace collada {

class IAnimationTrackEx;

// Chooses the applier of an animation record whose target kind it was registered for.
using AnimationTrackSelector = const IAnimationTrackEx* (*)(const res::SRecord& animation);

// The shared track applier of an animation record (32 bytes), chosen by its
// target kind and, for scene-node transforms, its key type; null when no
// applier fits or the record lacks what its applier must read (logged).
const IAnimationTrackEx* getAnimationTrackEx(const res::SRecord& animation);

// Lets the appliers of the other target kinds up to 114 add their row to the
// selection. Scene-node transforms (1 to 13), camera (14 to 17), light (19,
// 20), emitter, material (83, 109), float, morph-weight (18), visibility (24)
// and texture-transform (110 to 114) kinds are built in; answers false for
// those and for kinds outside the table.
bool registerAnimationTrackEx(std::uint32_t kind, AnimationTrackSelector selector);

} // namespace collada
} // namespace zanith
