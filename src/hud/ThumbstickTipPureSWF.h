#pragma once

#include <cstdint>

#include "hud/HUDButtonPureSWF.h"

namespace Structs {

// A stick tip's record (type 7): the button record and a kept spare string.
class ThumbstickTipPureSWF : public HUDButtonPureSWF
{
public:
    ~ThumbstickTipPureSWF() override;
    bool Read(RecordReader& in) override;

    char* tipSpare = nullptr;
};

} // namespace Structs
