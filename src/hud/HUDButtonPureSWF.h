#pragma once

#include "hud/HUDControlPureSWF.h"

namespace Structs {

// A button's record (type 3): the clip record and nothing more.
class HUDButtonPureSWF : public HUDControlPureSWF
{
public:
    bool Read(RecordReader& in) override;
};

} // namespace Structs
