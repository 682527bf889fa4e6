#pragma once

#include "contentkit/RecordWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// One node a clip moves: where it stands (in its parent's space) at each of
// the clip's key times.
struct ClipTrack
{
    std::string node;
    std::vector<std::array<float, 3>> positions;
};

// A clip of a model as a loose animation file of its own: one resident
// segment over the key times (ms, from 0, rising), one clip of that whole
// range, a position track per node sharing those times.
struct ClipSpec
{
    std::vector<std::int32_t> times;
    std::vector<ClipTrack> tracks;
};

// The file's bytes. Every track holds a position per key time (the caller
// checks).
Bytes BuildAnimationClip(const ClipSpec& spec);

} // namespace contentkit
