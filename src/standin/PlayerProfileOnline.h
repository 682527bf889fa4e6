#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "resources/AKLogger.h"
#include "standin/StandInProfileBase.h"

// Stand-in for the online player profile: the credential it was made for,
// its loading state (tests set it; 5 is loaded), the reload that logs
// "LoadOnlineProfile %s" and enters state 6, the server clock with its
// validity and the gift messages waiting to be shown.
class PlayerProfileOnline : public StandInProfileBase
{
public:
    static constexpr std::int32_t kLoaded = 5;
    static constexpr std::int32_t kLoading = 6;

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

    std::string credential;
    std::int32_t state = 0;
    double serverClock = 0.0;
    bool serverClockValid = false;
    std::deque<std::string> giftMessages;
};
