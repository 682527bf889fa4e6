#pragma once

#include "vantle/script/ExecuteTag.h"
#include "vantle/sound/SoundInfo.h"

#include <cstdint>

namespace vantle {

class MovieDefinitionSub;
class SoundSample;
class Stream;

// A StartSound tag (15): plays or stops an event sound when its frame runs.
class start_sound_tag : public ExecuteTag
{
public:
    // Reads the sound-info record for the sample's sound.
    void read(Stream* in, int tagType, MovieDefinitionSub* definition, SoundSample* sample);

    // With a sound handler installed: stops the sound when the tag says so,
    // else plays it with the loop count. Seeking to the frame plays nothing,
    // and neither does a sound the handler could not create (handle -1).
    void execute(Character* character) override;

    std::int32_t getHandle() const { return m_handle; }
    const SoundInfo& getInfo() const { return m_info; }

private:
    std::int32_t m_handle = -1;
    SoundInfo m_info;
};

} // namespace vantle
