#pragma once

#include <cstdint>

#include "hud/HUDButtonPureSWF.h"

namespace Structs {

// A draggable control's record (type 11): swipe threshold, slide range and
// the mask of allowed drag directions.
class DraggablePureSWF : public HUDButtonPureSWF
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t swipeThreshold = 0;
    std::int32_t slideRange = 0;
    std::int32_t directionMask = 0;
};

} // namespace Structs
