#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "standin/CallLog.h"
#include "progression/MultiplayerGameSettings.h"
#include "webmoor/Json.h"

// Stand-in for the player profile that the game settings, the HUD, the
// characters and the match code still reach, until they move to the real
// record (profile/PlayerProfileBase). Named apart from it so both link.
// Its content is one JSON object that
// serialises as it was given (tests set it); validation logs
// "ValidateProfile" and marks it valid; the time-stamp refresh is recorded.
class StandInProfileBase
{
public:
    virtual ~StandInProfileBase() = default;
    void Serialize(webmoor::Json::Value& out) const { out = data; }
    void Deserialize(const webmoor::Json::Value& value, int)
    {
        CallLog::Record("StandInProfileBase::Deserialize");
        data = value;
    }
    void ValidateProfile();
    void RefreshTimeStamps() { CallLog::Record("StandInProfileBase::RefreshTimeStamps"); }

    // ---- Killstreaks and lottery (set by tests): the credits (removal
    // keeps them at 0 or more, and only a valid profile changes), the
    // killstreaks bought by index, the next-lottery time and the current
    // time in seconds, and the lottery entry a draw answers (recorded).
    void RemoveCredits(std::int32_t amount)
    {
        if (valid && amount >= 0)
            credits = credits > amount ? credits - amount : 0;
    }
    // Credits earned in play (recorded; a valid profile adds them).
    void AddCredits(std::int32_t amount)
    {
        CallLog::Record("StandInProfileBase::AddCredits " + std::to_string(amount));
        if (valid && amount > 0)
            credits += amount;
    }
    std::int32_t GetCredits() const { return credits; }
    // A match's statistics: wins and losses by game mode and by map, the last
    // ten scores and the match history (recorded; the scores are kept).
    void AddModeWin(std::int32_t mode) { CallLog::Record("StandInProfileBase::AddModeWin " + std::to_string(mode)); }
    void AddModeLoss(std::int32_t mode) { CallLog::Record("StandInProfileBase::AddModeLoss " + std::to_string(mode)); }
    void AddMapWin(std::int32_t map) { CallLog::Record("StandInProfileBase::AddMapWin " + std::to_string(map)); }
    void AddMapLoss(std::int32_t map) { CallLog::Record("StandInProfileBase::AddMapLoss " + std::to_string(map)); }
    void PushRecentScore(std::int32_t score)
    {
        CallLog::Record("StandInProfileBase::PushRecentScore " + std::to_string(score));
        recentScores.push_back(score);
        if (recentScores.size() > 10)
            recentScores.erase(recentScores.begin());
    }
    void RecordMatch(std::int32_t map, std::int32_t mode, std::int32_t rank, std::int32_t slot)
    {
        CallLog::Record("StandInProfileBase::RecordMatch " + std::to_string(map) + " " + std::to_string(mode) + " " +
                        std::to_string(rank) + " " + std::to_string(slot));
    }
    std::int32_t GetRank() const { return rank; }
    // The experience (0 for a profile that is not valid); a gain is
    // recorded, and a valid profile adds it.
    std::int32_t GetCurrentXP() const { return valid ? currentXP : 0; }
    void AddXP(std::int32_t experience)
    {
        CallLog::Record("StandInProfileBase::AddXP " + std::to_string(experience));
        if (valid)
            currentXP += experience;
    }
    std::int32_t currentXP = 0;
    std::vector<std::int32_t> recentScores;
    std::int32_t rank = 0;
    bool IsKillStreakBought(std::int32_t index) const { return boughtKillStreaks.count(index) != 0; }
    void SetKillStreakBought(std::int32_t index) { boughtKillStreaks.insert(index); }
    std::int32_t DrawLottery(std::int32_t value, std::int64_t time)
    {
        CallLog::Record("StandInProfileBase::DrawLottery " + std::to_string(value) + " " + std::to_string(time));
        return lotteryEntry;
    }
    std::int32_t credits = 0;
    std::set<std::int32_t> boughtKillStreaks;
    // What the HUD's lottery button reads (set by tests): whether the profile
    // is online, the killstreaks it owns from the lottery by index, and its
    // lottery counter against its threshold.
    bool IsOnline() const { return online; }
    bool OwnsLotteryKillchain(std::int32_t index) const { return lotteryKillchains.count(index) != 0; }
    bool online = false;
    std::set<std::int32_t> lotteryKillchains;
    double lotteryCounter = 0.0;
    std::uint32_t lotteryThreshold = 0;
    // Whether the lottery runs, and its seconds left (set by tests).
    bool IsLotteryRunning() const { return lotteryRunning; }
    std::int32_t GetLotterySecondsLeft() const { return lotterySecondsLeft; }
    bool lotteryRunning = false;
    std::int32_t lotterySecondsLeft = 0;
    std::int64_t nextLotteryTime = 0;
    std::int64_t currentTime = 0;
    // The online profile's server clock in seconds; -1 while it is not known
    // (set by tests).
    std::int64_t serverTime = -1;
    // Marks every free multiplayer item as bought (recorded).
    void GrantFreeItems() { CallLog::Record("StandInProfileBase::GrantFreeItems"); }
    std::int32_t lotteryEntry = -1;

    // The profile's multiplayer loadouts.
    MultiplayerGameSettings* GetMultiplayerGameSettings() { return &multiplayerGameSettings; }
    MultiplayerGameSettings multiplayerGameSettings;
    // A respawn forgets the last death (recorded).
    void ClearLastDeath() { CallLog::Record("StandInProfileBase::ClearLastDeath"); }
    // The current life's record: entering a match starts it afresh.
    void ResetCurrentLife()
    {
        currentLife[0] = -1;
        currentLife[1] = 0;
    }
    std::int32_t currentLife[2] = {};

    // Owned items and the boost flag (set by tests).
    bool HasItem(std::int32_t item) const { return items.count(item) != 0; }
    // Whether the profile's rank is at least the given one.
    bool HasReachedRank(std::int32_t wanted) const { return rank >= wanted; }
    bool IsBoostActive() const { return boostActive; }
    void ClearDamageBoost() { boostActive = false; }
    std::set<std::int32_t> items;
    bool boostActive = false;
    // The armour points that absorb the player's damage (set by tests).
    std::int32_t GetArmorPoints() const { return armorPoints; }
    void UseArmorPoints(std::int32_t points) { armorPoints = std::max(0, armorPoints - points); }
    std::int32_t armorPoints = 0;

    webmoor::Json::Value data{webmoor::Json::objectValue};
    bool valid = false;

    // The credits earned since the mission last started afresh; 0 for a
    // profile that is not valid.
    std::int32_t GetTotalCreditsEarned() const { return valid ? creditsEarned : 0; }
    void SetTotalCreditsEarned(std::int32_t credits) { creditsEarned = credits; }
    void ResetCreditsEarned() { creditsEarned = 0; }
    std::int32_t creditsEarned = 0;
};
