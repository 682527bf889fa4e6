#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The ambient sound's record: the basic fields, then 7 words (distances in game
// units, delays in ms, -1 for an unused delay).
class AmbientSound : public GameObjectBasic
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t attenuationDistance = 0;
    // The listener must be at least this far for the sound to run.
    std::int32_t innerRadius = 0;
    // The listener must be at most this far.
    std::int32_t outerRadius = 0;
    std::int32_t priority = 0;
    std::int32_t repeatDelayMin = 0;
    std::int32_t repeatDelayMax = 0;
    std::int32_t soundId = 0;
};

} // namespace Structs
