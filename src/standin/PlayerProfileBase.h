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
