#pragma once

namespace zanith {
namespace collada {
namespace animation_track {

// Data attached to one track's target and handed unchanged to the apply
// operations (for material tracks, which parameter). Owned by whoever binds
// the track; clone makes a copy the caller owns.
class CApplicatorInfo
{
public:
    virtual ~CApplicatorInfo() = default;
    virtual CApplicatorInfo* clone() const = 0;
};

} // namespace animation_track
} // namespace collada
} // namespace zanith
