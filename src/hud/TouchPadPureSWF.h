#pragma once

#include <cstdint>

#include "hud/ThumbstickPureSWF.h"

namespace Structs {

// A touch pad's record (type 8): its inner control's name, the touch history
// length and the per-axis sensitivity range (spare words kept).
class TouchPadPureSWF : public ThumbstickPureSWF
{
public:
    ~TouchPadPureSWF() override;
    bool Read(RecordReader& in) override;

    char* innerName = nullptr;
    std::int32_t historyLength = 0;
    std::int32_t padSpare1 = 0;
    std::int32_t sensitivityXMax = 0;
    std::int32_t sensitivityXMin = 0;
    std::int32_t padSpare2 = 0;
    std::int32_t sensitivityYMax = 0;
    std::int32_t sensitivityYMin = 0;
};

} // namespace Structs
