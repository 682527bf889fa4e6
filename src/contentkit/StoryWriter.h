#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace contentkit {

// A chapter record (also a multiplayer map): the six integer fields (2 is
// the briefing id, 5 the debriefing id), the flag, the image name, the
// string ids of the name and of the loading-screen text, and the world ids
// in play order. A field not given in fields holds its number plus base.
struct ChapterSpec
{
    std::int32_t base = 0;
    bool flag = false;
    std::string image;
    std::int32_t nameId = 0;
    std::int32_t loadingTextId = 0;
    std::vector<std::int32_t> worlds;
    std::map<std::int32_t, std::int32_t> fields{};
};

Bytes BuildChapter(const ChapterSpec& chapter);

// The story: the multiplayer maps, then the campaign chapters.
Bytes BuildStory(const std::vector<ChapterSpec>& maps, const std::vector<ChapterSpec>& campaign);

// The multiplayer presets: the count, then two integers each.
Bytes BuildPresets(const std::vector<std::pair<std::int32_t, std::int32_t>>& presets);

} // namespace contentkit
