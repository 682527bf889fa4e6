/*
 * Writes flat tables of 32-bit words: a record count, then the records with no sizes or names
 * between them. The order of the chained calls is therefore the file layout, and swapping two of
 * them swaps the fields for the reader.
 */
#include "contentkit/ChallengeTableWriter.h"

namespace contentkit {

namespace {

// Serves the tables with one word per record. An empty list gives just the count 0.
Bytes BuildWords(const std::vector<std::int32_t>& words)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(words.size()));
    for (const std::int32_t word : words)
        out.Word(word);
    return out.Get();
}

} // namespace

Bytes BuildUnlockConditionRecords(const std::vector<std::int32_t>& texts) { return BuildWords(texts); }

Bytes BuildChallengeCategoryRecords(const std::vector<std::int32_t>& names) { return BuildWords(names); }

Bytes BuildChallengeRecords(const std::vector<ChallengeSource>& levels)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(levels.size()));
    // Seven words per level, so two levels make 1 + 14 = 15 words.
    for (const ChallengeSource& level : levels)
        out.Word(level.category)
            .Word(level.condition)
            .Word(level.credits)
            .Word(level.imageId)
            .Word(level.title)
            .Word(level.targetValue)
            .Word(level.xp);
    return out.Get();
}

Bytes BuildTrophyRecords(const std::vector<TrophySource>& trophies)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(trophies.size()));
    // Six words per trophy, the reserved one first.
    for (const TrophySource& trophy : trophies)
        out.Word(trophy.reserved)
            .Word(trophy.description)
            .Word(trophy.name)
            .Word(trophy.externalId)
            .Word(trophy.id)
            .Word(trophy.unlocked);
    return out.Get();
}

} // namespace contentkit
