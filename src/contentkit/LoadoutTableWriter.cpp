/*
 * Writes the loadout tables as bytes: perks, their categories and classes, killstreaks and kill
 * signatures. Each function passes Table a lambda that appends one record, and Table puts the
 * record count in front. Field order in the lambdas is the file format, as nothing in the output
 * names or separates fields.
 */
#include "contentkit/LoadoutTableWriter.h"

namespace contentkit {

namespace {

// Records are written in list order straight after the count; no records gives just the word 0.
template <class Source, class Write> Bytes Table(const std::vector<Source>& records, Write write)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(records.size()));
    for (const Source& record : records)
        write(out, record);
    return out.Get();
}

} // namespace

Bytes BuildPerkRecords(const std::vector<PerkSource>& perks)
{
    return Table(perks, [](RecordWriter& out, const PerkSource& perk) {
        // The 0 keeps the place of a word that PerkSource has no field for. The flag is narrower
        // than a word, so the fields after it are not word-aligned.
        out.Word(perk.description).Word(0).Word(perk.iconNumber).Flag(perk.isExplosive ? 1 : 0);
        out.Word(perk.perkId).Word(perk.name).Word(perk.category).Word(perk.perkClass).String(perk.profileTitle);
        out.Word(perk.quantity).Word(perk.storeItemId).Word(perk.syncId).Word(perk.trackingId);
        out.Word(perk.unlockRank).Words(perk.values);
    });
}

Bytes BuildPerkCategoryRecords(const std::vector<std::int32_t>& descriptions)
{
    return Table(descriptions, [](RecordWriter& out, std::int32_t description) { out.Word(description); });
}

Bytes BuildPerkClassRecords(const std::vector<PerkClassSource>& classes)
{
    return Table(classes, [](RecordWriter& out, const PerkClassSource& perkClass) {
        out.Word(perkClass.description).Word(perkClass.name);
    });
}

Bytes BuildKillStreakRecords(const std::vector<KillStreakSource>& killStreaks)
{
    return Table(killStreaks, [](RecordWriter& out, const KillStreakSource& streak) {
        out.Word(streak.category).Word(streak.description).Word(streak.iconNumber);
        out.Flag(streak.isExplosive ? 1 : 0).Word(streak.killsRequired).Word(streak.matchLimit);
        // The list's count tells the reader where name begins: two metatypes take three words,
        // none takes one.
        out.Words(streak.metatypes).Word(streak.name).Word(streak.playerCooldown).String(streak.profileTitle);
        out.Word(streak.announcementSound).Word(streak.storeItemId).Word(streak.announcementText);
        out.Word(streak.teamCooldown).Word(streak.itemValue);
    });
}

Bytes BuildKillSignatureRecords(KillSignatureTable table, const std::vector<KillSignatureSource>& items)
{
    // The lambda holds its own copy of table, so one call writes all its items in the same layout.
    return Table(items, [table](RecordWriter& out, const KillSignatureSource& item) {
        switch (table) {
        case KillSignatureTable::kTexts:
            out.Word(0).String(item.profileTitle).Word(item.storeItemId).Word(item.text);
            break;
        case KillSignatureTable::kPictures:
            out.Word(0).Word(item.name).String(item.profileTitle).Word(item.storeItemId);
            break;
        case KillSignatureTable::kBackgrounds:
            out.Word(item.name).Word(0).String(item.profileTitle).Word(item.storeItemId);
            break;
        case KillSignatureTable::kSounds:
            // Same start as a background, with soundId added before the store item.
            out.Word(item.name).Word(0).String(item.profileTitle).Word(item.soundId).Word(item.storeItemId);
            break;
        }
        // Common to all four catalogues, so it stands after the switch.
        out.Word(item.trackingId).Word(item.unlockRank);
    });
}

} // namespace contentkit
