#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {

class CAnimationFilterBase;

// A list of track indices in ascending order, made from a filter's mask: the
// tracks one animation pass walks.
class CAnimationTargets : public IReferenceCounted
{
public:
    explicit CAnimationTargets(std::uint32_t capacity = 0) { tracks.reserve(capacity); }

    // The indices t below the filter's track count whose bit is set, in order;
    // bits at or above the track count are ignored.
    void setTracks(const CAnimationFilterBase& filter);
    void clear() { std::vector<std::uint16_t>().swap(tracks); }

    std::vector<std::uint16_t> tracks;
};

} // namespace collada
} // namespace zanith
