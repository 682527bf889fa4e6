#pragma once

#include "zanith/core/CMatrix4.h"
#include "zanith/core/vector3d.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// Where an emitter puts its newborns: a small sampler kept in world space.
// setTransform places it; generatePosition draws from the context's random
// state. The fraction (in (0, 1]) tells how far along its batch a newborn is,
// for domains that spread a batch along the way the emitter moved.
class IEmissionDomain
{
public:
    virtual ~IEmissionDomain();
    // Around a batch: a domain may prepare (map buffers) and let go.
    virtual void beginGeneration() {}
    virtual void endGeneration() {}
    virtual core::vector3df generatePosition(std::int32_t& randomState, float fraction) = 0;
    virtual void setTransform(const core::CMatrix4& matrix) = 0;
    // Box 0, sphere 1, cylinder 2, point 3, line 4, cone 5, blob 6, geometry 7.
    virtual std::uint32_t getType() const = 0;
};

} // namespace ps
} // namespace collada
} // namespace zanith
