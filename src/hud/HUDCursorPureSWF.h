#pragma once

#include "hud/HUDControlPureSWF.h"

namespace Structs {

// A cursor's record (type 4): the clip record and nothing more.
class HUDCursorPureSWF : public HUDControlPureSWF
{
public:
    bool Read(RecordReader& in) override;
};

} // namespace Structs
