#pragma once

#include <cstdint>

#include "hud/HUDControlPureSWF.h"

namespace Structs {

// The random-icons record (type 2): the clip record, a kept spare word and
// the number of icon stages.
class HUDRandomIconsPureSWF : public HUDControlPureSWF
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t iconSpare = 0;
    std::int32_t stageCount = 0;
};

} // namespace Structs
