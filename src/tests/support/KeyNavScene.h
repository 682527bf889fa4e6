#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/RecordingMenuMovie.h"

namespace gametest {

// What a table row changes in a menu's scene: clips put on a current frame,
// clips hidden, clips taken away.
struct SceneTweaks
{
    std::vector<std::pair<std::string, std::int32_t>> frames;
    std::vector<std::string> hidden;
    std::vector<std::string> removed;
};

// The menu's clips, all visible on frame 1, then the row's changes.
inline void BuildScene(RecordingMenuMovie& movie, std::initializer_list<const char*> paths, const SceneTweaks& tweaks)
{
    for (const char* path : paths)
        movie.Add(path);
    for (const auto& frame : tweaks.frames)
        movie.Add(frame.first).frame = frame.second;
    for (const auto& path : tweaks.hidden)
        movie.Hide(path);
    for (const auto& path : tweaks.removed)
        movie.Remove(path);
}

} // namespace gametest
