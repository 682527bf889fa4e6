/*
 * Serialises chapters, the story and the multiplayer presets as flat records, where a story is two
 * counted lists of the very bytes BuildChapter returns.
 */
#include "contentkit/StoryWriter.h"

namespace contentkit {

Bytes BuildChapter(const ChapterSpec& chapter)
{
    RecordWriter out;
    // Base 100 with field 2 given as 7 writes 101, 7, 103, 104, 105, 106.
    for (std::int32_t field = 1; field <= 6; ++field) {
        const auto given = chapter.fields.find(field);
        out.Word(given != chapter.fields.end() ? given->second : chapter.base + field);
    }
    out.Flag(chapter.flag ? 1 : 0).String(chapter.image).Word(chapter.nameId).Word(chapter.loadingTextId);
    return out.Words(chapter.worlds).Get();
}

Bytes BuildStory(const std::vector<ChapterSpec>& maps, const std::vector<ChapterSpec>& campaign)
{
    RecordWriter out;
    // An empty list still writes its count of 0, which keeps the second list in its place.
    for (const auto* list : {&maps, &campaign}) {
        out.Word(static_cast<std::int32_t>(list->size()));
        for (const ChapterSpec& chapter : *list)
            out.Raw(BuildChapter(chapter));
    }
    return out.Get();
}

Bytes BuildPresets(const std::vector<std::pair<std::int32_t, std::int32_t>>& presets)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(presets.size()));
    for (const auto& [first, second] : presets)
        out.Word(first).Word(second);
    return out.Get();
}

} // namespace contentkit
