#pragma once

#include <cstdint>
#include <set>

#include "standin/CallLog.h"
#include "webmoor/Json.h"

// Stand-in for a player profile: its content is one JSON object that
// serialises as it was given (tests set it); validation logs
// "ValidateProfile" and marks it valid; the time-stamp refresh is recorded.
class PlayerProfileBase
{
public:
    virtual ~PlayerProfileBase() = default;
    void Serialize(webmoor::Json::Value& out) const { out = data; }
    void Deserialize(const webmoor::Json::Value& value, int)
    {
        CallLog::Record("PlayerProfileBase::Deserialize");
        data = value;
    }
    void ValidateProfile();
    void RefreshTimeStamps() { CallLog::Record("PlayerProfileBase::RefreshTimeStamps"); }

    // ---- Killstreaks and lottery (set by tests): the credits (removal
    // keeps them at 0 or more, and only a valid profile changes), the
    // killstreaks bought by index, the next-lottery time and the current
    // time in seconds, and the lottery entry a draw answers (recorded).
    void RemoveCredits(std::int32_t amount)
    {
        if (valid && amount >= 0)
            credits = credits > amount ? credits - amount : 0;
    }
    bool IsKillStreakBought(std::int32_t index) const { return boughtKillStreaks.count(index) != 0; }
    std::int32_t DrawLottery(std::int32_t value, std::int64_t time)
    {
        CallLog::Record("PlayerProfileBase::DrawLottery " + std::to_string(value) + " " + std::to_string(time));
        return lotteryEntry;
    }
    std::int32_t credits = 0;
    std::set<std::int32_t> boughtKillStreaks;
    std::int64_t nextLotteryTime = 0;
    std::int64_t currentTime = 0;
    std::int32_t lotteryEntry = -1;

    // Owned items and the boost flag (set by tests).
    bool HasItem(std::int32_t item) const { return items.count(item) != 0; }
    bool IsBoostActive() const { return boostActive; }
    std::set<std::int32_t> items;
    bool boostActive = false;

    webmoor::Json::Value data{webmoor::Json::objectValue};
    bool valid = false;

    // The credits earned since the mission last started afresh; 0 for a
    // profile that is not valid.
    std::int32_t GetTotalCreditsEarned() const { return valid ? creditsEarned : 0; }
    void SetTotalCreditsEarned(std::int32_t credits) { creditsEarned = credits; }
    std::int32_t creditsEarned = 0;
};
