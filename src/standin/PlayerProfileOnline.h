#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "profile/PlayerProfileBase.h"
#include "progression/MultiplayerGameSettings.h"
#include "resources/AKLogger.h"
#include "standin/CallLog.h"

// Stand-in for the online player profile: the real record underneath, with
// what the online layer adds on top as tests set it. The credential it was
// made for, its loading state (5 is loaded), the reload that logs
// "LoadOnlineProfile %s" and enters state 6, the server clock with its
// validity and the gift messages waiting to be shown; the killstreaks bought
// by index, the lottery's next time and the profile's clock in seconds, the
// lottery entry a draw answers (recorded), the lottery killchains owned by
// index, the lottery counter against its threshold, and whether the lottery
// runs with its seconds left.
class PlayerProfileOnline : public PlayerProfileBase
{
public:
    static constexpr std::int32_t kLoaded = 5;
    static constexpr std::int32_t kLoading = 6;

    bool IsOnline() const override { return true; }

    void LoadOnlineProfile(std::int32_t)
    {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "LoadOnlineProfile %s", credential.c_str());
        state = kLoading;
    }
    std::int32_t GetState() const { return state; }

    void SetServerTime(double seconds) { serverClock = seconds; }
    double GetServerTime() const { return serverClock; }
    void SetServerTimeValid(bool valid) { serverClockValid = valid; }
    bool IsServerTimeValid() const { return serverClockValid; }

    void AddGiftMessage(const std::string& message) { giftMessages.push_back(message); }

    bool IsKillStreakBought(std::int32_t index) const { return boughtKillStreaks.count(index) != 0; }
    void SetKillStreakBought(std::int32_t index) { boughtKillStreaks.insert(index); }
    std::int32_t DrawLottery(std::int32_t value, std::int64_t time)
    {
        CallLog::Record("PlayerProfileOnline::DrawLottery " + std::to_string(value) + " " + std::to_string(time));
        return lotteryEntry;
    }
    bool OwnsLotteryKillchain(std::int32_t index) const { return lotteryKillchains.count(index) != 0; }
    bool IsLotteryRunning() const { return lotteryRunning; }
    std::int32_t GetLotterySecondsLeft() const { return lotterySecondsLeft; }

    std::string credential;
    std::int32_t state = 0;
    double serverClock = 0.0;
    bool serverClockValid = false;
    std::deque<std::string> giftMessages;
    std::set<std::int32_t> boughtKillStreaks;
    std::int64_t nextLotteryTime = 0;
    std::int64_t currentTime = 0;
    std::int32_t lotteryEntry = -1;
    std::set<std::int32_t> lotteryKillchains;
    double lotteryCounter = 0.0;
    std::uint32_t lotteryThreshold = 0;
    bool lotteryRunning = false;
    std::int32_t lotterySecondsLeft = 0;
};
