/*
 * Loads two chapter lists and hands out single entries by index. A list that fails to load is left
 * null with count 0, so the getters' range test also covers a missing list.
 */
#include "records/Story.h"

#include "records/Chapter.h"
#include "records/RecordList.h"

namespace Structs {

// Defined where Chapter is a complete type, because delete[] has to run its destructor.
Story::~Story()
{
    DeleteRecordList(multiplayerMaps);
    DeleteRecordList(campaignChapters);
}

bool Story::Read(RecordReader& in)
{
    // The smallest chapter: ten words, the flag byte and the empty list.
    constexpr std::int32_t kChapterBytes = 10 * 4 + 1;
    // At 41 bytes a chapter, a count of 10 is refused when fewer than 410 bytes are left.
    ReadRecordList(in, kChapterBytes, multiplayerMaps, multiplayerMapCount);
    ReadRecordList(in, kChapterBytes, campaignChapters, campaignChapterCount);
    return !in.IsBad();
}

const Chapter* Story::GetMultiplayerMap(std::int32_t index) const
{
    return index >= 0 && index < multiplayerMapCount ? &multiplayerMaps[index] : nullptr;
}

const Chapter* Story::GetCampaignChapter(std::int32_t index) const
{
    return index >= 0 && index < campaignChapterCount ? &campaignChapters[index] : nullptr;
}

} // namespace Structs
