#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contentkit/RecordWriter.h"

namespace contentkit {

// The loadout's game-data tables as the game reads them (a record count,
// then each record's fields in file order): the perks with their categories
// and classes, the killstreaks and the four kill-signature catalogues.

// A perk (resource 6347).
struct PerkSource
{
    std::int32_t description = 0;
    std::int32_t iconNumber = 0;
    bool isExplosive = false;
    std::int32_t perkId = 0;
    std::int32_t name = 0;
    std::int32_t category = 0;
    std::int32_t perkClass = 0;
    std::string profileTitle;
    std::int32_t quantity = 0;
    std::int32_t storeItemId = 0;
    std::int32_t syncId = 0;
    std::int32_t trackingId = 0;
    std::int32_t unlockRank = 0;
    std::vector<std::int32_t> values;
};

// A perk class (resource 6346); a category (6345) is its description alone.
struct PerkClassSource
{
    std::int32_t description = 0;
    std::int32_t name = 0;
};

// A killstreak (resource 6342).
struct KillStreakSource
{
    std::int32_t category = 0;
    std::int32_t description = 0;
    std::int32_t iconNumber = 0;
    bool isExplosive = false;
    std::int32_t killsRequired = 0;
    std::int32_t matchLimit = -1;
    std::vector<std::int32_t> metatypes;
    std::int32_t name = 0;
    std::int32_t playerCooldown = -1;
    std::string profileTitle;
    std::int32_t announcementSound = -1;
    std::int32_t storeItemId = 0;
    std::int32_t announcementText = 0;
    std::int32_t teamCooldown = -1;
    std::int32_t itemValue = 0;
};

// An item of a kill-signature catalogue: text is the text's string id, name
// the others' name, soundId a sound's.
struct KillSignatureSource
{
    std::int32_t text = 0;
    std::int32_t name = 0;
    std::int32_t soundId = -1;
    std::string profileTitle;
    std::int32_t storeItemId = 0;
    std::int32_t trackingId = 0;
    std::int32_t unlockRank = 0;
};

enum class KillSignatureTable
{
    kTexts,
    kPictures,
    kBackgrounds,
    kSounds,
};

Bytes BuildPerkRecords(const std::vector<PerkSource>& perks);
Bytes BuildPerkCategoryRecords(const std::vector<std::int32_t>& descriptions);
Bytes BuildPerkClassRecords(const std::vector<PerkClassSource>& classes);
Bytes BuildKillStreakRecords(const std::vector<KillStreakSource>& killStreaks);
Bytes BuildKillSignatureRecords(KillSignatureTable table, const std::vector<KillSignatureSource>& items);

} // namespace contentkit
