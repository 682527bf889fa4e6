/*
 * Turns a numeric unlock condition into a value read from the player's profile and compares it
 * with a target. Describe maps the id to a kind of counter and an index, and
 * GetCurrentValueForCondition uses that pair to pick the profile reader. Weapon and grenade ids
 * are first translated to table positions through the multiplayer manager, so those tables must be
 * loaded for such kills to be found. The condition records themselves supply just the text id of a
 * condition, not the way it is evaluated.
 */
#include "profile/UnlockConditionsMP.h"

#include "profile/PlayerProfileBase.h"
#include "profile/WeaponMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MultiplayerManager.h"

namespace {

// What a condition id reads from the profile.
enum class Reads
{
    kNothing,
    kTotalKills,
    kDeaths,
    kHeadshots,
    kAssists,
    kAction,
    kTotalWins,
    kTotalLoses,
    kWins,
    kLoses,
    kWeaponId,
    kGrenadeId,
    kMeleeKills,
    kKillStreak,
    kAttachment,
    kMapWins,
    kMapLoses,
};

// The meaning of index depends on reads: a mode, map, action, attachment or killstreak index, or a
// weapon or grenade id still to be translated. Kinds with a single counter leave it at 0.
struct UnlockConditionsMPValue
{
    Reads reads;
    std::int32_t index;
};

// The weapon ids of conditions 22 to 43, the grenade ids of 44 to 49, the
// experience actions of 52 to 74 and the killstreaks of 75 to 83, in id order.
constexpr std::int32_t kWeaponIds[] = {10, 11, 12, 0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 6, 19, 20, 21, 13, 14, 17, 18};
constexpr std::int32_t kGrenadeIds[] = {0, 1, 5, 6, 3, 4};
constexpr std::int32_t kActions[] = {10, 13, 12, 11, 20, 17, 18, 16, 19, 21, 22, 24, 25, 15, 14, 4, 5, 6, 26, 27, 7, 8, 9};
constexpr std::int32_t kUnlockConditionsMPKillStreaks[] = {0, 1, 3, 2, 4, 5, 6, 7, 8};
// Conditions 7 to 18 alternate losses and wins over these game modes.
constexpr std::int32_t kModePairs[] = {0, 1, 2, 6, 5, 3};

UnlockConditionsMPValue Describe(std::int32_t id)
{
    switch (id) {
    case 0:
        return {Reads::kTotalKills, 0};
    case 1:
        return {Reads::kDeaths, 0};
    case 2:
        return {Reads::kHeadshots, 0};
    case 3:
        return {Reads::kAssists, 0};
    case 4:
        return {Reads::kAction, 3};
    case 5:
        return {Reads::kTotalWins, 0};
    case 6:
        return {Reads::kTotalLoses, 0};
    case 19:
        return {Reads::kAction, 23};
    case 20:
        return {Reads::kWins, 4};
    case 21:
        return {Reads::kLoses, 4};
    case 50:
        return {Reads::kMeleeKills, 0};
    case 51:
        return {Reads::kGrenadeId, 7};
    default:
        break;
    }
    // Odd ids are losses and even ids wins, two per mode. Id 10 is offset 3: the remainder 1 means
    // wins, and 3 / 2 = 1 picks kModePairs[1], mode 1.
    if (id >= 7 && id <= 18)
        return {(id - 7) % 2 == 0 ? Reads::kLoses : Reads::kWins, kModePairs[(id - 7) / 2]};
    // The range must stay as long as its table: 22 to 43 is 22 ids for 22 entries. The same holds
    // for the other table lookups below.
    if (id >= 22 && id <= 43)
        return {Reads::kWeaponId, kWeaponIds[id - 22]};
    if (id >= 44 && id <= 49)
        return {Reads::kGrenadeId, kGrenadeIds[id - 44]};
    if (id >= 52 && id <= 74)
        return {Reads::kAction, kActions[id - 52]};
    if (id >= 75 && id <= 83)
        return {Reads::kKillStreak, kUnlockConditionsMPKillStreaks[id - 75]};
    if (id >= 84 && id <= 92)
        return {Reads::kAttachment, id - 84};
    if (id >= 93 && id <= 96)
        return {Reads::kAttachment, id - 93 + 13};
    // Id 97 belongs to no range and ends as kNothing. The attachment ranges also skip indexes: 84
    // to 92 give 0 to 8, 93 to 96 give 13 to 16, and this one gives 17 to 31.
    if (id >= 98 && id <= 112)
        return {Reads::kAttachment, id - 98 + 17};
    if (id >= 113 && id <= 143)
        return {Reads::kAttachment, id - 113 + 36};
    if (id >= 144 && id <= 149)
        return {Reads::kAction, id - 144 + 28};
    // Here wins come first, the reverse of the mode conditions: 152 is the wins of map 1 and 153
    // its losses.
    if (id >= 150 && id <= 165)
        return {(id - 150) % 2 == 0 ? Reads::kMapWins : Reads::kMapLoses, (id - 150) / 2};
    if (id >= 166 && id <= 171)
        return {(id - 166) % 2 == 0 ? Reads::kLoses : Reads::kWins, 7 + (id - 166) / 2};
    return {Reads::kNothing, 0};
}

// Gives -1 while the manager or its weapon table does not exist; the profile's reader then answers
// 0 for that index.
std::int32_t WeaponIndex(std::int32_t weaponId)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr && manager->m_weapons != nullptr ? manager->m_weapons->GetWeaponIndex(weaponId) : -1;
}

std::int32_t GrenadeIndex(std::int32_t grenadeId)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr && manager->m_grenades != nullptr ? manager->m_grenades->GetGrenadeIndex(grenadeId) : -1;
}

} // namespace

UnlockConditionsMP::UnlockConditionsMP() { m_records.Load(kResource, "unlock condition table"); }

UnlockConditionsMP::UnlockConditionsMP(RecordReader& in) { m_records.Read(in); }

std::int32_t UnlockConditionsMP::GetConditionString(std::int32_t condition) const
{
    const Structs::MPUnlockCondition* record = m_records.Get(condition);
    if (record == nullptr) {
        AKLogger::LogGeneral("Error in : UnlockConditionsMP::GetConditionString(int condition = %d). Invalid condition",
                             static_cast<int>(condition));
        return 0;
    }
    return record->text;
}

std::int32_t UnlockConditionsMP::GetCurrentValueForCondition(std::int32_t condition, const PlayerProfileBase* profile)
{
    // The id is resolved before the profile is looked at, so an unknown condition gives -1 even
    // without a profile.
    const UnlockConditionsMPValue value = Describe(condition);
    if (value.reads == Reads::kNothing) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "UnlockConditionsMP::GetCurrentValueForCondition - Condition %i doesn't exist",
                      static_cast<int>(condition));
        return -1;
    }
    // The profile's readers answer 0 for a profile that is not valid and for
    // an index outside their counters; a missing profile is treated alike.
    if (profile == nullptr || !profile->IsValid())
        return 0;
    const PlayerProfileBase& p = *profile;
    switch (value.reads) {
    case Reads::kTotalKills:
        return p.GetTotalKills();
    case Reads::kDeaths:
        return p.GetTotalDeaths();
    case Reads::kHeadshots:
        return p.GetHeadshots();
    case Reads::kAssists:
        return p.GetAssists();
    case Reads::kAction:
        return p.GetActionCount(value.index);
    case Reads::kTotalWins:
        return p.GetTotalWins();
    case Reads::kTotalLoses:
        return p.GetTotalLoses();
    case Reads::kWins:
        return p.GetWins(value.index);
    case Reads::kLoses:
        return p.GetLoses(value.index);
    case Reads::kWeaponId:
        return p.GetWeaponKills(WeaponIndex(value.index));
    case Reads::kGrenadeId:
        return p.GetGrenadeKills(GrenadeIndex(value.index));
    case Reads::kMeleeKills:
        return p.GetMeleeKills();
    case Reads::kKillStreak:
        return p.GetKillStreakKills(value.index);
    case Reads::kAttachment:
        return p.GetAttachmentKills(value.index);
    case Reads::kMapWins:
        return p.GetMapWins(value.index);
    case Reads::kMapLoses:
        return p.GetMapLoses(value.index);
    case Reads::kNothing:
        break;
    }
    return -1;
}

bool UnlockConditionsMP::IsConditionMet(std::int32_t condition, std::int32_t target, const PlayerProfileBase* profile)
{
    if (condition == kNoCondition)
        return true;
    // A missing or invalid profile counts as 0, so it still meets a target of 0 or less. An
    // unknown condition counts as -1 and fails any target from 0 up.
    return GetCurrentValueForCondition(condition, profile) >= target;
}

const UnlockConditionsMP* UnlockConditionsMP::Get()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    // Null until the manager exists, so callers must check the result.
    return manager != nullptr ? manager->m_unlockConditions : nullptr;
}
