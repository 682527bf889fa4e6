#pragma once

#include "hud/HUDButtonPureSWF.h"

namespace Structs {

// A clickable object's record (type 9): the button record and nothing more.
class ClickableObjectPureSWF : public HUDButtonPureSWF
{
public:
    bool Read(RecordReader& in) override;
};

} // namespace Structs
