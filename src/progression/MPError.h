#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A multiplayer error code: the text its pop-up shows and whether the online
// services keep their state after it.
class MPError : public Record
{
public:
    static constexpr std::int32_t kMinBytes = 2 * 4;

    bool Read(RecordReader& in) override;

    // Localised string id of the error's text.
    std::int32_t message = 0;
    // Not 0: the error is shown and the current state kept.
    std::int32_t keepState = 0;
};

} // namespace Structs
