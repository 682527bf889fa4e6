#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

class Chapter;

// What can be played (resource kResourceId): the multiplayer maps, then the
// campaign chapters, each a list of chapter records.
class Story : public Record
{
public:
    static constexpr std::int32_t kResourceId = 6357;

    ~Story() override;
    bool Read(RecordReader& in) override;

    // Chapter i of a list; null outside it.
    const Chapter* GetMultiplayerMap(std::int32_t index) const;
    const Chapter* GetCampaignChapter(std::int32_t index) const;

    Chapter* multiplayerMaps = nullptr;
    std::int32_t multiplayerMapCount = 0;
    Chapter* campaignChapters = nullptr;
    std::int32_t campaignChapterCount = 0;
};

} // namespace Structs
