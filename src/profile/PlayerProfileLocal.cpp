/*
 * Keeps the single-player progress and shop purchases of the profile on the device, on top of the
 * base record's credits and JSON object. A purchase goes through one shared routine that prices
 * the item, takes the credits, applies the effect and saves; the use of an item then runs the
 * stored amounts down. Serialize adds its members to the object the base wrote, and Deserialize
 * reads them from the object the base kept, so in both the base call comes first. Upgrade kills
 * are held by table index but saved under the upgrade's title, so the upgrade table has to exist
 * when a profile is constructed.
 */
#include "profile/PlayerProfileLocal.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "brum/Console.h"
#include "progression/BoostSP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/WeaponUpgradeSP.h"
#include "resources/AKLogger.h"
#include "services/FrontServices.h"
#include "settings/GameSettings.h"

using webmoor::Json::Value;

namespace {

// Null while there is no multiplayer manager; the callers here test for that before using the
// table.
const WeaponUpgradeSP* Upgrades()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr ? manager->m_weaponUpgrades : nullptr;
}

// An upgrade without a record or a title gives an empty key instead of null, so the result can be
// used as a JSON member name as it is.
const char* UpgradeKey(const WeaponUpgradeSP& upgrades, std::int32_t i)
{
    const auto* record = upgrades.GetWeaponUpgrade(i);
    return record != nullptr && record->profileTitle != nullptr ? record->profileTitle : "";
}

// A mission index from a member name: the whole name in decimal, within
// the campaign.
bool MissionIndex(const std::string& name, std::int32_t& out)
{
    // Nine characters hold at most 999999999, so strtol cannot overflow even where long has 32
    // bits.
    if (name.empty() || name.size() > 9)
        return false;
    char* end = nullptr;
    const long value = std::strtol(name.c_str(), &end, 10);
    // strtol stops at the first character that is no digit: "12a" leaves end on the 'a' and is
    // refused, as are "-1" and "32".
    if (*end != '\0' || value < 0 || value >= PlayerProfileLocal::kMissionCount)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

} // namespace

PlayerProfileLocal::PlayerProfileLocal()
{
    // A new player starts with the start credits and no experience, at the
    // first rank; a read profile brings its own.
    m_credits = kStartCredits;
    // One counter per upgrade, sized here. This size is the bound that the kill methods and both
    // JSON directions go by; without a table there are no counters.
    const WeaponUpgradeSP* upgrades = Upgrades();
    m_upgradeKills.assign(static_cast<std::size_t>(upgrades != nullptr ? upgrades->GetWeaponUpgradeCount() : 0), 0);
}

PlayerProfileLocal::PlayerProfileLocal(const PlayerProfileLocal& source) : PlayerProfileLocal() { *this = source; }

// Just the base record is assigned. The fields of this class (purchases, best results, hint flags,
// online copies) keep the target's own values, and the copy constructor leaves them at their start
// values.
PlayerProfileLocal& PlayerProfileLocal::operator=(const PlayerProfileLocal& source)
{
    PlayerProfileBase::operator=(source);
    return *this;
}

// ---- Data

std::int32_t PlayerProfileLocal::GetGrenadeSlot(std::int32_t grenadeKind)
{
    // The slot is the index into m_extraGrenades, the position in the saved array and the offset
    // of the shop's boost record, so a changed mapping would change the meaning of saved profiles.
    switch (grenadeKind) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

std::int32_t PlayerProfileLocal::GetShopItemCount(std::int32_t grenadeKind) const
{
    const std::int32_t slot = GetGrenadeSlot(grenadeKind);
    return slot >= 0 ? m_extraGrenades[slot] : 0;
}

void PlayerProfileLocal::ShortenTimedBoost()
{
    // Cuts 12000 ms to 3000, so the next UpdateTimedBoost step begins the fade. A boost that is
    // already fading is not made longer.
    if (m_timedBoostRemaining > kBoostFadeMs)
        m_timedBoostRemaining = kBoostFadeMs;
}

bool PlayerProfileLocal::GetShopHintShown(std::int32_t hint) const
{
    return hint >= 0 && hint < kShopHints && m_shopHints[hint];
}

void PlayerProfileLocal::SetShopHintShown(std::int32_t hint)
{
    if (hint >= 0 && hint < kShopHints)
        m_shopHints[hint] = true;
}

std::int32_t PlayerProfileLocal::GetAttachmentKillsSP(std::int32_t upgrade) const
{
    // An invalid profile or an upgrade without a counter reads as no kills.
    if (!IsValid() || upgrade < 0 || static_cast<std::size_t>(upgrade) >= m_upgradeKills.size())
        return 0;
    return m_upgradeKills[static_cast<std::size_t>(upgrade)];
}

void PlayerProfileLocal::AddAttachmentKillsSP(std::int32_t upgrade, std::int32_t amount)
{
    if (!IsValid() || upgrade < 0 || static_cast<std::size_t>(upgrade) >= m_upgradeKills.size())
        return;
    std::int32_t& kills = m_upgradeKills[static_cast<std::size_t>(upgrade)];
    // Added in 64 bits and clamped, so 2147483647 plus 1 stays 2147483647 instead of overflowing.
    const std::int64_t sum = std::int64_t{kills} + amount;
    kills = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(sum);
}

// Asking for a mission adds it to the map, which raises GetBestMissionCount and puts it into the
// saved profile even without a result. Keep the index below kMissionCount, as Deserialize refuses
// others.
MissionStats& PlayerProfileLocal::GetBestMissionStats(std::int32_t mission) { return m_bestMissions[mission]; }

void PlayerProfileLocal::UpdateBestMissionStats(std::int32_t mission, const MissionStats& stats)
{
    // Each figure is compared on its own, so the stored record can mix the kills of one run with
    // the time of another.
    MissionStats& best = m_bestMissions[mission];
    best.m_kills = std::max(best.m_kills, stats.m_kills);
    best.m_headshots = std::max(best.m_headshots, stats.m_headshots);
    best.m_hits = std::max(best.m_hits, stats.m_hits);
    best.m_shots = std::max(best.m_shots, stats.m_shots);
    best.m_totalDeaths = std::max(best.m_totalDeaths, stats.m_totalDeaths);
    // Less time is better, and 0 or below stands for no time yet. From 0 a run of 95 is stored,
    // then 80 replaces it, and 100 changes nothing.
    if (stats.m_totalTime < best.m_totalTime || best.m_totalTime <= 0.0f)
        best.m_totalTime = stats.m_totalTime;
}

// ---- Shop

void PlayerProfileLocal::SaveSettings()
{
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->Save();
}

std::int32_t PlayerProfileLocal::BoostPrice(std::int32_t boostRecord)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const BoostSP* boosts = manager != nullptr ? manager->m_boosts : nullptr;
    const auto* boost = boosts != nullptr ? boosts->GetBoost(boostRecord) : nullptr;
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    // A price of 0 is a real price, so a missing manager, boost table, record or store is told
    // apart by -1.
    return boost != nullptr && store != nullptr ? store->GetDiscountedPrice(boost->storeItemId, 0) : -1;
}

template <class Apply> bool PlayerProfileLocal::Buy(std::int32_t boostRecord, std::int32_t& price, Apply apply)
{
    const std::int32_t credits = GetCredits();
    price = BoostPrice(boostRecord);
    // Refusing a negative price keeps RemoveCredits from being called with one. Credits equal to
    // the price are enough.
    if (price < 0 || price > credits)
        return false;
    // Payment and effect both come before the save, so one save holds the two together.
    RemoveCredits(price);
    apply();
    SaveSettings();
    return true;
}

bool PlayerProfileLocal::BuyExtraArmor(std::int32_t& price)
{
    // Sets the armour instead of adding to it: with 40 left the purchase gives 100, not 140.
    return Buy(kArmorBoost, price, [this] { m_extraArmor = kExtraArmor; });
}

bool PlayerProfileLocal::BuyExtraGrenades(std::int32_t grenadeKind, std::int32_t& price)
{
    const std::int32_t slot = GetGrenadeSlot(grenadeKind);
    // A kind without a slot is refused before it is priced, so price keeps what the caller put
    // there.
    if (slot < 0)
        return false;
    const std::int32_t added = grenadeKind == 4 ? 5 : 3;
    // Slots 0 to 2 use the boost records 3 to 5, which lie between the armour's and the turret's.
    return Buy(3 + slot, price, [this, slot, added] {
        // With 8 held, 3 more are cut to 9 and the full price is still taken.
        m_extraGrenades[slot] = std::min(m_extraGrenades[slot] + added, kMaxExtraGrenades);
    });
}

bool PlayerProfileLocal::BuyTurret(std::int32_t& price)
{
    return Buy(kTurretBoost, price, [this] { m_turretReady = true; });
}

bool PlayerProfileLocal::BuyTimedBoost(std::int32_t& price)
{
    // Starts the time again at its full length; time left from an earlier purchase is not added.
    // The strength follows at the next UpdateTimedBoost step.
    return Buy(kTimedBoost, price, [this] {
        m_timedBoostActive = true;
        m_timedBoostRemaining = kTimedBoostMs;
    });
}

bool PlayerProfileLocal::BuyChapterSkip(std::int32_t& price)
{
    // In the last chapter there is nothing to skip to: a movie that offers
    // the skip there anyway takes no credits for it.
    const std::int32_t next = ChapterSkipWorld();
    if (next < 0) {
        price = BoostPrice(kChapterSkipBoost);
        return false;
    }
    // The world is looked up before paying and handed on, so the skip goes to the one the check
    // above accepted.
    return Buy(kChapterSkipBoost, price, [next] { SkipChapter(next); });
}

std::int32_t PlayerProfileLocal::ChapterSkipWorld()
{
    const FrontServices* services = FrontServices::Get();
    return services != nullptr ? services->NextChapterWorld() : -1;
}

// The skipped mission ends as a debriefed one that earns nothing (no
// achievements, no mission credits, no best result), and the next chapter
// starts afresh: the loadout does not go on with the player, as it would
// into a further map of this chapter.
void PlayerProfileLocal::SkipChapter(std::int32_t nextWorld)
{
    if (FrontServices* services = FrontServices::Get())
        services->SkipChapter(nextWorld);
}

bool PlayerProfileLocal::ThrowTurret()
{
    FrontServices* services = FrontServices::Get();
    const bool thrown = services != nullptr && services->ThrowTurret();
    // The turret is used up whatever the services answered; the result tells the caller whether
    // one was thrown.
    m_turretReady = false;
    return thrown;
}

void PlayerProfileLocal::UseExtraGrenade(std::int32_t grenadeKind)
{
    const std::int32_t slot = GetGrenadeSlot(grenadeKind);
    if (slot < 0)
        return;
    --m_extraGrenades[slot];
    SaveSettings();
}

void PlayerProfileLocal::DamageExtraArmor(std::int32_t damage)
{
    // Damage beyond the armour leaves a negative value: 100 hit for 130 gives -30. Used up
    // therefore means 0 or below.
    const std::int64_t left = std::int64_t{m_extraArmor} - damage;
    m_extraArmor = left < INT32_MIN ? INT32_MIN : left > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(left);
    // A hit that leaves some armour is not saved by itself.
    if (m_extraArmor <= 0)
        SaveSettings();
}

void PlayerProfileLocal::UpdateTimedBoost(std::int32_t dtMs)
{
    const FrontServices* services = FrontServices::Get();
    // A cutscene switches the effect off but leaves the remaining time alone, so the boost goes on
    // afterwards where it stopped.
    if (m_timedBoostRemaining <= 0 || (services != nullptr && services->IsPlayerInCutscene())) {
        m_timedBoostActive = false;
        m_timedBoostStrength = 0.0f;
        return;
    }
    m_timedBoostActive = true;
    m_timedBoostRemaining -= dtMs;
    // The end is saved once, as the next step already leaves at the top. This step goes on to the
    // fade, which gives 0 for no time left.
    if (m_timedBoostRemaining <= 0) {
        m_timedBoostActive = false;
        m_timedBoostRemaining = 0;
        SaveSettings();
    }
    if (m_timedBoostRemaining > kBoostFadeMs) {
        m_timedBoostStrength = 0.5f;
        return;
    }
    // Eases from 0.5 down to 0: with 3000 ms left t is 0 and the strength 0.5, with 1500 ms t is
    // 0.5 and the strength 0.25, with 0 ms t is 1 and the strength 0.
    const float t = static_cast<float>(kBoostFadeMs - m_timedBoostRemaining) / static_cast<float>(kBoostFadeMs);
    m_timedBoostStrength = 0.5f - 0.5f * t * t * (3.0f - 2.0f * t);
}

// ---- JSON

Value& PlayerProfileLocal::Serialize()
{
    brum::Println("PlayerProfileLocal::Serialize credits %d", m_credits);
    Value& object = PlayerProfileBase::Serialize();
    object["Credits"] = m_credits;
    // Starts from what the object already holds, here and for each mission, so members this class
    // does not write stay in place. These are copies and have to be stored back after the change.
    Value missions = Member(object, "BestMissionsStats");
    if (!missions.isObject())
        missions = Value(webmoor::Json::objectValue);
    for (const auto& entry : m_bestMissions) {
        const std::string name = std::to_string(entry.first);
        Value mission = Member(missions, name.c_str());
        if (!mission.isObject())
            mission = Value(webmoor::Json::objectValue);
        const MissionStats& stats = entry.second;
        mission["kills"] = stats.m_kills;
        mission["headshots"] = stats.m_headshots;
        mission["hits"] = stats.m_hits;
        mission["shots"] = stats.m_shots;
        mission["totalTime"] = static_cast<double>(stats.m_totalTime);
        mission["totalDeaths"] = stats.m_totalDeaths;
        missions[name] = mission;
    }
    object["BestMissionsStats"] = missions;
    Value kills(webmoor::Json::objectValue);
    const WeaponUpgradeSP* upgrades = Upgrades();
    // Saved by title, so a count finds its upgrade again even if the table's order changes.
    for (std::size_t i = 0; upgrades != nullptr && i < m_upgradeKills.size(); ++i)
        kills[UpgradeKey(*upgrades, static_cast<std::int32_t>(i))] = m_upgradeKills[i];
    object["attachmentKillSP"] = kills;
    Value hints(webmoor::Json::arrayValue);
    for (bool hint : m_shopHints)
        hints.append(hint);
    object["shopHintShow"] = hints;
    Value grenades(webmoor::Json::arrayValue);
    for (std::int32_t count : m_extraGrenades)
        grenades.append(count);
    object["extraGrenades"] = grenades;
    // The turret and the timed boost are not written, so they last no longer than this object.
    object["extraArmorHP"] = m_extraArmor;
    return object;
}

bool PlayerProfileLocal::Deserialize(const Value& json, bool merge)
{
    // If the base refuses the JSON, no field of this class is changed. The merge flag goes no
    // further than the base: the fields below are read the same way with or without it.
    if (!PlayerProfileBase::Deserialize(json, merge))
        return false;
    // The base kept the profile object it read.
    const Value& p = m_json;
    ReadJsonInt("Credits", m_credits, p);
    brum::Println("PlayerProfileLocal::Deserialize credits %d", m_credits);
    // The map is not cleared, so a mission the JSON does not name keeps its result.
    const Value& missions = Member(p, "BestMissionsStats");
    // One refused name is logged per read, cut to 32 characters, so a bad object cannot flood the
    // log.
    bool refusedLogged = false;
    if (missions.isObject())
        for (const std::string& name : missions.getMemberNames()) {
            std::int32_t index = 0;
            if (!MissionIndex(name, index)) {
                if (!refusedLogged)
                    AKLogger::Log(AKLP_ONLINE_PROFILE, 3,
                                  "PlayerProfileLocal::Deserialize - mission \"%.32s\" is not a campaign mission",
                                  name.c_str());
                refusedLogged = true;
                continue;
            }
            const Value& mission = Member(missions, name.c_str());
            MissionStats& stats = m_bestMissions[index];
            // Starts from default figures, so nothing of an earlier result shows through where a
            // member is missing.
            stats = MissionStats{};
            ReadJsonInt("kills", stats.m_kills, mission);
            ReadJsonInt("headshots", stats.m_headshots, mission);
            ReadJsonInt("hits", stats.m_hits, mission);
            ReadJsonInt("shots", stats.m_shots, mission);
            std::int32_t seconds = 0;
            ReadJsonInt("totalTime", seconds, mission);
            stats.m_totalTime = static_cast<float>(seconds);
            ReadJsonInt("totalDeaths", stats.m_totalDeaths, mission);
        }
    const WeaponUpgradeSP* upgrades = Upgrades();
    for (std::size_t i = 0; upgrades != nullptr && i < m_upgradeKills.size(); ++i)
        ReadJsonInt(UpgradeKey(*upgrades, static_cast<std::int32_t>(i)), m_upgradeKills[i],
                    Member(p, "attachmentKillSP"));
    const Value& hints = Member(p, "shopHintShow");
    // A missing or short array is allowed: one with three entries leaves hints 3 and 4 not shown.
    for (std::int32_t i = 0; i < kShopHints; ++i)
        m_shopHints[i] = hints.isArray() && static_cast<std::uint32_t>(i) < hints.size() &&
                         JsonBool(hints[static_cast<Value::ArrayIndex>(i)]);
    // Read by slot like the hints, with 0 for a slot the array does not reach.
    const Value& grenades = Member(p, "extraGrenades");
    for (std::int32_t i = 0; i < kGrenadeSlots; ++i)
        m_extraGrenades[i] = grenades.isArray() && static_cast<std::uint32_t>(i) < grenades.size()
                                 ? JsonInt(grenades[static_cast<Value::ArrayIndex>(i)])
                                 : 0;
    ReadJsonInt("extraArmorHP", m_extraArmor, p);
    return true;
}
