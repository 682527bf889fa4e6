#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contentkit/RecordWriter.h"

namespace contentkit {

// The game-data tables as the game reads them: a record count, then each
// record's fields in file order (strings as a length and the bytes, an
// empty string as length 0; lists as a count and the words).

// A game mode (resource 6335).
struct GameModeSource
{
    std::vector<std::int32_t> ruleDefaults;
    std::vector<std::vector<std::int32_t>> ruleOptions;
    std::int32_t description = 0;
    std::int32_t name = 0;
    std::int32_t objectiveTextTeam0 = 0;
    std::int32_t objectiveTextOther = 0;
    std::string profileTitle;
    std::int32_t isListed = 1;
    std::int32_t startSoundTeam0 = -1;
    std::int32_t startSoundOther = -1;
};

// A multiplayer event (resource 6352).
struct EventSource
{
    std::int32_t soundOff = -1;
    std::int32_t soundOn = -1;
    std::int32_t messageOff = -1;
    std::int32_t messageOn = -1;
};

// A multiplayer action of the experience table (resource 6328).
struct ActionSource
{
    std::int32_t credits = 0;
    std::int32_t text = -1;
    std::int32_t hudValue = 0;
    std::string profileTitle;
    std::int32_t xp = 0;
};

// A multiplayer error code (resource 6334).
struct ErrorSource
{
    std::int32_t message = 0;
    std::int32_t keepState = 0;
};

// An item of the single-player shop: boosts (6354) carry no profile title,
// armour upgrades (6353) do, weapon upgrades (6356) begin with the weapon id
// and an unread word.
struct ShopItemSource
{
    std::int32_t weaponId = -1;
    std::int32_t description = 0;
    std::string imagePath;
    std::int32_t name = 0;
    std::string profileTitle;
    std::int32_t storeItemId = 0;
    std::int32_t subtitle = 0;
    std::int32_t trackingId = 0;
};

enum class ShopTable
{
    kBoosts,
    kArmorUpgrades,
    kWeaponUpgrades,
};

// A multiplayer loadout slot (resource 6329): its title in the profile and
// the store item that sells it.
struct ArmoryPresetSource
{
    std::string profileTitle;
    std::int32_t storeItemId = 0;
    std::int32_t trackingId = 0;
};

// A lottery (resource 6344): its texts and picture, whether the menus list
// it, its key and kind, and the store item of its ticket.
struct LotterySource
{
    std::int32_t description = 0;
    std::string image;
    std::int32_t listed = 1;
    std::int32_t name = 0;
    std::string key;
    std::string kind;
    std::int32_t storeId = -1;
};

// A lottery prize (resource 6343): the killstreak, the store items, one
// chance per lottery, the profile key paths and amount, the message.
struct LotteryPrizeSource
{
    std::int32_t killStreak = -1;
    std::vector<std::int32_t> storeItems;
    std::vector<std::int32_t> chances;
    std::vector<std::vector<std::string>> profilePaths;
    std::int32_t amount = 0;
    std::int32_t message = -1;
};

Bytes BuildGameModeRecords(const std::vector<GameModeSource>& modes);
Bytes BuildEventRecords(const std::vector<EventSource>& events);
Bytes BuildActionRecords(const std::vector<ActionSource>& actions);
Bytes BuildErrorRecords(const std::vector<ErrorSource>& errors);
Bytes BuildShopItemRecords(ShopTable table, const std::vector<ShopItemSource>& items);
Bytes BuildArmoryPresetRecords(const std::vector<ArmoryPresetSource>& presets);
Bytes BuildLotteryRecords(const std::vector<LotterySource>& lotteries);
Bytes BuildLotteryPrizeRecords(const std::vector<LotteryPrizeSource>& prizes);

// The weapon family's multiplayer tables: attachments (resource 6331),
// grenades (6337) and weapons (6351), each record naming the metatype or the
// multiplayer id of its object record.
struct AttachmentSource
{
    std::int32_t accuracy = 0;
    std::int32_t damage = 0;
    std::int32_t unnamed3 = 0;
    std::int32_t handling = 0;
    std::int32_t portability = 0;
    std::int32_t rateOfFire = 0;
    std::int32_t range = 0;
    std::int32_t effectText = -1;
    std::int32_t stealth = 0;
    std::int32_t metatype = 0;
    std::int32_t subtitle = 0;
    std::int32_t description = 0;
    std::int32_t imageIndex = 0;
    std::int32_t name = 0;
    std::string profileTitle;
    std::int32_t storeItemId = 0;
    std::int32_t trackingId = 0;
    std::int32_t unlockRank = 0;
};

struct GrenadeSource
{
    std::int32_t category = 0;
    std::int32_t count = 1;
    std::int32_t description = 0;
    std::int32_t grenadeId = 0;
    std::int32_t unnamed5 = 0;
    std::int32_t killFeedIcon = 0;
    std::int32_t name = 0;
    std::string profileTitle;
    std::int32_t storeItemId = 0;
    std::int32_t trackingId = 0;
    std::int32_t unlockRank = 0;
};

struct WeaponSource
{
    // accuracy, damage, fireRateText, handling, portability, rateOfFire,
    // range, stealth
    std::int32_t stats[8] = {};
    std::int32_t category = 0;
    std::int32_t description = 0;
    std::int32_t killFeedIcon = 0;
    std::int32_t name = 0;
    std::int32_t isPrimary = 1;
    std::string profileTitle;
    std::int32_t storeItemId = 0;
    std::int32_t trackingId = 0;
    std::int32_t unlockRank = 0;
    std::int32_t weaponId = 0;
    std::int32_t metatype = 0;
};

Bytes BuildAttachmentRecords(const std::vector<AttachmentSource>& attachments);
Bytes BuildGrenadeRecords(const std::vector<GrenadeSource>& grenades);
Bytes BuildMPWeaponRecords(const std::vector<WeaponSource>& weapons);

// The loadout's tables: the perks with their categories and classes, the
// killstreaks and the four kill-signature catalogues.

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
