#pragma once

#include "hud/HUDButtonPureSWF.h"

namespace Structs {

// A thumbstick's record (type 5) and the base of the stick kinds' records.
class ThumbstickPureSWF : public HUDButtonPureSWF
{
public:
    bool Read(RecordReader& in) override;
};

} // namespace Structs
