#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>

namespace zanith {
namespace video {

// Builds batch materials for the draws of one shader. So far it is only the
// object the shader manager keeps per shader and the parameter kinds its
// batches ignore; batching comes with the mesh batching code.
class IBatchBaker : public IReferenceCounted
{
public:
    // Bit n set: parameters of type n (0 to 63) do not keep two materials
    // apart in a batch, so material hashes leave them out.
    virtual std::uint64_t getIgnoredParameterKinds() const = 0;
};

} // namespace video
} // namespace zanith
