#pragma once

// Records as the in-game state holds them: the campaign's story and a level
// descriptor, built by the level kit's writers and read back, for tests that
// hand the in-game state records of their own.

#include "records/Story.h"
#include "records/WorldDescriptor.h"
#include "support/LevelKit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace gametest {

// One chapter: its worlds, briefing and debriefing values, the hidden flag
// (multiplayer maps) and the loading-screen text id.
struct CampaignChapter
{
    std::vector<std::int32_t> worlds;
    std::int32_t briefing = -1;
    std::int32_t debriefing = -1;
    bool hidden = false;
    std::int32_t loadingTextId = 0;
};

inline ChapterSpec ToChapterSpec(const CampaignChapter& chapter)
{
    ChapterSpec spec;
    spec.flag = chapter.hidden;
    spec.loadingTextId = chapter.loadingTextId;
    spec.worlds = chapter.worlds;
    spec.fields = {{2, chapter.briefing}, {5, chapter.debriefing}};
    return spec;
}

inline Bytes BuildCampaignStory(const std::vector<CampaignChapter>& campaign,
                                const std::vector<CampaignChapter>& maps = {})
{
    std::vector<ChapterSpec> mapSpecs;
    std::vector<ChapterSpec> campaignSpecs;
    for (const CampaignChapter& map : maps)
        mapSpecs.push_back(ToChapterSpec(map));
    for (const CampaignChapter& chapter : campaign)
        campaignSpecs.push_back(ToChapterSpec(chapter));
    return BuildStory(mapSpecs, campaignSpecs);
}

inline std::unique_ptr<Structs::Story> MakeStory(const std::vector<CampaignChapter>& campaign,
                                                 const std::vector<CampaignChapter>& maps = {})
{
    auto story = std::make_unique<Structs::Story>();
    const Bytes bytes = BuildCampaignStory(campaign, maps);
    RecordReader in = Over(bytes);
    story->Read(in);
    return story;
}

// A world record whose words are the level kit's defaults but those given
// (for example {{96, 1}}: a multiplayer world).
inline std::unique_ptr<Structs::WorldDescriptor> MakeWorldDescriptor(const std::map<std::int32_t, std::int32_t>& words)
{
    WorldSpec spec;
    spec.words = words;
    auto record = std::make_unique<Structs::WorldDescriptor>();
    const Bytes bytes = BuildWorldRecord(spec);
    RecordReader in = Over(bytes);
    record->Read(in);
    return record;
}

} // namespace gametest
