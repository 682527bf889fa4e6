#pragma once

#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

class Stream;

// One point of a sound's volume envelope: a position in 44.1 kHz samples
// and the levels of the two channels.
struct SoundEnvelopePoint
{
    std::uint32_t position = 0;
    std::uint16_t leftLevel = 0;
    std::uint16_t rightLevel = 0;
};

// How an event sound is started (start-sound tags and button sounds): stop
// instead of play, the loop count and the envelope. In and out points are
// read and kept but not used.
class SoundInfo
{
public:
    // Reads the flags byte and the fields it announces.
    void read(Stream* in);

    bool noMultiple = false;
    bool stop = false;
    bool hasEnvelope = false;
    bool hasLoops = false;
    bool hasOutPoint = false;
    bool hasInPoint = false;
    std::uint32_t inPoint = 0;
    std::uint32_t outPoint = 0;
    std::uint16_t loopCount = 0;
    array<SoundEnvelopePoint> envelope;
};

} // namespace vantle
