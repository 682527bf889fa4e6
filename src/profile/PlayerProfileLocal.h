#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "profile/PlayerProfileBase.h"
#include "records/MissionStats.h"

// The profile kept on the device for the single-player game: the base
// record with credits that start at 1000, the best results per campaign
// mission, kill counts per single-player weapon upgrade, the single-player
// shop's items bought during a mission (extra armour, extra grenades, a
// turret, a timed boost, a chapter skip), the shop hints' flags and copies
// of a few online values for display. Every change made by a shop item
// saves the settings at once. Main thread.
class PlayerProfileLocal : public PlayerProfileBase
{
public:
    static constexpr std::int32_t kStartCredits = 1000;
    static constexpr std::int32_t kGrenadeSlots = 3;
    static constexpr std::int32_t kShopHints = 5;
    static constexpr std::int32_t kExtraArmor = 100;
    static constexpr std::int32_t kMaxExtraGrenades = 9;
    static constexpr std::int32_t kTimedBoostMs = 30000;
    static constexpr std::int32_t kBoostFadeMs = 3000;
    // The campaign's missions: saved best results name no others.
    static constexpr std::int32_t kMissionCount = 32;
    // The single-player boost records of the shop's items.
    static constexpr std::int32_t kArmorBoost = 0;
    static constexpr std::int32_t kTurretBoost = 6;
    static constexpr std::int32_t kTimedBoost = 7;
    static constexpr std::int32_t kChapterSkipBoost = 8;

    PlayerProfileLocal();
    PlayerProfileLocal(const PlayerProfileLocal& source);
    PlayerProfileLocal& operator=(const PlayerProfileLocal& source);
    ~PlayerProfileLocal() override = default;

    webmoor::Json::Value& Serialize() override;
    bool Deserialize(const webmoor::Json::Value& json, bool merge) override;
    bool IsOnline() const override { return false; }
    // Sets the credits back to the start value; the profile stays valid.
    void InvalidateProfile() override { m_credits = kStartCredits; }

    static std::int32_t GetGrenadeSlot(std::int32_t grenadeKind);
    std::int32_t GetShopItemCount(std::int32_t grenadeKind) const;
    std::int32_t GetExtraArmorHP() const { return m_extraArmor; }
    bool IsTimedBoostActive() const { return m_timedBoostActive; }
    std::int32_t GetTimedBoostRemaining() const { return m_timedBoostRemaining; }
    // The boost's screen-effect strength of the last timer step (0 to 0.5).
    float GetTimedBoostStrength() const { return m_timedBoostStrength; }
    void ShortenTimedBoost();
    bool IsTurretReady() const { return m_turretReady; }
    bool GetShopHintShown(std::int32_t hint) const;
    // Marks a shop hint as shown (saved with the profile); a hint outside
    // the flags changes nothing.
    void SetShopHintShown(std::int32_t hint);
    void SetOnlineCredits(std::int32_t credits) { m_onlineCredits = credits; }
    std::int32_t GetOnlineCredits() const { return m_onlineCredits; }
    void SetOnlineCurrentXp(std::int32_t xp) { m_onlineCurrentXp = xp; }
    std::int32_t GetOnlineCurrentXp() const { return m_onlineCurrentXp; }
    void SetOnlineXpAtLoad(std::int32_t xp) { m_onlineXpAtLoad = xp; }
    std::int32_t GetOnlineXpAtLoad() const { return m_onlineXpAtLoad; }
    void SetOnlineVeteranRank(std::int32_t rank) { m_onlineVeteranRank = rank; }
    std::int32_t GetOnlineVeteranRank() const { return m_onlineVeteranRank; }
    // The copy of the online identity the menus show offline: the online
    // name and country index, present once set (the experience and the
    // veteran level are the copies above).
    void SetOnlineIdentity(const std::string& name, std::int32_t country)
    {
        m_onlineName = name;
        m_onlineCountry = country;
        m_hasOnlineIdentity = true;
    }
    bool HasOnlineIdentity() const { return m_hasOnlineIdentity; }
    const std::string& GetOnlineName() const { return m_onlineName; }
    std::int32_t GetOnlineCountry() const { return m_onlineCountry; }

    std::int32_t GetAttachmentKillsSP(std::int32_t upgrade) const;
    void AddAttachmentKillsSP(std::int32_t upgrade, std::int32_t amount);
    // Created zero-filled when missing.
    MissionStats& GetBestMissionStats(std::int32_t mission);
    void UpdateBestMissionStats(std::int32_t mission, const MissionStats& stats);
    std::int32_t GetBestMissionCount() const { return static_cast<std::int32_t>(m_bestMissions.size()); }

    // The shop's purchases: price is the store's price (set even when the
    // purchase is refused); true when bought.
    bool BuyExtraArmor(std::int32_t& price);
    bool BuyExtraGrenades(std::int32_t grenadeKind, std::int32_t& price);
    bool BuyTurret(std::int32_t& price);
    bool BuyTimedBoost(std::int32_t& price);
    // Refused, at no cost, where the current world has no later chapter.
    bool BuyChapterSkip(std::int32_t& price);
    // The first world of the chapter after the current world's; -1 outside
    // the in-game state, outside the campaign and in its last chapter.
    static std::int32_t ChapterSkipWorld();

    // Use of the items.
    bool ThrowTurret();
    void UseExtraGrenade(std::int32_t grenadeKind);
    void DamageExtraArmor(std::int32_t damage);
    void UpdateTimedBoost(std::int32_t dtMs);

private:
    // Steps 1 to 4 of every purchase; apply runs once paid.
    template <class Apply> bool Buy(std::int32_t boostRecord, std::int32_t& price, Apply apply);
    // The store's price of a boost record; -1 when it prices none.
    static std::int32_t BoostPrice(std::int32_t boostRecord);
    static void SaveSettings();
    static void SkipChapter(std::int32_t nextWorld);

    std::int32_t m_extraArmor = 0;
    std::int32_t m_extraGrenades[kGrenadeSlots] = {};
    bool m_timedBoostActive = false;
    std::int32_t m_timedBoostRemaining = 0;
    float m_timedBoostStrength = 0.0f;
    bool m_turretReady = false;
    bool m_shopHints[kShopHints] = {};
    std::int32_t m_onlineCredits = 0;
    std::int32_t m_onlineCurrentXp = 0;
    std::int32_t m_onlineXpAtLoad = -1;
    std::int32_t m_onlineVeteranRank = 0;
    bool m_hasOnlineIdentity = false;
    std::string m_onlineName;
    std::int32_t m_onlineCountry = -1;
    std::vector<std::int32_t> m_upgradeKills;
    std::map<std::int32_t, MissionStats> m_bestMissions;
};
