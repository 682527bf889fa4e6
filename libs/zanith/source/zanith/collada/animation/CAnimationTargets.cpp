#include "zanith/collada/animation/CAnimationTargets.h"

#include "zanith/collada/animation/CAnimationFilterBase.h"

namespace zanith {
namespace collada {

void CAnimationTargets::setTracks(const CAnimationFilterBase& filter)
{
    clear();
    // Indices are 16-bit: a cookie never builds lists for more tracks than that.
    const std::uint32_t n = filter.getTrackCount();
    const std::uint32_t* mask = filter.getMask();
    if (!mask || n > 0xFFFFu)
        return;
    for (std::uint32_t t = 0; t < n; ++t)
        if ((mask[t / 32] >> (t % 32)) & 1u)
            tracks.push_back(static_cast<std::uint16_t>(t));
}

} // namespace collada
} // namespace zanith
