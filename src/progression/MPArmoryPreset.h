#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A multiplayer loadout slot: the key under which the profile remembers that
// it is owned (null for length 0) and the store item that sells it.
class MPArmoryPreset : public Record
{
public:
    // Three words and a string.
    static constexpr std::int32_t kMinBytes = 4 * 4;

    ~MPArmoryPreset() override;
    bool Read(RecordReader& in) override;

    char* profileTitle = nullptr;
    std::int32_t storeItemId = 0;
};

} // namespace Structs
