#pragma once

#include "zanith/collada/animation/CTimelineController.h"

namespace zanith {
namespace collada {

// The controller of an animator that was given none: it keeps no running time.
// Each update places the time at the value given, wrapped into the length of
// the range (not offset by its start); speed, looping and events play no part.
class CNoTimelineController : public CTimelineController
{
public:
    CNoTimelineController() = default;
    ~CNoTimelineController() override;

    // The remainder of time over the range's length, with the sign of time;
    // 0 when the range is empty or reversed.
    void update(float time) override;
};

} // namespace collada
} // namespace zanith
