#pragma once

#include "zanith/core/vector3d.h"
#include "zanith/video/SColor.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// One particle, kept by value in its system's vector. A grown vector's new
// records hold the values below; the fields without one are written by the
// newborn hooks before anything reads them.
struct SParticle
{
    core::vector3df position{0.f, 0.f, 0.f};
    core::vector3df velocity{0.f, 0.f, 0.f};
    core::vector3df direction{0.f, 0.f, 0.f};
    float speedFactor = 1.f;
    video::SColor color{0xFFFFFFFFu};
    // u' = m0 u + m1 v + m2, v' = m3 u + m4 v + m5
    float textureMatrix[6] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f};
    // Minimum u, minimum v, maximum u, maximum v.
    float textureRect[4] = {0.f, 0.f, 1.f, 1.f};
    // 0 at birth; 1 or more means dead.
    float age = 0.f;
    // Seconds; negative for a particle born dead.
    float lifeTime = 0.f;
    core::vector3df size{0.f, 0.f, 0.f};
    core::vector3df baseSize{0.f, 0.f, 0.f};
    float spinSpeed = 0.f;
    float spinAngle = 0.f;
    core::vector3df spinAxis{0.f, 0.f, 0.f};
    float spinAngleOffset = 0.f;
    float spinBaseSpeed = 0.f;
    core::vector3df pivot{0.f, 0.f, 0.f};
    float motionRandomFactor = 0.f;
    core::vector3df motionRandomDirection{0.f, 0.f, 0.f};
    float cameraDistanceSq = 0.f;
    // 0xFFFF: no strip.
    std::uint16_t stripIndex = 0xFFFF;
};

} // namespace ps
} // namespace collada
} // namespace zanith
