/*
 * Turns tables of game-data structs into the byte form the game reads. Each public function hands
 * its list and a small lambda to the shared Build template, which writes the record count and then
 * calls the lambda once per record in list order. The lambda alone decides the layout, since
 * records carry neither a length nor field tags. A field added, dropped or moved in a lambda
 * therefore shifts everything the reader takes after it. The functions share no state; every call
 * fills its own RecordWriter.
 */
#include "contentkit/GameTableWriter.h"

namespace contentkit {

namespace {

// Write is called as write(out, record) and must append exactly one whole record, because nothing
// marks where one ends. An empty list still yields a valid table: the single count word 0.
template <class Source, class Write> Bytes Build(const std::vector<Source>& records, Write write)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(records.size()));
    for (const Source& record : records)
        write(out, record);
    return out.Get();
}

} // namespace

Bytes BuildGameModeRecords(const std::vector<GameModeSource>& modes)
{
    // ruleDefaults carries its own count. ruleOptions is a list of lists, so the outer count is
    // written by hand and Words adds each inner one: {{1, 2}, {5}} becomes 2, then 2 1 2, then 1
    // 5.
    return Build(modes, [](RecordWriter& out, const GameModeSource& mode) {
        out.Words(mode.ruleDefaults);
        out.Word(static_cast<std::int32_t>(mode.ruleOptions.size()));
        for (const std::vector<std::int32_t>& options : mode.ruleOptions)
            out.Words(options);
        out.Word(mode.description).Word(mode.name).Word(mode.objectiveTextTeam0).Word(mode.objectiveTextOther);
        out.String(mode.profileTitle).Word(mode.isListed).Word(mode.startSoundTeam0).Word(mode.startSoundOther);
    });
}

Bytes BuildEventRecords(const std::vector<EventSource>& events)
{
    // Four words a record with no string or list, so two events take 1 + 4 * 2 = 9 words. In both
    // pairs the off value comes before the on value.
    return Build(events, [](RecordWriter& out, const EventSource& event) {
        out.Word(event.soundOff).Word(event.soundOn).Word(event.messageOff).Word(event.messageOn);
    });
}

Bytes BuildActionRecords(const std::vector<ActionSource>& actions)
{
    // The title sits between hudValue and xp, so the position of xp depends on the title's length.
    return Build(actions, [](RecordWriter& out, const ActionSource& action) {
        out.Word(action.credits).Word(action.text).Word(action.hudValue).String(action.profileTitle).Word(action.xp);
    });
}

Bytes BuildErrorRecords(const std::vector<ErrorSource>& errors)
{
    return Build(errors,
                 [](RecordWriter& out, const ErrorSource& error) { out.Word(error.message).Word(error.keepState); });
}

// One source struct serves three layouts. Without counting string lengths, a boost has 6 fields,
// an armour upgrade 7 and a weapon upgrade 9; fields a table lacks are ignored even when they are
// set.
Bytes BuildShopItemRecords(ShopTable table, const std::vector<ShopItemSource>& items)
{
    return Build(items, [table](RecordWriter& out, const ShopItemSource& item) {
        // Only weapon upgrades get this two-word prefix. The 0 fills the word the game does not
        // read, but it must stay to keep description in place.
        if (table == ShopTable::kWeaponUpgrades)
            out.Word(item.weaponId).Word(0);
        out.Word(item.description).String(item.imagePath).Word(item.name);
        // Boosts leave the title out altogether. Writing an empty string instead would still add a
        // length word and shift storeItemId.
        if (table != ShopTable::kBoosts)
            out.String(item.profileTitle);
        out.Word(item.storeItemId).Word(item.subtitle).Word(item.trackingId);
    });
}

Bytes BuildArmoryPresetRecords(const std::vector<ArmoryPresetSource>& presets)
{
    // The leading 0 has no field in the source struct; it holds the place of the record's first
    // word.
    return Build(presets, [](RecordWriter& out, const ArmoryPresetSource& preset) {
        out.Word(0).String(preset.profileTitle).Word(preset.storeItemId).Word(preset.trackingId);
    });
}

Bytes BuildLotteryRecords(const std::vector<LotterySource>& lotteries)
{
    // The four words and three strings are interleaved, so name, key and the fields behind them
    // can only be found by reading the record from its start.
    return Build(lotteries, [](RecordWriter& out, const LotterySource& lottery) {
        out.Word(lottery.description).String(lottery.image).Word(lottery.listed).Word(lottery.name);
        out.String(lottery.key).String(lottery.kind).Word(lottery.storeId);
    });
}

Bytes BuildLotteryPrizeRecords(const std::vector<LotteryPrizeSource>& prizes)
{
    // storeItems and chances each carry a count, so their lengths may differ here; matching
    // chances to the number of lotteries is up to the caller.
    return Build(prizes, [](RecordWriter& out, const LotteryPrizeSource& prize) {
        out.Word(prize.killStreak).Words(prize.storeItems).Words(prize.chances);
        // Paths nest two counts, the number of paths and then the number of keys in each: {{"a",
        // "b"}, {"c"}} gives 2, then 2 "a" "b", then 1 "c". An empty path still writes its 0.
        out.Word(static_cast<std::int32_t>(prize.profilePaths.size()));
        for (const std::vector<std::string>& path : prize.profilePaths) {
            out.Word(static_cast<std::int32_t>(path.size()));
            for (const std::string& key : path)
                out.String(key);
        }
        out.Word(prize.amount).Word(prize.message);
    });
}

Bytes BuildAttachmentRecords(const std::vector<AttachmentSource>& attachments)
{
    // Seventeen words with the title after the fourteenth. The unnamed field is written like the
    // others, since its word holds a place in the record.
    return Build(attachments, [](RecordWriter& out, const AttachmentSource& a) {
        out.Word(a.accuracy).Word(a.damage).Word(a.unnamed3).Word(a.handling).Word(a.portability);
        out.Word(a.rateOfFire).Word(a.range).Word(a.effectText).Word(a.stealth).Word(a.metatype);
        out.Word(a.subtitle).Word(a.description).Word(a.imageIndex).Word(a.name).String(a.profileTitle);
        out.Word(a.storeItemId).Word(a.trackingId).Word(a.unlockRank);
    });
}

Bytes BuildGrenadeRecords(const std::vector<GrenadeSource>& grenades)
{
    // Ten words with the title after the seventh. A default grenade has a count of 1, not 0.
    return Build(grenades, [](RecordWriter& out, const GrenadeSource& g) {
        out.Word(g.category).Word(g.count).Word(g.description).Word(g.grenadeId).Word(g.unnamed5);
        out.Word(g.killFeedIcon).Word(g.name).String(g.profileTitle).Word(g.storeItemId).Word(g.trackingId);
        out.Word(g.unlockRank);
    });
}

Bytes BuildMPWeaponRecords(const std::vector<WeaponSource>& weapons)
{
    return Build(weapons, [](RecordWriter& out, const WeaponSource& w) {
        // The eight stats go out without a count, unlike a list written with Words. The array's
        // size and order are thus part of the format, and resizing it would move category and all
        // that follows.
        for (const std::int32_t stat : w.stats)
            out.Word(stat);
        out.Word(w.category).Word(w.description).Word(w.killFeedIcon).Word(w.name).Word(w.isPrimary);
        out.String(w.profileTitle).Word(w.storeItemId).Word(w.trackingId).Word(w.unlockRank);
        out.Word(w.weaponId).Word(w.metatype);
    });
}

Bytes BuildPerkRecords(const std::vector<PerkSource>& perks)
{
    // The second word is a constant 0 without a source field. isExplosive goes through Flag, the
    // call that also writes a language text's one-byte NUL, so turning it into a Word would shift
    // the rest of the record. The values come last, with their count.
    return Build(perks, [](RecordWriter& out, const PerkSource& perk) {
        out.Word(perk.description).Word(0).Word(perk.iconNumber).Flag(perk.isExplosive ? 1 : 0);
        out.Word(perk.perkId).Word(perk.name).Word(perk.category).Word(perk.perkClass).String(perk.profileTitle);
        out.Word(perk.quantity).Word(perk.storeItemId).Word(perk.syncId).Word(perk.trackingId);
        out.Word(perk.unlockRank).Words(perk.values);
    });
}

Bytes BuildPerkCategoryRecords(const std::vector<std::int32_t>& descriptions)
{
    // A category has no struct of its own, so the record is one word: {7, 9} becomes 2 7 9.
    return Build(descriptions, [](RecordWriter& out, std::int32_t description) { out.Word(description); });
}

Bytes BuildPerkClassRecords(const std::vector<PerkClassSource>& classes)
{
    return Build(classes, [](RecordWriter& out, const PerkClassSource& perkClass) {
        out.Word(perkClass.description).Word(perkClass.name);
    });
}

Bytes BuildKillStreakRecords(const std::vector<KillStreakSource>& killStreaks)
{
    // metatypes is a counted list in the middle of the record, so name and the fields after it
    // have no fixed offset. An empty list still writes its count of 0.
    return Build(killStreaks, [](RecordWriter& out, const KillStreakSource& streak) {
        out.Word(streak.category).Word(streak.description).Word(streak.iconNumber);
        out.Flag(streak.isExplosive ? 1 : 0).Word(streak.killsRequired).Word(streak.matchLimit);
        out.Words(streak.metatypes).Word(streak.name).Word(streak.playerCooldown).String(streak.profileTitle);
        out.Word(streak.announcementSound).Word(streak.storeItemId).Word(streak.announcementText);
        out.Word(streak.teamCooldown).Word(streak.itemValue);
    });
}

// The four catalogues share a source struct but differ in which fields they write and where the
// constant 0 goes. Callers fill only what their table uses: text counts for kTexts alone, soundId
// for kSounds alone.
Bytes BuildKillSignatureRecords(KillSignatureTable table, const std::vector<KillSignatureSource>& items)
{
    return Build(items, [table](RecordWriter& out, const KillSignatureSource& item) {
        // The 0 leads the record for texts and pictures but follows the name for backgrounds and
        // sounds. Texts write no name, and their text id comes after the store item.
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
            out.Word(item.name).Word(0).String(item.profileTitle).Word(item.soundId).Word(item.storeItemId);
            break;
        }
        // The shared tail closes the record in all four layouts, giving 7 fields for a sound and 6
        // for the others.
        out.Word(item.trackingId).Word(item.unlockRank);
    });
}

} // namespace contentkit
