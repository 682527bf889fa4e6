#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <vector>

namespace contentkit {

// A RIFF WAVE file of 16-bit PCM as the audio engine's WAV decoder reads it:
// the "fmt " chunk (format 1, one channel, the rate, two bytes a frame), then
// the "data" chunk with the samples, little-endian.
Bytes BuildWaveFile(const std::vector<std::int16_t>& samples, std::uint32_t rate);

} // namespace contentkit
