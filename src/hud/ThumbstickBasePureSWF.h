#pragma once

#include <cstdint>

#include "hud/ThumbstickPureSWF.h"

namespace Structs {

// A stick base's record (type 6): its tip's name, radius, dead zone and the
// per-axis sensitivities and response curves (spare words kept).
class ThumbstickBasePureSWF : public ThumbstickPureSWF
{
public:
    ~ThumbstickBasePureSWF() override;
    bool Read(RecordReader& in) override;

    char* tipName = nullptr;
    std::int32_t radius = 0;
    std::int32_t deadZone = 0;
    std::int32_t sensitivityX = 0;
    std::int32_t stickSpare1 = 0;
    std::int32_t stickSpare2 = 0;
    std::int32_t curveX = 0;
    std::int32_t sensitivityY = 0;
    std::int32_t stickSpare3 = 0;
    std::int32_t stickSpare4 = 0;
    std::int32_t curveY = 0;
};

} // namespace Structs
