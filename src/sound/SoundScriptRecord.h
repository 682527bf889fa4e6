#pragma once

#include <cstdint>

class DataStream;

namespace Structs {

// One timed entry of a sound script: its type word, read from the script
// resource; the kinds of entry derive from it.
class SoundScript
{
public:
    static constexpr std::int32_t kTypeSwitchLipSyncAnim = 0;

    virtual ~SoundScript();
    // Reads the type word; false when the stream cannot give it.
    virtual bool Read(DataStream& in);
    virtual void Unused() {}

    std::int32_t type = -1;
};

} // namespace Structs
