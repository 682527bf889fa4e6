#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// A native segmented music file ("TymN") as the audio engine's native
// decoder reads it, holding one 16-bit PCM mono segment that its one
// playlist plays again and again without end: a music loop. Each of the
// states names that playlist, so that whichever state the game asks for the
// loop goes on.
Bytes BuildLoopingMusic(const std::vector<std::int16_t>& samples, std::uint32_t rate,
                        const std::vector<std::string>& states);

} // namespace contentkit
