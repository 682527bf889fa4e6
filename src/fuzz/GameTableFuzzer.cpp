// Reads arbitrary bytes as a game-data table resource: the first byte
// chooses the table (the experience, error, rank and veteran, boost, armour
// and weapon upgrade tables, the game modes, the events, the armory
// presets and the lottery; the weapon family's tables with a metatypes file
// beside them; the perk, killstreak and kill-signature tables behind bytes
// of their own; the unlock conditions with the challenge categories and
// levels behind the byte after those), the rest is the resource. The table is made and completed, and
// every accessor is asked below, at and around its bounds. No read may leave the input; a refused
// resource leaves an empty table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "objects/GameObjectManager.h"
#include "profile/PerkMP.h"
#include "profile/RanksMP.h"
#include "profile/UnlockConditionsMP.h"
#include "profile/WeaponMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/BoostSP.h"
#include "progression/ChallengesMP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/LotteryMP.h"
#include "progression/GameTable.h"
#include "progression/GrenadeMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/KillStreakMP.h"
#include "progression/MPGameMode.h"
#include "progression/MultiplayerEvent.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/RecordReader.h"
#include "support/LevelKit.h"

namespace {

// The indexes asked of a table of count records.
std::vector<std::int32_t> Probes(std::int32_t count) { return {-1, 0, count - 1, count, count + 1}; }

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

template <class Table, class Get> void Ask(RecordReader& in, std::int32_t (Table::*count)() const, Get get)
{
    Table table(in);
    table.Init();
    const std::int32_t n = (table.*count)();
    Check(n >= 0 && (!in.IsBad() || n == 0));
    for (const std::int32_t i : Probes(n))
        Check(((table.*get)(i) != nullptr) == (i >= 0 && i < n));
}

template <class Record> void AskRecords(RecordReader& in)
{
    GameTable<Record> table;
    Check(table.Read(in) == !in.IsBad());
    const std::int32_t n = table.GetCount();
    Check(n >= 0 && (!in.IsBad() || n == 0));
    for (const std::int32_t i : Probes(n))
        Check((table.Get(i) != nullptr) == (i >= 0 && i < n));
}

// The weapon family's tables read the metatypes file at their Init: their
// input is a 16-bit length, that many bytes of table resource, then the
// metatypes file, which is mounted and opened before the table is made.
constexpr std::uint8_t kWeaponFamilyFirst = 0xF0;

void AskWeaponFamily(int table, const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    const std::size_t half = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const std::vector<std::uint8_t> resource(data + 2, data + 2 + half);
    gametest::LevelResources resources;
    constexpr std::int32_t kMetatypes = 1;
    resources.Set(kMetatypes, gametest::Bytes(data + 2 + half, data + size));
    // Stored as it is (the kit packs other members compressed), which keeps
    // every input quick.
    resources.SetPath(kMetatypes, "data/kit/metatypes.bsdb");
    resources.Mount();
    GameObjectManager::OpenMetatypesFile(kMetatypes);
    RecordReader in(resource.data(), static_cast<std::int32_t>(resource.size()));
    if (table == 0) {
        AttachmentsMP attachments(in);
        attachments.Init();
        const std::int32_t n = attachments.GetMetatypeCount();
        for (const std::int32_t i : Probes(n)) {
            const Structs::MPAttachment* record = attachments.GetMetatype(i);
            Check((record != nullptr) == (i >= 0 && i < n));
            const std::int32_t index = record != nullptr ? attachments.GetIndex(record->metatype) : -1;
            Check(index >= -1 && index < n);
            Check(record == nullptr || attachments.GetMetatype(index)->metatype == record->metatype);
            attachments.GetCategory(i);
        }
    } else if (table == 1) {
        GrenadeMP grenades(in);
        grenades.Init();
        const std::int32_t n = grenades.GetGrenadeCount();
        Check(n >= 0 && n <= GrenadeMP::kGrenadeIds);
        for (const std::int32_t i : Probes(n)) {
            Check((grenades.GetGrenade(i) != nullptr) == (i >= 0 && i < n));
            grenades.GetCount(i);
        }
        for (std::int32_t id = -1; id <= GrenadeMP::kGrenadeIds; ++id) {
            const std::int32_t index = grenades.GetGrenadeIndex(id);
            Check(index >= -1 && index < n && (index < 0 || grenades.GetGrenade(index)->grenadeId == id));
        }
    } else {
        WeaponMP weapons(in);
        weapons.Init();
        const std::int32_t n = weapons.GetWeaponCount();
        Check(n >= 0 && n <= WeaponMP::kWeaponIds);
        for (const std::int32_t i : Probes(n)) {
            weapons.GetWeapon(i);
            weapons.IsPrimary(i);
        }
        for (std::int32_t id = -1; id <= WeaponMP::kWeaponIds; ++id) {
            const std::int32_t index = weapons.GetWeaponIndex(id);
            Check(index >= -1 && index < n && (index < 0 || weapons.GetWeapon(index)->weaponId == id));
            for (const std::int32_t metatype : weapons.GetDefaultAttachments(id))
                weapons.AcceptsAttachment(metatype, id);
        }
        const std::int32_t primary = weapons.GetDefaultPrimaryWeaponIndex();
        Check(primary >= -1 && primary < n);
        Check(weapons.GetDefaultSecondaryWeaponIndex() < n);
    }
    GameObjectManager::CloseMetatypesFile(true);
}

// The loadout's tables, chosen by the three bytes after the weapon family's: the perks
// (with their categories and classes), the killstreaks and the four
// kill-signature catalogues, each read from its part of the resource.
constexpr std::uint8_t kLoadoutTables = kWeaponFamilyFirst + 3;

void AskLoadoutTable(std::uint8_t which, RecordReader& in)
{
    if (which == 0) {
        const PerkMP table(in);
        const std::int32_t n = table.GetPerkCount();
        Check(n >= 0 && n <= PerkMP::kMaxPerks);
        for (const std::int32_t i : Probes(n)) {
            const Structs::MPPerk* perk = table.GetPerk(i);
            Check((perk != nullptr) == (i >= 0 && i < n));
            const std::int32_t values = table.GetPerkValueCount(i);
            for (const std::int32_t column : Probes(values > 0 ? values : 0))
                if (perk == nullptr || column < 0 || column >= values)
                    Check(table.GetPerkValue(i, column) == -1);
            table.GetQuantity(i);
            table.GetIconBySyncId(perk != nullptr ? perk->syncId : i);
            table.GetPerkIndex(perk != nullptr ? perk->perkId : i);
        }
        for (const std::int32_t i : Probes(table.GetClassCount()))
            table.GetPerkClassName(i);
        for (const std::int32_t i : Probes(table.GetCategoryCount()))
            table.GetPerkCategoryDescription(i);
    } else if (which == 1) {
        KillStreakMP table(in);
        table.Init();
        const std::int32_t n = table.GetKillStreakCount();
        for (const std::int32_t i : Probes(n)) {
            const Structs::MPKillStreak* streak = table.GetKillStreak(i);
            Check((streak != nullptr) == (i >= 0 && i < n));
            if (streak == nullptr)
                continue;
            for (std::int32_t m = 0; streak->metatypes.data != nullptr && m < streak->metatypes.count; ++m) {
                const std::int32_t owner = table.GetKillStreakByMetatype(streak->metatypes.data[m]);
                Check(owner >= i && owner < n);
            }
            Check(table.FindKillStreakByStoreId(streak->storeItemId) != nullptr);
        }
    } else {
        const KillSignaturesMP table(in);
        Check(table.GetTextCount() <= KillSignaturesMP::kMaxItems &&
              table.GetPictureCount() <= KillSignaturesMP::kMaxItems &&
              table.GetBackgroundCount() <= KillSignaturesMP::kMaxSmallItems &&
              table.GetSoundCount() <= KillSignaturesMP::kMaxSmallItems);
        for (const std::int32_t i : Probes(table.GetTextCount()))
            Check((table.GetText(i) != nullptr) == (table.GetTextCount() > 0));
        for (const std::int32_t i : Probes(table.GetPictureCount()))
            Check((table.GetPicture(i) != nullptr) == (table.GetPictureCount() > 0));
        for (const std::int32_t i : Probes(table.GetBackgroundCount()))
            Check((table.GetBackground(i) != nullptr) == (table.GetBackgroundCount() > 0));
        for (const std::int32_t i : Probes(table.GetSoundCount()))
            Check((table.GetSoundDescription(i) != nullptr) == (table.GetSoundCount() > 0));
        table.GetSoundByStoreId(0);
    }
}

// The unlock conditions, then the challenge categories and levels, from one
// reader: the challenges are built over the conditions read and every
// accessor is asked around its bounds.
constexpr std::uint8_t kChallengeTables = kLoadoutTables + 3;

void AskChallenges(RecordReader& in)
{
    const UnlockConditionsMP conditions(in);
    const std::int32_t n = conditions.GetConditionCount();
    Check(n >= 0);
    for (const std::int32_t i : Probes(n))
        Check((conditions.GetConditionString(i) == 0) || (i >= 0 && i < n));
    ChallengesMP challenges(in);
    challenges.Init(n);
    const std::int32_t count = challenges.GetChallengeCount();
    Check(count >= 0 && count <= n);
    for (const std::int32_t c : Probes(count)) {
        const std::int32_t levels = challenges.GetLevelCount(c);
        Check(levels >= 0 && (levels > 0) == (c >= 0 && c < count));
        const std::int32_t id = challenges.GetCondition(c);
        Check(c < 0 || c >= count || challenges.GetChallengeIndex(id) == c);
        std::int32_t previous = INT32_MIN;
        for (const std::int32_t l : Probes(levels)) {
            const std::int32_t target = challenges.GetConditionValue(c, l);
            if (l >= 0 && l < levels) {
                Check(target >= previous);
                previous = target;
            }
            challenges.GetXp(c, l);
            challenges.GetCredits(c, l);
            challenges.GetImageId(c, l);
        }
        challenges.GetCategory(c);
    }
    for (const std::int32_t k : Probes(challenges.GetCategoryCount()))
        challenges.GetCategoryDescription(k);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] >= kWeaponFamilyFirst && data[0] < kWeaponFamilyFirst + 3) {
        AskWeaponFamily(data[0] - kWeaponFamilyFirst, bytes.data(), bytes.size());
        return 0;
    }
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    if (data[0] >= kLoadoutTables && data[0] < kLoadoutTables + 3) {
        AskLoadoutTable(static_cast<std::uint8_t>(data[0] - kLoadoutTables), in);
        return 0;
    }
    if (data[0] == kChallengeTables) {
        AskChallenges(in);
        return 0;
    }
    switch (data[0] % 10) {
    case 0:
        Ask(in, &Experience::GetActionCount, &Experience::GetExperience);
        break;
    case 1:
        Ask(in, &ErrorkMP::GetErrorCount, &ErrorkMP::GetError);
        break;
    case 2:
        Ask(in, &BoostSP::GetBoostCount, &BoostSP::GetBoost);
        break;
    case 3:
        Ask(in, &ArmorUpgradeSP::GetArmorUpgradeCount, &ArmorUpgradeSP::GetArmorUpgrade);
        break;
    case 4:
        Ask(in, &WeaponUpgradeSP::GetWeaponUpgradeCount, &WeaponUpgradeSP::GetWeaponUpgrade);
        break;
    case 5:
        AskRecords<Structs::MPGameMode>(in);
        break;
    case 6:
        AskRecords<Structs::MultiplayerEvent>(in);
        break;
    case 8:
        Ask(in, &ArmoryPresetMP::GetArmoryPresetCount, &ArmoryPresetMP::GetArmoryPreset);
        break;
    case 9: {
        // The lotteries, then the prizes, from the same bytes; every prize's
        // chance asked for every lottery and around them.
        const LotteryMP table(in);
        table.Init();
        const std::int32_t lotteries = table.GetLotteryCount();
        const std::int32_t prizes = table.GetLotteryLotCount();
        for (const std::int32_t i : Probes(lotteries))
            Check((table.GetLottery(i) != nullptr) == (i >= 0 && i < lotteries));
        for (const std::int32_t i : Probes(prizes)) {
            const Structs::MPLotteryItem* prize = table.GetLotteryLot(i);
            Check((prize != nullptr) == (i >= 0 && i < prizes));
            for (std::int32_t k = -1; prize && k <= lotteries; ++k)
                Check(prize->GetChance(k) == 0 || (k >= 0 && k < prize->chances.count));
            for (std::int32_t p = 0; prize && p < prize->profilePathCount; ++p)
                Check(prize->profilePaths[p].count >= 0);
        }
        break;
    }
    default: {
        // The ranks, then the veteran ranks, from the same bytes.
        std::vector<Structs::MPRank> ranks;
        std::vector<Structs::MPVeteran> veterans;
        RanksMP::ReadRanks(in, ranks);
        RanksMP::ReadVeterans(in, veterans);
        const RanksMP table(std::move(ranks), std::move(veterans));
        const std::int32_t n = table.GetRankCount();
        const std::int32_t v = table.GetVeteranCount();
        for (const std::int32_t i : Probes(n)) {
            Check(table.GetRankForXp(i * 1000) >= 1);
            table.GetXpForRank(i);
            table.GetRankTitle(i);
        }
        for (const std::int32_t i : Probes(v)) {
            table.GetVeteranTitle(i);
            table.GetVeteranXP(i);
        }
        break;
    }
    }
    return 0;
}
