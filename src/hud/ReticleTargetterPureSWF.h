#pragma once

#include <cstdint>

#include "hud/ThumbstickPureSWF.h"

namespace Structs {

// The reticle targeter's record (type 10): a kept spare word.
class ReticleTargetterPureSWF : public ThumbstickPureSWF
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t reticleSpare = 0;
};

} // namespace Structs
